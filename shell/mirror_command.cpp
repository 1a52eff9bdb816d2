// The "mirror machine" command: asks before the mirror replaces a changed machine, warns when
// the mirror can race, builds it reflected across the middle of the canvas, explores the
// protocol from its initial state (the RG is built; "show RG" shows it) and ends with the mirror
// drawn as the current graph, the verdict counts on the message lines.
#include "shell/mirror_command.h"

#include <cstdio>
#include <string>

#include "analysis/explore.h"
#include "analysis/rg.h"
#include "analysis/verdicts.h"
#include "editor/canvas_entry.h"
#include "editor/editor_hooks.h"
#include "model/command_modes.h"
#include "model/machine_mirror.h"
#include "model/message_lines.h"
#include "model/protocol.h"
#include "render/canvas.h"
#include "render/draw.h"
#include "render/protocol_view.h"
#include "shell/command_start.h"

namespace prospex {

void MIRROR_MACHINE_proc()
{
    end_operation_in_progress();
    clear_msg();
    int i = !g ? -1 : g == P[1].g ? 1 : g == P[0].g ? 0 : -1;
    GRAPH* other = i < 0 ? nullptr : P[1 - i].g;
    if (!other || !g->first_node) {
        put_text("Please edit a machine of the protocol to mirror it.");
        return;
    }
    if (other->status &&
        (!editor_hooks.notice || editor_hooks.notice("The other machine has unsaved changes.",
                                                     "Its mirror replaces it.", "Build the mirror",
                                                     "Cancel the mirror") != 1)) {
        put_text("The mirror is not built.");
        return;
    }
    std::string race = mirror_race_reason(g);
    if (!race.empty()) put_text_high(("The mirror can race: " + race + ".").c_str());
    // reflected across the middle of the canvas as it shows the machine now
    GRAPH* source = g;
    mirror_machine(source, other, canvas_width * zoom / 2 - source->DX);
    machine_exist[1 - i] = 0;
    // the checks: what the two machines, the race included, give
    paint_canvas();
    exploreRG0();
    put_text_higher(verdict_counts_text().c_str());
    g = other;
    DX = g->DX;
    DY = g->DY;
    std::snprintf(name, sizeof name, "%s", g->name);
    mode = command_mode::none;
    paint_canvas();
    draw_graph();
    warning("The mirror of %s is %s; \"show RG\" shows the checks.", source->name, other->name);
}

}  // namespace prospex
