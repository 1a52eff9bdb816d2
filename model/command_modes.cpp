// Storage of the pending command and the entry purpose, and the dispatch through a mode table.
// Invariant: action_in_progress is null or names the row whose operation installed the canvas
// reader now in force (or replaced since without giving the canvas back). Called by set_tracker
// and by the commands.
#include "model/command_modes.h"

namespace prospex {

command_mode mode = command_mode::none;
entry_purpose sw = entry_purpose::none;
const mode_row* action_in_progress = nullptr;

const mode_row* find_mode_row(const mode_row* table, int size, command_mode m)
{
    for (int i = 0; i < size; ++i)
        if (table[i].mode == m) return &table[i];
    return nullptr;
}

void start_pending_mode(const mode_row* table, int size, canvas_event* event)
{
    const mode_row* row = find_mode_row(table, size, mode);
    if (!row || !row->start) {
        reset_canvas_reader();
        return;
    }
    row->start(event);
    if (canvas_reader != canvas_basereader) action_in_progress = row;
}

void end_action_in_progress()
{
    if (!action_in_progress || !action_in_progress->cancel) return;
    void (*cancel)() = action_in_progress->cancel;
    action_in_progress = nullptr;
    cancel();
}

}  // namespace prospex
