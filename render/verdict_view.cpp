// Lays the verdict listing out as free labels, one line every line_pitch pixels, and finds the
// line at a pointing. Called by the "show verdicts" command.
#include "render/verdict_view.h"

#include "analysis/verdict_listing.h"
#include "render/rg_view_hooks.h"

namespace prospex {

GRAPH* verdict_graph = nullptr;

namespace {

constexpr int listing_offset = 20;
constexpr int line_pitch = 18;
constexpr int first_baseline = 16;

std::vector<int> verdict_states;

}  // namespace

int show_verdict_listing()
{
    std::vector<verdict_line> lines = verdict_listing();
    if (lines.empty()) return 1;
    if (!verdict_graph) verdict_graph = new_graph(verdict_graph_type, 0);
    g = verdict_graph;
    release_objects();
    verdict_states.clear();
    int y = first_baseline;
    for (const verdict_line& line : lines) {
        g_label* lb = new_label();
        lb->no = static_cast<short>(++g->label_no);
        lb->name = copy_text(line.text.c_str());
        canvas_text_size(lb->name, &lb->w, &lb->h);
        lb->x = 0;
        lb->y = y;
        insert_label(lb);
        verdict_states.push_back(line.state);
        y += line_pitch;
    }
    g->DX = DX = listing_offset * zoom;
    g->DY = DY = listing_offset * zoom;
    return 0;
}

int verdict_state_at(int x, int y)
{
    if (!verdict_graph) return -1;
    for (const g_label* lb = verdict_graph->first_label; lb; lb = lb->next) {
        size_t n = static_cast<size_t>(lb->no - 1);
        // a line's text sits on the baseline 5 below its label's y; its row is the pitch around y
        if (n < verdict_states.size() && x >= lb->x && x < lb->x + lb->w && y > lb->y - line_pitch / 2 &&
            y <= lb->y + line_pitch / 2)
            return verdict_states[n];
    }
    return -1;
}

void release_verdict_listing()
{
    free_graph(verdict_graph);
    verdict_graph = nullptr;
    verdict_states.clear();
}

}  // namespace prospex
