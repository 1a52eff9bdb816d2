// The editing commands of the panel's "Machine", "Edge Type" and "Comment" menus. Invariant: a
// command first ends the operation in progress, so no feedback or held object outlives it; the
// drawing of a modified machine is never replaced without the user's answer to a question.
#include "shell/machine_commands.h"

#include <cstdio>
#include <cstring>

#include "editor/canvas_entry.h"
#include "editor/edge_editing.h"
#include "editor/editor_hooks.h"
#include "editor/label_editing.h"
#include "editor/node_editing.h"
#include "editor/screen.h"
#include "editor/undo_editing.h"
#include "files/protocol_files.h"
#include "model/message_lines.h"
#include "model/protocol.h"
#include "render/draw.h"
#include "render/protocol_view.h"
#include "model/command_modes.h"
#include "shell/live_check.h"
#include "shell/mirror_command.h"
#include "shell/command_start.h"
#include "shell/machine_switch.h"
#include "shell/subgraph_commands.h"
#include "shell/text_commands.h"
#include "shell/protocol_commands.h"

namespace prospex {

namespace {

// Forwards to the window's cursor hook; while that hook is unbound the cursor simply stays as it
// is.
void cursor(int which)
{
    if (editor_hooks.set_cursor) editor_hooks.set_cursor(which);
}

// the two-field pop-up of the machine commands: protocol name, then machine name
void machine_popup(const char* title, const char* machine, entry_purpose purpose)
{
    // Each pop-up hook is checked on its own, so a window that binds only some of them still gets
    // the calls it bound.
    if (editor_hooks.popup_set_title) editor_hooks.popup_set_title(title);
    if (editor_hooks.popup_set_field) editor_hooks.popup_set_field("Please enter protocol_name:", protocol_name);
    if (editor_hooks.popup_set_field2) editor_hooks.popup_set_field2("Please enter machine_name:", machine, true);
    // sw records what the entry is for; it is set before the pop-up is shown, so the purpose is
    // already in place when the pop-up appears.
    sw = purpose;
    if (editor_hooks.popup_show) editor_hooks.popup_show(true);
}

// a command that waits for a pointing on the canvas
void pointing_command(command_mode pending, int which_cursor, const char* prompt)
{
    // The operation in progress ends before the new mode is set, so its feedback and held objects
    // do not outlive it; the edited machine is shown so the pointing lands on the machine's
    // drawing.
    end_operation_in_progress();
    show_edited_machine();
    clear_msg();
    mode = pending;
    cursor(which_cursor);
    put_text(prompt);
}

// Unlike the pointing commands, the edited machine is not shown again here; the canvas reader is
// reset instead, and the cursor changes only after the prompt is written.
void comment_command(command_mode pending, const char* prompt)
{
    end_operation_in_progress();
    reset_canvas_reader();
    clear_msg();
    mode = pending;
    put_text(prompt);
    cursor(cursor_link);
}

// Returns 1 at once when there is no graph, when the drawing is not a machine (type 1) or when its
// status is zero. With no notice hook bound it returns 0, so a modified machine is never replaced
// unasked. Otherwise it returns 1 only when the user picks the first answer.
int current_graph_may_be_replaced(const char* line2, const char* yes, const char* no)
{
    if (!g || g->type != 1 || !g->status) return 1;
    if (!editor_hooks.notice) return 0;
    return editor_hooks.notice("Have you stored the current graph?", line2, yes, no) == 1;
}

}  // namespace

// The order of the entries is the order of the menu.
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
    {"undo", UNDO_proc},
    {"redo", REDO_proc},
    {"mirror machine", MIRROR_MACHINE_proc},
    {"live checks", LIVE_CHECKS_proc},
    {"tidy layout", TIDY_LAYOUT_proc},
    {"edit as text", EDIT_AS_TEXT_proc},
};
// The count follows from the array, so adding or removing an entry keeps it right (26 entries
// now).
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

// The mode is set before the question, so it stays create_machine even when the user cancels.
void CREATE_GRAPH_proc()
{
    end_operation_in_progress();
    show_edited_machine();
    clear_msg();
    mode = command_mode::create_machine;
    if (!current_graph_may_be_replaced("Create new graph will destroy the current graph.", "Go ahead with the creation",
                                       "Cancel the creation"))
        return;
    // The current graph's objects are released and the canvas repainted before the name is asked;
    // "S" is the machine name offered.
    release_objects(g);
    paint_canvas();
    machine_popup("Create Machine: Specify the full Machine name <protocol_name>.<machine_name>", "S",
                  entry_purpose::create_machine);
}

// Unlike creation, nothing of the current graph is released here; the pop-up only asks for the
// name.
void LOAD_GRAPH_proc()
{
    end_operation_in_progress();
    show_edited_machine();
    clear_msg();
    mode = command_mode::load_machine;
    if (!current_graph_may_be_replaced("Loading a machine will replace the current graph.", "Go ahead with the loading",
                                       "Cancel the loading"))
        return;
    machine_popup("Load Machine: Full Machine name is <protocol_name>.<machine_name>", "S",
                  entry_purpose::load_machine);
}

void STORE_GRAPH_proc()
{
    end_operation_in_progress();
    show_edited_machine();
    clear_msg();
    mode = command_mode::save_machine;
    // the machine's own name is offered: its full name without the protocol's name in front
    const char* machine = g && g->type == 1 ? g->name : "";
    // Example: with protocol_name "abp" and g->name "abp.S", prefix is 3, machine[3] is '.', and
    // "S" is offered; a name such as "abpx.S" or "other.S" is offered whole.
    size_t prefix = std::strlen(protocol_name);
    if (std::strncmp(machine, protocol_name, prefix) == 0 && machine[prefix] == '.') machine += prefix + 1;
    machine_popup("Save Machine: Full Machine name is <protocol_name>.<machine_name>", machine,
                  entry_purpose::save_machine);
}

void PLACE_NODE_proc()
{
    // The confirmation prompt goes on the low line and the first instruction on the line above it.
    pointing_command(command_mode::place_node, cursor_node, " hit left button again to confirm position; middle button : cancel.");
    put_text_high("Hit left button for new node; correct position by moving mouse;");
}

void MOVE_NODE_proc() { pointing_command(command_mode::move_node, cursor_node, "Please point to the node to be moved ."); }
void REMOVE_NODE_proc() { pointing_command(command_mode::remove_node, cursor_node, "Please point to the node to be removed ."); }
void CHANGE_NODE_LABEL_proc() { pointing_command(command_mode::change_node_label, cursor_node, "Please point to the node label to be changed."); }
void CHANGE_INITIAL_NODE_proc() { pointing_command(command_mode::change_initial_node, cursor_node, "Please point to the new initial node."); }

namespace {

// the prompt of "place  edge" with the edge type in use
void show_edge_type()
{
    // Type 100 is a straight line and 101 a B-spline; every other value shows as a T-spline.
    const char* type = link_type == 100 ? "straight line" : link_type == 101 ? "B-spline" : "T-spline";
    char line[120];
    std::snprintf(line, sizeof line, "Please select the type of the edge in the Edge Type menu (in use: %s).", type);
    put_text(line);
}

// a type chosen while "place  edge" waits for a source node shows on its prompt
void choose_edge_type(int type)
{
    link_type = type;
    // The prompt is refreshed only while the base reader still waits for the source node; once
    // tracking has begun, the new type is only stored.
    if (mode == command_mode::place_edge && canvas_reader == canvas_basereader) show_edge_type();
}

}  // namespace

void PLACE_LINK_proc()
{
    // Each "place  edge" starts over with a T-spline (102) and channel type 0, whatever was chosen
    // before.
    link_type = 102;
    channel_type = 0;
    pointing_command(command_mode::place_edge, cursor_link, "Please select the type of the edge in the Edge Type menu.");
    show_edge_type();
    put_text_higher("Please point out the source node of the edge.");
}

void MOVE_LINK_proc()
{
    pointing_command(command_mode::move_edge, cursor_link, "Please point to the edge whose intermediate point to be moved.");
}

void REMOVE_LINK_proc() { pointing_command(command_mode::remove_edge, cursor_link, "Please point to the edge to be removed ."); }
void CHANGE_LINK_LABEL_proc() { pointing_command(command_mode::change_edge_label, cursor_link, "Please point to the edge label or the edge."); }

void EDIT_MACHINE_NAME_proc()
{
    end_operation_in_progress();
    show_edited_machine();
    clear_msg();
    mode = command_mode::edit_machine_name;
    if (editor_hooks.popup_set_title) editor_hooks.popup_set_title("Change machine name:");
    // snprintf cuts a name longer than the buffer and leaves it empty when there is no graph.
    std::snprintf(name, sizeof name, "%s", g ? g->name : "");
    if (editor_hooks.popup_set_field) editor_hooks.popup_set_field("Please correct the machine name : ", name);
    sw = entry_purpose::machine_name;
    if (editor_hooks.popup_show) editor_hooks.popup_show(true);
}

void EDIT_ANOTHER_MACHINE_proc()
{
    end_operation_in_progress();
    clear_msg();
    mode = command_mode::edit_machine_name;
    // Goes to P[0] only when P[1]'s machine is the one shown; from P[0] or from any other drawing
    // it goes to P[1].
    int other = g == P[1].g ? 0 : 1;
    // With no machine on the other side the command stops here, after the operation has ended and
    // the mode was set.
    if (!P[other].g) return;
    bool machine_shown = g && g->type == 1;
    g = P[other].g;
    set_edited_machine(g);
    // The canvas is cleared first only when the drawing was not a machine, so its RG, path or
    // chart does not stay under the machine.
    if (!machine_shown) paint_canvas();  // an RG, a path or a chart goes
    std::snprintf(name, sizeof name, "%s", g->name);
    // A machine not drawn yet starts at offset zero and is drawn now; one already drawn gets its
    // own offsets back.
    if (!machine_exist[other]) {
        paint_canvas();
        g->DX = g->DY = DX = DY = 0;
        draw_graph();
    } else {
        DX = g->DX;
        DY = g->DY;
    }
    mark_edited_machine(g);  // its name in a tab, "editing NAME" on the message item
    // The name is corrected on the canvas itself, in an 80-character entry, not in the pop-up.
    open_canvas_entry("Please correct the machine name : ", g->name, 80, entry_purpose::machine_name);
}

void ENTER_COMMENT_proc() { comment_command(command_mode::enter_comment, "Please point to the position for displaying comment."); }
void CHANGE_COMMENT_proc() { comment_command(command_mode::change_comment, "Please point to the comment to be changed."); }

void REMOVE_COMMENT_proc()
{
    comment_command(command_mode::remove_comment, "Please point to the comment to be removed.");
    // The comments' marks are shown after the prompt so the user can see which ones can be pointed
    // at.
    show_comment_marks();
}

// the operation in progress ends first (a moved node goes back, a good label typed is stored as
// a step of its own); the pending command stays, so the next pointing repeats it
void UNDO_proc()
{
    end_operation_in_progress();
    undo_last_step();
}

void REDO_proc()
{
    end_operation_in_progress();
    redo_undone_step();
}

void canvas_key_command(canvas_event* event)
{
    // These are the control codes of Ctrl-Y and Ctrl-Z.
    constexpr int key_ctrl_y = 25, key_ctrl_z = 26;
    // Keys are ignored while an editor action runs, so an undo cannot cut into it.
    if (editor_action_running()) return;
    if (event->code == key_ctrl_z) UNDO_proc();
    if (event->code == key_ctrl_y) REDO_proc();
}

// The codes match show_edge_type: 102 T-spline, 101 B-spline, 100 straight line.
void T_SPLINE_proc() { choose_edge_type(102); }
void B_SPLINE_proc() { choose_edge_type(101); }
void LINE_proc() { choose_edge_type(100); }

// Each start_ handler passes the pointing's canvas coordinates on to the operation of its mode.
void start_place_node(canvas_event* e) { init_nodetracking(e->x, e->y); }
void start_move_node(canvas_event* e) { init_nodemoving(e->x, e->y); }
void start_remove_node(canvas_event* e) { remove_node(e->x, e->y); }
void start_change_node_label(canvas_event* e) { init_change_node_label(e->x, e->y); }
void start_change_initial_node(canvas_event* e) { init_change_initial_node(e->x, e->y); }
void start_place_edge(canvas_event* e) { init_linktracking(e->x, e->y); }
void start_move_edge(canvas_event* e) { init_linkmoving(e->x, e->y); }
void start_remove_edge(canvas_event* e) { remove_link(e->x, e->y); }

void start_change_edge_label(canvas_event* e)
{
    // The line above is cleared first, so no earlier instruction stays beside the label being
    // changed.
    put_text_high("");
    init_change_edge_label(e->x, e->y);
}

void start_enter_comment(canvas_event* e) { init_comment_reader(e->x, e->y); }

void start_change_comment(canvas_event* e)
{
    // As for edge labels, the line above is cleared before the comment is read.
    put_text_high("");
    init_change_comment(e->x, e->y);
}

void start_remove_comment(canvas_event* e) { remove_comment(e->x, e->y); }

}  // namespace prospex
