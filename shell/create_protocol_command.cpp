// "create protocol" and its "Create Protocol Frame": a protocol's name and its two machines'
// names (which follow the protocol's name as it is typed until one is edited), then both
// machines shown, machine 1 edited and "place  node" pending. See create_protocol_command.h.
#include "shell/create_protocol_command.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "editor/canvas_entry.h"
#include "editor/screen.h"
#include "files/protocol_files.h"
#include "model/command_modes.h"
#include "model/message_lines.h"
#include "model/protocol.h"
#include "shell/command_start.h"
#include "shell/machine_commands.h"
#include "shell/machine_switch.h"
#include "shell/widgets.h"

namespace prospex {

namespace {

// The machine fields of "Create Protocol Frame" follow the protocol name as it is typed
// (name.1, name.2) until the user edits one of them; each frame shown starts following again.
bool machine_fields_follow = true;
bool setting_machine_fields = false;

void machine_fields_from_protocol()
{
    if (!machine_fields_follow) return;
    char protocol[protocol_name_size + 1];
    tk_field_value(protName_item, protocol, sizeof protocol);
    std::string one = std::string(protocol) + ".1", two = std::string(protocol) + ".2";
    setting_machine_fields = true;
    tk_set_field_value(machine1Name_item, one.c_str());
    tk_set_field_value(machine2Name_item, two.c_str());
    setting_machine_fields = false;
}

void machine_field_edited()
{
    if (!setting_machine_fields) machine_fields_follow = false;
}

}  // namespace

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
                                      "Please enter machine 1's full name:", "temp.1", 30);
    machine2Name_item = tk_text_field(protPanel, 10, tk_bottom(machine1Name_item.field) + 2,
                                      "Please enter machine 2's full name:", "temp.2", 30);
    int prot_buttons_y = tk_bottom(machine2Name_item.field) + 4;
    tk_button(protPanel, 10, prot_buttons_y, "DO IT!", protData_proc);
    tk_button(protPanel, 100, prot_buttons_y, "CANCEL!", protCancel_proc);
    for (const text_field* f : {&protName_item, &machine1Name_item, &machine2Name_item})
        tk_on_return(*f, protData_proc);
    tk_on_change(protName_item, machine_fields_from_protocol);
    tk_on_change(machine1Name_item, machine_field_edited);
    tk_on_change(machine2Name_item, machine_field_edited);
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

void CREATE_PROTOCOL_proc()
{
    end_operation_in_progress();
    clear_msg();
    mode = command_mode::create_protocol;
    if (!graphs_may_be_replaced("Have you stored the machines?", "Creating a protocol replaces the machines drawn.",
                                "Go ahead with the creation", "Cancel the creation"))
        return;
    machine_fields_follow = true;
    if (protocol_frame()) machine_fields_from_protocol();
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
    mark_edited_machine(g);
    // drawing starts at once: a click in either machine places its first node
    PLACE_NODE_proc();
    put_text_higher("Click in either machine to place a node, or choose an editing command in the Machine menu.");
}

}  // namespace prospex
