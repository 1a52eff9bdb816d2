// Carries out the command a "Popup Command Frame" entry was opened for, by `sw` and `mode`.
// The frame is shown again only for a protocol name that asks for a machine name next
// (subgraph_protocol_name).
// Called by the frame's "DO IT!" button (shell) and by the tests.
#include "shell/popup_completion.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "analysis/explore.h"
#include "analysis/rg.h"
#include "analysis/verdicts.h"
#include "editor/canvas_entry.h"
#include "editor/editor_hooks.h"
#include "editor/graph_ops.h"
#include "editor/node_editing.h"
#include "files/machine_file.h"
#include "files/protocol_files.h"
#include "model/command_modes.h"
#include "model/integer_text.h"
#include "model/message_lines.h"
#include "model/protocol.h"
#include "render/protocol_view.h"
#include "shell/exploration_summary.h"
#include "shell/figure_command.h"
#include "shell/live_check.h"

namespace prospex {

namespace {

void set_field(const char* label, const char* value)
{
    if (editor_hooks.popup_set_field) editor_hooks.popup_set_field(label, value);
}

// reads the second field and traces it
void second_field(char* data2, int size)
{
    data2[0] = 0;
    if (editor_hooks.popup_field2_value) editor_hooks.popup_field2_value(data2, size);
    std::fprintf(stderr, "popupData2=%s\n", data2);
}

void hide_second_field()
{
    if (editor_hooks.popup_set_field2) editor_hooks.popup_set_field2(nullptr, nullptr, false);
}

// A name that a file would be written under and that is refused: says why on the message line
// and shows the pop-up again with what was typed, for a correction.
bool refused_in_popup(const char* text)
{
    const char* fault = stored_name_fault(text);
    if (!fault) return false;
    warning("%s (%s)", fault, text);
    if (editor_hooks.popup_show) editor_hooks.popup_show(true);
    return true;
}

bool take_protocol_name(const char* text)
{
    if (copy_name(protocol_name, text)) return true;
    warning("The protocol name %s is too long (at most %d characters)", text, protocol_name_size - 1);
    return false;
}

bool take_process_name(const char* text)
{
    if (copy_name(process_name, text)) return true;
    warning("The machine name %s is too long (at most %d characters)", text, process_name_size - 1);
    return false;
}

// checks both names and that the protocol name fits, and takes the machine name into
// process_name; false (with the message of the name refused) when either is refused
bool take_machine_names(const char* protocol, const char* machine)
{
    for (const char* part : {protocol, machine})
        if (refused_in_popup(part)) return false;  // both fields stay for a correction
    hide_second_field();
    if (std::strlen(protocol) >= protocol_name_size) {
        take_protocol_name(protocol);  // reports it
        return false;
    }
    return take_process_name(machine);
}

void build_file_name(const char* protocol, const char* machine)
{
    std::snprintf(file_name, sizeof file_name, "%s.%s", protocol, machine);
}

void machine_command(const char* data)
{
    char data2[popup_text_size];
    second_field(data2, sizeof data2);
    char line[300];
    if (sw == entry_purpose::load_machine) {
        if (!take_machine_names(data, data2)) return;
        build_file_name(data, data2);
        if (!g) return;
        // the file replaces the machine only when it has been read whole (load_file)
        std::snprintf(line, sizeof line, "Loading machine from %s", file_name);
        put_text_higher(line);
        load_file(file_name, load_placement::replace);
        live_check_machine_replaced();
    } else if (sw == entry_purpose::save_machine) {
        if (!take_machine_names(data, data2)) return;
        take_protocol_name(data);
        build_file_name(protocol_name, process_name);
        std::snprintf(line, sizeof line, "Saving machine to File %s", file_name);
        put_text_higher(line);
        if (refuse_unless_machine_shown(file_name)) return;  // asked before the overwrite question
        if (!file_name_ok(file_name)) {
            reset_canvas_reader();
            return;
        }
        std::printf("g->node_no=%d\n", g ? g->node_no : 0);
        if (store_file() == 0) {
            std::snprintf(line, sizeof line, "Machine %s is saved", file_name);
            put_text_higher(line);
        }
    } else {  // create_machine
        if (!take_machine_names(data, data2)) return;
        take_protocol_name(data);
        build_file_name(protocol_name, process_name);
        if (!g) return;
        release_objects();
        g->type = 1;
        g->DX = g->DY = 0;
        DX = DY = 0;
        // the new machine carries its full name; a machine of the protocol is renamed with it
        if (copy_name(g->name, file_name))
            for (PROCESS& p : P)
                if (p.g == g) copy_name(p.name, file_name);
        std::snprintf(line, sizeof line, "Creating machine %s", file_name);
        put_text_higher(line);
        put_text("Please select the editing commands in the Machine menu.");
        live_check_machine_replaced();
    }
}

}  // namespace

int depth_value(const char* text)
{
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    long long value = 0;
    const char* digits = p;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > INT_MAX) return 0;
    }
    while (*p == ' ' || *p == '\t') ++p;
    if (p == digits || *p != '\0' || value < 1) return 0;
    return static_cast<int>(value);
}

namespace {

// the depth of an exploration typed in the pop-up; 0, after saying so on the message line and
// showing the pop-up again for a correction, when the answer is not a depth
int typed_depth(const char* text)
{
    int depth = depth_value(text);
    if (depth == 0) {
        warning("The depth must be a whole number of levels from 1 to %d, not \"%.40s\"", INT_MAX, text);
        if (editor_hooks.popup_show) editor_hooks.popup_show(true);
    }
    return depth;
}

}  // namespace

void relabel_node(const char* text) { relabel_picked_node(text); }

void report_unexplored_states(int r, int depth)
{
    if (last_stop != stop_reason::none) return;  // the exploration said why it stopped
    int left = states_left_unexplored(r);
    if (left > 0)
        warning("stopped at depth %d: %d state%s not explored; explore deeper to finish", depth, left,
                left == 1 ? "" : "s");
}

void popup_data_complete(const char* data)
{
    std::fprintf(stderr, "popupData=%s\n", data);
    switch (sw) {
    case entry_purpose::subgraph_protocol_name:
        if (refused_in_popup(data) || take_subgraph_protocol_name(data)) return;
        set_field("Enter the machine name : ", process_name);
        sw = entry_purpose::machine_name;
        if (editor_hooks.popup_show) editor_hooks.popup_show(true);
        return;
    case entry_purpose::node_label:
        relabel_node(data);
        return;
    case entry_purpose::figure_file:
        export_figure(data);
        return;
    case entry_purpose::machine_name:
        if (refused_in_popup(data)) return;
        complete_machine_name(data);
        return;
    case entry_purpose::protocol_or_rg_name:
        if (names_a_stored_file(mode) && refused_in_popup(data)) return;
        if (complete_protocol_or_rg_name(data) == 0) {
            reset_canvas_reader();
            put_text_high("");
        }
        return;
    case entry_purpose::depth_from_initial:
        if (!typed_depth(data)) return;
        number = depth_value(data);
        paint_canvas();
        exploreRG0();
        if (std::string counts = exploration_counts_text(0, number); !counts.empty()) {
            put_text(counts.c_str());
            std::fprintf(stderr, "exploration: %s\n", counts.c_str());  // for a look at what was shown
        }
        put_text_higher(verdict_counts_text().c_str());
        sw = entry_purpose::depth_from_state;
        return;
    case entry_purpose::depth_from_state:
        if (!typed_depth(data)) return;
        number = depth_value(data);
        mode = command_mode::place_explored_level;
        show_message_item("please point the place where the root of the RG should be.");
        return;
    case entry_purpose::load_machine:
    case entry_purpose::save_machine:
    case entry_purpose::create_machine:
        machine_command(data);
        return;
    default:
        return;
    }
}

}  // namespace prospex
