// Stand-ins for the window's functions that the editor's logic installs but these tests do not
// run (the zoom-centring position reader needs the canvas).
#include "editor/canvas_entry.h"
#include "editor/position.h"

namespace prospex {

void position_reader(canvas_event* event) { place_subgraph_at(*event); }

}  // namespace prospex
