// The machine being edited, told at a glance and changed by a click: its name drawn marked,
// "editing NAME" on the panel's message item, and a left click inside the other machine's
// drawing with an editing command pending making that machine the one edited. Called by
// set_tracker, "edit another machine" and "create protocol".
#pragma once

#include "model/canvas_event.h"
#include "model/graph.h"

namespace prospex {

// Makes machine the one whose name is marked and says "editing NAME" on the message item;
// the canvas is redrawn when the mark moves while the machines are shown.
void mark_edited_machine(GRAPH* machine);

// For a select on the idle canvas at a window position: when a machine is edited, the protocol's
// other machine is shown, the pending command edits a machine, and the position lies inside the
// other machine's drawing or its half of the canvas (and not the edited one's drawing), that
// machine becomes the current graph with
// its view, marked as edited. 1 when it switched, 0 otherwise.
int switch_to_machine_under(int window_x, int window_y);

}  // namespace prospex
