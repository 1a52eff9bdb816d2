// The commands of the "Edit Machine", "Edge Type" and "Comment" menus: each ends the action in
// progress, sets the pending `mode`, a prompt and a cursor, opens an entry or acts at once; the
// pointings they wait for arrive through set_tracker and the mode table (the start_ functions).
#pragma once

#include "model/canvas_event.h"
#include "shell/toolkit.h"

namespace prospex {

void CREATE_GRAPH_proc();
void LOAD_GRAPH_proc();
void STORE_GRAPH_proc();
void PLACE_NODE_proc();
void MOVE_NODE_proc();
void REMOVE_NODE_proc();
void CHANGE_NODE_LABEL_proc();
void CHANGE_INITIAL_NODE_proc();
void PLACE_LINK_proc();
void MOVE_LINK_proc();
void REMOVE_LINK_proc();
void CHANGE_LINK_LABEL_proc();
void EDIT_MACHINE_NAME_proc();
void EDIT_ANOTHER_MACHINE_proc();
void ENTER_COMMENT_proc();
void CHANGE_COMMENT_proc();
void REMOVE_COMMENT_proc();
void UNDO_proc();
void REDO_proc();
void T_SPLINE_proc();
void B_SPLINE_proc();
void LINE_proc();

// the menus in their order
extern const menu_entry machine_menu[];
extern const int machine_menu_size;
extern const menu_entry comment_menu[];
extern const int comment_menu_size;
extern const menu_entry edge_type_menu[];
extern const int edge_type_menu_size;

// What a select on the idle canvas starts in the editing modes (rows of the mode table), with
// the event in graph coordinates. Each acts at once or installs the first stage of its operation;
// the editing modes' rows cancel through cancel_editor_action.
void start_place_node(canvas_event* event);
void start_move_node(canvas_event* event);
void start_remove_node(canvas_event* event);
void start_change_node_label(canvas_event* event);
void start_change_initial_node(canvas_event* event);
void start_place_edge(canvas_event* event);
void start_move_edge(canvas_event* event);
void start_remove_edge(canvas_event* event);
void start_change_edge_label(canvas_event* event);
void start_enter_comment(canvas_event* event);
void start_change_comment(canvas_event* event);
void start_remove_comment(canvas_event* event);

// The keys of the idle canvas (key_tracker): Ctrl-Z undoes, Ctrl-Y (the toolkit gives Shift-Ctrl-Z
// as Ctrl-Y) redoes; nothing while an editing action holds the canvas's feedback (comment marks).
void canvas_key_command(canvas_event* event);

}  // namespace prospex
