// The placement arithmetic of graph drawings, shared by the canvas and the figures. Plain
// functions of a graph object and a view; nothing here draws.
#include "render/graph_geometry.h"

#include <cstdio>
#include <algorithm>
#include <cstring>

#include "model/geometry.h"

namespace prospex {

bool view_shows_text(const graph_view& v) { return v.zoom == 1 || v.zoom == 2; }

std::vector<text_piece> node_label_pieces(const g_node* n, const graph_view& v)
{
    std::vector<text_piece> pieces;
    if (!n || !n->label || !view_shows_text(v)) return pieces;
    int f = 4, h = v.zoom == 1 ? 4 : 1;
    int l = static_cast<int>(std::strlen(n->label));
    if (l <= 3) {
        pieces.push_back({(n->x - f * l + v.dx + 1) / v.zoom, (n->y + v.dy + 4) / v.zoom, n->label});
        return pieces;
    }
    int k = l / 2;
    // each half holds at most 19 characters, as the canvas's half-label buffers do
    std::string first(n->label, static_cast<size_t>(std::min(l - k, 19)));
    std::string second(n->label + (l - k), static_cast<size_t>(std::min(k, 19)));
    pieces.push_back({(n->x - (l - k) * f + v.dx) / v.zoom, (n->y - h + v.dy) / v.zoom, first});
    pieces.push_back({(n->x - f * k + v.dx) / v.zoom, (n->y + 3 * f + v.dy) / v.zoom, second});
    return pieces;
}

text_piece edge_label_piece(const g_label* l, const graph_view& v)
{
    return {v.x(l->x), (l->y + v.dy + 5) / v.zoom, l->name ? l->name : ""};
}

bool initial_arrow_place(const g_node* n, const graph_view& v, int* x, int* y)
{
    if (!n) return false;
    if (v.zoom == 1) {
        *x = n->x + v.dx - 8;
        *y = n->y + v.dy - 33;
        return true;
    }
    if (v.zoom == 2) {
        *x = (n->x + v.dx) / 2 - 8;
        *y = (n->y + v.dy) / 2 - 25;
        return true;
    }
    return false;
}

void machine_name_place(const g_node* n, int length, const graph_view& v, int* x, int* baseline)
{
    if (v.zoom == 2) {
        // the text keeps its size while the drawing halves: centred over the node, its
        // descenders clear of the arrow's top ((y + DY) / 2 - 25)
        *x = std::max((n->x + v.dx) / 2 - 9 * length / 2, 4);
        *baseline = std::max((n->y + v.dy) / 2 - 29, 16);
        return;
    }
    *x = (n->x - 4 * length + v.dx) / v.zoom;
    *baseline = (n->y - 35 + v.dy) / v.zoom;
    // whole on the canvas, with the tab of the machine edited: not past its left edge or top
    *x = std::max(*x, 4);
    *baseline = std::max(*baseline, 16);
}

bool graph_title_piece(const GRAPH* graph, const graph_view& v, text_piece* title)
{
    if (!graph) return false;
    if (graph->type == 0) {
        *title = {(v.dx - 31) / v.zoom, (v.dy - 35) / v.zoom, "RG"};
        return true;
    }
    if (graph->type != 3) return false;
    const g_node* first = nullptr;
    for (const g_node* n = graph->first_node; n && !first; n = n->next)
        if (n->no == 1) first = n;
    if (!first) return false;
    char text[32];
    std::snprintf(text, sizeof text, "PATH %d", graph->no);
    *title = {(v.dx + 4) / v.zoom, (v.dy + first->y - 35) / v.zoom, text};
    return true;
}

void add_arrow_head(int px, int py, int qx, int qy, int head_mode, std::vector<line_piece>& head)
{
    cd base[9];
    int count = arrow_head_lines({px, py}, {qx, qy}, head_mode, base);
    for (int i = 0; i < count; i++) head.push_back({base[i].x, base[i].y, qx, qy});
}

edge_lines lines_of_edge(const g_link* l, bool machine, int link_mode, int head_mode)
{
    edge_lines out;
    if (!l) return out;
    curve_plan plan;
    bool curve = link_mode == 0 && ((l->type == 101 && plan_bspline(l, &plan)) ||
                                    (l->type == 102 && plan_tension_spline(l, &plan)));
    if (curve) {
        out.body = plan.lines;
        if (plan.final_arc) out.body.push_back({plan.head_from.x, plan.head_from.y, plan.head_to.x, plan.head_to.y});
        if (plan.final_arc || plan.head_only)
            add_arrow_head(plan.head_from.x, plan.head_from.y, plan.head_to.x, plan.head_to.y, head_mode, out.head);
        return out;
    }
    // a curve edge without both ports is drawn as its polyline, without a head
    bool curve_type = link_mode == 0 && (l->type == 101 || l->type == 102);
    walk_polyline(l, [&](int x1, int y1, int x2, int y2, bool to_destination) {
        out.body.push_back({x1, y1, x2, y2});
        if (to_destination && machine && !curve_type) add_arrow_head(x1, y1, x2, y2, head_mode, out.head);
        return false;
    });
    return out;
}

const int channel_segments[14][4] = {
    {360, 135, 480, 135}, {480, 136, 480, 121}, {480, 120, 540, 150}, {540, 150, 480, 180},
    {480, 179, 480, 166}, {480, 165, 360, 165}, {360, 164, 360, 136}, {540, 235, 420, 235},
    {420, 234, 420, 221}, {420, 220, 360, 250}, {360, 250, 420, 280}, {420, 279, 420, 265},
    {421, 265, 540, 265}, {540, 264, 540, 236},
};

text_piece channel_text_piece(int j, const char* text)
{
    int l = static_cast<int>(std::strlen(text ? text : ""));
    return {450 - 4 * l, j == 1 ? 153 : 253, text ? text : ""};
}

}  // namespace prospex
