// Small protocols built in code for the analysis tests: machines from a list of edges, the
// tables sized as the window keeps them, and a drawing seam that records what it is asked to draw.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "analysis/rg.h"

namespace prospex_test {

struct edge_def {
    int from, to;
    const char* label;  // null for an edge without a label
};

// Fresh graph records, machines and RG records, tables of the given sizes, BB = WS = 10,
// no drawing hooks, message lines empty.
void fresh_tool(int states = prospex::gui_max_states, int arcs = prospex::gui_max_arcs);

// Builds machine i (1: machine 1, 0: machine 2) named name with nodes 1..nodes (node k at
// x = 100 k, labelled k) and the edges in order (each appended to its source node's chain);
// the initial node is `initial` (0 for none).
void make_machine(int i, const char* name, int nodes, std::initializer_list<edge_def> edges, int initial = 1);
void make_machine(int i, const char* name, int nodes, const std::vector<edge_def>& edges, int initial = 1);

// Machines `protocol`.A and `protocol`.B, each a ring of `nodes` internal "tick" steps: a
// protocol of nodes * nodes states and twice as many arcs, in about 2 * nodes levels.
void make_rings(const std::string& protocol, int nodes);

// A drawing seam that creates one node per list entry in the current graph (as the layout does)
// and counts the levels drawn and the highlights of each node.
struct recording_seam {
    std::vector<int> levels_drawn;      // depth of every draw_state_list call
    std::vector<int> highlighted;       // ssno of every highlighted node, in order
};
extern recording_seam seam;
void install_recording_seam();

// every state's fields as one text, for comparing tables
std::string tables_text();

}  // namespace prospex_test
