// The editing operations on a machine graph, as plain functions over the graph they change: no
// drawing, no events, no globals but the graph. The canvas readers (node_editing, edge_editing,
// labels, comments) call these and redraw what they touched; the tests call them directly.
#pragma once

#include "model/graph.h"

namespace prospex {

constexpr int node_pick_half_side = 18;  // a node is hit within 18 of its centre (machine graphs)
constexpr int rspt_pick_half_side = 7;   // a rest point within 7

// the pick half-side for nodes of this graph: 18 in machine graphs, 36 in RG and path drawings
int node_pick_for(const GRAPH* graph);

// the port of node n facing point p (the right side when p is the node's centre)
cd port_facing(const GRAPH* graph, const g_node* n, cd p);

// A new node at (x, y), numbered from the graph's counter, labelled with its number; it becomes
// the initial node when the graph has none (the first node of an empty graph is node 1, initial).
g_node* new_node_at(GRAPH* graph, int x, int y);

// Moves node n to (x, y) with its edges: self-loops move rigidly (ports, rest points, label); an
// edge with rest points re-aims only its end at n; an edge without rest points is re-routed port
// to port and its label follows the middle of the edge. The node list stays ordered.
void relocate_node(GRAPH* graph, g_node* n, int x, int y);

// Re-aims the ends of edge l after its source or destination node (or both) moved: with rest
// points a moved end faces the first (source) or last (destination) rest point; without, both
// ends face the other node's centre. The label stays where it is.
void reaim_link_ends(const GRAPH* graph, g_link* l, bool source_moved, bool destination_moved);

// Removes edge l with its rest points and label, and frees it.
void rm_link(GRAPH* graph, g_link* l);

// Removes node n with every edge ending or starting at it (a self-loop once) and frees it; when
// n was the initial node, the first node of the ordered list becomes initial (none when empty).
void rm_node(GRAPH* graph, g_node* n);

// A new edge from src, numbered from the graph's counter, not yet in the graph: its source port
// is the node's centre and it has no destination (dst_port.x -1) until place_link.
g_link* new_link_from(GRAPH* graph, g_node* src, int type, int channel_type);

// Appends a rest point at (x, y) to the edge being placed; the first one fixes the source port
// facing it. 0 (nothing added) when the point lies on a node or on the last rest point.
int place_restpt(GRAPH* graph, g_link* l, int x, int y);

// The last fixed point of an edge being placed: its last rest point, or its source node's centre.
cd last_fixed_point(const g_link* l);

// Ends an edge at dst and attaches it to the graph: without rest points the source port is re-aimed
// at dst's centre; the destination port faces the last fixed point. An edge without rest points
// whose line would lie on that of an edge already joining the two nodes without rest points gets
// a rest point about 20 beside it (above it, or right of it when steep), so that neither hides
// the other. A curve type chosen meanwhile
// (101, 102) becomes the edge's type. 0 (nothing done) when dst is null, or dst is the source and
// the edge has no rest point (a self-loop needs one).
int place_link(GRAPH* graph, g_link* l, g_node* dst, int type_now);

// Frees an edge that was never attached (its number is not handed out again).
void abandon_link(g_link* l);

// Moves rest point r to (x, y): the first rest point re-aims the source port and carries the
// edge's label to 3 right of and 3 above it; the last re-aims the destination port.
void relocate_rspt(GRAPH* graph, g_rspt* r, int x, int y);

// Where the label of a newly placed edge starts: 3 right and 3 above its first rest point, or of
// the middle of its ports.
cd new_label_anchor(const g_link* l);

// Stores a label: changed null makes a new one (numbered, at the head of the label list), otherwise
// the label is changed and put back at the head. A label that would cover another is moved clear
// of it, up or down by its height, as little as may be. edge null makes a comment; otherwise the label
// becomes the edge's. Returns the label.
g_label* store_label(GRAPH* graph, g_link* edge, g_label* changed, const char* text, int x, int y, int w, int h);

// Takes a label off the graph (and off its edge) and frees it.
void remove_label(GRAPH* graph, g_label* l);

// Makes n the initial node; 0 (nothing changed, not marked modified) when n is null or already it.
int change_initial_node(GRAPH* graph, g_node* n);

// Replaces a node's label text (checked with node_label_fault first); marks the graph modified.
void change_node_label(GRAPH* graph, g_node* n, const char* text);

// Checks of typed texts: null when the text is acceptable, otherwise the message that says why not.
const char* edge_label_fault(const char* text);  // a transition: -msg, +msg or an internal name
const char* comment_fault(const char* text);
const char* node_label_fault(const char* text);

}  // namespace prospex
