// The editing commands of the panel's "Machine", "Edge Type" and "Comment" menus. Invariant: a
// command first ends the operation in progress, so no feedback or held object outlives it; the
// drawing of a modified machine is never replaced without the user's answer to a question.
#include "shell/machine_commands.h"

#include <cstdio>

#include "editor/canvas_entry.h"
#include "editor/edge_editing.h"
#include "editor/editor_hooks.h"
#include "editor/label_editing.h"
#include "editor/node_editing.h"
#include "editor/screen.h"
#include "files/protocol_files.h"
#include "model/message_lines.h"
#include "model/protocol.h"
#include "render/draw.h"
#include "render/state_detail.h"
#include "shell/exploration_commands.h"
#include "shell/subgraph_commands.h"
#include "shell/window.h"

namespace prospex {

namespace {

void cursor(int which)
{
    if (editor_hooks.set_cursor) editor_hooks.set_cursor(which);
}

// the two-field pop-up of the machine commands: protocol name, then machine name
void machine_popup(const char* title, const char* machine, int purpose)
{
    if (editor_hooks.popup_set_title) editor_hooks.popup_set_title(title);
    if (editor_hooks.popup_set_field) editor_hooks.popup_set_field("Please enter protocol_name:", protocol_name);
    if (editor_hooks.popup_set_field2) editor_hooks.popup_set_field2("Please enter machine_name:", machine, true);
    sw = static_cast<short>(purpose);
    if (editor_hooks.popup_show) editor_hooks.popup_show(true);
}

// a command that waits for a pointing on the canvas
void pointing_command(int pending, int which_cursor, const char* prompt)
{
    end_operation_in_progress();
    mode = pending;
    cursor(which_cursor);
    put_text(prompt);
}

void comment_command(int pending, const char* prompt)
{
    end_operation_in_progress();
    reset_canvas_reader();
    clear_msg();
    mode = pending;
    put_text(prompt);
    cursor(cursor_link);
}

int current_graph_may_be_replaced(const char* line2, const char* yes, const char* no)
{
    if (!g || !g->status) return 1;
    if (!editor_hooks.notice) return 0;
    return editor_hooks.notice("Have you stored the current graph?", line2, yes, no) == 1;
}

}  // namespace

const menu_entry machine_menu[] = {
    {"create machine", CREATE_GRAPH_proc},
    {"load   machine", LOAD_GRAPH_proc},
    {"save  machine", STORE_GRAPH_proc},
    {"place  node", PLACE_NODE_proc},
    {"move   node", MOVE_NODE_proc},
    {"remove node", REMOVE_NODE_proc},
    {"change node label", CHANGE_NODE_LABEL_proc},
    {"change initial node", CHANGE_INITIAL_NODE_proc},
    {"place  edge", PLACE_LINK_proc},
    {"move   edge", MOVE_LINK_proc},
    {"remove edge", REMOVE_LINK_proc},
    {"change edge label", CHANGE_LINK_LABEL_proc},
    {"save   subgraph", SAVE_SUB_GRAPH_proc},
    {"place  subgraph", PLACE_SUB_GRAPH_proc},
    {"move   subgraph", MOVE_SUB_GRAPH_proc},
    {"remove subgraph", REMOVE_SUB_GRAPH_proc},
    {"move   machine", MOVE_GRAPH_proc},
    {"change machine name", EDIT_MACHINE_NAME_proc},
    {"edit another machine", EDIT_ANOTHER_MACHINE_proc},
    {"redisplay", REDISPLAY_proc},
};
const int machine_menu_size = sizeof machine_menu / sizeof *machine_menu;

const menu_entry comment_menu[] = {
    {"enter comment", ENTER_COMMENT_proc},
    {"change comment", CHANGE_COMMENT_proc},
    {"remove comment", REMOVE_COMMENT_proc},
};
const int comment_menu_size = sizeof comment_menu / sizeof *comment_menu;

const menu_entry edge_type_menu[] = {
    {"T-spline", T_SPLINE_proc},
    {"B-spline", B_SPLINE_proc},
    {"straight line", LINE_proc},
};
const int edge_type_menu_size = sizeof edge_type_menu / sizeof *edge_type_menu;

void end_operation_in_progress()
{
    end_state_detail();
    cancel_editor_action();
}

int graphs_may_be_replaced(const char* line1, const char* line2, const char* yes, const char* no)
{
    bool changed = (g && g->status) || (P[0].g && P[0].g->status) || (P[1].g && P[1].g->status);
    if (!changed) return 1;
    if (!editor_hooks.notice) return 0;
    return editor_hooks.notice(line1, line2, yes, no) == 1;
}

void CREATE_GRAPH_proc()
{
    end_operation_in_progress();
    clear_msg();
    mode = 240;
    if (!current_graph_may_be_replaced("Create new graph will destroy the current graph.", "Go ahead with the creation",
                                       "Cancel the creation"))
        return;
    release_objects(g);
    paint_canvas();
    machine_popup("Create Machine: Specify the full Machine name <protocol_name>.<machine_name>", "S", 240);
}

void LOAD_GRAPH_proc()
{
    end_operation_in_progress();
    clear_msg();
    mode = 238;
    if (!current_graph_may_be_replaced("Loading a machine will replace the current graph.", "Go ahead with the loading",
                                       "Cancel the loading"))
        return;
    machine_popup("Load Machine: Full Machine name is <protocol_name>.<machine_name>", "S", 238);
}

void STORE_GRAPH_proc()
{
    end_operation_in_progress();
    clear_msg();
    mode = 239;
    machine_popup("Save Machine: Full Machine name is <protocol_name>.<machine_name>", "", 239);
}

void PLACE_NODE_proc()
{
    pointing_command(9, cursor_node, " hit left button again to confirm position; middle button : cancel.");
    put_text_high("Hit left button for new node; correct position by moving mouse;");
}

void MOVE_NODE_proc() { pointing_command(10, cursor_node, "Please point to the node to be moved ."); }
void REMOVE_NODE_proc() { pointing_command(11, cursor_node, "Please point to the node to be removed ."); }
void CHANGE_NODE_LABEL_proc() { pointing_command(12, cursor_node, "Please point to the node label to be changed."); }
void CHANGE_INITIAL_NODE_proc() { pointing_command(202, cursor_node, "Please point to the new initial node."); }

void PLACE_LINK_proc()
{
    link_type = 102;
    channel_type = 0;
    pointing_command(19, cursor_link, "Please select the type of the edge in the Edge Type menu.");
    put_text_higher("Please point out the source node of the edge.");
}

void MOVE_LINK_proc()
{
    pointing_command(20, cursor_link, "Please point to the edge whose intermediate point to be moved.");
}

void REMOVE_LINK_proc() { pointing_command(21, cursor_link, "Please point to the edge to be removed ."); }
void CHANGE_LINK_LABEL_proc() { pointing_command(22, cursor_link, "Please point to the edge label or the edge."); }

void EDIT_MACHINE_NAME_proc()
{
    end_operation_in_progress();
    clear_msg();
    mode = 27;
    if (editor_hooks.popup_set_title) editor_hooks.popup_set_title("Change machine name:");
    std::snprintf(name, sizeof name, "%s", g ? g->name : "");
    if (editor_hooks.popup_set_field) editor_hooks.popup_set_field("Please correct the machine name : ", name);
    sw = 4;
    if (editor_hooks.popup_show) editor_hooks.popup_show(true);
}

void EDIT_ANOTHER_MACHINE_proc()
{
    end_operation_in_progress();
    clear_msg();
    mode = 27;
    int other = g == P[1].g ? 0 : 1;
    if (!P[other].g) return;
    g = P[other].g;
    std::snprintf(name, sizeof name, "%s", g->name);
    if (!machine_exist[other]) {
        paint_canvas();
        g->DX = g->DY = DX = DY = 0;
        draw_graph();
    } else {
        DX = g->DX;
        DY = g->DY;
    }
    open_canvas_entry("Please correct the machine name : ", g->name, 80, 4);
}

void ENTER_COMMENT_proc() { comment_command(28, "Please point to the position for displaying comment."); }
void CHANGE_COMMENT_proc() { comment_command(29, "Please point to the comment to be changed."); }

void REMOVE_COMMENT_proc()
{
    comment_command(30, "Please point to the comment to be removed.");
    show_comment_marks();
}

void T_SPLINE_proc() { link_type = 102; }
void B_SPLINE_proc() { link_type = 101; }
void LINE_proc() { link_type = 100; }

bool machine_tracker(canvas_event* event)
{
    int x = event->x, y = event->y;
    if (!g) return false;  // no graph to edit: the select only gives the canvas back
    switch (mode) {
    case 9: init_nodetracking(x, y); return true;
    case 10: init_nodemoving(x, y); return true;
    case 11: remove_node(x, y); return true;
    case 12: init_change_node_label(x, y); return true;
    case 19: init_linktracking(x, y); return true;
    case 20: init_linkmoving(x, y); return true;
    case 21: remove_link(x, y); return true;
    case 22:
        put_text_high("");
        init_change_edge_label(x, y);
        return true;
    case 28: init_comment_reader(x, y); return true;
    case 29:
        put_text_high("");
        init_change_comment(x, y);
        return true;
    case 30: remove_comment(x, y); return true;
    case 202: init_change_initial_node(x, y); return true;
    default: return subgraph_tracker(event);
    }
}

}  // namespace prospex
