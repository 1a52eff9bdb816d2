// Machines as text: a machine's transitions by state names, as the fsm and SRC LABEL DST readers
// give them, built into a machine graph on a provisional grid that the layout then replaces; and
// the one-word state names the writers give a graph's nodes. Shared by files/fsm_file,
// files/lines_file, the checker, the importer and the window's text commands.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "model/graph.h"

namespace prospex {

struct text_transition {
    std::string source;
    std::string label;  // the edge label as drawn: "-msg" sends, "+msg" receives, else internal
    std::string destination;
};

struct text_machine {
    std::string name;                          // a short name the file gives the machine, or ""
    std::vector<std::string> states;           // in order of first mention; states[0] is initial
    std::vector<text_transition> transitions;  // in file order
};

// Adds a state name to machine.states unless it is there; the first one added is the initial.
void add_text_state(text_machine& machine, const std::string& name);

// Why a state name is refused (a node label the machine files and the editor cannot hold: empty,
// longer than longest_node_label, or holding a control character); null when it is good.
const char* state_name_fault(const std::string& name);
// Why an edge label is refused (longer than longest_edge_label or holding a control character).
const char* edge_label_fault(const std::string& text);

// Reports "Bad <kind> file <name>: line <line>: <what>" on the message line and the console.
// Always returns 1.
int text_file_fault(const char* kind, const char* name, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// Replaces graph's objects by the machine: nodes numbered from 1 in states order and labelled with
// the state names (the first the initial node), edges in transition order, straight, a self-loop
// with two rest points above its node, each label beside its edge; the nodes stand on a grid
// until a layout places them. The graph is marked modified.
void build_text_machine(GRAPH* graph, const text_machine& machine);

// Makes graph the machine in place, as one editing command does: every edge goes, the nodes whose
// state_names name is a state of the machine stay (their objects, numbers, labels and places; kept
// receives them), the others go, and new nodes and edges are numbered after graph's counters.
// The new nodes stand at the graph's left edge until a layout places them; free comments stay.
void replace_keeping_nodes(GRAPH* graph, const text_machine& machine, std::vector<const g_node*>& kept);

// One word for every node of a machine graph, unique within it, for the writers: the label with
// blanks and control characters turned into '_', "q" put before one that starts with '.' or '-'
// (they would read as a keyword, a comment or a separator), "q<number>" for an empty label, cut
// to longest_node_label, and "_2", "_3", ... added where two nodes would share a name (the initial
// node keeps its own).
std::unordered_map<const g_node*, std::string> state_names(const GRAPH* graph);

}  // namespace prospex
