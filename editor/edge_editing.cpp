// Edge placing, rest-point moving and edge removal on the canvas. Invariant: an edge being placed
// is outside the graph (its segments and the rubber line are feedback) until its end is placed;
// an edge whose rest point moves is held out of redraws and shown as a plain polyline.
#include "editor/edge_editing.h"

#include "editor/editor_hooks.h"
#include "editor/graph_ops.h"
#include "editor/label_editing.h"
#include "editor/reader_events.h"
#include "editor/screen.h"
#include "model/graph_history.h"
#include "model/message_lines.h"
#include "render/draw.h"

namespace prospex {

int link_type = 102;
int channel_type = 0;

namespace {

// the edge being placed and the pointer end of its rubber line
struct {
    g_link* l = nullptr;
    int x = 0, y = 0;
} placing;

void draw_placing()
{
    toggle_link_polyline(placing.l);
    cd from = last_fixed_point(placing.l);
    if (!placing.l->rest_points) from = {placing.l->src_port.x, placing.l->src_port.y};
    draw_vector(from.x, from.y, placing.x, placing.y);
}

void abandon_placing()
{
    feedback_off();
    end_editor_action();
    abandon_link(placing.l);
    placing.l = nullptr;
    editing_step_finished(g, "%s", "place edge");  // nothing was placed: no step
    reset_canvas_reader();
}

// the edge whose rest point is chosen or moved and the point; the editing step keeps where it started
struct {
    g_link* l = nullptr;
    g_rspt* r = nullptr;
} moving;

void draw_moving()
{
    toggle_link_polyline(moving.l);
    write_edge_label(moving.l->label);
}

void hold_edge(g_link* l)
{
    moving.l = l;
    held = {};
    held.links.push_back(l);
    if (l->label) held.labels.push_back(l->label);
    redisplay_area(link_area(l));
    feedback_on(draw_moving);
}

void release_edge()
{
    feedback_off();
    held = {};
    if (moving.l) redisplay_area(link_area(moving.l));
    moving.l = nullptr;
    moving.r = nullptr;
}

void end_edge_move()
{
    if (moving.l) editing_step_finished(g, "move a rest point of edge %d", moving.l->no);
    release_edge();
    end_editor_action();
    reset_canvas_reader();
    put_text_high("Please point to the edge whose intermediate point to be moved;");
    put_text("   or select the middle button menu.");
}

// Ctrl-C, and a command chosen during the move, put the rest point back
void cancel_edge_move()
{
    if (moving.r) {
        feedback_off();
        cancel_editing_step(g);
        feedback_on(draw_moving);
    }
    end_edge_move();
}

}  // namespace

int init_linktracking(int x, int y)
{
    g_node* src = g ? node_search(g, x, y, node_pick_half_side) : nullptr;
    if (!src) return 0;
    begin_editing_step(g);  // ends when the label of the edge is stored
    placing.l = new_link_from(g, src, link_type, channel_type);
    cur_link = placing.l;
    placing.x = x;
    placing.y = y;
    feedback_on(draw_placing);
    begin_editor_action(abandon_placing);
    put_text_high("Now point to the intermediate points of the edge,");
    put_text(" or conclude by hitting the middle button on the destination node.");
    canvas_reader = link_tracker;
    return 1;
}

void link_tracker(canvas_event* event)
{
    const canvas_event& e = *event;
    if (e.release) return;
    int x = graph_x(e), y = graph_y(e);
    if (is_pointer_move(e) || is_left(e)) {
        // the rubber band follows the pointer; a left press also fixes a rest point there
        feedback_off();
        placing.x = x;
        placing.y = y;
        if (is_left(e)) place_restpt(g, placing.l, x, y);
        feedback_on(draw_placing);
    } else if (is_middle(e)) {
        feedback_off();
        g_node* dst = node_search(g, x, y, node_pick_half_side);
        if (!place_link(g, placing.l, dst, link_type)) {
            end_editor_action();
            abandon_link(placing.l);
            placing.l = nullptr;
            cur_link = nullptr;
            editing_step_finished(g, "%s", "place edge");  // nothing was placed: no step
            put_text("Please point to the source node of the edge.");
            reset_canvas_reader();
            return;
        }
        end_editor_action();
        g_link* l = placing.l;
        placing.l = nullptr;
        redisplay_area(link_area(l));
        init_edge_label_reader(l);
    }
}

int init_linkmoving(int x, int y)
{
    g_link* l = g ? link_search(g, x, y) : nullptr;
    if (!l || !l->rest_points) return 1;
    link = l;
    begin_editing_step(g);
    hold_edge(l);
    begin_editor_action(end_edge_move);
    put_text_high("");
    put_text("Please point to the intermediate point to be moved.");
    canvas_reader = rest_point_reader;
    return 0;
}

void rest_point_reader(canvas_event* event)
{
    const canvas_event& e = *event;
    int x = graph_x(e), y = graph_y(e);
    if (is_left(e)) {
        g_rspt* r = rspt_search(g, x, y, rspt_pick_half_side);
        if (!r) {
            put_text_high("Please point to the intermediate point to be moved;");
            put_text("   or hit middle button to exit.");
            return;
        }
        if (r->link != moving.l) {  // a rest point of another edge: that edge is the one edited now
            release_edge();
            hold_edge(r->link);
        }
        link = r->link;
        moving.r = r;
        rspt = r;
        begin_editor_action(cancel_edge_move);
        put_text("   conclude with middle button; CNTL_C for original positon.");
        put_text_high("Now move the intermediate point;");
        canvas_reader = movelink_tracker;
    } else if ((is_middle(e) && !e.release) || (e.code == key_ctrl_c && !e.release)) {
        end_edge_move();
    }
}

void movelink_tracker(canvas_event* event)
{
    const canvas_event& e = *event;
    if (is_pointer_move(e)) {
        feedback_off();
        relocate_rspt(g, moving.r, graph_x(e), graph_y(e));
        feedback_on(draw_moving);
    } else if (is_middle(e) && !e.release) {
        end_edge_move();
    } else if (e.code == key_ctrl_c && !e.release) {
        cancel_edge_move();
    }
}

void remove_link(int x, int y)
{
    g_link* l = g ? link_search(g, x, y) : nullptr;
    if (!l) return;
    area a = link_area(l);
    if (link == l) link = nullptr;
    if (cur_link == l) cur_link = nullptr;
    int no = l->no;
    begin_editing_step(g);
    rm_link(g, l);
    editing_step_finished(g, "remove edge %d", no);
    redisplay_area(a);
}

}  // namespace prospex
