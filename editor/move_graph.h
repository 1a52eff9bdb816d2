// Moving the drawing of the whole current graph ("move RG", "move   machine"): only the view
// offsets change, never a coordinate of the graph.
#pragma once

#include "model/canvas_event.h"

namespace prospex {

// The first pointing, at the reference point (graph coordinates): redraws the graph fast and
// without arrow heads, draws the rubber line and installs movegraph_tracker.
void start_move_graph(int x, int y);
void movegraph_tracker(canvas_event* event);

}  // namespace prospex
