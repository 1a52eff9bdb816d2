// The seam through which the model, the files and the analysis ask for drawing without
// depending on the display. The window fills these in at start-up; a null hook draws nothing,
// so headless programs and tests run the same code with no cost.
#pragma once

namespace prospex {

struct draw_hook_table {
    void (*clear_canvas)();   // clears the whole paint window with the background
    void (*draw_channels)();  // the two channel symbols between the machines
    void (*draw_graph)();     // the current graph `g` at the current offsets
    void (*erase_graph)();    // clears the canvas before a loaded graph is drawn
    // the protocol on the canvas (render/protocol_view.h): clearing the canvas, which marks no
    // machine drawn, and showing both machines side by side at their fixed offsets
    void (*paint_canvas)();
    void (*display_protocol)();
};

extern draw_hook_table draw_hooks;

}  // namespace prospex
