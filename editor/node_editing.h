// The canvas side of node editing: placing a node that follows the pointer until the click ends,
// moving a node with its edges following as rubber bands, removing a node with its edges, and
// changing the initial node and a node's label. Each start function takes the first pointing in
// graph coordinates (set_tracker converts it); the trackers are canvas readers.
#pragma once

#include "model/canvas_event.h"
#include "model/graph.h"

namespace prospex {

// "place  node": the node figure appears at the pointer and node_tracker follows it
void init_nodetracking(int x, int y);
void node_tracker(canvas_event* event);
// makes a node at (x, y); in the tracker's run the entry for its label opens at once (the node
// and its label are one editing step, finished when the label is taken)
void place_node(int x, int y);
// whether the label of the node just placed is being typed
bool node_label_entry_open();

// "move   node": picks the node at (x, y) into `node` and starts movenode_tracker; 1 when there
// is no node there (nothing starts)
int init_nodemoving(int x, int y);
void movenode_tracker(canvas_event* event);

// "remove node": removes the node at (x, y) with its edges, or says "Node not found!"
void remove_node(int x, int y);

// "change initial node": the node at (x, y) becomes the initial node
void init_change_initial_node(int x, int y);

// "change node label": opens the pop-up for the label of the node at (x, y)
void init_change_node_label(int x, int y);
// the pop-up's answer for the node picked: a bad label is refused with a message
void relabel_picked_node(const char* text);

}  // namespace prospex
