// Undo and redo of the current graph's editing steps with the canvas kept true. Invariant: after
// either, the objects under work point at nothing the step freed, the view offsets are the
// graph's when the step moved the machine, and the canvas shows what a redisplay of the graphs
// on it shows. Called by the shell's "undo" and "redo" commands and the Ctrl-Z / Ctrl-Y keys.
#include "editor/undo_editing.h"

#include <cstdio>
#include <cstring>

#include "editor/screen.h"
#include "model/graph.h"
#include "model/graph_history.h"
#include "model/message_lines.h"
#include "model/protocol.h"
#include "render/canvas.h"

namespace prospex {

namespace {

int undo_or_redo(bool undo)
{
    if (!g || g->type != 1) {
        put_text(undo ? "Nothing to undo: undo works on a machine." : "Nothing to redo: redo works on a machine.");
        return 1;
    }
    char old_name[graph_name_size];
    std::memcpy(old_name, g->name, sizeof old_name);
    int old_dx = g->DX, old_dy = g->DY;
    char what[160];
    history_result result = undo ? undo_editing_step(g, what, sizeof what) : redo_editing_step(g, what, sizeof what);
    if (result == history_result::nothing) {
        put_text(undo ? "Nothing to undo." : "Nothing to redo.");
        return 1;
    }
    if (result == history_result::refused) {
        put_text("The machine was changed outside its editing steps: its undo history is cleared.");
        return 1;
    }
    // objects the step made or freed: nothing under work may point at them
    node = nullptr;
    link = nullptr;
    cur_link = nullptr;
    label = nullptr;
    rspt = nullptr;
    if (std::strcmp(old_name, g->name) != 0)  // a renaming renames the machine of the protocol too
        for (PROCESS& p : P)
            if (p.g == g) copy_name(p.name, g->name);
    if (g->DX != old_dx || g->DY != old_dy) {
        DX = g->DX;
        DY = g->DY;
    }
    redisplay_area({0, 0, canvas_width, canvas_height});
    char line[200];
    std::snprintf(line, sizeof line, "%s: %s", undo ? "undone" : "redone", what);
    put_text(line);
    return 0;
}

}  // namespace

int undo_last_step() { return undo_or_redo(true); }
int redo_undone_step() { return undo_or_redo(false); }

}  // namespace prospex
