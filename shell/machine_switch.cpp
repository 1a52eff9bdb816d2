// Switching the machine being edited by a click in the other machine's drawing. Invariant: the
// marked name is the current graph's whenever the machines are shown after a switch, and the
// canvas is redrawn whenever the mark moves, so that it equals a redisplay.
#include "shell/machine_switch.h"

#include <algorithm>
#include <cstdio>

#include "editor/canvas_entry.h"
#include "editor/screen.h"
#include "model/command_modes.h"
#include "model/message_lines.h"
#include "model/protocol.h"
#include "render/canvas.h"
#include "render/draw.h"

namespace prospex {

namespace {

// the commands whose pointing acts on the machine under it
bool edits_a_machine(command_mode m)
{
    switch (m) {
    case command_mode::place_node:
    case command_mode::move_node:
    case command_mode::remove_node:
    case command_mode::change_node_label:
    case command_mode::change_initial_node:
    case command_mode::place_edge:
    case command_mode::move_edge:
    case command_mode::remove_edge:
    case command_mode::change_edge_label:
    case command_mode::enter_comment:
    case command_mode::change_comment:
    case command_mode::remove_comment:
    case command_mode::move_graph:
        return true;
    default:
        return false;
    }
}

// the window box of a machine's drawing (its nodes with their labels and title, its rest points
// and labels), grown by margin; empty when the machine has no node
area drawing_box(const GRAPH* machine, int margin)
{
    area a;
    auto add = [&](int x, int y, int half) {
        int wx = (x + machine->DX) / zoom, wy = (y + machine->DY) / zoom;
        a = unite(a, {wx - half, wy - half, wx + half + 1, wy + half + 1});
    };
    for (const g_node* n = machine->first_node; n; n = n->next) add(n->x, n->y, 36 / zoom + margin);
    for (const g_rspt* r = machine->first_rspt; r; r = r->next) add(r->x, r->y, margin);
    for (const g_label* l = machine->first_label; l; l = l->next) add(l->x, l->y, margin);
    return a;
}

bool inside(const area& a, int x, int y) { return !a.empty() && x >= a.x0 && x < a.x1 && y >= a.y0 && y < a.y1; }

}  // namespace

void mark_edited_machine(GRAPH* machine)
{
    if (machine) {
        char line[80];
        std::snprintf(line, sizeof line, "editing %s", machine->name);
        show_message_item(line);
    }
    if (edited_title == machine) return;
    edited_title = machine;
    if (g && g->type == 1) redisplay_all();
}

namespace {

// whether a window position lies in a machine's drawing or the half of the canvas its view
// starts in (machine 2's right of 500)
bool inside_machine(const GRAPH* machine, int window_x, int window_y)
{
    int left = std::max(0, machine->DX / zoom);
    area half{left, 0, left + 500 / zoom, canvas_height};
    return inside(unite(half, drawing_box(machine, 40)), window_x, window_y);
}

void edit_machine(GRAPH* machine)
{
    g = machine;
    DX = g->DX;
    DY = g->DY;
    std::snprintf(name, sizeof name, "%s", g->name);
    mark_edited_machine(g);
}

}  // namespace

int switch_to_machine_under(int window_x, int window_y)
{
    if (!g || g->type != 1 || !edits_a_machine(mode)) return 0;
    int other = g == P[1].g ? 0 : g == P[0].g ? 1 : -1;
    if (other < 0) {
        // the empty start-up graph while a protocol's machines are shown (a protocol named at
        // start-up): the click edits the machine it falls in, instead of a graph nobody sees
        if (g->first_node) return 0;
        for (int i : {1, 0}) {
            if (!P[i].g || !machine_exist[i] || !inside_machine(P[i].g, window_x, window_y)) continue;
            edit_machine(P[i].g);
            return 1;
        }
        return 0;
    }
    if (!P[other].g || !machine_exist[other]) return 0;
    GRAPH* machine = P[other].g;
    if (inside(drawing_box(g, 10), window_x, window_y)) return 0;
    if (!inside_machine(machine, window_x, window_y)) return 0;
    edit_machine(machine);
    return 1;
}

}  // namespace prospex
