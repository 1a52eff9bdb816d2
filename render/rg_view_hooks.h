// The drawing calls the reachability-graph layout, the path drawing and the state detail make.
// The window binds them to its primitives at start-up (bind_rg_view_hooks); a null member draws
// nothing, so the layout itself builds and is tested without a display.
#pragma once

#include "model/graph.h"

namespace prospex {

struct rg_view_hook_table {
    void (*draw_node)(int cx, int cy);                    // state figure at a graph centre
    void (*draw_vector)(int x1, int y1, int x2, int y2);  // XOR line between graph points
    void (*draw_link)(g_link* l);                         // a whole edge
    void (*write_edge_label)(g_label* l);
    void (*pwtext)(int wx, int wy, const char* text);     // canvas text at a window pixel
    void (*text_size)(const char* text, int* w, int* h);  // extent in the canvas font
    void (*highlight_node)(int cx, int cy);               // node highlight at a graph centre
    void (*highlight_state_and_node)(g_node* n);
    void (*highlight_arc_and_link)(g_link* l);
    void (*dim_highlight_arc_and_link)(g_link* l);
};

extern rg_view_hook_table rg_view_hooks;

// extent of a text in the canvas font: the hook's answer, or the 9x15 cell when there is none
void canvas_text_size(const char* text, int* w, int* h);

}  // namespace prospex
