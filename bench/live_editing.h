// Random editing of a protocol's two machines with the live check on, as the window does it:
// each edit goes through the editor's own operations (which record the step, call the history's
// hook and redraw what they touched), the check an edit asks for is started when the loop is
// idle and its answer read when it arrives. Also the oracle of the result: the protocol stored
// and checked by prospex-check, against the marks and summary the window shows. Shared by the
// live check's benches and the soak's test; needs an X display.
#pragma once

#include <X11/Xlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/findings_json.h"
#include "analysis/findings_text.h"
#include "editor/edge_editing.h"
#include "editor/graph_ops.h"
#include "editor/label_editing.h"
#include "editor/node_editing.h"
#include "editor/screen.h"
#include "editor/undo_editing.h"
#include "files/machine_file.h"
#include "files/protocol_files.h"
#include "model/canvas_event.h"
#include "model/graph_history.h"
#include "model/message_lines.h"
#include "model/protocol.h"
#include "model/startup.h"
#include "render/canvas.h"
#include "render/live_marks.h"
#include "shell/live_check.h"

namespace prospex::live_editing {

// A window of the given size on the display DISPLAY names, mapped, as the canvas. False when
// there is no display.
inline bool open_canvas_window(int width, int height)
{
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return false;
    Window win = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, static_cast<unsigned>(width),
                                     static_cast<unsigned>(height), 0, 0, WhitePixel(dpy, DefaultScreen(dpy)));
    XMapWindow(dpy, win);
    XSync(dpy, False);
    font = XLoadQueryFont(dpy, "9x15");
    font6 = XLoadQueryFont(dpy, "6x10");
    init_GC_on(dpy, win, width, height);
    create_template();
    return true;
}

// Loads protocol from the working folder (its traces on standard output kept out) and shows both
// machines side by side as the window does, machine 1 current. False when it cannot be loaded.
inline bool show_protocol(const char* protocol)
{
    create_graph_records();
    copy_name(protocol_name, protocol);
    std::fflush(stdout);
    int saved = dup(STDOUT_FILENO);
    std::FILE* quiet = std::freopen("/dev/null", "w", stdout);
    (void)quiet;
    int failed = load_protocol();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    if (failed) return false;
    P[1].g->DX = -6;
    P[0].g->DX = 500;
    P[1].g->DY = P[0].g->DY = 5;
    machine_exist[0] = machine_exist[1] = 1;
    g = P[1].g;
    DX = g->DX;
    DY = g->DY;
    redisplay_area({0, 0, canvas_width, canvas_height});
    return true;
}

// What the live check did during the edits, counted by the hook and the loop below.
struct check_counts {
    int steps = 0;      // edits that recorded a step (and called the hook)
    int started = 0;    // checks started
    int cancelled = 0;  // checks killed by an edit before they answered
    int answered = 0;   // checks whose answer was read
    double hook_ms = 0; // time spent in the hook (ending a running check), summed
};
inline check_counts counts;
inline bool check_due = false;  // the hook asked for a check the loop has not started yet

// The history's hook as the window has it, counted.
inline void counting_hook(GRAPH* graph)
{
    ++counts.steps;
    if (live_check_running()) ++counts.cancelled;
    check_due = true;
    auto begun = std::chrono::steady_clock::now();
    live_check_edit(graph);
    counts.hook_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count();
}

// Binds the hook and the checker program; the counts start afresh.
inline void start_live_checks(const char* checker)
{
    counts = {};
    check_due = false;
    live_checks_on = true;
    live_check_set_program(checker);
    editing_step_hook = counting_hook;
}

// The loop when idle: starts the check the last edit asked for.
inline void start_due_check()
{
    if (!check_due) return;
    check_due = false;
    live_check_now();
    if (live_check_running()) ++counts.started;
}

// The loop's input callback: reads what the check has answered, waiting up to the given
// milliseconds for it (0: only what has arrived). True when a check is still running.
inline bool read_check_answer(int milliseconds)
{
    if (!live_check_running()) return false;
    live_check_wait(milliseconds);
    if (live_check_running()) return true;
    ++counts.answered;
    return false;
}

// The editing: where new nodes go (graph units, inside each machine's half of the canvas) and
// the messages edges are labelled with.
struct editing_ground {
    std::mt19937 rng;
    std::vector<std::string> messages;  // without their - or +
    int max_nodes = 12;                 // above it, removals are favoured
};

// the messages the protocol's edges send or receive
inline std::vector<std::string> protocol_messages()
{
    std::set<std::string> found;
    for (const PROCESS& p : P)
        for (const g_link* l = p.g ? p.g->first_link : nullptr; l; l = l->next)
            if (l->label && l->label->name && (l->label->name[0] == '-' || l->label->name[0] == '+'))
                found.insert(l->label->name + 1);
    return {found.begin(), found.end()};
}

inline int node_count(const GRAPH* graph)
{
    int n = 0;
    for (const g_node* e = graph->first_node; e; e = e->next) ++n;
    return n;
}

inline int edge_count(const GRAPH* graph)
{
    int n = 0;
    for (const g_link* e = graph->first_link; e; e = e->next) ++n;
    return n;
}

template <typename T>
T* pick(T* first, std::mt19937& rng, int count)
{
    int k = static_cast<int>(rng() % static_cast<unsigned>(count));
    T* e = first;
    for (int i = 0; i < k; ++i) e = e->next;
    return e;
}

inline int between(std::mt19937& rng, int low, int high)
{
    return low + static_cast<int>(rng() % static_cast<unsigned>(high - low + 1));
}

// a free place for a node (graph units), away from the other nodes when one can be found
inline cd free_place(std::mt19937& rng)
{
    cd at{0, 0};
    for (int attempt = 0; attempt < 12; ++attempt) {
        at = {between(rng, 40, 440), between(rng, 50, 620)};
        bool near = false;
        for (const g_node* n = g->first_node; n; n = n->next)
            near = near || (std::abs(n->x - at.x) < 50 && std::abs(n->y - at.y) < 50);
        if (!near) break;
    }
    return at;
}

// A new edge between two nodes labelled "-msg" or "+msg", as "place  edge" and its label entry
// make it: a self-loop bends around the node's left side, other edges get a rest point now and
// then. One editing step.
inline void add_edge(g_node* from, g_node* to, const std::string& text, std::mt19937& rng)
{
    begin_editing_step(g);
    g_link* l = new_link_from(g, from, 100, 0);
    if (from == to) {
        place_restpt(g, l, from->x - 70, from->y - 30);
        place_restpt(g, l, from->x - 70, from->y + 30);
    } else if (rng() % 3 == 0) {
        place_restpt(g, l, (from->x + to->x) / 2 + between(rng, -60, 60), (from->y + to->y) / 2 + between(rng, -60, 60));
    }
    if (!place_link(g, l, to, 100)) {
        abandon_link(l);
        cancel_editing_step(g);
        return;
    }
    cd at = new_label_anchor(l);
    int w = 0, h = 0;
    label_text_extent(text.c_str(), &w, &h);
    store_label(g, l, nullptr, text.c_str(), at.x, at.y, w, h);
    editing_step_finished(g, "place edge %d", l->no);
    redisplay_area(unite(link_area(l), unite(node_area(from), node_area(to))));
}

// Moves a node as "move   node" does: picked, dragged, put down with the middle button.
inline void move_node_to(g_node* n, cd to)
{
    if (init_nodemoving(n->x, n->y)) return;
    canvas_event move{loc_move, no_action, false, to.x + DX, to.y + DY};
    canvas_reader(&move);
    canvas_event put{ms_middle, action_adjust, false, to.x + DX, to.y + DY};
    canvas_reader(&put);
}

// One random edit of a random machine through the editor's operations: place, move or remove a
// node, make a node initial, place an edge labelled with one of the messages, remove an edge,
// undo, redo. A machine above max_nodes mostly loses nodes; none goes below two nodes. The
// machine edited becomes the current one. Returns the kind of edit.
inline const char* random_edit(editing_ground& ground)
{
    std::mt19937& rng = ground.rng;
    int machine = static_cast<int>(rng() % 2);
    if (g != P[machine].g) {
        g = P[machine].g;
        DX = g->DX;
        DY = g->DY;
    }
    int nodes = node_count(g), edges = edge_count(g);
    bool crowded = nodes > ground.max_nodes;
    enum kind { place, remove, move, initial, edge, unedge, undo, redo, kinds };
    int weight[kinds] = {};
    weight[place] = crowded ? 0 : 2;
    weight[remove] = nodes <= 2 ? 0 : crowded ? 8 : 1;
    weight[move] = 2;
    weight[initial] = 1;
    weight[edge] = edges < 2 * nodes ? 6 : 1;
    weight[unedge] = edges == 0 ? 0 : edges > 2 * nodes ? 5 : 1;
    weight[undo] = undo_steps(g) > 0 ? 2 : 0;
    weight[redo] = redo_steps(g) > 0 ? 1 : 0;
    int total = 0;
    for (int w : weight) total += w;
    int roll = static_cast<int>(rng() % static_cast<unsigned>(total));
    int chosen = 0;
    while (roll >= weight[chosen]) roll -= weight[chosen++];
    switch (chosen) {
    case place: {
        cd at = free_place(rng);
        place_node(at.x, at.y);
        return "place node";
    }
    case remove: {
        g_node* n = pick(g->first_node, rng, nodes);
        remove_node(n->x, n->y);
        return "remove node";
    }
    case move:
        move_node_to(pick(g->first_node, rng, nodes), free_place(rng));
        return "move node";
    case initial: {
        g_node* n = pick(g->first_node, rng, nodes);
        if (!n->outlink) n = pick(g->first_node, rng, nodes);  // rather one with edges
        init_change_initial_node(n->x, n->y);
        return "initial node";
    }
    case edge: {
        // half of them leave the initial node, so that the machines stay worth exploring
        g_node* from = rng() % 2 && g->initial_node ? g->initial_node : pick(g->first_node, rng, nodes);
        g_node* to = pick(g->first_node, rng, nodes);
        std::string text = (rng() % 2 ? "-" : "+") + ground.messages[rng() % ground.messages.size()];
        add_edge(from, to, text, rng);
        return "place edge";
    }
    case unedge: {
        g_link* l = pick(g->first_link, rng, edges);
        // a point on the first piece of its polyline, where a pointing picks it
        cd a{l->src_port.x, l->src_port.y};
        cd b = l->rest_points ? cd{l->rest_points->x, l->rest_points->y} : cd{l->dst_port.x, l->dst_port.y};
        remove_link((a.x + b.x) / 2, (a.y + b.y) / 2);
        return "remove edge";
    }
    case undo:
        undo_last_step();
        return "undo";
    default:
        redo_undone_step();
        return "redo";
    }
}

// Stores the protocol under name in the working folder with the window's writer and runs the
// checker on it as the live check does (same capacities, same state table). The checker's JSON,
// or an empty text when it could not be run.
inline std::string store_and_check(const char* checker, const char* name)
{
    if (store_protocol(name)) return "";
    char folder[4096];
    if (!getcwd(folder, sizeof folder)) return "";
    std::string command = std::string(checker) + " --json -q --every-capacity -b " + std::to_string(BB) + " -w " + std::to_string(WS) +
                          " --max-states " + std::to_string(live_check_max_states) + " -C '" + folder + "' " + name +
                          " 2>/dev/null";
    std::FILE* out = popen(command.c_str(), "r");
    if (!out) return "";
    std::string json;
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, out)) > 0;) json.append(chunk, n);
    pclose(out);
    return json;
}

// Removes what store_and_check wrote under name.
inline void remove_stored(const char* name)
{
    unlink((std::string(name) + ".process.names").c_str());
    for (const PROCESS& p : P) unlink(p.name);
}

// position of an object in its list, 1.. as the machine files number it; 0 when not in it
template <typename T>
int number_of(const T* first, const T* object)
{
    int k = 1;
    for (const T* e = first; e; e = e->next, ++k)
        if (e == object) return k;
    return 0;
}

// Differences between what the window shows of the last answer (its report, summary line and
// marks) and the checker's report of the stored protocol; none when they agree. Machine k of a
// report is P[k == 1 ? 1 : 0]; ghosts are compared by node label and message, dimmed edges by
// their number and label, rings by node label, the every-capacity square by node number.
inline std::vector<std::string> marks_differences(const findings& checked)
{
    std::vector<std::string> out;
    const findings* shown = live_check_report();
    if (!shown) return {"the window shows no report (" + message_line(highertxtmsg_line) + ")"};
    auto same = [&out](const char* what, long long window, long long checker) {
        if (window != checker)
            out.push_back(std::string(what) + ": window " + std::to_string(window) + ", checker " + std::to_string(checker));
    };
    same("states", shown->states, checked.states);
    same("deadlocks", static_cast<long long>(shown->deadlocks.size()), static_cast<long long>(checked.deadlocks.size()));
    same("unspecified receptions", static_cast<long long>(shown->unspecified_receptions.size()),
         static_cast<long long>(checked.unspecified_receptions.size()));
    same("stuck states", static_cast<long long>(shown->stuck_states.size()), static_cast<long long>(checked.stuck_states.size()));
    same("receptions not taken", static_cast<long long>(shown->receptions_not_taken.size()),
         static_cast<long long>(checked.receptions_not_taken.size()));
    same("dead transitions", static_cast<long long>(shown->dead_transitions.size()),
         static_cast<long long>(checked.dead_transitions.size()));
    same("synchronizable", shown->synchronizable, checked.synchronizable);
    std::string summary = check_summary(checked, live_check_max_states);
    if (message_line(highertxtmsg_line) != summary)
        out.push_back("summary line \"" + message_line(highertxtmsg_line) + "\", checker \"" + summary + "\"");
    // the every-capacity square: on the node the checker's verdict names, by its number
    for (int machine = 1; machine <= 2; ++machine) {
        const GRAPH* graph = P[machine == 1 ? 1 : 0].g;
        const g_node* square = live_marks.machine[machine == 1 ? 1 : 0].capacity_node;
        int square_shown = square && graph ? number_of(graph->first_node, square) : 0;
        const every_capacity_result& every = checked.every_capacity;
        bool named = checked.every_capacity_checked && every.verdict != every_capacity_verdict::safe &&
                     every.witness.machine == machine && graph &&
                     at_list_place(graph->first_node, every.witness.node_place);
        same(machine == 1 ? "machine 1 node squared" : "machine 2 node squared", square_shown,
             named ? every.witness.node_place : 0);
    }

    using ghost = std::tuple<int, std::string, std::string>;  // machine, node label, message
    using dead = std::tuple<int, int, std::string>;           // machine, edge number, label
    std::multiset<ghost> ghosts_shown, ghosts_checked;
    std::multiset<dead> dead_shown, dead_checked;
    std::string ring_shown[2], ring_checked[2];
    for (int machine = 1; machine <= 2; ++machine) {
        const machine_marks& m = live_marks.machine[machine == 1 ? 1 : 0];
        const GRAPH* graph = P[machine == 1 ? 1 : 0].g;
        if (m.graph && m.graph != graph) out.push_back("marks of machine " + std::to_string(machine) + " on another graph");
        for (const ghost_mark& k : m.ghosts)
            ghosts_shown.insert({machine, number_of(graph->first_node, k.node) && k.node->label ? k.node->label : "?", k.message});
        for (const g_link* l : m.dead_edges)
            dead_shown.insert({machine, number_of(graph->first_link, l), l->label && l->label->name ? l->label->name : ""});
        if (m.ringed && number_of(graph->first_node, m.ringed) && m.ringed->label) ring_shown[machine - 1] = m.ringed->label;
    }
    for (const finding_reception& r : checked.receptions_not_taken) ghosts_checked.insert({r.machine, r.node, r.message});
    for (const finding_dead_edge& d : checked.dead_transitions) dead_checked.insert({d.machine, d.edge, d.label});
    const std::vector<finding_state>& stuck = !checked.deadlocks.empty() ? checked.deadlocks : checked.stuck_states;
    if (!stuck.empty()) {
        ring_checked[0] = stuck.front().machine1;
        ring_checked[1] = stuck.front().machine2;
    }
    auto text = [](int machine, const std::string& a, const std::string& b) {
        return "machine " + std::to_string(machine) + " " + a + " " + b;
    };
    for (const ghost& k : ghosts_shown)
        if (ghosts_checked.count(k) != ghosts_shown.count(k))
            out.push_back("ghost " + text(std::get<0>(k), "node " + std::get<1>(k), "+" + std::get<2>(k)) + " shown " +
                          std::to_string(ghosts_shown.count(k)) + " times, checker " + std::to_string(ghosts_checked.count(k)));
    for (const ghost& k : ghosts_checked)
        if (!ghosts_shown.count(k))
            out.push_back("ghost " + text(std::get<0>(k), "node " + std::get<1>(k), "+" + std::get<2>(k)) + " not shown");
    for (const dead& d : dead_shown)
        if (!dead_checked.count(d))
            out.push_back("edge " + text(std::get<0>(d), std::to_string(std::get<1>(d)), std::get<2>(d)) + " dimmed, checker: it fires");
    for (const dead& d : dead_checked)
        if (!dead_shown.count(d))
            out.push_back("edge " + text(std::get<0>(d), std::to_string(std::get<1>(d)), std::get<2>(d)) + " never fires, not dimmed");
    for (int i = 0; i < 2; ++i)
        if (ring_shown[i] != ring_checked[i])
            out.push_back("ring of machine " + std::to_string(i + 1) + " on \"" + ring_shown[i] + "\", checker \"" +
                          ring_checked[i] + "\"");
    return out;
}

}  // namespace prospex::live_editing
