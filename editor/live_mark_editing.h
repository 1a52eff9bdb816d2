// Clicks on the live check's marks (render/live_marks): the ghost fix that turns a reception no
// node takes into its edge, and the path to the first state a mark stands for. Invariant: a
// click is taken (1) only on a mark of the current machine; 0 leaves it to the editor. Called by
// the window's canvas dispatch, which asks the pending mode first, and by "show path as chart".
#pragma once

#include <string>
#include <vector>

#include "analysis/msc.h"

namespace prospex {

// With "place  edge" pending: a click on a ghost edge (off every node) asks for the destination
// of its "+message" edge and adds the edge as one editing step.
int start_ghost_fix(int x, int y);
// Where a click starts no operation: a ghost or a ring shows the path to the first state that
// shows it, the every-capacity square the witness run of "not shown" (or the reason of "not
// applicable"), a dimmed edge says which edge never fires. generation: the drawing's, kept with the
// path shown.
int show_mark_path_at(int x, int y, unsigned generation);
// The path the last click on a mark showed, as steps of the machines, and what it leads to;
// false when no click showed one or the drawing (its generation) has changed since.
bool clicked_mark_run(unsigned generation, std::vector<run_step>& run, std::string& what);
// The path shown last is forgotten (its machine was replaced).
void forget_clicked_mark();

}  // namespace prospex
