// The "step through path" command: waits for a pointing at a state node of the current RG or
// path drawing, at a step of the chart on the canvas or at a state the verdict listing names, and opens the stepping view on that
// path; the view holds the canvas until it ends (Escape, the middle button or another command).
#include "shell/step_command.h"

#include "analysis/rg.h"
#include "analysis/verdict_listing.h"
#include "model/command_modes.h"
#include "model/message_lines.h"
#include "model/protocol.h"
#include "render/msc_view.h"
#include "render/state_detail.h"
#include "render/step_view.h"
#include "render/verdict_view.h"
#include "shell/command_start.h"
#include "shell/widgets.h"

namespace prospex {

void STEP_THROUGH_PATH_proc()
{
    end_operation_in_progress();
    clear_msg();
    mode = command_mode::step_through_path;
    set_canvas_cursor(node_cursor);
    put_text("Please point to the state whose path is to be stepped through.");
}

void pick_path_to_step(canvas_event* event)
{
    if (g && g == chart_graph) {
        if (chart_root < 0) {
            put_text("This chart shows a run that is no path of the RG: it can't be stepped through.");
            return;
        }
        int step = msc_step_at(event->y, static_cast<int>(chart_path.size()));
        if (step >= 0) open_step_view_on(chart_root, chart_path, step);
        return;
    }
    if (g && g == verdict_graph) {
        // a listed state of the verdicts
        int k = verdict_state_at(event->x, event->y);
        if (k == witness_line)
            put_text("The send sequence only the channels allow is no path of the RG: \"show path as chart\" draws it.");
        else if (k == capacity_witness_line)
            put_text("The run where the machines fail for every capacity is no path of the RG: \"show path as chart\" "
                     "draws it.");
        else if (k >= 0)
            open_step_view(k);
        return;
    }
    // only RG and path drawings show states; a machine's nodes name none
    g_node* n = g && (g->type == 0 || g->type == 3) ? pick_state_node(event->x, event->y) : nullptr;
    if (n) open_step_view(decode_ref(n->ssno));
}

}  // namespace prospex
