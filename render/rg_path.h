// Paths through a reachability graph: the chain of parent arcs from the initial state to a
// chosen state, drawn as its own small graph (a row of states that wraps after six).
#pragma once

#include "analysis/rg.h"

namespace prospex {

struct PATH {
    int i;         // path number
    GRAPH* g;      // the path's drawing graph: type 3, no i, offsets 0, 0
    arc_list al;   // arcs from the one leaving state 0 to the one entering the chosen state
};

constexpr int path_slots = 20;
extern PATH path[path_slots];

// Draws the path to the state named by ref into slot i, its first row at graph y; the path's
// graph becomes current with offsets 0, 0. Returns 1 when a path was drawn, 0 when the state
// has no parent arc (state 0) or its chain of parent arcs cannot be followed (reported).
int show_path(int ref, int i, int y);

// appends a rest point at (x, y), numbered in the current graph, to the chain of an edge not yet
// attached; attaching the edge lists it
void create_rspt(g_link* l, int x, int y);

// releases every path graph (for tests and exit)
void release_paths();

}  // namespace prospex
