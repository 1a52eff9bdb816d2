// The "State Exploration" commands: each sets the pending `mode`, a prompt and a cursor, opens
// the pop-up or the canvas entry, or acts at once; the pointings they wait for start through
// the mode table (mode_table.cpp). Invariant: a pointing acts on the current graph only
// through the state it picked, remembered as a state reference, never a stale node.
#include "shell/exploration_commands.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "analysis/explore.h"
#include "analysis/msg_table.h"
#include "analysis/rg.h"
#include "analysis/rg_file.h"
#include "analysis/rg_lists.h"
#include "analysis/verdicts.h"
#include "editor/canvas_entry.h"
#include "editor/editor_hooks.h"
#include "editor/move_graph.h"
#include "files/protocol_files.h"
#include "model/command_modes.h"
#include "model/message_lines.h"
#include "model/protocol.h"
#include "render/canvas.h"
#include "render/draw.h"
#include "render/protocol_view.h"
#include "render/rg_path.h"
#include "render/state_detail.h"
#include "render/step_view.h"
#include "shell/command_start.h"
#include "shell/create_protocol_command.h"
#include "shell/exploration_summary.h"
#include "shell/figure_command.h"
#include "shell/popup_completion.h"
#include "shell/path_chart_command.h"
#include "shell/verdicts_command.h"
#include "shell/step_command.h"
#include "shell/protocol_commands.h"
#include "shell/widgets.h"

namespace prospex {

namespace {

int path_end_ref = 0;     // the state chosen by "show path to specific state"
int explore_start_ref = 0;  // the state chosen by "RG from specific state"

void show_popup(bool shown) { show_popup_frame(shown); }

// the first field; a command that fills only this one shows only this one (the machine
// commands show the second field after it)
void popup_field(const char* label, const char* value)
{
    if (!popup_frame()) return;
    tk_show_field(popupData2_item, false);
    if (label) tk_set_field_label(popupData_item, label);
    if (value) tk_set_field_value(popupData_item, value);
}

void popup_field2(const char* label, const char* value, bool shown)
{
    if (!popup_frame()) return;
    if (label) tk_set_field_label(popupData2_item, label);
    if (value) tk_set_field_value(popupData2_item, value);
    tk_show_field(popupData2_item, shown);
}

void popup_field2_value(char* buffer, int size)
{
    if (popup_frame())
        tk_field_value(popupData2_item, buffer, size);
    else if (size > 0)
        *buffer = '\0';
}

void popup_title(const char* text)
{
    if (popup_frame()) tk_set_message(popupMsg_item, text);
}

void pause_one_second()
{
    canvas_flush();
    tk_process_pending();
    sleep(1);
}

// the put_text line a timer is to clear, and the timer's work: a line that shows another text
// by then is left alone
std::string line_to_clear;
void clear_message_if_unchanged()
{
    if (message_line(txtmsg_line) == line_to_clear) clear_message();
}
void clear_message_later(int milliseconds)
{
    line_to_clear = message_line(txtmsg_line);
    tk_after(milliseconds, clear_message_if_unchanged);
}

void hook_write_node_label(g_node* n) { write_node_label(n); }

int confirm_rg_load()
{
    return tk_notice(canvas, "Have you stored the current RG?", "", "Proceed with load", "Cancel the load") == 1;
}

void ask_depth()
{
    popup_title("");
    popup_field("How deep (no. of levels) to explore? ", std::to_string(offered_depth()).c_str());
    show_popup(true);
}

bool both_machines_have_nodes()
{
    return P[1].g && P[1].g->first_node && P[0].g && P[0].g->first_node;
}

// the state a picked node shows, or -1 when the node names none in the tables
int picked_state(const g_node* n)
{
    if (!n) return -1;
    int k = decode_ref(n->ssno);
    return k >= 0 && k <= cssno ? k : -1;
}

void open_rg_name_entry()
{
    // the protocol's name is offered
    open_canvas_entry("Please enter the name of the RG : ", protocol_name[0] ? protocol_name : "temp", 80,
                      entry_purpose::protocol_or_rg_name);
}

// makes machine i current for editing, drawing it when it is not on the canvas
void edit_machine(int i)
{
    if (!P[i].g) return;
    // an RG, a path or a chart on the canvas goes: the machine is drawn on a clear canvas
    if (!g || g->type != 1) paint_canvas();
    g = P[i].g;
    DX = g->DX;
    DY = g->DY;
    std::snprintf(name, sizeof name, "%s", g->name);
    if (!machine_exist[i]) draw_graph();
    show_edited_machine();  // remembered as the machine edited
}

}  // namespace

const menu_entry exploration_menu[] = {
    {"create protocol", CREATE_PROTOCOL_proc},
    {"load protocol", LOAD_proc},
    {"show protocol", SHOW_PROTOCOL_proc},
    {"store protocol", STORE_proc},
    {"RG from initial state", ANALYZE_proc},
    {"RG from specific state", EXPLORE_proc},
    {"show path to specific state", SHOW_PATH_proc},
    {"show details", DETAIL_proc},
    {"show RG", SHOW_RG_proc},
    {"show message table", PRINT_MSGTBL_proc},
    {"move RG", MOVE_GRAPH_proc},
    {"store RG to   file", STORE_RG_proc},
    {"load  RG from file", LOAD_RG_proc},
    {"redisplay", REDISPLAY_proc},
    {"Exit to Edit Machine", EDIT_MACHINE_proc},
    {"show path as chart", SHOW_PATH_CHART_proc},
    {"show verdicts", SHOW_VERDICTS_proc},
    {"step through path", STEP_THROUGH_PATH_proc},
    {"export figure", EXPORT_FIGURE_proc},
};
const int exploration_menu_size = sizeof exploration_menu / sizeof *exploration_menu;

void read_protocol_name()
{
    popup_field("Please enter protocol name:", protocol_name);
    sw = entry_purpose::protocol_or_rg_name;
    show_popup(true);
}

void LOAD_proc()
{
    end_operation_in_progress();
    clear_msg();
    mode = command_mode::load_protocol;
    if (!graphs_may_be_replaced("Have you stored the machines?", "Loading a protocol replaces the machines drawn.",
                                "Go ahead with the loading", "Cancel the loading"))
        return;
    popup_title("Load Protocol From File:");
    read_protocol_name();
}

void STORE_proc()
{
    end_operation_in_progress();
    clear_msg();
    mode = command_mode::store_protocol;
    popup_title("Store Protocol To File:");
    read_protocol_name();
}

void ANALYZE_proc()
{
    end_operation_in_progress();
    clear_msg();
    mode = command_mode::explore_from_initial;
    if (!both_machines_have_nodes()) {
        put_text("Empty Machine! Check Protocol please.");
        return;
    }
    sw = entry_purpose::depth_from_initial;
    ask_depth();
}

void EXPLORE_proc()
{
    end_operation_in_progress();
    clear_msg();
    mode = command_mode::explore_from_state;
    set_canvas_cursor(node_cursor);
    put_text("Please click the state for further exploring.");
}

void SHOW_PATH_proc()
{
    end_operation_in_progress();
    clear_msg();
    mode = command_mode::show_path;
    set_canvas_cursor(node_cursor);
    put_text("Please point to the end state of the path.");
}

void DETAIL_proc()
{
    end_operation_in_progress();
    clear_msg();
    mode = command_mode::show_details;
    set_canvas_cursor(node_cursor);
    put_text("Please point to the state to be detailed.");
}

void SHOW_RG_proc()
{
    end_operation_in_progress();
    clear_msg();
    mode = command_mode::show_rg;
    if (!rg[0]) return;
    g = rg[0]->g;
    if (g && g->first_node) {
        DX = g->DX;
        DY = g->DY;
        put_text("Displaying the RG");
        show_rg();
    }
}

void PRINT_MSGTBL_proc()
{
    end_operation_in_progress();
    clear_msg();
    print_msg_table();
}

void STORE_RG_proc()
{
    end_operation_in_progress();
    clear_msg();
    mode = command_mode::store_rg;
    // an RG exists once an exploration or a load has drawn RG 0
    if (!rg[0] || !rg[0]->g || !rg[0]->g->first_node) {
        put_text("RG not exists.");
        return;
    }
    open_rg_name_entry();
}

void EXPORT_FIGURE_proc()
{
    // a path being stepped through stays open: its step is what the figure shows
    if (!step_view_open()) {
        end_operation_in_progress();
        clear_msg();
    }
    mode = command_mode::export_figure;
    popup_title("Export Figure To File:");
    popup_field("Please enter the file name (.pdf, .svg, .png, .tex):", offered_figure_name().c_str());
    sw = entry_purpose::figure_file;
    show_popup(true);
}

void LOAD_RG_proc()
{
    end_operation_in_progress();
    clear_msg();
    mode = command_mode::load_rg;
    open_rg_name_entry();
}

void EDIT_MACHINE_proc()
{
    end_operation_in_progress();
    clear_msg();
    int answer = editor_hooks.notice
                     ? editor_hooks.notice("Which machine of the protocol is to be edited?", "", P[1].name, P[0].name)
                     : -1;
    if (answer == 1)
        edit_machine(1);
    else if (answer == 0)
        edit_machine(0);
    else if (answer < 0)
        show_message_item("unable to pop-up");
    else
        show_message_item("unknown choice");
    popup_title("Edit Machine:");
    popup_field("Please correct the machine name : ", name);
    sw = entry_purpose::machine_name;
    show_popup(true);
    mode = command_mode::edit_machine_name;
}

namespace {

bool holds_control_character(const char* text)
{
    for (const char* p = text; *p; ++p)
        if (static_cast<unsigned char>(*p) < 32 || *p == 127) return true;
    return false;
}

Widget popup_buttons[2];  // "DO IT!" and "CANCEL!" of the "Popup Command Frame"

// One row under the other, each as tall as its items really are: the title line, the first
// field, the second field when it is shown, the buttons; the fields start where the longer
// shown label ends.
void layout_popup_frame()
{
    int y = 1;
    tk_set_y(popupMsg_item, y);
    y += std::max(tk_line_height(), tk_height(popupMsg_item)) + 4;
    int field_x = 0;
    for (const text_field* f : {&popupData_item, &popupData2_item})
        if (tk_field_shown(*f)) field_x = std::max(field_x, tk_right(f->label) + 4);
    for (const text_field* f : {&popupData_item, &popupData2_item}) {
        if (!tk_field_shown(*f)) continue;
        int field_h = tk_height(f->field), label_h = tk_height(f->label);
        tk_set_y(f->field, y);
        tk_set_x(f->field, field_x);
        tk_set_y(f->label, y + std::max(0, field_h - label_h) / 2);
        y += std::max(field_h, label_h) + 4;
    }
    for (Widget b : popup_buttons) tk_set_y(b, y + 2);
}

}  // namespace

Widget popup_frame()
{
    if (subframe) return subframe;
    Widget shell = tk_create_command_frame(frame, "Popup Command Frame", 500, 100, &popupPanel);
    if (!popupPanel) return nullptr;
    // the items in the order and at the x of the design; their rows are laid out when shown
    popupMsg_item = tk_message_item(popupPanel, 10, 1, "");
    popupData_item = tk_text_field(popupPanel, 10, 20, "File:", "", 40);
    popupData2_item = tk_text_field(popupPanel, 10, 40, "", "", 40);
    tk_show_field(popupData2_item, false);
    popup_buttons[0] = tk_button(popupPanel, 10, 60, "DO IT!", popupData_proc);
    popup_buttons[1] = tk_button(popupPanel, 100, 60, "CANCEL!", popupCancel_proc);
    // Return in either field presses "DO IT!"
    tk_on_return(popupData_item, popupData_proc);
    tk_on_return(popupData2_item, popupData_proc);
    subframe = shell;
    layout_popup_frame();
    return subframe;
}

void show_popup_frame(bool shown)
{
    // hiding a frame never built leaves it unbuilt
    if (!(shown ? popup_frame() : subframe)) return;
    if (shown) layout_popup_frame();
    tk_show_frame(subframe, shown);
}

void popupCancel_proc()
{
    if (!subframe) return;
    tk_show_field(popupData2_item, false);
    tk_show_frame(subframe, false);
}

void popupData_proc()
{
    // a figure of a step is written with the path still stepped through
    if (sw != entry_purpose::figure_file || !step_view_open()) end_operation_in_progress();
    char data[popup_text_size], data2[popup_text_size] = "";
    tk_field_value(popupData_item, data, sizeof data);
    if (tk_field_shown(popupData2_item)) tk_field_value(popupData2_item, data2, sizeof data2);
    // a control character would become part of a file name or a label: the frame stays open
    // for a correction
    if (holds_control_character(data) || holds_control_character(data2)) {
        put_text("The text may not hold control characters: Ctrl-U clears the field.");
        return;
    }
    show_popup(false);
    popup_data_complete(data);
}

void pick_state_to_explore(canvas_event* event)
{
    int k = picked_state(pick_state_node(event->x, event->y));
    if (k < 0) return;
    if (ss[k].out_count > 0) {
        put_text("The state has been explored. Try other states.");
        reset_canvas_reader();
        return;
    }
    explore_start_ref = node->ssno;
    ask_depth();
    sw = entry_purpose::depth_from_state;
}

void pick_path_end(canvas_event* event)
{
    g_node* n = pick_state_node(event->x, event->y);
    if (picked_state(n) < 0) return;
    path_end_ref = n->ssno;
    mode = command_mode::place_path;
    put_text("Point the place where the path should be located.");
    modified();
    reset_canvas_reader();
}

void place_explored_level(canvas_event* event)
{
    // the state picked for explore_from_state, by its reference: the node itself may have been
    // released since (a new exploration in between)
    exploreRGn(explore_start_ref, event->x, event->y);
    report_unexplored_states(1, number);
    put_text_higher(verdict_counts_text().c_str());
    node = nullptr;  // the picked node may be one the exploration released
    modified();
    reset_canvas_reader();
}

void place_path(canvas_event* event)
{
    paint_canvas();
    show_path(path_end_ref, 0, event->y);
    modified();
    reset_canvas_reader();
}

void install_exploration_commands()
{
    editor_hooks.popup_show = show_popup;
    editor_hooks.popup_set_title = popup_title;
    editor_hooks.popup_set_field = popup_field;
    editor_hooks.popup_set_field2 = popup_field2;
    editor_hooks.popup_field2_value = popup_field2_value;
    editor_hooks.pause_one_second = pause_one_second;
    editor_hooks.clear_message_later = clear_message_later;
    editor_hooks.draw_machine_name = draw_machine_name;
    editor_hooks.write_node_label = hook_write_node_label;
    load_rg_from_file_hook = load_rg_from_file;
    store_rg_to_file_hook = store_rg_to_file;
    rg_load_confirm_hook = confirm_rg_load;
}

}  // namespace prospex
