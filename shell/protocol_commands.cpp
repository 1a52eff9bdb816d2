// The protocol commands over the "Create Protocol Frame" and the whole picture; see
// protocol_commands.h. Invariant: after "redisplay" the canvas shows what redisplay_all draws,
// with a path being stepped through drawn as its own picture.
#include "shell/protocol_commands.h"

#include <algorithm>
#include <cstdio>

#include "editor/canvas_entry.h"
#include "editor/screen.h"
#include "files/protocol_files.h"
#include "model/command_modes.h"
#include "model/message_lines.h"
#include "model/protocol.h"
#include "render/draw.h"
#include "render/protocol_view.h"
#include "render/step_view.h"
#include "shell/command_start.h"
#include "shell/widgets.h"

namespace prospex {

void show_create_protocol_frame(bool shown)
{
    // hiding a frame never built leaves it unbuilt
    if (shown ? protocol_frame() : protocolFrame) tk_show_frame(protocolFrame, shown);
}

Widget protocol_frame()
{
    if (protocolFrame) return protocolFrame;
    Widget shell = tk_create_command_frame(frame, "Create Protocol Frame", 500, 100, &protPanel);
    if (!protPanel) return nullptr;
    protName_item = tk_text_field(protPanel, 10, 1, "Please enter new protocol name:", "temp", 30);
    machine1Name_item = tk_text_field(protPanel, 10, tk_bottom(protName_item.field) + 2,
                                      "Please enter machine 1's full name:", "temp.S", 30);
    machine2Name_item = tk_text_field(protPanel, 10, tk_bottom(machine1Name_item.field) + 2,
                                      "Please enter machine 2's full name:", "temp.R", 30);
    int prot_buttons_y = tk_bottom(machine2Name_item.field) + 4;
    tk_button(protPanel, 10, prot_buttons_y, "DO IT!", protData_proc);
    tk_button(protPanel, 100, prot_buttons_y, "CANCEL!", protCancel_proc);
    for (const text_field* f : {&protName_item, &machine1Name_item, &machine2Name_item})
        tk_on_return(*f, protData_proc);
    // the three fields start where the longest label ends
    int field_x = std::max({tk_right(protName_item.label), tk_right(machine1Name_item.label),
                            tk_right(machine2Name_item.label)}) + 4;
    for (const text_field* f : {&protName_item, &machine1Name_item, &machine2Name_item})
        tk_set_x(f->field, field_x);
    tk_fit(protPanel);
    protocolFrame = shell;
    return protocolFrame;
}

void protCancel_proc() { show_create_protocol_frame(false); }

bool listing_on_canvas = false;

void redisplay_proc()
{
    // the action in progress keeps going: its feedback is drawn again over the new picture; a path
    // being stepped through is its own picture
    listing_on_canvas = false;  // both draw the whole canvas
    if (step_view_open())
        draw_step_view();
    else
        redisplay_all();
}

void REDISPLAY_proc()
{
    clear_msg();
    Cursor saved = cur_cursor;
    set_canvas_cursor(wait_cursor);
    redisplay_proc();
    set_canvas_cursor(saved);
}

void SHOW_PROTOCOL_proc()
{
    end_operation_in_progress();  // a view that holds the canvas (details, stepping) ends first
    clear_msg();
    mode = command_mode::show_protocol;
    paint_canvas();
    display_protocol();
}

void CREATE_PROTOCOL_proc()
{
    end_operation_in_progress();
    clear_msg();
    mode = command_mode::create_protocol;
    if (!graphs_may_be_replaced("Have you stored the machines?", "Creating a protocol replaces the machines drawn.",
                                "Go ahead with the creation", "Cancel the creation"))
        return;
    show_create_protocol_frame(true);
}

void protData_proc()
{
    tk_show_frame(protocolFrame, false);
    char protocol[protocol_name_size + 1], machine1[process_name_size + 1], machine2[process_name_size + 1];
    tk_field_value(protName_item, protocol, sizeof protocol);
    tk_field_value(machine1Name_item, machine1, sizeof machine1);
    tk_field_value(machine2Name_item, machine2, sizeof machine2);
    for (const char* typed : {protocol, machine1, machine2}) {
        if (const char* fault = stored_name_fault(typed)) {
            warning("%s (%s)", fault, typed);
            show_create_protocol_frame(true);  // the frame stays for a correction
            return;
        }
    }
    if (create_protocol(protocol, machine1, machine2)) {
        reset_canvas_reader();
        return;
    }
    // the new protocol is drawn from here: machine 1 is the graph the editing commands work on
    g = P[1].g;
    DX = g->DX;
    DY = g->DY;
    std::snprintf(name, sizeof name, "%s", g->name);
    put_text("Please select the editing commands in the Machine menu.");
}

}  // namespace prospex
