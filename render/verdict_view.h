// The window's verdict listing on the canvas: the lines of analysis/verdict_listing.h held as a
// graph of free labels, so that redisplay, zoom and "move RG" draw and move it like the other
// drawings. Invariant: verdict_states[n] is the state the listing's label numbered n + 1 names
// (or -1). Used by the "show verdicts" command.
#pragma once

#include <vector>

#include "model/graph.h"

namespace prospex {

// GRAPH.type of the listing's graph (0 RG drawing, 1 machine, 3 path drawing, 4 path chart)
constexpr int verdict_graph_type = 5;

// the listing's graph; null until the listing was shown
extern GRAPH* verdict_graph;

// Builds the listing into verdict_graph and makes it current, its top left corner at window
// position 20, 20 (nothing is drawn: the caller draws the graph). Returns 0, or 1 when there is
// nothing to list (no exploration from the initial state; the current graph is kept).
int show_verdict_listing();

// the state named by the listing line at graph position (x, y), or -1
int verdict_state_at(int x, int y);

// frees the listing's graph (tests, exit)
void release_verdict_listing();

}  // namespace prospex
