// The SRC LABEL DST reader and writer. A line's words are split at blanks and tabs; the label is
// the text between the first and the last word as written (inner blanks kept).
#include "files/lines_file.h"

#include <algorithm>
#include <cstring>

#include "files/input_file.h"
#include "model/message_lines.h"

namespace prospex {

namespace {

// Offsets into the line, end exclusive, so a label can be cut from the original text with its
// inner blanks.
struct word {
    size_t start, end;
};

// Unlike in the fsm reader, "--" is an ordinary word here.
std::vector<word> words_of(const std::string& line)
{
    std::vector<word> words;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        if (at >= line.size()) break;
        size_t end = at;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
        words.push_back({at, end});
        at = end;
    }
    return words;
}

int state_word(text_source& s, text_machine& m, const std::string& name)
{
    if (const char* fault = state_name_fault(name))
        return text_file_fault(s.kind, s.name, s.line, "%s (%.40s)", fault, name.c_str());
    add_text_state(m, name);
    return 0;
}

// An empty label gives the two-word line "a b", which reads back as an edge without a label.
void append_line(std::string& out, const std::string& a, const std::string& label, const std::string& b)
{
    out += a;
    if (!label.empty()) out += " " + label;
    out += " " + b + "\n";
}

}  // namespace

// read starts with one empty machine, and "---" opens the next. In "a send x b", a and b are the
// states and the label is "send x", cut from the line with its inner blanks; "a b" stores an edge
// with an empty label. The source state is added before the label is checked.
int read_lines(text_source& source, std::vector<text_machine>& machines)
{
    std::vector<text_machine> read(1);
    std::string line;
    const char* error = nullptr;
    while (read_text_line(source, line, &error) == 0) {
        std::vector<word> w = words_of(line);
        if (w.empty()) continue;
        auto text = [&](const word& x) { return line.substr(x.start, x.end - x.start); };
        text_machine& m = read.back();
        if (w.size() == 1 && text(w[0]) == "---") {
            if (m.states.empty()) return text_file_fault(source.kind, source.name, source.line, "a machine without states before ---");
            read.emplace_back();
            continue;
        }
        std::string from = text(w[0]);
        if (state_word(source, m, from)) return 1;
        if (w.size() == 1) continue;
        std::string to = text(w.back());
        std::string edge_text = w.size() > 2 ? line.substr(w[1].start, w[w.size() - 2].end - w[1].start) : "";
        if (const char* fault = edge_label_fault(edge_text))
            return text_file_fault(source.kind, source.name, source.line, "%s", fault);
        if (state_word(source, m, to)) return 1;
        m.transitions.push_back({from, edge_text, to});
    }
    if (error) return text_file_fault(source.kind, source.name, source.line, "%s", error);
    // A --- at the end leaves an empty last machine and is refused. An empty file leaves the
    // single empty machine and passes.
    if (read.size() > 1 && read.back().states.empty())
        return text_file_fault(source.kind, source.name, source.line, "a --- with no machine after it");
    machines = std::move(read);
    return 0;
}

int read_lines_file(const char* path, std::vector<text_machine>& machines)
{
    std::string why;
    FILE* stream = open_input_file(path, why);
    if (!stream) {
        warning("Sorry, couldn't open %s: %s", path, why.c_str());
        return 1;
    }
    text_source source{stream, path, 0, "lines"};
    int result = read_lines(source, machines);
    std::fclose(stream);
    return result;
}

int read_lines_text(const std::string& text, const char* name, std::vector<text_machine>& machines)
{
    // Gives what read_lines gives for a file without lines, without opening a stream.
    if (text.empty()) {
        machines.assign(1, text_machine{});
        return 0;
    }
    FILE* stream = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    if (!stream) {
        warning("Sorry, couldn't read %s", name);
        return 1;
    }
    text_source source{stream, name, 0, "text"};
    int result = read_lines(source, machines);
    std::fclose(stream);
    return result;
}

// The initial node's outgoing edges come first, so the first word of the text names it and reading
// the text back keeps it as the initial node. Only edges with a node at both ends are written.
std::string machine_lines(const GRAPH* graph)
{
    std::unordered_map<const g_node*, std::string> names = state_names(graph);
    std::string out;
    auto edge_line = [&](const g_link* e) {
        append_line(out, names.at(e->src_port.node), e->label && e->label->name ? e->label->name : "",
                    names.at(e->dst_port.node));
    };
    auto whole = [](const g_link* e) { return e->src_port.node && e->dst_port.node; };
    for (const g_link* e = graph->first_link; e; e = e->next)
        if (whole(e) && e->src_port.node == graph->initial_node) edge_line(e);
    for (const g_link* e = graph->first_link; e; e = e->next)
        if (whole(e) && e->src_port.node != graph->initial_node) edge_line(e);
    // the nodes without edges in the order they were made, which a drawing does not change
    std::vector<const g_node*> alone;
    // A node counts as alone when no edge with both ends touches it; for each node, the whole edge
    // list is scanned.
    for (const g_node* n = graph->first_node; n; n = n->next) {
        bool touched = false;
        for (const g_link* e = graph->first_link; e && !touched; e = e->next)
            touched = whole(e) && (e->src_port.node == n || e->dst_port.node == n);
        if (!touched) alone.push_back(n);
    }
    // Sorted by number, so the order of these lines does not depend on the order of the node list.
    std::sort(alone.begin(), alone.end(), [](const g_node* a, const g_node* b) { return a->no < b->no; });
    for (const g_node* n : alone) out += names.at(n) + "\n";
    // an isolated initial node must come first to stay the initial node
    if (graph->initial_node && !graph->initial_node->outlink) {
        std::string first = names.at(graph->initial_node) + "\n";
        size_t at = out.find("\n" + first);
        if (out.compare(0, first.size(), first) != 0) {
            if (at != std::string::npos) out.erase(at + 1, first.size());
            out = first + out;
        }
    }
    return out;
}

}  // namespace prospex
