// Window areas of drawn objects and the redrawing of an area from the model. Invariant: outside
// an action the canvas shows exactly what clearing it and drawing the graphs on it would show;
// during an action, that plus the action's feedback drawn once. Areas are generous: redrawing
// more than an object covers is always right, less never is.
#include "editor/screen.h"

#include <algorithm>
#include <cstring>

#include "model/curves.h"
#include "model/geometry.h"
#include "model/protocol.h"
#include "render/canvas.h"
#include "render/draw.h"
#include "render/live_marks.h"

namespace prospex {

namespace {

feedback_fn shown_feedback = nullptr;
action_cancel_fn action_cancel = nullptr;

int wx(int x) { return (x + DX) / zoom; }
int wy(int y) { return (y + DY) / zoom; }

area box(int x0, int y0, int x1, int y1) { return {x0, y0, x1, y1}; }

// the width in window pixels of a text drawn at the current zoom (0 where text is not drawn)
int text_width(const char* text)
{
    if (!text) return 0;
    int length = static_cast<int>(std::strlen(text));
    XFontStruct* f = zoom == 1 ? font : zoom == 2 ? font6 : nullptr;
    if (f) return XTextWidth(f, text, length);
    return 9 * length;
}

area points_area(const std::vector<cd>& points, int margin)
{
    area a;
    for (cd p : points) a = unite(a, point_area(p.x, p.y, margin));
    return a;
}

// draws one graph of the canvas at its own offsets
void draw_other_graph(GRAPH* graph)
{
    current_graph_scope use(graph, current_graph_scope::view_follows_graph);
    DX = graph->DX;
    DY = graph->DY;
    draw_graph();
}

}  // namespace

area unite(area a, area b)
{
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

area point_area(int x, int y, int margin)
{
    return box(wx(x) - margin, wy(y) - margin, wx(x) + margin + 1, wy(y) + margin + 1);
}

area node_area(const g_node* n)
{
    if (!n) return {};
    int text = n->label ? static_cast<int>(std::strlen(n->label)) : 0;
    int half = std::max(34, (9 * text + 1) / 2 + 12);
    area a = box(wx(n->x) - half, wy(n->y) - 35, wx(n->x) + half + 1, wy(n->y) + 36);
    if (g && n == g->initial_node) {
        int name = static_cast<int>(std::strlen(g->name));
        int left, base;
        machine_name_place(n, name, &left, &base);
        a = unite(a, box(left - 5, base - 17, left + 9 * name + 5, base + 6));
        a = unite(a, box(wx(n->x) - 10, wy(n->y) - 36, wx(n->x) + 10, wy(n->y) - 14));
    }
    int x0, y0, x1, y1;
    if (live_marks_box(n, &x0, &y0, &x1, &y1)) a = unite(a, box(wx(x0), wy(y0), wx(x1) + 1, wy(y1) + 1));
    return a;
}

area label_area(const g_label* l)
{
    if (!l) return {};
    int x = wx(l->x), base = (l->y + DY + 5) / zoom;
    area a = box(x - 10, base - 17, x + std::max(text_width(l->name), l->w / zoom) + 4, base + 6);
    return unite(a, box(wx(l->x - 7) - 2, (l->y + DY + 6) / zoom - 16, wx(l->x - 7) + 12, (l->y + DY + 6) / zoom + 6));
}

area link_area(const g_link* l)
{
    if (!l) return {};
    std::vector<cd> points;
    if (l->src_port.x != -1) points.push_back({l->src_port.x, l->src_port.y});
    for (const g_rspt* r = l->rest_points; r; r = r->next_inlink) points.push_back({r->x, r->y});
    if (l->dst_port.x != -1) points.push_back({l->dst_port.x, l->dst_port.y});
    curve_plan plan;
    bool planned = link_drawing_mode == 0 && ((l->type == 101 && plan_bspline(l, &plan)) ||
                                               (l->type == 102 && plan_tension_spline(l, &plan)));
    if (planned) {
        for (const line_piece& p : plan.lines) {
            points.push_back({p.x1, p.y1});
            points.push_back({p.x2, p.y2});
        }
        points.push_back(plan.head_from);
        points.push_back(plan.head_to);
    }
    return unite(points_area(points, 16 / zoom + 3), label_area(l->label));
}

area node_with_links_area(const g_node* n)
{
    if (!n) return {};
    area a = node_area(n);
    for (const g_link* l = n->inlink; l; l = l->inlink) a = unite(a, link_area(l));
    for (const g_link* l = n->outlink; l; l = l->outlink) a = unite(a, link_area(l));
    return a;
}

void redisplay_area(area a)
{
    a.x0 = std::max(a.x0, 0);
    a.y0 = std::max(a.y0, 0);
    a.x1 = std::min(a.x1, canvas_width);
    a.y1 = std::min(a.y1, canvas_height);
    if (a.empty()) return;
    int w = a.x1 - a.x0, h = a.y1 - a.y0;
    canvas_clip(a.x0, a.y0, w, h);
    pwClearBackground(a.x0, a.y0, w, h);
    // everything on the canvas, in the order the protocol display draws it
    int saved_dx = DX, saved_dy = DY;
    bool current_drawn = false;
    if (channels_exist) {
        put_channels();
        DX = saved_dx;
        DY = saved_dy;
    }
    int shown[2] = {machine_exist[0], machine_exist[1]};
    for (int i = 1; i >= 0; --i) {
        if (!shown[i] || !P[i].g) continue;
        if (P[i].g == g) {
            draw_graph();
            current_drawn = true;
        } else {
            draw_other_graph(P[i].g);
            DX = saved_dx;
            DY = saved_dy;
        }
    }
    if (!current_drawn && g) draw_graph();
    feedback_refresh();
    canvas_unclip();
    canvas_flush();
}

void redisplay_all()
{
    if (g && g->type == 1) {
        // a machine is current: the other machine and the channels stay when they are shown
        // (the protocol's side-by-side view, the view after "edit another machine")
        redisplay_area({0, 0, canvas_width, canvas_height});
        return;
    }
    pwClearBackground(0, 0, canvas_width, canvas_height);
    machine_exist[0] = machine_exist[1] = 0;
    channels_exist = 0;
    if (g) draw_graph();
    feedback_refresh();
    canvas_flush();
}

void feedback_on(feedback_fn draw)
{
    shown_feedback = draw;
    if (draw) draw();
    canvas_flush();
}

void feedback_off()
{
    if (shown_feedback) shown_feedback();
    shown_feedback = nullptr;
    canvas_flush();
}

bool feedback_shown() { return shown_feedback != nullptr; }

void feedback_refresh()
{
    if (shown_feedback) shown_feedback();
}

void begin_editor_action(action_cancel_fn cancel) { action_cancel = cancel; }
void end_editor_action() { action_cancel = nullptr; }
bool editor_action_running() { return action_cancel != nullptr; }

void cancel_editor_action()
{
    action_cancel_fn cancel = action_cancel;
    action_cancel = nullptr;
    if (cancel) cancel();
}

}  // namespace prospex
