// The state detail view: with the two machines drawn beside an RG, pointing at an RG state or
// arc highlights the machine states or the machine transition it stands for.
#pragma once

#include "model/canvas_event.h"
#include "model/graph.h"

namespace prospex {

extern g_node* node_highlighted;  // the RG node whose state is highlighted, or null
extern g_link* link_highlighted;  // the RG edge whose arc is highlighted, or null

// the state node under a graph point of the current graph (the wider square of RG and path
// drawings), into `node`; null when there is none
g_node* pick_state_node(int x, int y);

// The first pointing of "show details" at a graph point: draws the protocol, highlights the
// state or arc there and installs detail_state_reader. Returns 0 when something was picked,
// 1 when nothing was there (the command stays pending).
int start_state_detail(int x, int y);

void detail_state_reader(canvas_event* event);
void dim_previous_highlight();

// Ends an open detail view before another command changes the drawing under it: removes its
// highlight while the highlighted objects still exist and gives the canvas back. Nothing
// happens when the view is not open.
void end_state_detail();

}  // namespace prospex
