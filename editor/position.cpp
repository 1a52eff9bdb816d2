// The position reader: for the zoom commands the left press names the window pixel that becomes
// the centre at the new zoom factor; otherwise a left or middle press places a sub-graph.
// Ctrl-C abandons the command; other events are ignored. Called through canvas_reader.
#include "editor/position.h"

#include <unistd.h>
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
        int shift_x = w * zoom - event->x * oldzoom, shift_y = h * zoom - event->y * oldzoom;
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
        reset_canvas_reader();
    } else {
        place_subgraph_at(*event);  // placing a sub-graph read from a file
    }
}

}  // namespace prospex
