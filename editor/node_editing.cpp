// Node placing, moving and removal on the canvas. Invariant: while a node is placed or moved its
// figure (and, when moved, its edges and their labels) are feedback drawn from the model and held
// out of every redraw; a click acts once, on the object under the press.
#include "editor/node_editing.h"

#include <cstdio>
#include <vector>

#include "editor/canvas_entry.h"
#include "editor/editor_hooks.h"
#include "editor/graph_ops.h"
#include "editor/reader_events.h"
#include "editor/screen.h"
#include "model/command_modes.h"
#include "model/graph_history.h"
#include "model/message_lines.h"
#include "render/draw.h"

namespace prospex {

namespace {

// the node being placed: where its figure stands
struct {
    int x, y;
} placing;

void draw_placing() { draw_node(placing.x, placing.y); }

void end_placing()
{
    feedback_off();
    end_editor_action();
    reset_canvas_reader();
}

// the node being moved and its edges (each once); the editing step keeps where they started
struct {
    g_node* n = nullptr;
    std::vector<g_link*> links;
} moving;

void draw_moving()
{
    g_node* n = moving.n;
    draw_node(n->x, n->y);
    write_node_label(n);
    if (n == g->initial_node) {
        toggle_initial_node_symbol(n);
        draw_machine_name();
    }
    for (g_link* l : moving.links) {
        toggle_link_polyline(l);
        write_edge_label(l->label);
    }
}

void hold_moving()
{
    held = {};
    held.nodes.push_back(moving.n);
    for (g_link* l : moving.links) {
        held.links.push_back(l);
        if (l->label) held.labels.push_back(l->label);
    }
}

void end_node_move()
{
    feedback_off();
    held = {};
    end_editor_action();
    redisplay_area(node_with_links_area(moving.n));
    moving.n = nullptr;
    reset_canvas_reader();
    put_text_high("");
    put_text("Please point to the node to be moved .");
}

void step_node_move(int x, int y)
{
    feedback_off();
    relocate_node(g, moving.n, x, y);
    feedback_on(draw_moving);
}

// Ctrl-C, and a command chosen during a move, put the node and its edges back as they were
void cancel_node_move()
{
    feedback_off();
    cancel_editing_step(g);
    feedback_on(draw_moving);
    end_node_move();
}

// the text of a removal step: "remove node 4 (and 3 edges)"
int count_edges_of(const g_node* n)
{
    int count = 0;
    for (const g_link* l = n->inlink; l; l = l->inlink) ++count;
    for (const g_link* l = n->outlink; l; l = l->outlink)
        if (l->dst_port.node != n) ++count;  // a self-loop was counted with the incoming chain
    return count;
}

}  // namespace

void init_nodetracking(int x, int y)
{
    placing = {x, y};
    feedback_on(draw_placing);
    begin_editor_action(end_placing);
    canvas_reader = node_tracker;
}

void node_tracker(canvas_event* event)
{
    const canvas_event& e = *event;
    int x = graph_x(e), y = graph_y(e);
    if (is_motion(e)) {
        feedback_off();
        placing = {x, y};
        feedback_on(draw_placing);
    } else if (is_left(e)) {
        place_node(x, y);
    } else if ((is_middle(e) && !e.release) || e.code == loc_windowexit) {
        end_placing();
    }
}

void place_node(int x, int y)
{
    feedback_off();
    end_editor_action();
    begin_editing_step(g);
    g_node* n = new_node_at(g, x, y);
    editing_step_finished(g, "place node %d", n->no);
    node = n;
    redisplay_area(node_area(n));
    reset_canvas_reader();
}

int init_nodemoving(int x, int y)
{
    if (!g) return 1;
    g_node* n = node_search(g, x, y, node_pick_for(g));
    if (!n) return 1;
    node = n;
    begin_editing_step(g);
    moving.n = n;
    moving.links.clear();
    for (g_link* l = n->inlink; l; l = l->inlink) moving.links.push_back(l);
    for (g_link* l = n->outlink; l; l = l->outlink)
        if (l->dst_port.node != n) moving.links.push_back(l);
    hold_moving();
    redisplay_area(node_with_links_area(n));
    feedback_on(draw_moving);
    begin_editor_action(cancel_node_move);
    put_text_high("Now move the node to the new position;");
    put_text("  conclude by hitting middle button; hit CNTL_C to cancel the operation.");
    canvas_reader = movenode_tracker;
    return 0;
}

void movenode_tracker(canvas_event* event)
{
    const canvas_event& e = *event;
    if (is_pointer_move(e)) {
        step_node_move(graph_x(e), graph_y(e));
    } else if (is_middle(e) && !e.release) {
        editing_step_finished(g, "move node %d", moving.n->no);
        end_node_move();
    } else if (e.code == key_ctrl_c && !e.release) {
        cancel_node_move();
    }
}

void remove_node(int x, int y)
{
    g_node* n = g ? node_search(g, x, y, node_pick_half_side) : nullptr;
    if (!n) {
        put_text("Node not found!");
        return;
    }
    area a = node_with_links_area(n);
    if (node == n) node = nullptr;
    int no = n->no, edges = count_edges_of(n);
    begin_editing_step(g);
    rm_node(g, n);
    if (edges)
        editing_step_finished(g, "remove node %d (and %d edge%s)", no, edges, edges == 1 ? "" : "s");
    else
        editing_step_finished(g, "remove node %d", no);
    a = unite(a, node_area(g->initial_node));  // a new initial node gets its arrow and name
    redisplay_area(a);
}

void init_change_initial_node(int x, int y)
{
    g_node* n = g ? node_search(g, x, y, node_pick_for(g)) : nullptr;
    if (!n || n == g->initial_node) return;
    area a = node_area(g->initial_node);
    begin_editing_step(g);
    change_initial_node(g, n);
    editing_step_finished(g, "make node %d the initial node", n->no);
    redisplay_area(unite(a, node_area(n)));
}

void init_change_node_label(int x, int y)
{
    g_node* n = g ? node_search(g, x, y, node_pick_half_side) : nullptr;
    if (!n) return;
    node = n;
    std::snprintf(name, sizeof name, "%s", n->label ? n->label : "");
    char line[160];
    std::snprintf(line, sizeof line, "Change node label: the original node label is %s", name);
    std::fprintf(stderr, "%s\n", line);
    if (editor_hooks.popup_set_title) editor_hooks.popup_set_title(line);
    std::snprintf(askname, sizeof askname, "%s", "Please enter the new node label:");
    if (editor_hooks.popup_set_field) editor_hooks.popup_set_field(askname, name);
    sw = entry_purpose::node_label;
    if (editor_hooks.popup_show) editor_hooks.popup_show(true);
}

void relabel_picked_node(const char* text)
{
    if (const char* fault = node_label_fault(text)) {
        put_text(fault);
        return;
    }
    if (node && g) {
        bool found = false;
        for (g_node* n = g->first_node; n; n = n->next) found = found || n == node;
        if (found) {
            area a = node_area(node);
            begin_editing_step(g);
            change_node_label(g, node, text);
            editing_step_finished(g, "change the label of node %d", node->no);
            redisplay_area(unite(a, node_area(node)));
        }
    }
    reset_canvas_reader();
    put_text("Please point to the node whose label needs to be changed.");
}

}  // namespace prospex
