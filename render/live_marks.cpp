// Draws the live check's marks on a machine graph: each ghost edge as a dashed line leaving its
// node with a short cross stub and a "+message" label, a ring around a node, and a dashed square
// around the node the every-capacity verdict names. Invariant: the
// marks are drawn from live_marks and the graph alone, so that a redisplay draws them exactly as
// the live drawing did.
#include "render/live_marks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "model/protocol.h"
#include "render/canvas.h"
#include "render/draw.h"

namespace prospex {

live_marks_record live_marks;

namespace {

// the distance of (x, y) from the segment (x1, y1)-(x2, y2), squared
double distance_squared(int x, int y, int x1, int y1, int x2, int y2)
{
    double dx = x2 - x1, dy = y2 - y1;
    double length = dx * dx + dy * dy;
    double t = length > 0 ? ((x - x1) * dx + (y - y1) * dy) / length : 0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    double px = x1 + t * dx - x, py = y1 + t * dy - y;
    return px * px + py * py;
}

// the node of the current graph that the mark names, or null when it is no longer there
g_node* listed_node(const g_node* marked)
{
    if (!marked) return nullptr;
    for (g_node* n = g->first_node; n; n = n->next)
        if (n == marked) return n;
    return nullptr;
}

void draw_ghost(const g_node* n, int k, const std::string& message)
{
    std::string text = "+" + message;
    ghost_place p = ghost_geometry(n, k, text.c_str());
    set_mark_ink(mark_ink::ghost);
    draw_vector(p.x1, p.y1, p.x2, p.y2);
    // the stub: a short bar across the end
    line_piece stub;
    if (ghost_stub(p, &stub)) draw_vector(stub.x1, stub.y1, stub.x2, stub.y2);
    g_label label{};
    label.x = p.lx;
    label.y = p.ly;
    label.name = text.data();
    write_edge_label(&label);
    set_mark_ink(mark_ink::plain);
}

void draw_ring(const g_node* n)
{
    int r = ring_radius(zoom);
    int cx = (n->x + DX) / zoom, cy = (n->y + DY) / zoom;
    canvas_ellipse(mark_gcs.ring_line ? mark_gcs.ring_line : gcINV, cx - r, cy - r, 2 * r, 2 * r);
}

// half the side of the every-capacity square, in graph units (outside the ring's 26)
constexpr int capacity_half_side = capacity_square_half_side;

// the square as four sides that share no pixel, so that the exclusive-or leaves every corner drawn
void draw_capacity_square(const g_node* n)
{
    GC gc = mark_gcs.capacity_line ? mark_gcs.capacity_line : gcINV;
    int h = capacity_half_side / zoom;
    int cx = (n->x + DX) / zoom, cy = (n->y + DY) / zoom;
    int x0 = cx - h, y0 = cy - h, x1 = cx + h, y1 = cy + h;
    canvas_line(gc, x0, y0, x1 - 1, y0);
    canvas_line(gc, x1, y0, x1, y1 - 1);
    canvas_line(gc, x1, y1, x0 + 1, y1);
    canvas_line(gc, x0, y1, x0, y0 + 1);
}

}  // namespace

bool live_marks_record::any() const
{
    for (const machine_marks& m : machine)
        if (!m.dead_edges.empty() || !m.ghosts.empty() || m.ringed || m.capacity_node) return true;
    return false;
}

void set_live_marks(findings report)
{
    live_marks = {};
    for (int i = 0; i < 2; ++i) live_marks.machine[i] = marks_of_machine(report, i);
    live_marks.report = std::move(report);
    live_marks.has_report = true;
}

const machine_marks* marks_of_current_graph()
{
    if (!g || g->type != 1) return nullptr;
    for (int i = 0; i < 2; ++i)
        if (P[i].g == g && live_marks.machine[i].graph == g) return &live_marks.machine[i];
    return nullptr;
}

bool live_mark_dims(const g_link* l)
{
    const machine_marks* m = marks_of_current_graph();
    if (!m || !l) return false;
    for (const g_link* dead : m->dead_edges)
        if (dead == l) return true;
    return false;
}

void draw_live_marks()
{
    const machine_marks* m = marks_of_current_graph();
    if (!m) return;
    // a node an operation holds (moves) shows no marks until it is put down
    for_each_ghost(*m, [](const g_node* n, int k, const ghost_mark& ghost) {
        if (!held.holds(n)) draw_ghost(n, k, ghost.message);
        return false;
    });
    const g_node* n = listed_node(m->ringed);
    if (n && !held.holds(n)) draw_ring(n);
    const g_node* square = listed_node(m->capacity_node);
    if (square && !held.holds(square)) draw_capacity_square(square);
}

bool live_marks_box(const g_node* n, int* x0, int* y0, int* x1, int* y1)
{
    const machine_marks* m = marks_of_current_graph();
    if (!m || !n) return false;
    bool found = false;
    auto add = [&](int ax, int ay, int bx, int by) {
        if (!found) {
            *x0 = ax, *y0 = ay, *x1 = bx, *y1 = by;
            found = true;
            return;
        }
        *x0 = std::min(*x0, ax), *y0 = std::min(*y0, ay), *x1 = std::max(*x1, bx), *y1 = std::max(*y1, by);
    };
    for_each_ghost(*m, [&](const g_node* at, int k, const ghost_mark& ghost) {
        if (at != n) return false;
        std::string text = "+" + ghost.message;
        ghost_place p = ghost_geometry(at, k, text.c_str());
        int width = 9 * static_cast<int>(text.size()) * zoom;  // text keeps its size at zoom 2
        add(std::min({p.x1, p.x2, p.lx}) - 10, std::min({p.y1, p.y2, p.ly - 14 * zoom}) - 10,
            std::max({p.x1, p.x2, p.lx + width}) + 10, std::max({p.y1, p.y2, p.ly + 4 * zoom}) + 10);
        return false;
    });
    if (m->ringed == n) add(n->x - 30 * zoom, n->y - 30 * zoom, n->x + 30 * zoom, n->y + 30 * zoom);
    if (m->capacity_node == n) {
        int reach = capacity_half_side + 3 * zoom;
        add(n->x - reach, n->y - reach, n->x + reach, n->y + reach);
    }
    return found;
}

ghost_place ghost_geometry(const g_node* n, int k, const char* text)
{
    return ghost_geometry(n, k, text, graph_view{DX, DY, zoom}, canvas_width);
}

const ghost_mark* ghost_at(int x, int y, g_node** owner)
{
    const machine_marks* m = marks_of_current_graph();
    if (!m) return nullptr;
    const ghost_mark* found = nullptr;
    for_each_ghost(*m, [&](const g_node* n, int k, const ghost_mark& ghost) {
        std::string text = "+" + ghost.message;
        ghost_place p = ghost_geometry(n, k, text.c_str());
        double near = 8.0 * zoom;
        bool on_line = distance_squared(x, y, p.x1, p.y1, p.x2, p.y2) <= near * near;
        int width = 9 * static_cast<int>(text.size()) * zoom;
        bool on_label = x >= p.lx - 2 && x <= p.lx + width + 2 && y >= p.ly - 12 * zoom && y <= p.ly + 8;
        if (!on_line && !on_label) return false;
        if (owner) *owner = listed_node(n);
        found = &ghost;
        return true;
    });
    return found;
}

bool capacity_mark_at(int x, int y)
{
    const machine_marks* m = marks_of_current_graph();
    const g_node* n = m ? listed_node(m->capacity_node) : nullptr;
    if (!n) return false;
    // on the square's sides, or anywhere within it when no ring shares its node
    int d = std::max(std::abs(x - n->x), std::abs(y - n->y)), near = 6 * zoom;
    return std::abs(d - capacity_half_side) <= near || (d <= capacity_half_side && m->ringed != n);
}

}  // namespace prospex
