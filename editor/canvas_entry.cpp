// The canvas text entry and the pointed position: readers installed as the canvas reader
// while a name is typed or a position is awaited, and the completions they share with the
// pop-up. Invariant: name holds nameptr + 1 characters and never more than entry_capacity().
// Installed by the commands of the "State Exploration" and "Edit Machine" menus and the zoom.
#include "editor/canvas_entry.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "editor/editor_hooks.h"
#include "editor/graph_ops.h"
#include "editor/screen.h"
#include "editor/position.h"
#include "files/atomic_file.h"
#include "files/fsm_file.h"
#include "files/machine_file.h"
#include "files/protocol_files.h"
#include "model/command_modes.h"
#include "model/draw_hooks.h"
#include "model/graph_history.h"
#include "model/message_lines.h"
#include "model/protocol.h"
#include "render/machine_layout.h"

namespace prospex {

char askname[name_size];
char name[name_size];
short nameptr = -1;
short namelength = 80;
int cur_x = 0, cur_y = 0;
editor_hook_table editor_hooks = {};
int (*load_rg_from_file_hook)(const char* file) = nullptr;
int (*store_rg_to_file_hook)(const char* file) = nullptr;

namespace {

// the protocol name of the sub-graph being saved or placed: kept apart from protocol_name,
// the protocol the user edits, which "store protocol" and "save  machine" propose
char subgraph_protocol[protocol_name_size];

bool is_subgraph_mode() { return mode == command_mode::place_subgraph || mode == command_mode::save_subgraph; }

constexpr int key_ctrl_c = 3, key_backspace = 8, key_return = 13, key_ctrl_u = 21, key_delete = 127;

// whether the text offered is still selected: the first key typed replaces it (Backspace, Delete
// and Ctrl-U empty it, the arrow keys keep it for adding to it); shown in brackets on the echo
bool offered_selected = false;

void echo()
{
    if (!offered_selected || nameptr < 0) {
        write_text(askname, name);
        return;
    }
    char shown[name_size + 2];
    std::snprintf(shown, sizeof shown, "[%s]", name);
    write_text(askname, shown);
}

// the text offered goes: a key typed over a selection replaces it
void drop_selected_text()
{
    offered_selected = false;
    name[0] = 0;
    nameptr = -1;
}

void pause_one_second()
{
    if (editor_hooks.pause_one_second) editor_hooks.pause_one_second();
}

// the canvas is given back, the tool pauses, then the put_text_high line is cleared
void closing_step()
{
    reset_canvas_reader();
    pause_one_second();
    put_text_high("");
}

bool is_middle(const canvas_event& e) { return e.code == ms_middle || e.action == action_adjust; }
bool is_left(const canvas_event& e) { return e.code == ms_left || e.action == action_select; }

}  // namespace

int entry_capacity()
{
    int by_prompt = echo_line_length - static_cast<int>(std::strlen(askname));
    return std::max(0, std::min({namelength + 2, name_size - 1, by_prompt}));
}

int open_canvas_entry(const char* prompt, const char* text, int limit, entry_purpose purpose)
{
    int room = echo_line_length - static_cast<int>(std::strlen(prompt));
    if (static_cast<int>(std::strlen(text)) > std::min(room, name_size - 1)) {
        warning("The name %s is too long to be typed here", text);
        return 1;
    }
    std::snprintf(askname, sizeof askname, "%s", prompt);
    std::snprintf(name, sizeof name, "%s", text);
    nameptr = static_cast<short>(std::strlen(name) - 1);
    namelength = static_cast<short>(limit);
    sw = purpose;
    offered_selected = true;
    echo();
    canvas_reader = name_reader;
    if (editor_hooks.take_keyboard) editor_hooks.take_keyboard();
    return 0;
}

int file_name_ok(const char* path)
{
    struct stat info;
    if (stat(path, &info) != 0) return 1;
    if (!editor_hooks.notice) return 0;
    return editor_hooks.notice("The file already exists, overwrite it?", "", "Yes", "No") == 1;
}

int protocol_files_may_be_written(const char* protocol, const char* names_file)
{
    // the files "store protocol" writes, as it names them
    std::string files[3] = {names_file};
    for (int i = 1; i >= 0; --i) {
        char machine[process_name_size];
        if (stored_machine_name(protocol, P[i].name, machine, sizeof machine)) return 0;  // reported
        files[2 - i] = machine;
    }
    std::string existing;
    int count = 0;
    for (const std::string& f : files) {
        struct stat info;
        if (stat(f.c_str(), &info) != 0 || written_here_unchanged(f.c_str())) continue;
        existing += (count++ ? ", " : "") + f;
    }
    if (count == 0) return 1;
    if (!editor_hooks.notice) return 0;
    return editor_hooks.notice(count == 1 ? "This file already exists, overwrite it?"
                                          : "These files already exist, overwrite them all?",
                               existing.c_str(), "Yes", "No") == 1;
}

int take_subgraph_protocol_name(const char* text)
{
    if (const char* fault = stored_name_fault(text)) {
        put_text(fault);  // the entry stays open for a better name
        return 1;
    }
    if (!copy_name(subgraph_protocol, text)) {
        warning("The protocol name %s is too long (at most %d characters)", text, protocol_name_size - 1);
        return 1;
    }
    return 0;
}

int complete_machine_name(const char* text)
{
    if (const char* fault = stored_name_fault(text)) {
        put_text(fault);  // the entry stays open for a better name
        return 1;
    }
    if (std::strlen(text) >= static_cast<size_t>(process_name_size)) {
        warning("The machine name %s is too long (at most %d characters)", text, process_name_size - 1);
        return 1;
    }
    if (is_subgraph_mode()) {
        // a sub-graph's file: the names of the protocol and machine being edited stay
        std::snprintf(file_name, sizeof file_name, "%s.%s", subgraph_protocol, text);
    } else {
        copy_name(process_name, text);
        std::snprintf(file_name, sizeof file_name, "%s.%s", protocol_name, process_name);
    }
    char line[256];
    switch (mode) {
    case command_mode::load_protocol:
        release_objects();
        std::snprintf(line, sizeof line, "Loading graph from %s", file_name);
        put_text_high(line);
        load_file(file_name, load_placement::replace);
        return 0;
    case command_mode::store_protocol:
        if (refuse_unless_machine_shown(file_name)) {
            reset_canvas_reader();
            return 1;
        }
        if (!file_name_ok(file_name)) {
            reset_canvas_reader();
            return 1;
        }
        std::snprintf(line, sizeof line, "Storing graph to %s", file_name);
        put_text_high(line);
        store_file();
        return 0;
    case command_mode::place_subgraph:
        canvas_reader = position_reader;
        put_text_high("Point to the upper left corner of the graph");
        put_text("  hit middle button for the upper left corner of the screen.");
        return 2;
    case command_mode::save_subgraph:
        if (!file_name_ok(file_name)) {
            put_text("Please select the command in the middle button menu.");
            reset_canvas_reader();
            mode = command_mode::abandoned;
            return 1;
        }
        put_text("Please point to the upper left conner of the sub-graph to be saved.");
        reset_canvas_reader();
        return 2;
    case command_mode::edit_machine_name:
        if (g) {
            area before = node_area(g->initial_node);  // the name is drawn over the initial node
            begin_editing_step(g);
            copy_name(g->name, text);  // fits: process_name took it
            modified();
            editing_step_finished(g, "rename machine to %s", text);
            for (PROCESS& p : P)
                if (p.g == g) copy_name(p.name, text);
            redisplay_area(unite(before, node_area(g->initial_node)));
        }
        return 0;
    case command_mode::create_machine:
        if (!file_name_ok(file_name)) {
            reset_canvas_reader();
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

bool names_a_stored_file(command_mode pending)
{
    return pending == command_mode::store_protocol || pending == command_mode::store_rg ||
           pending == command_mode::load_protocol;  // the loaded protocol's name is stored under later
}

int complete_protocol_or_rg_name(const char* text)
{
    char line[256];
    if (names_a_stored_file(mode)) {
        if (const char* fault = stored_name_fault(text)) {
            warning("%s (%s)", fault, text);  // the entry stays open for a better name
            return 1;
        }
    }
    if (mode == command_mode::load_protocol) {
        if (std::strlen(text) >= static_cast<size_t>(protocol_name_size)) {
            warning("The protocol name %s is too long (at most %d characters)", text,
                    protocol_name_size - 1);
            reset_canvas_reader();
            return 1;
        }
        // takes the name over only when the protocol was loaded; an fsm file is laid out by Graphviz
        size_t length = std::strlen(text);
        if (length > 4 && std::strcmp(text + length - 4, ".fsm") == 0)
            load_fsm_protocol(text, [](GRAPH* machine) { lay_out_machine(machine); });
        else
            load_protocol(text);
    }
    if (mode == command_mode::store_protocol) {
        char names_file[file_name_size];
        int n = std::snprintf(names_file, sizeof names_file, "%s.process.names", text);
        if (n < 0 || n >= static_cast<int>(sizeof names_file) ||
            static_cast<int>(std::strlen(text)) >= protocol_name_size) {
            warning("The protocol name %s is too long (at most %d characters)", text,
                    protocol_name_size - 1);
            reset_canvas_reader();
            return 1;
        }
        if (!protocol_files_may_be_written(text, names_file)) {
            reset_canvas_reader();
            return 1;
        }
        // asked once for all: the writers ask no more
        int (*ask)(const char*) = file_name_ok_hook;
        file_name_ok_hook = nullptr;
        if (write_machines(text) == 0 && write_process_names(names_file) == 0) note_protocol_not_explorable();
        file_name_ok_hook = ask;
    }
    if (mode == command_mode::load_rg || mode == command_mode::store_rg) {
        char rg_name[name_size];
        int n = std::snprintf(rg_name, sizeof rg_name, "%s.rg", text);
        if (n < 0 || n >= static_cast<int>(sizeof rg_name)) {
            warning("The RG name %s is too long (at most %d characters)", text, name_size - 4);
            reset_canvas_reader();
            return 1;
        }
        std::memcpy(name, rg_name, sizeof name);
        if (mode == command_mode::load_rg) {
            std::snprintf(line, sizeof line, "Loading reachability graph from %s", name);
            put_text_high(line);
            if (load_rg_from_file_hook) load_rg_from_file_hook(name);
        } else {
            if (!file_name_ok(name)) {
                reset_canvas_reader();
                return 1;
            }
            std::snprintf(line, sizeof line, "Storing reachability graph to %s", name);
            put_text_high(line);
            if (store_rg_to_file_hook && store_rg_to_file_hook(name) == 0) {
                std::snprintf(line, sizeof line, "RG stored in %s", name);
                put_text(line);
            }
        }
    }
    return 0;
}

void name_reader(canvas_event* event)
{
    const canvas_event& e = *event;
    if (e.release) return;
    int code = e.code;
    if (code == key_ctrl_c) {
        clear_msg();
        put_text("Operation canceled !");
        reset_canvas_reader();
        return;
    }
    if (offered_selected && (code == key_left || code == key_right || code == key_home || code == key_end)) {
        offered_selected = false;  // the offered text is kept, for adding to it
        echo();
        return;
    }
    if (offered_selected && (code == key_backspace || code == key_delete || code == key_ctrl_u ||
                             (code >= 32 && code <= 126 && nameptr <= namelength))) {
        drop_selected_text();
        if (code < 32 || code > 126) {
            echo();
            return;
        }
    }
    if (code == key_backspace || code == key_delete) {
        if (nameptr < 0) return;
        name[nameptr] = ' ';
        echo();
        name[nameptr] = 0;
        --nameptr;
        return;
    }
    if (code == key_ctrl_u) {
        for (int i = 0; i <= nameptr; ++i) name[i] = ' ';
        echo();
        name[0] = 0;
        nameptr = -1;
        return;
    }
    if (nameptr > namelength) return;
    if (code >= 32 && code <= 126) {
        if (nameptr + 1 >= entry_capacity()) {
            warning("No more than %d characters fit here", entry_capacity());
            return;
        }
        name[++nameptr] = static_cast<char>(code);
        name[nameptr + 1] = 0;
        echo();
        return;
    }
    if (code != key_return && !is_middle(e)) return;

    char text[name_size];
    std::memcpy(text, name, sizeof text);
    switch (sw) {
    case entry_purpose::subgraph_protocol_name:
        if (take_subgraph_protocol_name(text)) return;  // the entry stays open for a better name
        std::snprintf(askname, sizeof askname, "%s", "Enter the machine name : ");
        std::snprintf(name, sizeof name, "%s", process_name);
        nameptr = static_cast<short>(std::strlen(name) - 1);
        namelength = 56;
        sw = entry_purpose::machine_name;
        offered_selected = true;
        echo();
        return;
    case entry_purpose::machine_name:
        if (complete_machine_name(text) == 0) closing_step();
        return;
    case entry_purpose::protocol_or_rg_name:
        if (complete_protocol_or_rg_name(text) == 0) closing_step();
        return;
    default:
        return;
    }
}

void place_subgraph_at(const canvas_event& e)
{
    if (e.release || (!is_left(e) && !is_middle(e))) return;
    // the left button puts the piece's upper left corner where it points, the middle button
    // puts the piece where it was drawn
    if (is_left(e)) {
        cur_x = e.x * zoom - DX;
        cur_y = e.y * zoom - DY;
    } else {
        cur_x = cur_y = 0;
    }
    put_text_high("");
    put_text("");
    char line[256];
    std::snprintf(line, sizeof line, "Loading topology from %s", file_name);
    put_text_high(line);
    begin_editing_step(g);
    load_file(file_name, is_left(e) ? load_placement::corner_at : load_placement::add_at_offset, cur_x, cur_y);
    editing_step_finished(g, "place sub-graph %s", file_name);
    reset_canvas_reader();
    put_text("Please select the command in the middle button menu.");
    put_text_high("");
}

}  // namespace prospex
