// The fsm reader and writer. The reader works line by line on the blank-separated words of each
// line (a word starting with "--" ends the line); nothing is handed over before the whole file
// has been read, so a refused file changes nothing.
#include "files/fsm_file.h"

#include <cstring>

#include "files/input_file.h"
#include "files/atomic_file.h"
#include "model/draw_hooks.h"
#include "model/message_lines.h"
#include "model/protocol.h"

namespace prospex {

namespace {

// The kind named in every fault this file reports, and the kind of the source that read_fsm_file
// builds.
const char kind[] = "fsm";

// Splits at blanks and tabs only. "--" counts as a comment only where a word starts, so "q0 --
// note" yields one word, while "q0--x" stays a single word.
std::vector<std::string> words_of(const std::string& line)
{
    std::vector<std::string> words;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        if (at >= line.size() || line.compare(at, 2, "--") == 0) break;
        size_t end = at;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
        words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

// the block being read
struct block {
    // The line of this block's .outputs, named when the file ends before the block's .end.
    int start_line = 0;
    // Set by ".state graph"; transition lines are refused until it is set.
    bool state_graph = false;
    // Empty until .marking; once it is set, .end is allowed and further transitions are refused.
    std::string marking;
    text_machine machine;
};

// index is the block number, so the peer word must be "1" in the first block and "0" in the
// second. The message becomes the edge label, with "-" for a send and "+" for a receive: "q0 1 !
// req q1" stores q0, "-req", q1. The sign is counted, so a message of longest_edge_label - 1
// characters passes and one more fails. The states are added only after every check passed, so a
// refused line adds nothing.
int read_transition(text_source& s, block& b, int index, const std::vector<std::string>& w)
{
    int peer = index == 0 ? 1 : 0;
    if (w.size() != 5)
        return text_file_fault(kind, s.name, s.line, "a transition line has five words (state peer ! or ? message state), this one %d",
                               static_cast<int>(w.size()));
    if (w[1] != std::to_string(peer))
        return text_file_fault(kind, s.name, s.line, "the peer number %s is not machine %d's peer, which is %d",
                               w[1].c_str(), index + 1, peer);
    if (w[2] != "!" && w[2] != "?")
        return text_file_fault(kind, s.name, s.line, "\"%s\" is neither ! (send) nor ? (receive)", w[2].c_str());
    for (const std::string* state : {&w[0], &w[4]})
        if (const char* fault = state_name_fault(*state))
            return text_file_fault(kind, s.name, s.line, "%s (%.40s)", fault, state->c_str());
    if (w[3].size() + 1 > static_cast<size_t>(longest_edge_label))
        return text_file_fault(kind, s.name, s.line, "the message name is longer than %d characters", longest_edge_label - 1);
    std::string label = (w[2] == "!" ? "-" : "+") + w[3];
    if (const char* fault = edge_label_fault(label)) return text_file_fault(kind, s.name, s.line, "%s", fault);
    add_text_state(b.machine, w[0]);
    add_text_state(b.machine, w[4]);
    b.machine.transitions.push_back({w[0], label, w[4]});
    return 0;
}

// the keyword lines and the transitions of one line; blocks counts the blocks ended
int read_fsm_line(text_source& s, const std::vector<std::string>& w, block& b, bool& inside, int& blocks,
                  text_machine machines[2])
{
    // w is never empty here, since read_fsm skips lines without words.
    const std::string& first = w[0];
    if (first == ".outputs") {
        if (inside)
            return text_file_fault(kind, s.name, s.line, "a new block begins, but the block of machine %d (line %d) has no .end",
                                   blocks + 1, b.start_line);
        if (blocks == 2) return text_file_fault(kind, s.name, s.line, "a third block: the file holds two machines");
        if (w.size() > 2) return text_file_fault(kind, s.name, s.line, ".outputs takes at most one name");
        // The whole block is reset, so the previous block's .state graph and .marking do not carry
        // over.
        b = block{};
        b.start_line = s.line;
        if (w.size() == 2) b.machine.name = w[1];
        inside = true;
        return 0;
    }
    if (!inside)
        return text_file_fault(kind, s.name, s.line, "\"%.40s\" outside a block (a block begins with .outputs)", first.c_str());
    if (first == ".state") {
        if (w.size() != 2 || w[1] != "graph") return text_file_fault(kind, s.name, s.line, "expected \".state graph\"");
        if (b.state_graph) return text_file_fault(kind, s.name, s.line, "a second \".state graph\" in the block");
        b.state_graph = true;
        return 0;
    }
    if (first == ".marking") {
        if (w.size() != 2) return text_file_fault(kind, s.name, s.line, ".marking names one state");
        if (!b.marking.empty()) return text_file_fault(kind, s.name, s.line, "a second .marking in the block");
        if (const char* fault = state_name_fault(w[1]))
            return text_file_fault(kind, s.name, s.line, "%s (%.40s)", fault, w[1].c_str());
        b.marking = w[1];
        return 0;
    }
    if (first == ".end") {
        if (w.size() != 1) return text_file_fault(kind, s.name, s.line, "unexpected text after .end");
        if (b.marking.empty())
            return text_file_fault(kind, s.name, s.line, "the block of machine %d has no .marking", blocks + 1);
        // the marked state is the initial node, first of the states
        text_machine& m = b.machine;
        // The marked state goes first and the rest keep their order: states q1 q0 q2 with .marking
        // q0 become q0 q1 q2. A marked state that no transition names still becomes a state; in a
        // block without transitions it is the only one.
        std::vector<std::string> states{b.marking};
        for (const std::string& state : m.states)
            if (state != b.marking) states.push_back(state);
        m.states = std::move(states);
        // blocks is at most 1 here, because a third .outputs was refused, so machines has room.
        machines[blocks++] = std::move(m);
        inside = false;
        return 0;
    }
    // This is checked before the transition rules, so a misspelt keyword is named as such rather
    // than as a bad transition.
    if (first[0] == '.') return text_file_fault(kind, s.name, s.line, "unknown keyword %.40s", first.c_str());
    if (!b.state_graph)
        return text_file_fault(kind, s.name, s.line, "a transition before \".state graph\"");
    // Every transition of a block therefore comes before its .marking.
    if (!b.marking.empty()) return text_file_fault(kind, s.name, s.line, "a transition after .marking");
    // blocks is the index of the block being read, 0 for the first.
    return read_transition(s, b, blocks, w);
}

// why an edge cannot be written as an fsm transition, or null; sign and message receive its parts
const char* unwritable_edge(const g_link* e, char& sign, std::string& message)
{
    // This is checked first, since machine_text then looks up both end nodes among the state
    // names.
    if (!e->src_port.node || !e->dst_port.node) return "it lacks a node at one end";
    const char* text = e->label && e->label->name ? e->label->name : "";
    // A missing or empty label gives the text "", so it also counts as an internal step.
    if (text[0] != '-' && text[0] != '+') return "it is an internal step, which the fsm format has not";
    sign = text[0] == '-' ? '!' : '?';
    message = text + 1;
    if (message.empty()) return "its message name is empty";
    // A blank or tab would split the message into two words when read back; bytes above 127 pass.
    for (unsigned char c : message)
        if (c <= ' ' || c == 127) return "its message name holds a blank or a control character";
    return nullptr;
}

// Builds the block in text and appends it to out only when every edge passed, so a refusal leaves
// out as it was. place counts edges from 1 in list order, for the message. An edge "-req" from q0
// to q1 of machine 1 gives "q0 1 ! req q1". The initial node is written as .marking, which
// read_fsm moves back to the front of the states.
int machine_text(const GRAPH* m, int index, std::string& out)
{
    if (!m->initial_node) {
        warning("Not written as fsm: machine %d has no initial node", index + 1);
        return 1;
    }
    std::unordered_map<const g_node*, std::string> names = state_names(m);
    std::string text = "-- machine " + std::to_string(index + 1) + "\n.outputs\n.state graph\n";
    const char* peer = index == 0 ? " 1 " : " 0 ";
    int place = 0;
    for (const g_link* e = m->first_link; e; e = e->next) {
        ++place;
        char sign = 0;
        std::string message;
        if (const char* why = unwritable_edge(e, sign, message)) {
            warning("Not written as fsm: machine %d edge %d (%s) %s", index + 1, place,
                    e->label && e->label->name ? e->label->name : "no label", why);
            return 1;
        }
        text += names.at(e->src_port.node) + peer + sign + " " + message + " " + names.at(e->dst_port.node) + "\n";
    }
    text += ".marking " + names.at(m->initial_node) + "\n.end\n";
    out += text;
    return 0;
}

// text is a std::string. A short write returns 1, and write_file_atomically then reports the
// stream's error.
int write_string(FILE* stream, void* text)
{
    const std::string& t = *static_cast<std::string*>(text);
    return std::fwrite(t.data(), 1, t.size(), stream) == t.size() ? 0 : 1;
}

}  // namespace

// Everything is read into read and copied to machines only after the whole file passed.
// read_text_line returns nonzero at the end and at a read error, which error then names. A missing
// .end is reported at its block's .outputs line, and too few blocks at the line after the last.
int read_fsm(text_source& source, text_machine machines[2])
{
    text_machine read[2];
    block b;
    bool inside = false;
    int blocks = 0;
    std::string line;
    const char* error = nullptr;
    while (read_text_line(source, line, &error) == 0) {
        std::vector<std::string> w = words_of(line);
        if (w.empty()) continue;
        if (read_fsm_line(source, w, b, inside, blocks, read)) return 1;
    }
    if (error) return text_file_fault(kind, source.name, source.line, "%s", error);
    if (inside)
        return text_file_fault(kind, source.name, b.start_line, "the block of machine %d has no .end", blocks + 1);
    if (blocks < 2)
        return text_file_fault(kind, source.name, source.line + 1, "the file holds %s; two are needed",
                               blocks ? "one machine block" : "no machine block");
    machines[0] = std::move(read[0]);
    machines[1] = std::move(read[1]);
    return 0;
}

// The stream is closed whether the read succeeded or not; the line count starts at 0.
int read_fsm_file(const char* path, text_machine machines[2])
{
    std::string why;
    FILE* stream = open_input_file(path, why);
    if (!stream) {
        warning("Sorry, couldn't open %s: %s", path, why.c_str());
        return 1;
    }
    text_source source{stream, path, 0, kind};
    int result = read_fsm(source, machines);
    std::fclose(stream);
    return result;
}

// machine1 is checked first, and machine2 is not looked at once machine1 refuses; text is moved
// into out only when both passed.
int fsm_text(const GRAPH* machine1, const GRAPH* machine2, std::string& out)
{
    std::string text;
    if (machine_text(machine1, 0, text) || machine_text(machine2, 1, text)) return 1;
    out = std::move(text);
    return 0;
}

int write_fsm_file(const char* path)
{
    std::string text;
    // P[1] is machine 1 and P[0] is machine 2, as load_fsm_protocol puts them.
    if (fsm_text(P[1].g, P[0].g, text)) return 1;
    return write_file_atomically(path, write_string, &text);
}

// "/tmp/abp.fsm" gives "abp". A bare ".fsm" stays ".fsm", since the name must be longer than the
// suffix, and ".FSM" is not cut.
std::string fsm_protocol_name(const char* path)
{
    std::string name = path;
    size_t slash = name.rfind('/');
    if (slash != std::string::npos) name.erase(0, slash + 1);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".fsm") == 0) name.resize(name.size() - 4);
    return name;
}

// Every check comes before the first change to P, so a refused file or name leaves the protocol as
// it was.
int load_fsm_protocol(const char* path, void (*lay_out)(GRAPH* machine))
{
    clear_message();
    text_machine machines[2];
    if (read_fsm_file(path, machines)) return 1;
    std::string protocol = fsm_protocol_name(path);
    if (const char* fault = stored_name_fault(protocol.c_str())) {
        warning("The fsm file %s gives no protocol name: %s", path, fault);
        return 1;
    }
    // A name of protocol_name_size - 1 characters still fits; one more is refused.
    if (protocol.size() >= static_cast<size_t>(protocol_name_size)) {
        warning("The protocol name %s is too long (at most %d characters)", protocol.c_str(), protocol_name_size - 1);
        return 1;
    }
    std::string names[2];
    // A machine's own name is used only when it is set, differs from the other machine's name and
    // passes stored_name_fault. With protocol abp, names s and r give abp.s and abp.r, while two
    // names x give abp.m1 and abp.m2. A combined name too long for process_name_size falls back to
    // the bare m1 or m2.
    for (int k = 0; k < 2; ++k) {
        const std::string& own = machines[k].name;
        bool usable = !own.empty() && own != machines[1 - k].name && !stored_name_fault(own.c_str());
        names[k] = protocol + "." + (usable ? own : "m" + std::to_string(k + 1));
        if (names[k].size() >= static_cast<size_t>(process_name_size)) names[k] = "m" + std::to_string(k + 1);
    }
    // machine 1 is P[1], machine 2 is P[0]
    for (int k = 0; k < 2; ++k) {
        GRAPH* target = P[k == 0 ? 1 : 0].g;
        // The machine is built and laid out in a separate graph carrying the target's number. Its
        // objects are then moved into the target, and the emptied staged graph is freed.
        GRAPH* staged = new_graph(1, target->no);
        build_text_machine(staged, machines[k]);
        if (lay_out) lay_out(staged);
        take_graph_objects(target, staged);
        free_graph(staged);
        target->type = 1;
        target->status = 1;  // no machine file holds it yet
        copy_name(P[k == 0 ? 1 : 0].name, names[k].c_str());
        copy_name(target->name, names[k].c_str());
    }
    // This is set after both machines are in place; the canvas is then redrawn through whichever
    // hooks are set.
    copy_name(protocol_name, protocol.c_str());
    if (draw_hooks.paint_canvas) draw_hooks.paint_canvas();
    if (draw_hooks.display_protocol) draw_hooks.display_protocol();
    return 0;
}

}  // namespace prospex
