// The position reader: for the zoom commands the left press names the window pixel that becomes
// the centre at the new zoom factor; otherwise a left or middle press places a sub-graph.
// Ctrl-C abandons the command; other events are ignored. Called through canvas_reader.
#include "editor/position.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include "editor/canvas_entry.h"
#include "editor/editor_hooks.h"
#include "editor/screen.h"
#include "files/protocol_files.h"
#include "model/command_modes.h"
#include "model/graph.h"
#include "model/message_lines.h"
#include "model/protocol.h"
#include "render/canvas.h"
#include "render/draw.h"
#include "render/protocol_view.h"

namespace prospex {

int oldzoom = 1;

namespace {

// Moves every graph drawn by the same amount (window pixels times the zoom) and draws the
// canvas again at the zoom now in force.
void shift_view(int shift_x, int shift_y)
{
    DX += shift_x;
    DY += shift_y;
    if (g) {
        g->DX = DX;
        g->DY = DY;
    }
    clear_msg();
    if (g && g->type == 1) {
        // a machine: the other machine, when it is shown beside it, moves with it; the
        // channels, drawn at fixed places of the window, do not follow and are left out
        channels_exist = 0;
        for (int i = 0; i < 2; ++i)
            if (machine_exist[i] && P[i].g && P[i].g != g) {
                P[i].g->DX += shift_x;
                P[i].g->DY += shift_y;
            }
        redisplay_all();
    } else {
        paint_canvas();
        draw_graph();
    }
}

struct extent {
    bool any = false;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    void take(int ax, int ay, int bx, int by)
    {
        if (!any) {
            x0 = ax, y0 = ay, x1 = bx, y1 = by;
            any = true;
            return;
        }
        x0 = std::min(x0, ax), y0 = std::min(y0, ay), x1 = std::max(x1, bx), y1 = std::max(y1, by);
    }
};

// what a graph's drawing covers, in graph points moved by its offsets (the window pixels at
// zoom 1): its node figures, a machine's name over its initial node, rest points and labels
void take_graph(extent& e, const GRAPH* graph)
{
    int half = graph->type == 1 ? 20 : 36;  // a machine node's square, an RG state's box
    for (const g_node* n = graph->first_node; n; n = n->next)
        e.take(n->x - half + graph->DX, n->y - half + graph->DY, n->x + half + graph->DX, n->y + half + graph->DY);
    if (graph->type == 1 && graph->initial_node) {
        const g_node* n = graph->initial_node;
        int half_name = 5 * static_cast<int>(std::strlen(graph->name)) + 10;
        e.take(n->x - half_name + graph->DX, n->y - 60 + graph->DY, n->x + half_name + graph->DX, n->y + graph->DY);
    }
    for (const g_rspt* r = graph->first_rspt; r; r = r->next) e.take(r->x + graph->DX, r->y + graph->DY, r->x + graph->DX, r->y + graph->DY);
    for (const g_label* l = graph->first_label; l; l = l->next)
        e.take(l->x + graph->DX, l->y - l->h + graph->DY, l->x + l->w + graph->DX, l->y + graph->DY);
}

}  // namespace

int fit_view(int shown_width, int shown_height)
{
    if (!g) return 1;
    extent e;
    take_graph(e, g);
    if (g->type == 1)
        for (int i = 0; i < 2; ++i)
            if (machine_exist[i] && P[i].g && P[i].g != g) take_graph(e, P[i].g);
    if (!e.any) {
        put_text("Nothing is drawn to fit.");
        return 1;
    }
    // the largest factor at which the drawing fits with a margin; 1/16 is for an RG alone
    const int largest = g->type == 0 ? 16 : 8;
    constexpr int margin = 20;
    int factor = 1;
    int room_w = std::min(shown_width, canvas_width), room_h = std::min(shown_height, canvas_height);
    while (factor < largest && ((e.x1 - e.x0) / factor > room_w - 2 * margin ||
                                (e.y1 - e.y0) / factor > room_h - 2 * margin))
        factor *= 2;
    oldzoom = zoom;
    zoom = factor;
    // the drawing's centre, a window pixel at zoom 1, goes to the centre of the part shown
    shift_view(room_w / 2 * zoom - (e.x0 + e.x1) / 2, room_h / 2 * zoom - (e.y0 + e.y1) / 2);
    return 0;
}

void position_reader(canvas_event* event)
{
    if (event->release) return;
    if (event->code == 3) {
        mode = command_mode::none;
        reset_canvas_reader();
        clear_msg();
        put_text("Operation cancelled!");  // shown for a second; the window stays live meanwhile
        if (editor_hooks.clear_message_later) editor_hooks.clear_message_later(1000);
        return;
    }
    if (mode == command_mode::zoom_centre) {
        if (event->code != ms_left) return;
        int w = canvas_width / 2;
        int h = canvas_height / 2;
        // the graph point under the pointer moves to the centre: every graph drawn moves by
        // the same amount
        shift_view(w * zoom - event->x * oldzoom, h * zoom - event->y * oldzoom);
        reset_canvas_reader();
    } else {
        place_subgraph_at(*event);  // placing a sub-graph read from a file
    }
}

}  // namespace prospex
