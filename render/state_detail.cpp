// The state detail reader and its highlight bookkeeping. Invariant: at most one of
// node_highlighted and link_highlighted is set, and it names what is highlighted on the canvas.
// Started by "show details" (its row of the mode table); ends with the middle button.
#include "render/state_detail.h"

#include <cstdio>

#include "analysis/rg.h"
#include "model/message_lines.h"
#include "model/protocol.h"
#include "render/protocol_view.h"
#include "render/rg_view_hooks.h"

namespace prospex {

g_node* node_highlighted = nullptr;
g_link* link_highlighted = nullptr;

namespace {

// says on the put_text line which machine state of a highlighted system state is missing
void report_missing_states(const g_node* n)
{
    int k = decode_ref(n->ssno);
    if (!ss || k < 0 || k > cssno) {
        warning("State %d is not in the state table", k);
        return;
    }
    for (int i : {1, 0})
        if (!search_node(P[i].g, ss[k].pn[i]))
            warning("Machine %s has no state %d: nothing to show there", P[i].name, ss[k].pn[i]);
}

// says on the put_text line when the machine transition of a highlighted arc is missing
void report_missing_transition(const g_link* l)
{
    if (!arc || l->arcno < 0 || l->arcno > arc_no) {
        warning("Arc %d is not in the arc table", l->arcno);
        return;
    }
    const ARC& a = arc[l->arcno];
    int i = arc_processno(a);
    GRAPH* machine = P[i].g;
    for (g_link* e = machine ? machine->first_link : nullptr; e; e = e->next)
        if (e->no == a.edgeno) return;
    warning("Machine %s has no transition %d: nothing to show there", P[i].name, a.edgeno);
}

void highlight_state(g_node* n)
{
    if (rg_view_hooks.highlight_state_and_node) rg_view_hooks.highlight_state_and_node(n);
}

void highlight_arc(g_link* l)
{
    if (rg_view_hooks.highlight_arc_and_link) rg_view_hooks.highlight_arc_and_link(l);
}

// highlights what lies at the point: a state, or else an arc; false when there is neither
bool highlight_at(int x, int y, bool dim_first)
{
    if (g_node* n = pick_state_node(x, y)) {
        if (dim_first) dim_previous_highlight();
        highlight_state(n);
        node_highlighted = n;
        report_missing_states(n);
        return true;
    }
    if (g_link* l = link_search(x, y)) {
        link = l;
        if (dim_first) dim_previous_highlight();
        highlight_arc(l);
        link_highlighted = l;
        report_missing_transition(l);
        return true;
    }
    return false;
}

}  // namespace

g_node* pick_state_node(int x, int y)
{
    if (!g) return nullptr;
    node = node_search(x, y, g->type == 1 ? 18 : 36);
    return node;
}

int start_state_detail(int x, int y)
{
    // a machine shown holds no state; a click that picks nothing leaves the canvas alone (the
    // protocol would otherwise be drawn over the machines already there, erasing them)
    if (!g || g->type == 1) return 1;
    g_node* picked = pick_state_node(x, y);
    g_link* picked_link = picked ? nullptr : link_search(x, y);
    if (!picked && !picked_link) return 1;
    display_protocol();
    if (picked) {
        highlight_state(picked);
        node_highlighted = picked;
    } else {
        link = picked_link;
        highlight_arc(picked_link);
        link_highlighted = picked_link;
    }
    put_text("Hit middle button to exit.");
    if (node_highlighted) report_missing_states(node_highlighted);
    if (link_highlighted) report_missing_transition(link_highlighted);
    canvas_reader = detail_state_reader;
    return 0;
}

void detail_state_reader(canvas_event* event)
{
    const canvas_event& e = *event;
    if (e.release) return;
    int x = e.x * zoom - DX;
    int y = e.y * zoom - DY;
    if (e.code == ms_left || e.action == action_select) {
        std::fprintf(stderr, "detail_reader: ie locx=%d, locy=%d\n", x, y);
        highlight_at(x, y, true);
    } else if (e.code == ms_middle || e.action == action_adjust) {
        dim_previous_highlight();
        reset_canvas_reader();
    }
}

void end_state_detail()
{
    if (canvas_reader != detail_state_reader) return;
    dim_previous_highlight();
    reset_canvas_reader();
}

void dim_previous_highlight()
{
    if (node_highlighted) {
        highlight_state(node_highlighted);
        node_highlighted = nullptr;
    }
    if (link_highlighted) {
        if (rg_view_hooks.dim_highlight_arc_and_link)
            rg_view_hooks.dim_highlight_arc_and_link(link_highlighted);
        link_highlighted = nullptr;
    }
}

}  // namespace prospex
