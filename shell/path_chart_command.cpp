// The "show path as chart" command: waits for a pointing at a state node of the current RG or
// path drawing, or at a line of the verdict listing (a state, or the send sequence only the
// channels allow), then clears the canvas and draws the chart of that state's path, which becomes
// the current graph (so zoom, "move RG" and redisplay work on it; "show RG" goes back). Over a
// machine, it draws at once the path a click on a mark of the live check showed.
#include "shell/path_chart_command.h"

#include <cstdio>
#include <string>
#include <vector>

#include "analysis/rg.h"
#include "analysis/verdict_listing.h"
#include "model/command_modes.h"
#include "render/protocol_view.h"
#include "render/state_detail.h"
#include "files/protocol_files.h"
#include "model/message_lines.h"
#include "model/protocol.h"
#include "render/draw.h"
#include "render/msc_view.h"
#include "render/step_view.h"
#include "render/verdict_view.h"
#include "editor/live_mark_editing.h"
#include "shell/live_check.h"
#include "shell/command_start.h"
#include "shell/verdicts_command.h"
#include "shell/widgets.h"

namespace prospex {

void SHOW_PATH_CHART_proc()
{
    // while a path is stepped through: the chart of that path up to the step shown
    int root = 0;
    arc_list stepped;
    if (leave_step_view(root, stepped)) {
        clear_msg();
        mode = command_mode::show_path_chart;
        if (show_path_chart_of(root, stepped) == 0) {
            int end = root;
            path_is_chain(root, stepped, end);
            warning("The chart of the path to state %d.", end);
        }
        paint_canvas();
        draw_graph();
        return;
    }
    // over a machine: the path the last click on a mark of the live check showed
    std::vector<run_step> run;
    std::string what;
    if (g && g->type == 1 && clicked_mark_run(live_check_generation(), run, what)) {
        end_operation_in_progress();
        clear_msg();
        mode = command_mode::show_path_chart;
        if (show_run_chart(run, std::string(protocol_name) + ": " + what) == 0) {
            paint_canvas();
            draw_graph();
            warning("The chart of the shortest way to: %s.", what.c_str());
        }
        return;
    }
    end_state_detail();
    clear_msg();
    mode = command_mode::show_path_chart;
    set_canvas_cursor(node_cursor);
    put_text("Please point to the end state of the path.");
}

void pick_path_chart_end(canvas_event* event)
{
    int k = -1;
    if (g && g == verdict_graph) {
        // a line of the verdict listing: a state's path, the run only the channels allow, or the
        // run to where the machines are not shown safe for every capacity
        k = verdict_state_at(event->x, event->y);
        if (k == witness_line || k == capacity_witness_line) {
            if (k == witness_line)
                show_witness_chart();
            else
                show_capacity_witness_chart();
            reset_canvas_reader();
            return;
        }
        if (k < 0) return;
    } else {
        // only RG and path drawings show states; a machine's nodes name none
        g_node* n = g && (g->type == 0 || g->type == 3) ? pick_state_node(event->x, event->y) : nullptr;
        if (!n) return;
        k = decode_ref(n->ssno);
    }
    if (show_path_chart(k) == 0) {
        paint_canvas();
        draw_graph();
        warning("The chart of the path to state %d.", k);
    }
    reset_canvas_reader();
}

}  // namespace prospex
