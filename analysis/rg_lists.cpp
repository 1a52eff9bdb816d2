// The error-state lists of an RG: finding their drawing nodes and highlighting them, and the
// rebuild of RG 0's drawing and lists from the tables level by level ("show RG", RG file load).
// Invariant between calls: every STATE's marks are 0 (the rebuild uses them to keep each
// state once in a level and once in the lists).
#include "analysis/rg_lists.h"

#include "analysis/rg_draw_hooks.h"
#include "model/draw_hooks.h"
#include "model/message_lines.h"
#include "model/protocol.h"

namespace prospex {

namespace {

// The two marks are separate bits, so a state can sit in the level being built and in RG 0's lists
// at once; each pass clears only its own bit, which brings every state's marks back to 0.
constexpr uint8_t level_mark = 1;  // in the level list being built
constexpr uint8_t sorted_mark = 2; // already put into one of RG 0's lists by check_properties

// Entries without a drawing node are skipped, and so is everything when no highlight hook is
// installed.
void highlight(const STATELST& entry)
{
    if (entry.node && rg_draw_hooks.highlight_node) rg_draw_hooks.highlight_node(entry.node);
}

// decode_ref turns the stored reference into a table index; only the given bit is cleared, and
// other mark bits stay as they are.
void clear_marks(const state_list& list, uint8_t mark)
{
    for (const STATELST& entry : list) ss[decode_ref(entry.ssno)].marks &= static_cast<uint8_t>(~mark);
}

// sorted_mark keeps each list free of duplicates across levels: a state that appears at depth 2
// and again at depth 5 is appended only the first time. The mark stays set until show_rg clears it
// after the last level.
void append_sorted(state_list& list, int k)
{
    if (ss[k].marks & sorted_mark) return;
    ss[k].marks |= sorted_mark;
    list.push_back({k, nullptr});
}

}  // namespace

// This is a linear search of the drawing's node list for the first node whose ssno equals the
// entry's reference as stored (not decoded). The node stays null when there is no drawing or no
// node matches.
void assign_node(STATELST& entry)
{
    entry.node = nullptr;
    if (!g) return;
    for (g_node* n = g->first_node; n; n = n->next) {
        if (n->ssno == entry.ssno) {
            entry.node = n;
            return;
        }
    }
}

// References are compared as stored; the function returns 1 at the first match and 0 for an empty
// list.
int in_state_list(const state_list& list, int ref)
{
    for (const STATELST& entry : list)
        if (entry.ssno == ref) return 1;
    return 0;
}

// Nodes are looked up again on every call, so entries follow whatever drawing g holds now.
void highlight_error_states(int r)
{
    Rg& graph = *rg[r];
    // without nodes in the drawing there is nothing to find or highlight
    if (!g || !g->first_node) {
        // Every node pointer is nulled, so no entry is left holding a node from an earlier
        // drawing.
        for (state_list* list : {&graph.deadlock, &graph.unspecified_reception, &graph.proper_termination,
                                 &graph.unexpstatelst})
            for (STATELST& entry : *list) entry.node = nullptr;
        return;
    }
    for (state_list* list :
         {&graph.deadlock, &graph.unspecified_reception, &graph.proper_termination, &graph.unexpstatelst})
        for (STATELST& entry : *list) assign_node(entry);
    for (const STATELST& entry : graph.deadlock) highlight(entry);
    for (const STATELST& entry : graph.unspecified_reception) highlight(entry);
    for (const STATELST& entry : graph.proper_termination) highlight(entry);
    // An unexpected state that also sits in one of the other three lists was already highlighted
    // above, so it is skipped here.
    for (const STATELST& entry : graph.unexpstatelst) {
        if (!entry.node) continue;
        int ref = entry.node->ssno;
        if (in_state_list(graph.unspecified_reception, ref) || in_state_list(graph.deadlock, ref) ||
            in_state_list(graph.proper_termination, ref))
            continue;
        highlight(entry);
    }
}

// Each state of one level is sorted into one of RG 0's lists by its recorded property. A state
// with no listed property goes to unexpstatelst only when it has no outgoing arcs: with out_count
// 0 it is listed, with out_count 2 it is not.
void check_properties(const state_list& list)
{
    Rg& graph = *rg[0];
    for (const STATELST& entry : list) {
        int k = decode_ref(entry.ssno);
        switch (ss[k].property) {
        case deadlock_property: append_sorted(graph.deadlock, k); break;
        case unspecified_reception_property: append_sorted(graph.unspecified_reception, k); break;
        case proper_termination_property: append_sorted(graph.proper_termination, k); break;
        default:
            if (ss[k].out_count == 0) append_sorted(graph.unexpstatelst, k);
            break;
        }
    }
}

// clear empties the list, and shrink_to_fit then asks the vector to give back its storage.
void release_state_list(state_list& list)
{
    list.clear();
    list.shrink_to_fit();
}

void release_arc_list(arc_list& list)
{
    list.clear();
    list.shrink_to_fit();
}

// RG 0 must have a drawing, since g->DX is read right after g is set. The lists are emptied before
// the walk so that check_properties refills them from scratch.
void show_rg()
{
    Rg& graph = *rg[0];
    g = graph.g;
    release_objects();
    release_state_list(graph.deadlock);
    release_state_list(graph.unspecified_reception);
    release_state_list(graph.proper_termination);
    release_state_list(graph.unexpstatelst);
    DX = g->DX;
    DY = g->DY;
    if (draw_hooks.paint_canvas) draw_hooks.paint_canvas();
    clear_msg();

    // State 0 forms level 0. It is drawn and classified before the loop, which then builds each
    // level from the arcs of the one before.
    state_list list{{0, nullptr}};
    if (rg_draw_hooks.draw_state_list) rg_draw_hooks.draw_state_list(list, 0);
    check_properties(list);
    int depth = 1;
    state_list next;
    // Each pass gathers the arc indices out_first to out_first + out_count - 1 of every state in
    // the level, then takes their distinct destinations as the next level. The walk ends when a
    // level yields no arcs.
    while (!list.empty()) {
        outarclst.clear();
        for (const STATELST& entry : list) {
            // Entries with a negative reference add no arcs, so only nonnegative references lead
            // any deeper.
            if (entry.ssno < 0) continue;
            const STATE& s = ss[entry.ssno];
            for (int a = s.out_first; a < s.out_first + s.out_count; ++a) outarclst.push_back(a);
        }
        next.clear();
        for (int a : outarclst) {
            int ref = arc[a].dstssno;
            STATE& t = ss[decode_ref(ref)];
            // level_mark removes duplicates within this level only. Two arcs into the same state
            // give one entry, holding the reference from the first of those arcs.
            if (t.marks & level_mark) continue;
            t.marks |= level_mark;
            next.push_back({ref, nullptr});
        }
        // The marks are cleared at once so the next level starts with all-zero marks.
        clear_marks(next, level_mark);
        if (rg_draw_hooks.draw_state_list) rg_draw_hooks.draw_state_list(next, depth);
        check_properties(next);
        // The arc hook gets both the source level and the destination level, so it can connect
        // them.
        if (rg_draw_hooks.draw_arc_list) rg_draw_hooks.draw_arc_list(outarclst, depth, list, next);
        // swap makes the new level current and reuses the old buffer for the next pass.
        list.swap(next);
        ++depth;
    }
    outarclst.clear();
    // The sorted marks are cleared only after the last level; clearing them earlier would let a
    // state enter a list twice.
    for (state_list* l : {&graph.deadlock, &graph.unspecified_reception, &graph.proper_termination,
                          &graph.unexpstatelst})
        clear_marks(*l, sorted_mark);
    highlight_error_states(0);
}

}  // namespace prospex
