// The sub-graph commands. Invariant: each first ends the operation in progress; the save and
// the place go through the canvas entry (protocol name, then machine name) and keep nothing of
// their own, the move and the removal leave their mode pending so that each new rectangle
// repeats them. Called by the "Edit Machine" menu and set_tracker.
#include "shell/subgraph_commands.h"

#include "editor/area_select.h"
#include "editor/canvas_entry.h"
#include "editor/editor_hooks.h"
#include "model/message_lines.h"
#include "model/protocol.h"
#include "shell/machine_commands.h"

namespace prospex {

namespace {

void area_command(int pending, const char* prompt)
{
    end_operation_in_progress();
    mode = pending;
    if (editor_hooks.set_cursor) editor_hooks.set_cursor(cursor_node);
    put_text(prompt);
}

}  // namespace

void SAVE_SUB_GRAPH_proc()
{
    end_operation_in_progress();
    mode = 6;
    open_canvas_entry("Enter the protocol name of the sub-graph : ", "test", 80, 1);
}

void PLACE_SUB_GRAPH_proc()
{
    end_operation_in_progress();
    mode = 5;
    open_canvas_entry("Enter the protocol name of the graph : ", "test", 60, 1);
}

void MOVE_SUB_GRAPH_proc() { area_command(7, "Please point to the upper left conner of the sub-topology to be moved."); }

void REMOVE_SUB_GRAPH_proc() { area_command(8, "Please point to the upper left conner of the sub-graph to be removed."); }

bool subgraph_tracker(canvas_event* event)
{
    if (!g) return false;
    switch (mode) {
    case 6: init_area_reader(event->x, event->y, area_operation::save); return true;
    case 7: init_area_reader(event->x, event->y, area_operation::move); return true;
    case 8: init_area_reader(event->x, event->y, area_operation::remove); return true;
    default: return false;
    }
}

}  // namespace prospex
