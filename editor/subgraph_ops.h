// The sub-graph operations on a machine graph as plain functions over the graph: which objects a
// rectangle selects, moving a selection, removing the nodes inside a rectangle. No drawing and no
// events; the area readers (area_select.h) call these and redraw, the tests call them directly.
#pragma once

#include <vector>

#include "model/graph.h"
#include "model/graph_rect.h"

namespace prospex {

// What a rectangle selects for a move: the nodes whose centre lies inside, every edge concerned
// (each once: the edges of a selected node, the edge of a rest point or label inside), the rest
// points inside and the labels inside (edge labels and comments), each in the graph's list order.
struct subgraph_selection {
    std::vector<g_node*> nodes;
    std::vector<g_link*> links;
    std::vector<g_rspt*> rspts;
    std::vector<g_label*> labels;
    bool holds(const g_node* n) const;
    bool holds(const g_link* l) const;
    // the edge has a selected end node (its source or its destination)
    bool has_selected_end(const g_link* l) const;
    bool empty() const { return nodes.empty() && links.empty() && rspts.empty() && labels.empty(); }
};

// the nodes of graph whose centre lies in r, in list order
std::vector<g_node*> nodes_inside(const GRAPH* graph, graph_rect r);

subgraph_selection select_for_move(const GRAPH* graph, graph_rect r);

// Moves a selection by (dx, dy): the selected nodes; the rest points and labels of the selection
// whose edge has a selected end (comments, and the points and labels of edges with no selected
// end, stay), each moved label taken out of the label list and put back at its head (the moved
// labels then lead the list in their old order); then the ports of every edge with a selected end: towards its first (last) rest
// point at a selected source (destination), port to port when it has none. Rest points of such
// an edge outside the rectangle stay, so the edge stretches. The node list stays ordered; the
// graph is marked modified.
void move_sub_topology(GRAPH* graph, const subgraph_selection& s, int dx, int dy);

// Removes the nodes inside r with every edge that touches one of them (also edges leaving r),
// and frees them; comments, and the rest points and labels of edges kept, stay. When the initial
// node goes, the first node of the ordered list becomes initial (none when the graph is empty).
// Returns the number of nodes removed.
int remove_sub_topology(GRAPH* graph, graph_rect r);

}  // namespace prospex
