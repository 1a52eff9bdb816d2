// The panel's menus as the black-box tests drive them: the x of the buttons that open them, every
// item by its place in its menu, and how many entries (title, separator and items) each holds.
// One place, so that a menu that grows changes one line.
#pragma once

#include <cstddef>

constexpr int protocol_button = 10, machine_button = 110, zoom_button = 200;

// "State Exploration" (the Protocol button)
enum protocol_item : size_t {
    create_protocol, load_protocol, show_protocol, store_protocol, rg_from_initial_state,
    rg_from_specific_state, show_path, show_details, show_rg, show_message_table, move_rg,
    store_rg, load_rg, redisplay, exit_to_edit_machine, show_path_as_chart, show_verdicts, step_through_path,
    export_figure
};
// "Edit Machine" (the Machine button)
enum machine_item : size_t {
    create_machine, load_machine, save_machine, place_node, move_node, remove_node, change_node_label,
    change_initial_node, place_edge, move_edge, remove_edge, change_edge_label, save_subgraph, place_subgraph,
    move_subgraph, remove_subgraph, move_machine, change_machine_name, edit_another_machine, redisplay_machine,
    undo, redo, mirror_machine, live_checks, tidy_layout, edit_as_text
};
// the Zoom button's menu
enum zoom_item : size_t { zoom_normal, half, quarter, eighth, sixteenth, fit };

// the entries of each menu: its title, a separator and its items
constexpr size_t protocol_entries = export_figure + 3, machine_entries = edit_as_text + 3,
                 zoom_entries = fit + 3;
