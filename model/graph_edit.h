// Editing primitives of the graph model that keep an edge's chains whole: attaching and detaching
// an edge with its node chains, rest points and label, appending and removing a rest point, and
// adding one graph into another. Each takes the graph it works on; callers are the editor, the
// graph builders, the RG and path layouts and the sub-graph loader.
#pragma once

#include "model/graph.h"

namespace prospex {

// A new node at (x, y), numbered from the graph's counter and labelled with its number; it becomes
// the initial node when the graph has none.
g_node* add_numbered_node(GRAPH* graph, int x, int y);

// where attach_link puts an edge in its source node's outgoing chain
enum class chain_end {
    front,  // where the editor puts a new edge
    back,   // definition order, for builders whose transitions fire in the order given
};

// Puts an edge whose ports name its nodes into graph: at the tail of the edge list, into the
// source's outgoing chain, at the front of the destination's incoming chain (when it has a
// destination), its rest points into the rest-point list and its label into the label list.
// The edge and its parts must be in no list of the graph yet. Marks the graph modified.
void attach_link(GRAPH* graph, g_link* l, chain_end outgoing = chain_end::front);

// Takes an edge out of graph: off the edge list and both node chains, its rest points off the
// rest-point list and its label off the label list. They stay linked to the edge, so that
// attach_link can put it back or free_link can free it. Marks the graph modified.
void detach_link(GRAPH* graph, g_link* l);

// Frees a detached edge with its rest points and its label.
void free_link(g_link* l);

// Appends a rest point to the end of an edge's chain (r->link becomes the edge) and, when graph
// is given, inserts it into the graph's rest-point list. A null graph is for an edge still being
// built outside any graph: attach_link lists its points later.
void append_rspt(GRAPH* graph, g_link* l, g_rspt* r);

// A new rest point at (x, y), numbered in graph's count and appended to the end of the edge's
// chain (not listed in graph: for an edge that attach_link lists later, or that never is).
g_rspt* append_new_rspt(GRAPH* graph, g_link* l, int x, int y);

// Takes a rest point off its edge's chain and off the graph's rest-point list (when graph is
// given); the point is not freed.
void remove_rspt(GRAPH* graph, g_rspt* r);

// Moves a rest point to (x, y), keeping the graph's rest-point list in position order.
void move_rspt(GRAPH* graph, g_rspt* r, int x, int y);

// Moves a node to (x, y), keeping the node list in position order; marks the graph modified.
// Ports and labels of its edges are the caller's.
void move_node(GRAPH* graph, g_node* n, int x, int y);

// Moves every object of from into into: each kind renumbered after into's counter, in from's list
// order, every position (node centres, both ports, rest points, labels) shifted by (dx, dy), the
// references among the objects kept. into takes from's initial node when it has no nodes or no
// initial node. from is left empty (its counters 0); its record is the caller's.
void add_graph(GRAPH* into, GRAPH* from, int dx, int dy);

}  // namespace prospex
