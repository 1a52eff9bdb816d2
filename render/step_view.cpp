// The stepping view: draws the picture of a step from nothing each time (the canvas is cleared,
// the protocol drawn, then the marks), so that it always equals what redisplay draws. The path
// itself is kept by the stepper of analysis/path_stepper. Started by the "step through path"
// command (its row of the mode table); redisplay draws it while it is open.
#include "render/step_view.h"

#include <cstdio>
#include <cstring>
#include <map>

#include "analysis/msg_table.h"
#include "analysis/node_class.h"
#include "model/message_lines.h"
#include "model/protocol.h"
#include "render/canvas.h"
#include "render/draw.h"
#include "render/protocol_view.h"

namespace prospex {

namespace {

bool view_open = false;
path_stepper stepping;

// the channel arrows of put_channels, in window pixels at zoom 1: where the text of each fits
// (the upper arrow, 1 -> 2, between its tail and its head; the lower one, 2 -> 1, likewise)
constexpr int upper_text_left = 364, upper_text_right = 516, upper_baseline = 155;
constexpr int lower_text_left = 384, lower_text_right = 536, lower_baseline = 255;

XFontStruct* text_font() { return zoom == 2 ? font6 : font; }

int text_width(const std::string& text)
{
    if (XFontStruct* f = text_font()) return XTextWidth(f, text.c_str(), static_cast<int>(text.size()));
    return 9 * static_cast<int>(text.size());
}

g_link* machine_edge(int i, int no)
{
    for (g_link* e = P[i].g ? P[i].g->first_link : nullptr; e; e = e->next)
        if (e->no == no) return e;
    return nullptr;
}

// where the step numbers of an edge go: one line above its label, else above its middle
void fired_text_place(const g_link* e, int& x, int& y)
{
    if (e->label) {
        x = e->label->x;
        y = e->label->y - 14;
        return;
    }
    const g_rspt* r = e->rest_points;
    int tx = r ? r->x : e->dst_port.x, ty = r ? r->y : e->dst_port.y;
    x = (e->src_port.x + tx) / 2;
    y = (e->src_port.y + ty) / 2 - 10;
}

// machine i's marks: its current node, the edge that fires next, the numbers of fired edges
void draw_machine_marks(int i, int state)
{
    if (!P[i].g) return;
    current_graph_scope use(P[i].g, current_graph_scope::view_follows_graph);
    DX = g->DX;
    DY = g->DY;
    if (const g_node* n = search_node(g, ss[state].pn[i])) highlight_node(n->x, n->y);
    int next = stepper_next_arc(stepping);
    if (next >= 0 && arc_processno(arc[next]) == i) {
        if (const g_link* e = machine_edge(i, arc[next].edgeno)) {
            highlight_link(e);
            highlight_edge_label(e->label);
        }
    }
    std::map<const g_link*, std::vector<int>> fired;
    for (int step = 0; step < stepping.at; ++step) {
        const ARC& a = arc[stepping.arcs[static_cast<size_t>(step)]];
        if (arc_processno(a) != i) continue;
        if (const g_link* e = machine_edge(i, a.edgeno)) fired[e].push_back(step + 1);
    }
    if (zoom > 2) return;  // no text at the smaller scales
    for (const auto& [e, steps] : fired) {
        int x, y;
        fired_text_place(e, x, y);
        std::string text = fired_steps_text(steps);
        pwtext((x + DX) / zoom, (y + DY + 5) / zoom, text.c_str());
    }
}

void draw_channel_texts(int state)
{
    if (zoom > 2) return;
    step_picture p = state_picture(state);
    std::string upper = channel_arrow_text(channel_message_names(p.channel[1]), true,
                                           (upper_text_right - upper_text_left) / zoom);
    std::string lower = channel_arrow_text(channel_message_names(p.channel[0]), false,
                                           (lower_text_right - lower_text_left) / zoom);
    pwtext(upper_text_right / zoom - text_width(upper), upper_baseline / zoom, upper.c_str());
    pwtext(lower_text_left / zoom, lower_baseline / zoom, lower.c_str());
}

void show_step_lines(int state)
{
    char line[200];
    int at = stepping.at, steps = stepper_steps(stepping);
    if (at == 0)
        std::snprintf(line, sizeof line, "step 0 of %d: start", steps);
    else
        std::snprintf(line, sizeof line, "step %d of %d: %s", at, steps,
                      step_text_of_arc(stepping.arcs[static_cast<size_t>(at) - 1]).c_str());
    put_text(line);
    const char* property = state_property(state);
    std::snprintf(line, sizeof line, "state %d%s%s", state, property[0] ? ": " : "", property);
    put_text_high(line);
    put_text_higher("Right/Space: step forward, Left: back, Home/End: the ends, click an enabled edge to take it, "
                    "Escape or middle button: end.");
}

void start_view(const path_stepper& path)
{
    stepping = path;
    view_open = true;
    canvas_reader = step_reader;
    draw_step_view();
}

}  // namespace

std::string channel_arrow_text(const std::vector<std::string>& names, bool head_on_right, int room)
{
    int char_width = text_width("m");
    int fits = char_width > 0 ? room / char_width : 0;
    std::string text;
    size_t kept = 0;
    for (; kept < names.size(); ++kept) {
        std::string more = text.empty() ? names[kept] : (head_on_right ? names[kept] + " " + text : text + " " + names[kept]);
        bool last = kept + 1 == names.size();
        int need = static_cast<int>(more.size()) + (last ? 0 : 3);  // room for " .." after it
        if (need > fits) break;
        text = more;
    }
    if (kept == names.size()) return text;
    if (text.empty()) {
        // not even the oldest message fits whole: as much of its name as there is room for
        std::string cut = names[0].substr(0, static_cast<size_t>(fits > 2 ? fits - 2 : 0)) + "..";
        return cut;
    }
    return head_on_right ? ".. " + text : text + " ..";
}

std::string fired_steps_text(const std::vector<int>& steps)
{
    std::string text;
    for (int s : steps) {
        std::string more = (text.empty() ? "" : ",") + std::to_string(s);
        if (text.size() + more.size() > 20) return text + ",..";
        text += more;
    }
    return text;
}

int open_step_view(int k)
{
    path_stepper path;
    if (start_stepper(path, k)) return 1;
    start_view(path);
    return 0;
}

int open_step_view_on(int root, const arc_list& arcs, int at)
{
    path_stepper path;
    if (start_stepper_on(path, root, arcs)) return 1;
    path.at = at < 0 ? 0 : (at > stepper_steps(path) ? stepper_steps(path) : at);
    start_view(path);
    return 0;
}

bool step_view_open() { return view_open; }

const path_stepper& step_view_path() { return stepping; }

void draw_step_view()
{
    if (!view_open) return;
    int state = stepper_state(stepping);
    canvas_batch_begin();  // the whole picture reaches the window in one copy
    paint_canvas();
    display_protocol();
    int saved_dx = DX, saved_dy = DY;
    for (int i : {1, 0}) draw_machine_marks(i, state);
    draw_channel_texts(state);
    DX = saved_dx;
    DY = saved_dy;
    canvas_batch_end();
    canvas_flush();
    show_step_lines(state);
}

bool take_edge_at(int wx, int wy)
{
    g_link* picked = nullptr;
    int machine = -1;
    for (int i : {1, 0}) {
        GRAPH* graph = P[i].g;
        if (!graph || picked) continue;
        int x = wx * zoom - graph->DX, y = wy * zoom - graph->DY;
        picked = link_search(graph, x, y);
        if (!picked)
            if (g_label* l = label_search(graph, x, y)) picked = l->link;
        if (picked) machine = i;
    }
    if (!picked) return false;
    int state = stepper_state(stepping);
    for (const enabled_move& m : enabled_moves(state)) {
        if (m.edge != picked) continue;
        if (m.blocked) {
            warning("The channel is full: %s can't be sent now.", label_text(picked));
            return false;
        }
        if (m.arcno < 0) {
            warning("State %d was not explored that far: explore further from it first.", state);
            return false;
        }
        if (m.arcno == stepper_next_arc(stepping))
            step_forward(stepping);  // the path's own next step: the rest of the path stays
        else
            stepper_take(stepping, m.arcno);
        draw_step_view();
        return true;
    }
    const g_node* from = picked->src_port.node;
    if (from && from->no == ss[state].pn[machine])
        warning("%s can't fire now: its message is not at the head of the channel.", label_text(picked));
    else
        warning("%s does not leave the current state of %s.", label_text(picked), P[machine].name);
    return false;
}

void step_reader(canvas_event* event)
{
    const canvas_event& e = *event;
    if (e.release || !view_open) return;
    if (e.code == ms_middle || e.action == action_adjust || e.code == 27) {
        end_step_view();
        return;
    }
    if (e.code == ms_left || e.action == action_select) {
        take_edge_at(e.x, e.y);
        return;
    }
    bool moved = false;
    if (e.code == key_right || e.code == ' ')
        moved = step_forward(stepping);
    else if (e.code == key_left)
        moved = step_back(stepping);
    else if (e.code == key_home)
        moved = step_to_start(stepping);
    else if (e.code == key_end)
        moved = step_to_end(stepping);
    if (moved) draw_step_view();
}

void end_step_view()
{
    if (!view_open) return;
    view_open = false;
    if (canvas_reader == step_reader) reset_canvas_reader();
    clear_msg();
    if (g) {
        DX = g->DX;
        DY = g->DY;
    }
    paint_canvas();
    if (g) draw_graph();
}

bool leave_step_view(int& root, arc_list& arcs)
{
    if (!view_open) return false;
    view_open = false;
    if (canvas_reader == step_reader) reset_canvas_reader();
    root = stepping.root;
    arcs.assign(stepping.arcs.begin(), stepping.arcs.begin() + stepping.at);
    return true;
}

}  // namespace prospex
