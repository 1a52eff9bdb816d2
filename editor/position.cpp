// The position reader: for the zoom commands the left press names the window pixel that becomes
// the centre at the new zoom factor; otherwise a left or middle press places a sub-graph.
// Ctrl-C abandons the command; other events are ignored. Called through canvas_reader.
#include "editor/position.h"

#include "editor/canvas_entry.h"
#include "editor/editor_hooks.h"
#include "files/protocol_files.h"
#include "model/graph.h"
#include "model/message_lines.h"
#include "model/protocol.h"
#include "render/draw.h"

namespace prospex {

int oldzoom = 1;
int paint_width = 1000, paint_height = 700;

void position_reader(canvas_event* event)
{
    if (event->release) return;
    if (event->code == 3) {
        mode = 9999;
        reset_canvas_reader();
        clear_msg();
        put_text("Operation cancelled!");  // shown for a second; the window stays live meanwhile
        if (editor_hooks.clear_message_later) editor_hooks.clear_message_later(1000);
        return;
    }
    if (mode == 37) {
        if (event->code != ms_left) return;
        int w = paint_width / 2;
        int h = paint_height / 2;
        DX = DX + w * zoom - event->x * oldzoom;
        DY = DY + h * zoom - event->y * oldzoom;
        if (g) {
            g->DX = DX;
            g->DY = DY;
        }
        paint_canvas();
        clear_msg();
        draw_graph();
        reset_canvas_reader();
    } else {
        place_subgraph_at(*event);  // placing a sub-graph read from a file
    }
}

}  // namespace prospex
