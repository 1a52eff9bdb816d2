// Keeps the canvas equal to the model during editing. A committed change is shown by redrawing
// the window area it touched (redisplay_area: clip, clear, draw what is on the canvas, draw the
// feedback of the action in progress); the feedback of an action (rubber bands, a node being
// placed, a label being typed) is exclusive-or, drawn by one function for draw, erase and refresh.
#pragma once

#include "model/graph.h"

namespace prospex {

// a window rectangle [x0, x1) x [y0, y1); empty when x0 >= x1 or y0 >= y1
struct area {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

area unite(area a, area b);
// the window area of a graph point with a margin around it (window pixels)
area point_area(int x, int y, int margin);
// everything drawn for an object of the current graph at the current view: a node's figure and
// label, with the initial-node arrow and machine name when it is the initial node; an edge's
// line or curve with its arrow head and its label; a label's text (and comment mark)
area node_area(const g_node* n);
area link_area(const g_link* l);
area label_area(const g_label* l);
// a node with every edge (and label) that touches it
area node_with_links_area(const g_node* n);

// Redraws a window area from the model: everything else on the canvas stays as it is.
void redisplay_area(area a);
// "redisplay": clears the canvas, draws the current graph, then the feedback in progress
void redisplay_all();

// The feedback of the action in progress: a function that draws it from the action's own state.
// feedback_on draws it and keeps it for refreshing; feedback_off draws it again (erasing it) and
// forgets it. Change the state only between an off and an on.
using feedback_fn = void (*)();
void feedback_on(feedback_fn draw);
void feedback_off();
bool feedback_shown();
// draws the feedback in progress once more (after a redraw cleared it); for redisplay paths
void feedback_refresh();

// The action in progress (a node, edge, rest point or label being placed or moved): its cancel
// ends it, leaving the model sound and the canvas equal to the model. A command chosen while an
// action runs cancels it first (cancel_editor_action), so none is left half done under another.
using action_cancel_fn = void (*)();
void begin_editor_action(action_cancel_fn cancel);
void end_editor_action();
void cancel_editor_action();
bool editor_action_running();

}  // namespace prospex
