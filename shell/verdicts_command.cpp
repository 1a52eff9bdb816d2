// The "show verdicts" command: clears the canvas and draws the verdict listing, which becomes
// the current graph (so redisplay, zoom and "move RG" work on it; "show RG" goes back), then
// waits for pointings at its state lines. Invariant: a pointing acts only while the listing is
// the current graph.
#include "shell/verdicts_command.h"

#include "analysis/rg.h"
#include "analysis/verdict_listing.h"
#include "model/command_modes.h"
#include "model/message_lines.h"
#include "model/protocol.h"
#include "render/draw.h"
#include "render/msc_view.h"
#include "render/protocol_view.h"
#include "render/rg_path.h"
#include "render/state_detail.h"
#include "render/verdict_view.h"
#include "shell/command_start.h"
#include "shell/widgets.h"

namespace prospex {

namespace {

constexpr int path_row_y = 100;  // where a listed state's path is drawn, as "show path" would

}  // namespace

void SHOW_VERDICTS_proc()
{
    end_operation_in_progress();
    clear_msg();
    mode = command_mode::show_verdicts;
    if (show_verdict_listing()) {
        put_text("No RG from initial state to judge.");
        return;
    }
    paint_canvas();
    draw_graph();
    set_canvas_cursor(node_cursor);
    put_text("Please point to a listed state to see its path.");
}

namespace {

// Draws the chart of the run `witness` gives, titled after the protocol; when it gives none,
// says `none` on the message line. 0 drawn.
int chart_witness(bool (*witness)(std::vector<run_step>&), const char* none, const char* title, const char* shown)
{
    std::vector<run_step> run;
    if (!witness(run)) {
        put_text(none);
        return 1;
    }
    if (show_run_chart(run, std::string(protocol_name) + ": " + title)) return 1;
    paint_canvas();
    draw_graph();
    warning(shown);
    return 0;
}

}  // namespace

int show_witness_chart()
{
    return chart_witness(synchronizability_witness, "The machines are synchronizable: no send sequence needs the channels.",
                         "a send sequence only the channels allow",
                         "The chart of the send sequence only the channels allow.");
}

int show_capacity_witness_chart()
{
    return chart_witness(every_capacity_witness_run, "No run leads to where the machines fail for every capacity.",
                         "not shown safe for every capacity",
                         "The chart of the run to where the machines are not shown safe for every capacity.");
}

void pick_verdict_state(canvas_event* event)
{
    int k = g && g == verdict_graph ? verdict_state_at(event->x, event->y) : -1;
    if (k == witness_line || k == capacity_witness_line) {
        if (k == witness_line)
            show_witness_chart();
        else
            show_capacity_witness_chart();
        reset_canvas_reader();
        return;
    }
    if (k < 0 || k > cssno) return;
    if (k == 0) {
        put_text("State 0 is the initial state: its path is empty.");
        return;
    }
    paint_canvas();
    show_path(k, 0, path_row_y);
    modified();
    reset_canvas_reader();
}

}  // namespace prospex
