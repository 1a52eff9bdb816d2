// Automatic layout of a machine graph by Graphviz's layout library: node centres from the dot
// layout scaled into the canvas, each edge's bends as rest points drawn through, self-loops with
// two rest points, labels where the layout puts them, opposite edges never on one line. Needs no
// display. Used by prospex-import, the window's "tidy layout", "edit as text" and fsm loading.
#pragma once

#include <vector>

#include "model/graph.h"

namespace prospex {

// the canvas a laid-out machine fills when it fits
constexpr int layout_width = 1000;
constexpr int layout_height = 700;

// Places every node, edge and edge label of a machine graph; the nodes, edges, labels and their
// numbers and lists stay the same objects. Nothing lies outside 0..layout_width x
// 0..layout_height when the machine fits at a spacing that keeps nodes and labels apart; a larger
// machine is drawn at that smallest spacing. 0 go on; 1 when Graphviz fails (reported), with the
// graph unchanged.
int lay_out_machine(GRAPH* graph);

// As lay_out_machine, but the nodes in kept stay where they are and only the others are placed
// (Graphviz's neato layout with the kept nodes pinned); every edge is routed again.
int lay_out_machine_around(GRAPH* graph, const std::vector<const g_node*>& kept);

}  // namespace prospex
