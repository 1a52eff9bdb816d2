// Moves the view of the current graph with the pointer: each left press shifts the offsets so
// that the reference point lies under the pointer; the middle button keeps the new offsets in
// the graph, Ctrl-C puts the old ones back. Invariant while tracking: the rubber line drawn
// runs from where the reference point stood when the move began to (line_x, line_y).
#include "editor/move_graph.h"

#include "model/geometry.h"
#include "model/graph_history.h"
#include "model/graph.h"
#include "model/message_lines.h"
#include "render/draw.h"
#include "render/protocol_view.h"

namespace prospex {

namespace {

int ref_x, ref_y;        // the reference point (cur_x, cur_y of the move)
int fix_x, fix_y;        // where the rubber line starts, in the graph at the old offsets
int line_x, line_y;      // where it ends (X, Y of the move)
int old_dx, old_dy;      // the offsets when the move began

void rubber_line() { draw_arc(fix_x + old_dx - DX, fix_y + old_dy - DY, line_x, line_y); }

void redraw()
{
    paint_canvas();
    draw_graph();
}

void end_move()
{
    editing_step_finished(g, "%s", "move machine");  // a move cancelled leaves the offsets: no step
    reset_canvas_reader();
    link_drawing_mode = save_link_drawing_mode;
    arrow_head_drawing_mode = save_arrow_head_drawing_mode;
    redraw();
    clear_msg();
    put_text("Please point to the reference point.");
}

}  // namespace

void start_move_graph(int x, int y)
{
    ref_x = x;
    ref_y = y;
    begin_editing_step(g);
    paint_canvas();
    save_link_drawing_mode = link_drawing_mode;
    save_arrow_head_drawing_mode = arrow_head_drawing_mode;
    link_drawing_mode = 1;
    arrow_head_drawing_mode = 2;
    draw_graph();
    old_dx = DX;
    old_dy = DY;
    fix_x = line_x = x;
    fix_y = line_y = y;
    rubber_line();
    put_text_high("Now point to the new position of this reference point,");
    put_text(" or conclude by hitting the middle button; CNTL : cancel the operation.");
    canvas_reader = movegraph_tracker;
}

void movegraph_tracker(canvas_event* event)
{
    const canvas_event& e = *event;
    if (e.release) return;
    int x = e.x * zoom - DX;
    int y = e.y * zoom - DY;
    if (e.code == loc_move || e.code == loc_drag) {
        rubber_line();
        line_x = x;
        line_y = y;
        rubber_line();
    } else if (e.code == ms_left) {
        erase_graph();
        DX += x - ref_x;
        DY += y - ref_y;
        line_x -= x - ref_x;
        line_y -= y - ref_y;
        draw_graph();
    } else if (e.code == ms_middle) {
        relocate_graph();
        end_move();
    } else if (e.code == 3) {
        DX = old_dx;
        DY = old_dy;
        end_move();
    }
}

}  // namespace prospex
