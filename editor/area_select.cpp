// The area readers. Invariant: while the rectangle is dragged it is the action's feedback; while
// a selection is dragged, the selected nodes and the edges with a selected end (with their
// labels) are held out of redraws, moved in the model as the pointer goes and shown as feedback
// with the rectangle; when the action ends the touched window area is redrawn from the model.
// Started by the area commands' mode table rows (shell/subgraph_commands).
#include "editor/area_select.h"

#include <cstdio>

#include "editor/editor_hooks.h"
#include "editor/reader_events.h"
#include "editor/screen.h"
#include "editor/subgraph_ops.h"
#include "files/sub_topology_file.h"
#include "model/command_modes.h"
#include "model/graph_history.h"
#include "model/message_lines.h"
#include "model/protocol.h"
#include "render/draw.h"

namespace prospex {

namespace {

constexpr const char* select_again = "Please select the command in the middle button menu.";

// the rectangle: the pressed corner, the corner that follows the pointer, the displacement of a
// dragged selection, and the selection with the window area it covered before the move
struct {
    area_operation op = area_operation::save;
    int fix_x = 0, fix_y = 0, cur_x = 0, cur_y = 0;
    int dx = 0, dy = 0;
    subgraph_selection selection;
    std::vector<g_link*> moving_links;  // the listed edges with a selected end
    area before;
} box;

graph_rect fixed_rect() { return rect_between(box.fix_x, box.fix_y, box.cur_x, box.cur_y); }

void draw_box()
{
    int x0 = box.fix_x + box.dx, y0 = box.fix_y + box.dy, x1 = box.cur_x + box.dx, y1 = box.cur_y + box.dy;
    draw_vector(x0, y0, x1, y0);
    draw_vector(x1, y0, x1, y1);
    draw_vector(x1, y1, x0, y1);
    draw_vector(x0, y1, x0, y0);
}

void draw_moving_selection()
{
    draw_box();
    for (g_node* n : box.selection.nodes) {
        draw_node(n->x, n->y);
        write_node_label(n);
        if (n == g->initial_node) {
            toggle_initial_node_symbol(n);
            draw_machine_name();
        }
    }
    for (g_link* l : box.moving_links) {
        toggle_link_polyline(l);
        write_edge_label(l->label);
    }
}

// everything drawn for the objects of the selection
area selection_area()
{
    area a;
    for (g_node* n : box.selection.nodes) a = unite(a, node_area(n));
    for (g_link* l : box.selection.links) a = unite(a, link_area(l));
    for (g_label* b : box.selection.labels) a = unite(a, label_area(b));
    return a;
}

void forget_selection()
{
    box.selection = {};
    box.moving_links.clear();
    box.dx = box.dy = 0;
}

// the rectangle goes, the canvas is given back
void end_rectangle()
{
    feedback_off();
    end_editor_action();
    reset_canvas_reader();
}

// a command chosen while the rectangle is dragged
void cancel_rectangle() { end_rectangle(); }

void shift_selection(int dx, int dy)
{
    feedback_off();
    move_sub_topology(g, box.selection, dx - box.dx, dy - box.dy);
    box.dx = dx;
    box.dy = dy;
    feedback_on(draw_moving_selection);
}

void end_selection_move()
{
    int moved = static_cast<int>(box.selection.nodes.size());
    editing_step_finished(g, "move sub-graph (%d node%s)", moved, moved == 1 ? "" : "s");
    feedback_off();
    held = {};
    end_editor_action();
    redisplay_area(unite(box.before, selection_area()));
    forget_selection();
    reset_canvas_reader();
    put_text("Please point to the upper left conner of the sub-topology to be moved.");
}

// Ctrl-C, and a command chosen during the drag, put the selection back as it was
void cancel_selection_move()
{
    feedback_off();
    cancel_editing_step(g);
    box.dx = box.dy = 0;
    feedback_on(draw_moving_selection);
    end_selection_move();
}

void start_selection_move()
{
    feedback_off();
    begin_editing_step(g);
    box.selection = select_for_move(g, fixed_rect());
    box.moving_links.clear();
    held = {};
    for (g_node* n : box.selection.nodes) held.nodes.push_back(n);
    for (g_link* l : box.selection.links) {
        if (!box.selection.has_selected_end(l)) continue;
        box.moving_links.push_back(l);
        held.links.push_back(l);
        if (l->label) held.labels.push_back(l->label);
    }
    box.before = selection_area();
    box.dx = box.dy = 0;
    redisplay_area(box.before);  // the held objects leave the drawing ...
    feedback_on(draw_moving_selection);  // ... and come back as the feedback that moves
    begin_editor_action(cancel_selection_move);
    put_text_high("");
    put_text("Now move the sub-topology to new position.");
    canvas_reader = move_area_reader;
}

// the objects under work that a removal frees
void forget_objects_under_work(const std::vector<g_node*>& going)
{
    for (g_node* n : going) {
        if (node == n) node = nullptr;
        for (int chain = 0; chain < 2; ++chain) {
            for (g_link* l = chain ? n->outlink : n->inlink; l; l = chain ? l->outlink : l->inlink) {
                if (link == l) link = nullptr;
                if (cur_link == l) cur_link = nullptr;
                if (label && label == l->label) label = nullptr;
                for (g_rspt* p = l->rest_points; p; p = p->next_inlink)
                    if (rspt == p) rspt = nullptr;
            }
        }
    }
}

void remove_selection()
{
    end_rectangle();
    graph_rect r = fixed_rect();
    std::vector<g_node*> going = nodes_inside(g, r);
    area a;
    for (g_node* n : going) a = unite(a, node_with_links_area(n));
    forget_objects_under_work(going);
    int edges_before = 0, edges_after = 0;
    for (const g_link* l = g->first_link; l; l = l->next) ++edges_before;
    begin_editing_step(g);
    remove_sub_topology(g, r);
    for (const g_link* l = g->first_link; l; l = l->next) ++edges_after;
    editing_step_finished(g, "remove sub-graph (%d node%s and %d edge%s)", static_cast<int>(going.size()),
                          going.size() == 1 ? "" : "s", edges_before - edges_after,
                          edges_before - edges_after == 1 ? "" : "s");
    redisplay_area(unite(a, node_area(g->initial_node)));  // a new initial node gets its arrow and name
    put_text_high("");
    put_text("Please point to the upper left corner of the sub-topology.");
}

}  // namespace

void init_area_reader(int x, int y, area_operation op)
{
    box.op = op;
    box.fix_x = box.cur_x = x;
    box.fix_y = box.cur_y = y;
    forget_selection();
    feedback_on(draw_box);
    begin_editor_action(cancel_rectangle);
    put_text_high("Now point to the opposite corner;");
    put_text("  hit middle button to fix the area; CNTL_C to cancel the operation.");
    canvas_reader = area_reader;
}

void area_reader(canvas_event* event)
{
    const canvas_event& e = *event;
    if (e.release) return;
    if (is_pointer_move(e)) {
        feedback_off();
        box.cur_x = graph_x(e);
        box.cur_y = graph_y(e);
        feedback_on(draw_box);
    } else if (e.code == key_ctrl_c) {
        mode = command_mode::abandoned;
        end_rectangle();
        put_text_high("");
        put_text(select_again);
    } else if (is_middle(e) && g) {
        switch (box.op) {
        case area_operation::save:
            end_rectangle();
            save_sub_topology(fixed_rect());
            mode = command_mode::abandoned;
            break;
        case area_operation::move:
            start_selection_move();
            break;
        case area_operation::remove:
            remove_selection();
            break;
        }
    }
}

void move_area_reader(canvas_event* event)
{
    const canvas_event& e = *event;
    if (e.release) return;
    if (is_pointer_move(e)) {
        shift_selection(graph_x(e) - box.cur_x, graph_y(e) - box.cur_y);
    } else if (is_middle(e)) {
        end_selection_move();
    } else if (e.code == key_ctrl_c) {
        cancel_selection_move();
    }
}

int save_sub_topology(graph_rect r)
{
    if (store_sub_topology(g, r, file_name)) return 1;  // the writer said why
    char line[256];
    std::snprintf(line, sizeof line, "%s is saveed!", file_name);
    put_text_high(line);
    put_text("");
    if (editor_hooks.pause_one_second) editor_hooks.pause_one_second();
    put_text_high("");
    put_text(select_again);
    return 0;
}

}  // namespace prospex
