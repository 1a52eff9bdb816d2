// The commands over the whole picture; see
// protocol_commands.h. Invariant: after "redisplay" the canvas shows what redisplay_all draws,
// with a path being stepped through drawn as its own picture.
#include "shell/protocol_commands.h"

#include <algorithm>
#include <cstdio>

#include "editor/canvas_entry.h"
#include "editor/screen.h"
#include "files/protocol_files.h"
#include "model/command_modes.h"
#include "model/message_lines.h"
#include "model/protocol.h"
#include "render/draw.h"
#include "render/protocol_view.h"
#include "render/step_view.h"
#include "shell/command_start.h"
#include "shell/widgets.h"

namespace prospex {


bool listing_on_canvas = false;

void redisplay_proc()
{
    // the action in progress keeps going: its feedback is drawn again over the new picture; a path
    // being stepped through is its own picture
    listing_on_canvas = false;  // both draw the whole canvas
    if (step_view_open())
        draw_step_view();
    else
        redisplay_all();
}

void REDISPLAY_proc()
{
    clear_msg();
    Cursor saved = cur_cursor;
    set_canvas_cursor(wait_cursor);
    redisplay_proc();
    set_canvas_cursor(saved);
}

void SHOW_PROTOCOL_proc()
{
    end_operation_in_progress();  // a view that holds the canvas (details, stepping) ends first
    clear_msg();
    mode = command_mode::show_protocol;
    paint_canvas();
    display_protocol();
}

void MOVE_GRAPH_proc()
{
    end_operation_in_progress();
    clear_msg();
    mode = command_mode::move_graph;
    set_canvas_cursor(node_cursor);
    put_text("Please point to the reference point.");
}

}  // namespace prospex
