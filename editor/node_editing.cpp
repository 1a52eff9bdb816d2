// Node placing, moving and removal on the canvas. Invariant: while a node is placed or moved its
// figure (and, when moved, its edges and their labels) are feedback drawn from the model and held
// out of every redraw; a click acts once, on the object under the press.
#include "editor/node_editing.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editor/canvas_entry.h"
#include "editor/editor_hooks.h"
#include "editor/graph_ops.h"
#include "editor/reader_events.h"
#include "editor/screen.h"
#include "model/command_modes.h"
#include "model/graph_history.h"
#include "model/message_lines.h"
#include "render/canvas.h"
#include "render/draw.h"

namespace prospex {

namespace {

constexpr int key_escape = 27;

// the node being placed: where its figure stands, whether the press that places it came to the
// tracker (the press that started the command did not: its release places the first node), and
// the node just placed whose label is being typed (null when none): its text, and whether that
// text is still the offered one, selected, so that the first key typed replaces it
struct {
    int x, y;
    bool pressed;
    g_node* naming;
    bool selected;
} placing;

void draw_placing() { draw_node(placing.x, placing.y); }

// the window box of a node's label, as write_node_label draws it (empty where no text is drawn)
area node_label_box(const g_node* n)
{
    if (!n || !n->label || (zoom != 1 && zoom != 2)) return {};
    int length = static_cast<int>(std::strlen(n->label));
    int widest = length <= 3 ? length : length - length / 2;
    int half = (9 * widest) / 2 + 2;
    int top = length <= 3 ? n->y - 9 : n->y - 17;
    int bottom = length <= 3 ? n->y + 8 : n->y + 16;
    return {(n->x - half + DX) / zoom, (top + DY) / zoom, (n->x + half + DX) / zoom + 1, (bottom + DY) / zoom + 1};
}

// the offered label shown selected: its box inverted
void draw_selection()
{
    area a = node_label_box(placing.naming);
    if (!a.empty()) canvas_fill(gcINV, a.x0, a.y0, a.x1 - a.x0, a.y1 - a.y0);
}

void echo_naming()
{
    char prompt[48];
    std::snprintf(prompt, sizeof prompt, "Label of node %d: ", placing.naming->no);
    write_text(prompt, placing.naming->label ? placing.naming->label : "");
}

// the label of the node being named becomes text (the model and the canvas follow each key)
void set_naming_label(const char* text)
{
    g_node* n = placing.naming;
    feedback_off();
    area before = node_area(n);
    change_node_label(g, n, text);
    redisplay_area(unite(before, node_area(n)));
    if (placing.selected) feedback_on(draw_selection);
    echo_naming();
}

// the label typed is taken (an empty one gives the node its number back) and the node with its
// label becomes one editing step
void end_naming()
{
    g_node* n = placing.naming;
    if (!n) return;
    feedback_off();
    if (!n->label || !n->label[0]) {
        char number[16];
        std::snprintf(number, sizeof number, "%d", n->no);
        area before = node_area(n);
        change_node_label(g, n, number);
        redisplay_area(unite(before, node_area(n)));
    }
    placing.naming = nullptr;
    placing.selected = false;
    // the prompt of "place  node" again (the live check's line above it is left alone)
    put_text_high("Hit left button for new node; correct position by moving mouse;");
    put_text(" hit left button again to confirm position; middle button : cancel.");
    editing_step_finished(g, "place node %d", n->no);
}

// Escape (and Ctrl-C): the node keeps its number as its label
void keep_number()
{
    char number[16];
    std::snprintf(number, sizeof number, "%d", placing.naming->no);
    set_naming_label(number);
    end_naming();
}

void open_naming(g_node* n)
{
    placing.naming = n;
    placing.selected = true;
    put_text_high("Type the node's label: Return or the next click keeps it, Escape keeps the number.");
    feedback_on(draw_selection);
    echo_naming();
    if (editor_hooks.take_keyboard) editor_hooks.take_keyboard();
}

// a key while the label of the node just placed is typed
void naming_key(int code)
{
    const g_node* n = placing.naming;
    std::string text = placing.selected || !n->label ? "" : n->label;
    if (code == key_return) {
        end_naming();
        return;
    }
    if (code == key_escape || code == key_ctrl_c) {
        keep_number();
        return;
    }
    if (code == key_backspace || code == key_delete) {
        if (!text.empty()) text.pop_back();
    } else if (code == key_ctrl_u) {
        text.clear();
    } else if (code >= 32 && code <= 126) {
        if (static_cast<int>(text.size()) >= longest_node_label) {
            warning("A node label holds at most %d characters", longest_node_label);
            return;
        }
        text += static_cast<char>(code);
    } else if (code == key_left || code == key_right || code == key_home || code == key_end) {
        // the offered text is kept, for adding to it
        text = n->label ? n->label : "";
    } else {
        return;
    }
    placing.selected = false;
    set_naming_label(text.c_str());
}

void end_placing()
{
    end_naming();
    feedback_off();
    end_editor_action();
    reset_canvas_reader();
}

// the figure of the next node follows the pointer
void show_placing_at(int x, int y)
{
    feedback_off();
    placing.x = x;
    placing.y = y;
    feedback_on(draw_placing);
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
    placing = {x, y, false, nullptr, false};
    feedback_on(draw_placing);
    begin_editor_action(end_placing);
    canvas_reader = node_tracker;
}

// Each left click places a node where the button goes up, and the entry for its label opens at
// once; the next left press takes the label typed, and its release places the next node. Between
// clicks the figure of the next node follows the pointer (also while the button is held); the
// middle button (or leaving the canvas) drops it and ends the run.
void node_tracker(canvas_event* event)
{
    const canvas_event& e = *event;
    int x = graph_x(e), y = graph_y(e);
    bool key = !is_left(e) && !is_middle(e) && e.code != ms_right && !is_pointer_move(e) &&
               e.code != loc_windowenter && e.code != loc_windowexit;
    if (is_left(e) && !e.release) {
        // the press takes the label typed; inside the other machine it places the next node there
        feedback_off();
        end_naming();
        if (editor_hooks.switch_machine_under && editor_hooks.switch_machine_under(e.x, e.y)) {
            x = graph_x(e);
            y = graph_y(e);
        }
        placing.pressed = true;
        show_placing_at(x, y);
        return;
    }
    if (placing.naming) {
        if (key && !e.release) naming_key(e.code);
        else if (is_middle(e) && !e.release) end_placing();
        return;
    }
    if (is_pointer_move(e)) {
        show_placing_at(x, y);
    } else if (is_left(e)) {  // the release: the press was taken above
        placing.pressed = false;
        place_node(x, y);
    } else if ((is_middle(e) && !e.release) || e.code == loc_windowexit) {
        end_placing();
    }
}

void place_node(int x, int y)
{
    feedback_off();
    begin_editing_step(g);
    g_node* n = new_node_at(g, x, y);
    node = n;
    redisplay_area(node_area(n));
    if (canvas_reader != node_tracker) {
        editing_step_finished(g, "place node %d", n->no);
        end_editor_action();
        reset_canvas_reader();
        return;
    }
    // the label is typed at once; the next node's figure appears with the next press
    open_naming(n);
}

bool node_label_entry_open() { return placing.naming != nullptr; }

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
