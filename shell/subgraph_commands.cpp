// The sub-graph commands. Invariant: each first ends the operation in progress; the save and
// the place go through the canvas entry (protocol name, then machine name) and keep nothing of
// their own, the move and the removal leave their mode pending so that each new rectangle
// repeats them. Called by the "Edit Machine" menu and the mode table.
#include "shell/subgraph_commands.h"

#include "editor/area_select.h"
#include "editor/canvas_entry.h"
#include "editor/editor_hooks.h"
#include "model/command_modes.h"
#include "model/message_lines.h"
#include "model/protocol.h"
#include "shell/command_start.h"

namespace prospex {

namespace {

// the sub-graph commands change machines only: the drawing of an RG or a path is not edited
bool machine_is_current()
{
    show_edited_machine();  // over an RG, a path or a chart: the machine edited last
    if (g && g->type == 1) return true;
    mode = command_mode::abandoned;
    put_text("The sub-graph commands work on a machine: choose one with \"Exit to Edit Machine\".");
    return false;
}

void area_command(command_mode pending, const char* prompt)
{
    end_operation_in_progress();
    clear_msg();
    if (!machine_is_current()) return;
    mode = pending;
    if (editor_hooks.set_cursor) editor_hooks.set_cursor(cursor_node);
    put_text(prompt);
}

void start_area(const canvas_event* event, area_operation op)
{
    if (machine_is_current()) init_area_reader(event->x, event->y, op);
}

}  // namespace

void SAVE_SUB_GRAPH_proc()
{
    end_operation_in_progress();
    clear_msg();
    if (!machine_is_current()) return;
    mode = command_mode::save_subgraph;
    open_canvas_entry("Enter the protocol name of the sub-graph : ", "test", 80, entry_purpose::subgraph_protocol_name);
}

void PLACE_SUB_GRAPH_proc()
{
    end_operation_in_progress();
    clear_msg();
    if (!machine_is_current()) return;
    mode = command_mode::place_subgraph;
    open_canvas_entry("Enter the protocol name of the graph : ", "test", 60, entry_purpose::subgraph_protocol_name);
}

void MOVE_SUB_GRAPH_proc()
{
    area_command(command_mode::move_subgraph, "Please point to the upper left conner of the sub-topology to be moved.");
}

void REMOVE_SUB_GRAPH_proc()
{
    area_command(command_mode::remove_subgraph, "Please point to the upper left conner of the sub-graph to be removed.");
}

void start_save_subgraph(canvas_event* event) { start_area(event, area_operation::save); }
void start_move_subgraph(canvas_event* event) { start_area(event, area_operation::move); }
void start_remove_subgraph(canvas_event* event) { start_area(event, area_operation::remove); }

}  // namespace prospex
