// The live check's marks from a findings record and their geometry, shared by the canvas and the
// figures so that both put a ghost edge, its label and a ring at the same pixels.
#include "render/mark_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "model/protocol.h"

namespace prospex {

namespace {

// directions a node's ghost edges leave it in, in order (graph units from the node's centre)
constexpr int fan[][2] = {{-80, 30}, {-70, -45}, {-55, 70}, {80, 30}, {70, -45}, {55, 70}};
constexpr int fan_size = sizeof fan / sizeof *fan;

}  // namespace

machine_marks marks_of_machine(const findings& report, int i)
{
    machine_marks m;
    m.graph = P[i].g;
    if (!m.graph) return m;
    int machine = i == 1 ? 1 : 2;
    int finding = 0;
    for (const finding_reception& r : report.receptions_not_taken) {
        if (r.machine == machine)
            if (const g_node* n = at_list_place(m.graph->first_node, r.node_number)) m.ghosts.push_back({n, r.message, finding});
        ++finding;
    }
    for (const finding_dead_edge& d : report.dead_transitions)
        if (d.machine == machine)
            if (const g_link* l = at_list_place(m.graph->first_link, d.edge)) m.dead_edges.push_back(l);
    const std::vector<finding_state>& stuck = !report.deadlocks.empty() ? report.deadlocks : report.stuck_states;
    if (!stuck.empty()) m.ringed = at_list_place(m.graph->first_node, machine == 1 ? stuck.front().node1 : stuck.front().node2);
    const every_capacity_result& every = report.every_capacity;
    if (report.every_capacity_checked && every.verdict != every_capacity_verdict::safe && every.witness.machine == machine)
        m.capacity_node = at_list_place(m.graph->first_node, every.witness.node_place);
    return m;
}

bool node_in_graph(const GRAPH* graph, const g_node* n)
{
    if (!n) return false;
    for (const g_node* at = graph->first_node; at; at = at->next)
        if (at == n) return true;
    return false;
}

ghost_place ghost_geometry(const g_node* n, int k, const char* text, const graph_view& v, int canvas_width)
{
    const int* d = fan[k % fan_size];
    int reach = 1 + k / fan_size;  // a seventh ghost of a node goes further out than the first
    int dx = d[0] * reach, dy = d[1] * reach;
    // leaves the node's square (half side 16) where the direction crosses it
    double t = 18.0 / std::max(std::abs(dx), std::abs(dy));
    ghost_place p{};
    p.x1 = n->x + static_cast<int>(std::lround(dx * t));
    p.y1 = n->y + static_cast<int>(std::lround(dy * t));
    p.x2 = n->x + dx;
    p.y2 = n->y + dy;
    int width = 9 * static_cast<int>(std::strlen(text ? text : ""));
    p.lx = dx < 0 ? p.x2 - width - 6 : p.x2 + 6;
    p.ly = p.y2 + (dy < 0 ? -8 : 4);
    // the label stays whole on the canvas: not past its left or right edge, nor above its top
    if (canvas_width > 0) p.lx = std::min(p.lx, (canvas_width - 2) * v.zoom - width * v.zoom - v.dx);
    p.lx = std::max(p.lx, 2 * v.zoom - v.dx);
    p.ly = std::max(p.ly, 13 * v.zoom - v.dy - 5);
    return p;
}

bool ghost_stub(const ghost_place& p, line_piece* stub)
{
    double dx = p.x2 - p.x1, dy = p.y2 - p.y1, length = std::sqrt(dx * dx + dy * dy);
    if (length <= 0) return false;
    int sx = static_cast<int>(std::lround(-dy / length * 7)), sy = static_cast<int>(std::lround(dx / length * 7));
    *stub = {p.x2 - sx, p.y2 - sy, p.x2 + sx, p.y2 + sy};
    return true;
}

}  // namespace prospex
