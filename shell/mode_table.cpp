// One row per pending command: the mode, the menu item that chooses it, the operation a select
// on the idle canvas starts and the cancel that ends it while it holds the canvas. Invariant:
// every command_mode has exactly one row; commands not built yet have null entries, so a select
// only gives the canvas back. Read by set_tracker and the commands (end_action_in_progress).
#include "shell/mode_table.h"

#include "editor/move_graph.h"
#include "render/state_detail.h"
#include "editor/screen.h"
#include "shell/exploration_commands.h"
#include "shell/path_chart_command.h"
#include "shell/step_command.h"
#include "render/step_view.h"
#include "shell/machine_commands.h"
#include "shell/subgraph_commands.h"
#include "shell/verdicts_command.h"

namespace prospex {

namespace {

// Adapts start_move_graph, which takes a position rather than an event, to the row's start slot by
// passing on the select's x and y unchanged; MOVE_GRAPH_proc sets move_graph mode and asks for the
// reference point that this select supplies.
void start_move_graph_at(canvas_event* event) { start_move_graph(event->x, event->y); }
// The same adapter for start_state_detail; its row pairs it with end_state_detail as the cancel,
// so a command chosen while the detail view holds the canvas ends that view first.
void start_state_detail_at(canvas_event* event) { start_state_detail(event->x, event->y); }

}  // namespace

// Each row gives the mode, its menu item text, the start for a select on the idle canvas and the
// cancel. Keep the spacing inside labels such as "move   machine" as it stands. A null label marks
// a mode that no menu item here chooses: for example, after a depth is typed for depth_from_state,
// popup_data_complete sets place_explored_level, so the next select runs place_explored_level. A
// null cancel means ending the mode needs no extra step. As a trace, SHOW_PATH_CHART_proc sets
// show_path_chart, a select then calls pick_path_chart_end, and that call gives the canvas back
// through reset_canvas_reader.
const mode_row mode_table[] = {
    {command_mode::load_protocol, "load protocol", nullptr, nullptr},
    {command_mode::store_protocol, "store protocol", nullptr, nullptr},
    {command_mode::move_graph, "move   machine", start_move_graph_at, nullptr},
    {command_mode::place_subgraph, "place  subgraph", nullptr, nullptr},
    {command_mode::save_subgraph, "save   subgraph", start_save_subgraph, cancel_editor_action},
    {command_mode::move_subgraph, "move   subgraph", start_move_subgraph, cancel_editor_action},
    {command_mode::remove_subgraph, "remove subgraph", start_remove_subgraph, cancel_editor_action},
    {command_mode::place_node, "place  node", start_place_node, cancel_editor_action},
    {command_mode::move_node, "move   node", start_move_node, cancel_editor_action},
    {command_mode::remove_node, "remove node", start_remove_node, nullptr},
    {command_mode::change_node_label, "change node label", start_change_node_label, nullptr},
    {command_mode::place_edge, "place  edge", start_place_edge, cancel_editor_action},
    {command_mode::move_edge, "move   edge", start_move_edge, cancel_editor_action},
    {command_mode::remove_edge, "remove edge", start_remove_edge, nullptr},
    {command_mode::change_edge_label, "change edge label", start_change_edge_label, cancel_editor_action},
    {command_mode::edit_machine_name, "change machine name", nullptr, nullptr},
    {command_mode::enter_comment, "enter comment", start_enter_comment, cancel_editor_action},
    {command_mode::change_comment, "change comment", start_change_comment, cancel_editor_action},
    {command_mode::remove_comment, "remove comment", start_remove_comment, cancel_editor_action},
    {command_mode::zoom_centre, nullptr, nullptr, nullptr},  // the centring reader holds the canvas
    {command_mode::change_initial_node, "change initial node", start_change_initial_node, nullptr},
    {command_mode::explore_from_state, "RG from specific state", pick_state_to_explore, nullptr},
    {command_mode::show_path, "show path to specific state", pick_path_end, nullptr},
    {command_mode::show_details, "show details", start_state_detail_at, end_state_detail},
    {command_mode::show_rg, "show RG", nullptr, nullptr},
    {command_mode::place_explored_level, nullptr, place_explored_level, nullptr},
    {command_mode::place_path, nullptr, place_path, nullptr},
    {command_mode::show_path_chart, "show path as chart", pick_path_chart_end, nullptr},
    {command_mode::show_verdicts, "show verdicts", pick_verdict_state, nullptr},
    {command_mode::step_through_path, "step through path", pick_path_to_step, end_step_view},
    {command_mode::explore_from_initial, "RG from initial state", nullptr, nullptr},
    {command_mode::load_rg, "load  RG from file", nullptr, nullptr},
    {command_mode::store_rg, "store RG to   file", nullptr, nullptr},
    {command_mode::protocol_loaded, nullptr, nullptr, nullptr},
    {command_mode::load_machine, "load   machine", nullptr, nullptr},
    {command_mode::save_machine, "save  machine", nullptr, nullptr},
    {command_mode::create_machine, "create machine", nullptr, nullptr},
    {command_mode::create_protocol, "create protocol", nullptr, nullptr},
    {command_mode::show_protocol, "show protocol", nullptr, nullptr},
    {command_mode::export_figure, "export figure", nullptr, nullptr},
    {command_mode::abandoned, nullptr, nullptr, nullptr},
    {command_mode::none, nullptr, nullptr, nullptr},
};
// The header declares mode_table without a bound, so other files cannot apply sizeof to it and
// read the row count from here instead. The value is derived from the array, so adding a row
// updates it with no further edit; with the rows above it is 42.
const int mode_table_size = sizeof mode_table / sizeof *mode_table;

}  // namespace prospex
