// Clearing the canvas and the side-by-side display of the two machines, drawn through the
// drawing hooks so that this needs no display. Called by the window's commands and, through
// draw_hooks, by loading a protocol and by the exploration.
#include "render/protocol_view.h"

#include "model/draw_hooks.h"
#include "model/protocol.h"
#include "render/graph_geometry.h"

namespace prospex {

void paint_canvas()
{
    if (draw_hooks.clear_canvas) draw_hooks.clear_canvas();
    machine_exist[0] = machine_exist[1] = 0;
    channels_exist = 0;
}

void display_protocol()
{
    if (draw_hooks.draw_channels) draw_hooks.draw_channels();
    for (int i = 1; i >= 0; --i) {
        if (!P[i].g) continue;
        current_graph_scope use(P[i].g, current_graph_scope::view_follows_graph);
        DX = machine_offset_x[i];
        DY = machine_offset_y;
        g->DX = DX;
        g->DY = DY;
        copy_name(g->name, P[i].name);
        if (draw_hooks.draw_graph) draw_hooks.draw_graph();
    }
    DX = g ? g->DX : 0;
    DY = g ? g->DY : 0;
}

void install_protocol_view()
{
    draw_hooks.paint_canvas = paint_canvas;
    draw_hooks.display_protocol = display_protocol;
}

}  // namespace prospex
