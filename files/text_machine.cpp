// Machines as text: the state list, the name checks, the grid build and the writers' state
// names. The build goes through the machine builder, so a built graph keeps the model's
// invariants (nodes in position order, edges on their node squares, labels measured).
#include "files/text_machine.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <unordered_set>

#include "files/machine_builder.h"
#include "model/graph_edit.h"
#include "model/message_lines.h"

namespace prospex {

namespace {

// States go six to a row, 150 pixels apart, starting 60 pixels from the top left corner; state k =
// 7 lands in column 1, row 1, at (210, 210).
constexpr int grid_columns = 6;
constexpr int grid_step = 150;
constexpr int grid_margin = 60;
constexpr int label_char_width = 9;  // the 9x15 font

// Each byte is tested as unsigned, so bytes 128 and above, such as UTF-8 sequences, pass; only
// bytes below space and DEL count as control characters.
bool has_control(const std::string& text)
{
    for (unsigned char c : text)
        if (c < ' ' || c == 127) return true;
    return false;
}

// the machine's transitions as edges between its nodes: straight, a self-loop with two rest points
// above its node, each label beside its edge
void add_transitions(GRAPH* graph, const text_machine& machine, const std::unordered_map<std::string, g_node*>& nodes)
{
    // Every transition's source and destination must be a key of nodes, or at() throws
    // std::out_of_range; callers fill nodes from machine.states first.
    for (const text_transition& t : machine.transitions) {
        g_node* from = nodes.at(t.source);
        g_node* to = nodes.at(t.destination);
        // An empty label gives a null text, so the edge is built without a label.
        const char* text = t.label.empty() ? nullptr : t.label.c_str();
        // The label is centred by shifting its left end by half its width: "-msg" has 4
        // characters, 36 pixels, so it starts 18 pixels left of the point given.
        int width = label_char_width * static_cast<int>(t.label.size());
        if (from == to) {
            // A self-loop's label sits 62 pixels above its node, over the two rest points that
            // stand 50 pixels up and 20 to each side.
            build_edge(graph, from, to, text, {from->x - width / 2, from->y - 62},
                       {{from->x - 20, from->y - 50}, {from->x + 20, from->y - 50}});
        } else {
            build_edge(graph, from, to, text, {(from->x + to->x) / 2 - width / 2, (from->y + to->y) / 2 - 4});
        }
    }
}

}  // namespace

// A linear search keeps states in order of first mention; a duplicate name is ignored, so
// states[0] stays the first name ever added.
void add_text_state(text_machine& machine, const std::string& name)
{
    for (const std::string& s : machine.states)
        if (s == name) return;
    machine.states.push_back(name);
}

// The checks run in this order, so a long name holding a control character reports its length; the
// texts returned are string literals the caller must not free.
const char* state_name_fault(const std::string& name)
{
    if (name.empty()) return "the state name is empty";
    if (name.size() > static_cast<size_t>(longest_node_label)) return "the state name is longer than 38 characters";
    if (has_control(name)) return "the state name holds a control character";
    return nullptr;
}

// An empty label passes, since an edge may be unlabelled.
const char* edge_label_fault(const std::string& text)
{
    if (text.size() > static_cast<size_t>(longest_edge_label)) return "the edge label is longer than 98 characters";
    if (has_control(text)) return "the edge label holds a control character";
    return nullptr;
}

int text_file_fault(const char* kind, const char* name, int line, const char* format, ...)
{
    // vsnprintf cuts a longer formatted part to 199 characters plus the terminator.
    char what[200];
    va_list args;
    va_start(args, format);
    std::vsnprintf(what, sizeof what, format, args);
    va_end(args);
    warning("Bad %s file %s: line %d: %s", kind, name, line, what);
    console_trace(stderr, "Bad %s file %s: line %d: %s\n", kind, name, line, what);
    // Returning 1 lets a reader write return text_file_fault(...) as its failure result.
    return 1;
}

void build_text_machine(GRAPH* graph, const text_machine& machine)
{
    release_objects(graph);
    std::unordered_map<std::string, g_node*> nodes;
    for (size_t k = 0; k < machine.states.size(); ++k) {
        int column = static_cast<int>(k % grid_columns), row = static_cast<int>(k / grid_columns);
        g_node* n = build_node(graph, grid_margin + column * grid_step, grid_margin + row * grid_step);
        // The label build_node gave is freed before the state name is copied in, so the node owns
        // its own copy.
        free_text(n->label);
        n->label = copy_text(machine.states[k].c_str());
        if (k == 0) graph->initial_node = n;
        nodes[machine.states[k]] = n;
    }
    add_transitions(graph, machine, nodes);
    modified(graph);
}

void replace_keeping_nodes(GRAPH* graph, const text_machine& machine, std::vector<const g_node*>& kept)
{
    kept.clear();
    // Names are taken before anything is removed, from the whole node list, so a node is matched
    // by the name the writers would give it now, suffixes and the initial node's priority
    // included.
    std::unordered_map<const g_node*, std::string> names = state_names(graph);
    while (g_link* e = graph->first_link) {
        detach_link(graph, e);
        free_link(e);
    }
    std::unordered_map<std::string, g_node*> nodes;
    std::unordered_set<std::string> wanted(machine.states.begin(), machine.states.end());
    std::vector<g_node*> old;
    // The nodes are copied out first because a node is freed inside the loop below, and following
    // n->next afterwards would read freed memory.
    for (g_node* n = graph->first_node; n; n = n->next) old.push_back(n);
    for (g_node* n : old) {
        const std::string& name = names.at(n);
        if (wanted.count(name)) {
            nodes[name] = n;
            kept.push_back(n);
        } else {
            // The initial pointer is cleared before its node is freed so it never points at freed
            // memory; it is set again below.
            if (graph->initial_node == n) graph->initial_node = nullptr;
            delete_node(graph, n);
            free_node(n);
        }
    }
    int row = 0;
    for (const std::string& state : machine.states) {
        if (nodes.count(state)) continue;
        // New states go in one column at the left margin, 150 pixels apart, in states order: the
        // second new state stands at (60, 210).
        g_node* n = build_node(graph, grid_margin, grid_margin + grid_step * row++);
        free_text(n->label);
        n->label = copy_text(state.c_str());
        nodes[state] = n;
    }
    // The node of states[0] becomes initial whether it was kept or just built; with no states the
    // graph has no initial node.
    graph->initial_node = machine.states.empty() ? nullptr : nodes.at(machine.states[0]);
    add_transitions(graph, machine, nodes);
    modified(graph);
}

std::unordered_map<const g_node*, std::string> state_names(const GRAPH* graph)
{
    std::unordered_map<const g_node*, std::string> names;
    std::vector<std::pair<const g_node*, std::string>> bases;
    std::unordered_set<std::string> base_set, taken;
    for (const g_node* n = graph->first_node; n; n = n->next) {
        // Bytes at or below space, the blank included, and DEL become '_': "a b" gives "a_b".
        std::string base = n->label ? n->label : "";
        for (char& c : base)
            if (static_cast<unsigned char>(c) <= ' ' || c == 127) c = '_';
        // An empty label is named from the node's number: node 4 gives "q4".
        if (base.empty()) base = "q" + std::to_string(n->no);
        if (base[0] == '.' || base[0] == '-') base = "q" + base;
        if (base.size() > static_cast<size_t>(longest_node_label)) base.resize(longest_node_label);
        bases.push_back({n, base});
        base_set.insert(base);
    }
    // the initial node first keeps its name, then the others in list order
    std::stable_partition(bases.begin(), bases.end(),
                          [&](const auto& b) { return b.first == graph->initial_node; });
    // A name is taken when free and, for a suffixed try, not also another node's base: with bases
    // "x", "x", "x_2" in that order the second "x" skips "x_2" and becomes "x_3", leaving "x_2" to
    // its own node.
    for (const auto& [n, base] : bases) {
        std::string name = base;
        // The base is cut to longest_node_label - 6 before the suffix, leaving room for '_' and up
        // to five digits within longest_node_label.
        for (int k = 2; taken.count(name) || (name != base && base_set.count(name)); ++k)
            name = base.substr(0, longest_node_label - 6) + "_" + std::to_string(k);
        taken.insert(name);
        names[n] = name;
    }
    return names;
}

}  // namespace prospex
