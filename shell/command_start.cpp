// The first steps shared by the window's commands, over the mode table's action in progress, the
// editor's action and the machines; see command_start.h.
#include "shell/command_start.h"

#include <cstdio>

#include "editor/canvas_entry.h"
#include "editor/editor_hooks.h"
#include "editor/screen.h"
#include "model/command_modes.h"
#include "model/protocol.h"
#include "render/draw.h"
#include "render/protocol_view.h"

namespace prospex {

namespace {

GRAPH* edited_machine = nullptr;  // the machine the editing commands worked on last

}  // namespace

void show_edited_machine()
{
    if (g && g->type == 1) {
        edited_machine = g;
        return;
    }
    // an RG, a path or a chart is shown: the machine edited last (machine 1 when none was)
    // replaces it on the canvas
    GRAPH* machine = edited_machine == P[0].g || edited_machine == P[1].g ? edited_machine : P[1].g;
    if (!machine) return;
    g = machine;
    DX = g->DX;
    DY = g->DY;
    std::snprintf(name, sizeof name, "%s", g->name);
    paint_canvas();
    display_protocol();  // both machines with their channels, the edited one current
}

void end_operation_in_progress()
{
    end_action_in_progress();
    cancel_editor_action();  // also what holds no canvas reader: the comment marks
}

int graphs_may_be_replaced(const char* line1, const char* line2, const char* yes, const char* no)
{
    // drawings of the user: the machines, and the current graph when it is a machine graph (an RG
    // or path drawing is made again by exploring)
    bool changed = (g && g->type == 1 && g->status) || (P[0].g && P[0].g->status) || (P[1].g && P[1].g->status);
    if (!changed) return 1;
    if (!editor_hooks.notice) return 0;
    return editor_hooks.notice(line1, line2, yes, no) == 1;
}

void set_edited_machine(GRAPH* machine) { edited_machine = machine; }

}  // namespace prospex
