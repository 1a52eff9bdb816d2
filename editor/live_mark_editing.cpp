// Clicks on the live check's marks: a ghost edge clicked while "place  edge" is pending becomes
// the edge it stands for (its destination asked for, then added as one editing step); a ghost or
// a ring clicked where no operation starts shows the path to the first state that shows it, the
// every-capacity square the run to where the protocol is not shown safe for every capacity (or
// why the machines are not judged), a dimmed edge says that it never fires. Invariant: reads the marks and their findings record
// (render/live_marks) and changes the drawing only through the editing step of the fix. Called
// by the window's canvas dispatch and "show path as chart".
#include "editor/live_mark_editing.h"

#include <string>
#include <vector>

#include "analysis/findings_text.h"
#include "editor/edge_editing.h"
#include "editor/graph_ops.h"
#include "editor/label_editing.h"
#include "editor/reader_events.h"
#include "editor/screen.h"
#include "model/graph_history.h"
#include "model/message_lines.h"
#include "model/protocol.h"
#include "render/canvas.h"
#include "render/live_marks.h"

namespace prospex {

namespace {

// the ghost edge being turned into an edge: its node and its label, while the destination is asked
struct {
    const g_node* from = nullptr;
    std::string label;
} fixing;

void end_fixing()
{
    fixing.from = nullptr;
    end_editor_action();
    reset_canvas_reader();
}

void cancel_fixing()
{
    fixing.from = nullptr;
    reset_canvas_reader();
    put_text("Please point out the source node of the edge.");
}

// adds the edge "+msg" from the ghost's node to dst, as one editing step
void add_fixing_edge(g_node* from, g_node* dst)
{
    begin_editing_step(g);
    g_link* l = new_link_from(g, from, link_type, 0);
    if (dst == from) {
        // a self-loop bends around the node's left side
        place_restpt(g, l, from->x - 70, from->y - 30);
        place_restpt(g, l, from->x - 70, from->y + 30);
    }
    if (!place_link(g, l, dst, link_type)) {
        abandon_link(l);
        cancel_editing_step(g);
        return;
    }
    cd at = new_label_anchor(l);
    int w = 0, h = 0;
    label_text_extent(fixing.label.c_str(), &w, &h);
    store_label(g, l, nullptr, fixing.label.c_str(), at.x, at.y, w, h);
    end_fixing();
    editing_step_finished(g, "place edge %d", l->no);
    redisplay_area(unite(link_area(l), unite(node_area(from), node_area(dst))));
    put_text("Please point out the source node of the edge.");
}

void fixing_destination_reader(canvas_event* event)
{
    const canvas_event& e = *event;
    if (e.release || is_pointer_move(e)) return;
    if (e.code == key_ctrl_c) {
        end_editor_action();
        cancel_fixing();
        return;
    }
    if (!is_left(e) && !is_middle(e)) return;
    g_node* from = nullptr;
    for (g_node* n = g ? g->first_node : nullptr; n; n = n->next)
        if (n == fixing.from) from = n;
    g_node* dst = g ? node_search(g, graph_x(e), graph_y(e), node_pick_half_side) : nullptr;
    if (!from) {
        end_editor_action();
        cancel_fixing();
        return;
    }
    if (!dst) {
        put_text(("Please point to the destination node of the " + fixing.label + " edge; Ctrl-C: cancel.").c_str());
        return;
    }
    add_fixing_edge(from, dst);
}


// the path a click on a mark showed, for "show path as chart"; good only for the drawing the
// check was made for
struct {
    unsigned generation = 0;
    bool valid = false;
    std::string what;
    std::vector<finding_step> path;
} clicked;

void show_mark_path(const std::string& what, const std::vector<finding_step>& path, unsigned generation)
{
    put_text_high((what + "; the shortest way there:").c_str());
    put_text(path_text(path).c_str());
    clicked.generation = generation;
    clicked.valid = true;
    clicked.what = what;
    clicked.path = path;
}

std::string node_name(const g_node* n)
{
    return n && n->label && *n->label ? std::string(n->label) : "node " + std::to_string(n ? n->no : 0);
}

// which machine (1 or 2) the current graph is
int current_machine_number() { return g == P[1].g ? 1 : 2; }

}  // namespace

int start_ghost_fix(int x, int y)
{
    if (!g || g->type != 1) return 0;
    g_node* owner = nullptr;
    const ghost_mark* ghost = ghost_at(x, y, &owner);
    if (!ghost || node_search(g, x, y, node_pick_half_side)) return 0;  // a node is the editor's
    fixing.from = owner;
    fixing.label = "+" + ghost->message;
    canvas_reader = fixing_destination_reader;
    begin_editor_action(cancel_fixing);
    put_text(("Please point to the destination node of the " + fixing.label + " edge.").c_str());
    return 1;
}

int show_mark_path_at(int x, int y, unsigned generation)
{
    if (!g || g->type != 1) return 0;
    g_node* owner = nullptr;
    const ghost_mark* ghost = ghost_at(x, y, &owner);
    if (ghost && node_search(g, x, y, node_pick_half_side)) ghost = nullptr;  // a node is the editor's
    const findings* report = live_marks.has_report ? &live_marks.report : nullptr;
    const machine_marks* marks = marks_of_current_graph();
    if (!report || !marks) return 0;
    if (ghost) {
        if (ghost->finding < 0 || ghost->finding >= static_cast<int>(report->receptions_not_taken.size())) return 0;
        const finding_reception& r = report->receptions_not_taken[static_cast<size_t>(ghost->finding)];
        show_mark_path(reception_mark_words(r), r.path, generation);
        return 1;
    }
    // the every-capacity square: the witness run of "not shown", the reason of "not applicable"
    if (capacity_mark_at(x, y) && report->every_capacity_checked) {
        const every_capacity_result& every = report->every_capacity;
        if (every.verdict == every_capacity_verdict::not_shown) {
            show_mark_path(every_capacity_mark_words(every), every_capacity_path(every), generation);
            return 1;
        }
        clicked.valid = false;
        put_text_high(every_capacity_mark_words(every).c_str());
        put_text("Only basic machines are judged for every capacity: the verdicts for this capacity stand.");
        return 1;
    }
    // a ringed node: the first deadlock, else the first stuck state
    const g_node* ringed = nullptr;  // looked for: a node removed since keeps no ring
    for (const g_node* n = g->first_node; n; n = n->next)
        if (n == marks->ringed) ringed = n;
    if (ringed) {
        int dx = x - ringed->x, dy = y - ringed->y, reach = 30 * zoom;
        bool deadlock = !report->deadlocks.empty();
        const std::vector<finding_state>& states = deadlock ? report->deadlocks : report->stuck_states;
        if (!states.empty() && dx * dx + dy * dy <= reach * reach) {
            const finding_state& s = states.front();
            show_mark_path(state_mark_words(deadlock ? "deadlock" : "stuck state", s), s.path, generation);
            return 1;
        }
    }
    // a dimmed edge: no state shows it, so there is no path to show
    const g_link* l = link_search(g, x, y);
    if (l && live_mark_dims(l)) {
        clicked.valid = false;
        const char* text = l->label && l->label->name ? l->label->name : "";
        put_text_high(("machine " + std::to_string(current_machine_number()) + " edge " +
                       std::to_string(list_place(g->first_link, l)) + ": " + node_name(l->src_port.node) + " " +
                       text + " " + node_name(l->dst_port.node) + " never fires")
                          .c_str());
        put_text("No run of the protocol takes it, so no path leads to it.");
        return 1;
    }
    return 0;
}

bool clicked_mark_run(unsigned generation, std::vector<run_step>& run, std::string& what)
{
    run.clear();
    if (!clicked.valid || clicked.generation != generation || !live_marks.has_report) return false;
    for (const finding_step& s : clicked.path) {
        int i = s.machine == 1 ? 1 : 0;
        const g_link* e = P[i].g ? at_list_place(P[i].g->first_link, s.edge) : nullptr;
        if (!e) {
            run.clear();
            return false;
        }
        run.push_back({i, e});
    }
    what = clicked.what;
    return true;
}

void forget_clicked_mark() { clicked.valid = false; }

}  // namespace prospex
