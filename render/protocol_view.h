// The protocol on the canvas: clearing the canvas and showing both machines side by side
// (machine 1 at offsets -6, 5 and machine 2 at 500, 5). The files and the analysis reach these
// through draw_hooks, which install_protocol_view binds at start-up.
#pragma once

namespace prospex {

// Clears the canvas (draw_hooks.clear_canvas) and marks neither machine as drawn.
void paint_canvas();

// Draws the channels and both machines at their fixed offsets, copying each machine's name into
// its graph, and makes the previous current graph current again with its offsets.
void display_protocol();

// binds draw_hooks.paint_canvas and draw_hooks.display_protocol to the two above
void install_protocol_view();

}  // namespace prospex
