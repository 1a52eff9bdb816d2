// Builds machine graphs in code the way the editor leaves them: numbered nodes kept in position
// order, edges whose ends sit on the node squares, rest points and labels measured in the 9x15
// font. Used by the example generators and by tests; not by the interactive tool.
#pragma once

#include <initializer_list>

#include "model/graph.h"

namespace prospex {

// A new node at (x, y) labelled with its number; the graph's first node becomes its initial node.
g_node* build_node(GRAPH* graph, int x, int y);

// A new edge from one node to another through the rest points, with a label whose text starts
// at label_at (drawn 5 below its y). Edge type 100 without rest points, 102 with them.
g_link* build_edge(GRAPH* graph, g_node* from, g_node* to, const char* text, twod_coord label_at,
                   std::initializer_list<twod_coord> rest_points = {});

// A free comment at (x, y).
g_label* build_comment(GRAPH* graph, int x, int y, const char* text);

}  // namespace prospex
