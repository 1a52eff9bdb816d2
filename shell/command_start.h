// What every command of the window does first: ends the operation in progress, brings back the
// machine edited last, asks before the drawing of a modified machine is replaced. Invariant:
// includes no other command file, so that every command file and the mode table can use it
// without an include loop. Called by every menu command and by the window.
#pragma once

#include "model/graph.h"

namespace prospex {

// Ends whatever operation is in progress before a command changes what it works on: the mode
// table's action in progress (end_action_in_progress) and an editing action that holds no canvas
// reader (the comment marks). Every menu command calls it first.
void end_operation_in_progress();

// Before an editing command: when the canvas shows an RG, a path or a chart, the machine edited
// last (machine 1 when none was) becomes current and replaces that picture.
void show_edited_machine();

// The question asked before the drawing of a modified machine would be replaced: 1 go on, 0 the
// user declined. Asks nothing when neither machine nor the current graph is modified.
int graphs_may_be_replaced(const char* line1, const char* line2, const char* yes, const char* no);
// The machine the editing commands work on now (show_edited_machine brings it back).
void set_edited_machine(GRAPH* machine);

}  // namespace prospex
