// "undo" and "redo" on the canvas: the current machine's newest editing step is undone (the step
// undone last is redone) and the canvas is drawn again from the model; the put_text line says
// what was undone ("undone: remove node 4 (and 3 edges)"). Called by the menu commands and keys.
#pragma once

namespace prospex {

// 0 a step was undone (redone); 1 none was, and the put_text line says why
int undo_last_step();
int redo_undone_step();

}  // namespace prospex
