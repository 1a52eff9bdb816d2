// Machine layout through Graphviz's C library (cgraph to build the graph, gvc to lay it out).
// The machine is handed to Graphviz in graph units (one unit a point), the result read back,
// scaled, and written into the existing objects: node centres through move_node so that the
// node list stays in position order, rest points replaced, ports and labels moved. Nothing is
// written before Graphviz has succeeded.
#include "render/machine_layout.h"

#include <gvc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>

#include "model/geometry.h"
#include "model/graph_edit.h"
#include "model/message_lines.h"

namespace prospex {

namespace {

constexpr int char_width = 9;    // the 9x15 font
constexpr int char_height = 15;
constexpr int node_side = 34;    // the square of a machine node
constexpr int apart = 8;         // the least room between two boxes
constexpr int edge_margin = 10;  // room between the drawing and the canvas edge
constexpr int rows_per_column = 6;  // a deeper machine is wrapped into columns of this many ranks
// Up to this many edges the labels take part in the dot layout, which makes room for them, and
// other shapes are tried when the first does not fit; a larger machine has its labels placed
// beside the finished layout (Graphviz's external labels), which is several times faster.
constexpr size_t most_edges_ranked_with_labels = 40;

struct size2 {
    double w, h;
};

size2 node_size(const g_node* n)
{
    int l = n->label ? static_cast<int>(std::strlen(n->label)) : 0;
    int chars = l <= 3 ? l : (l + 1) / 2;
    return {static_cast<double>(std::max(node_side, char_width * chars + 4)), static_cast<double>(node_side)};
}

size2 label_size(const g_label* b)
{
    int l = b && b->name ? static_cast<int>(std::strlen(b->name)) : 0;
    return {static_cast<double>(char_width * l), static_cast<double>(char_height)};
}

char* text(const char* s) { return const_cast<char*>(s); }

void set(void* object, const char* name, const std::string& value)
{
    agsafeset(object, text(name), text(value.c_str()), text(""));
}

std::string number(double value)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.3f", value);
    return buffer;
}

// a label as Graphviz shows it: its backslash escapes turned off
std::string plain_label(const char* name)
{
    std::string out;
    for (const char* c = name ? name : ""; *c; ++c) {
        if (*c == '\\') out += '\\';
        out += *c;
    }
    return out;
}

// what the layout gives one edge, in layout points (y up)
struct laid_edge {
    std::vector<pointf> curve;  // the Bezier control points, 3k + 1 of them; empty when none
    bool label_placed = false;
    pointf label{0, 0};
};

struct layout_result {
    std::vector<pointf> centres;  // by node index
    std::vector<laid_edge> edges;  // by edge index
};

// the depth of each node from the initial node (then from each node not reached, in list order)
std::vector<int> depths(const std::vector<g_node*>& nodes, const GRAPH* graph,
                        const std::unordered_map<const g_node*, int>& index)
{
    std::vector<int> depth(nodes.size(), -1);
    std::vector<const g_node*> starts;
    if (graph->initial_node) starts.push_back(graph->initial_node);
    for (const g_node* n : nodes) starts.push_back(n);
    for (const g_node* start : starts) {
        if (depth[index.at(start)] >= 0) continue;
        std::vector<const g_node*> queue{start};
        depth[index.at(start)] = 0;
        for (size_t k = 0; k < queue.size(); ++k)
            for (const g_link* e = queue[k]->outlink; e; e = e->outlink) {
                const g_node* to = e->dst_port.node;
                if (!to || !index.count(to) || depth[index.at(to)] >= 0) continue;
                depth[index.at(to)] = depth[index.at(queue[k])] + 1;
                queue.push_back(to);
            }
    }
    return depth;
}

// the ways dot is asked to draw a machine, tried in turn until one fits the canvas
struct dot_shape {
    bool left_to_right;
    bool close;  // nodes and ranks closer together
};
const dot_shape dot_shapes[] = {{false, false}, {true, false}, {false, true}, {true, true}};

// Runs Graphviz on the machine: dot, or neato with the pinned nodes at their places. 0 go on,
// 1 when Graphviz fails (reported).
int run_graphviz(const GRAPH* graph, const std::vector<g_node*>& nodes, const std::vector<g_link*>& edges,
                 const std::vector<bool>& pinned, bool use_neato, const dot_shape& shape, layout_result& out)
{
    std::unordered_map<const g_node*, int> index;
    for (size_t k = 0; k < nodes.size(); ++k) index[nodes[k]] = static_cast<int>(k);
    agseterr(AGMAX);  // Graphviz's warnings are not the user's business; a failure is reported here
    // one context for the whole run: Graphviz's text measuring keeps the last font it used
    // across contexts, and reads freed memory when the context that held it has gone
    static GVC_t* gvc = gvContext();
    Agraph_t* G = agopen(text("machine"), Agdirected, nullptr);
    set(G, "nodesep", shape.close ? "0.12" : "0.35");
    set(G, "ranksep", shape.close ? "0.2" : "0.3");
    set(G, "splines", "true");
    if (shape.left_to_right) set(G, "rankdir", "LR");
    if (use_neato) {
        set(G, "start", "1");
        set(G, "sep", "+8");
    }
    std::vector<Agnode_t*> gv_nodes;
    for (size_t k = 0; k < nodes.size(); ++k) {
        Agnode_t* n = agnode(G, text(("n" + std::to_string(k)).c_str()), 1);
        size2 s = node_size(nodes[k]);
        set(n, "shape", "box");
        set(n, "fixedsize", "true");
        set(n, "label", "");
        set(n, "width", number(s.w / 72));
        set(n, "height", number(s.h / 72));
        if (use_neato && pinned[k]) {
            set(n, "pos", number(nodes[k]->x / 72.0) + "," + number(-nodes[k]->y / 72.0) + "!");
            set(n, "pin", "true");
        }
        gv_nodes.push_back(n);
    }
    // the initial node on the first rank, where a reader starts
    if (!use_neato && graph->initial_node && index.count(graph->initial_node)) {
        Agraph_t* first = agsubg(G, text("first_rank"), 1);
        set(first, "rank", "source");
        agsubnode(first, gv_nodes[index.at(graph->initial_node)], 1);
    }
    std::vector<int> depth = depths(nodes, graph, index);
    int deepest = depth.empty() ? 0 : *std::max_element(depth.begin(), depth.end());
    std::vector<Agedge_t*> gv_edges;
    for (size_t k = 0; k < edges.size(); ++k) {
        const g_link* e = edges[k];
        int from = index.at(e->src_port.node), to = index.at(e->dst_port.node);
        // a long machine is wrapped into columns of ranks: an edge into another column is left out
        // of the layout (drawn straight afterwards), so that each column starts at the top
        if (!use_neato && deepest >= rows_per_column && depth[from] / rows_per_column != depth[to] / rows_per_column) {
            gv_edges.push_back(nullptr);
            continue;
        }
        Agedge_t* a = agedge(G, gv_nodes[from], gv_nodes[to], text(("e" + std::to_string(k)).c_str()), 1);
        if (e->label && e->label->name && *e->label->name) {
            set(a, edges.size() > most_edges_ranked_with_labels ? "xlabel" : "label", plain_label(e->label->name));
            set(a, "fontname", "Courier");
            set(a, "fontsize", "15");
        }
        gv_edges.push_back(a);
    }
    int failed = gvLayout(gvc, G, use_neato ? "neato" : "dot");
    if (failed) {
        warning("Graphviz could not lay out the machine");
    } else {
        out.centres.clear();
        for (Agnode_t* n : gv_nodes) out.centres.push_back(ND_coord(n));
        out.edges.assign(edges.size(), laid_edge{});
        for (size_t k = 0; k < edges.size(); ++k) {
            Agedge_t* a = gv_edges[k];
            if (!a) continue;
            if (ED_spl(a) && ED_spl(a)->size > 0) {
                const bezier& b = ED_spl(a)->list[0];
                out.edges[k].curve.assign(b.list, b.list + b.size);
            }
            textlabel_t* placed = edges.size() > most_edges_ranked_with_labels ? ED_xlabel(a) : ED_label(a);
            if (placed && placed->set) {
                out.edges[k].label_placed = true;
                out.edges[k].label = placed->pos;
            }
        }
        gvFreeLayout(gvc, G);
    }
    agclose(G);
    return failed ? 1 : 0;
}

// a point of a Bezier chain at parameter u in [0, 1] over all its pieces
pointf chain_point(const std::vector<pointf>& c, double u)
{
    int pieces = static_cast<int>(c.size() - 1) / 3;
    double at = std::clamp(u, 0.0, 1.0) * pieces;
    int k = std::min(static_cast<int>(at), pieces - 1);
    double t = at - k, s = 1 - t;
    const pointf* p = &c[3 * k];
    return {s * s * s * p[0].x + 3 * s * s * t * p[1].x + 3 * s * t * t * p[2].x + t * t * t * p[3].x,
            s * s * s * p[0].y + 3 * s * s * t * p[1].y + 3 * s * t * t * p[2].y + t * t * t * p[3].y};
}

// where one object ends up: the layout point scaled and turned the right way up
struct placing {
    double scale = 1, dx = 0, dy = 0;
    bool flip = true;  // layout y grows upward
    cd at(pointf p) const
    {
        double y = flip ? -p.y : p.y;
        return {static_cast<int>(std::lround(p.x * scale + dx)), static_cast<int>(std::lround(y * scale + dy))};
    }
};

// the bends of an edge's curve that this program's spline through rest points needs
std::vector<cd> bends(const laid_edge& laid, const placing& place, const g_link* e, cd from, cd to)
{
    std::vector<cd> points;
    const std::vector<pointf>& c = laid.curve;
    if (c.size() < 4) return points;
    bool loop = e->src_port.node == e->dst_port.node;
    if (loop) {
        for (double u : {1.0 / 3, 2.0 / 3}) points.push_back(place.at(chain_point(c, u)));
        return points;
    }
    // a curve whose control points stay near its chord is drawn straight
    cd a = place.at(c.front()), b = place.at(c.back());
    double len = std::hypot(b.x - a.x, b.y - a.y);
    double far = 0;
    for (const pointf& p : c) {
        cd q = place.at(p);
        double d = len > 0 ? std::fabs((b.x - a.x) * (a.y - q.y) - (a.x - q.x) * (b.y - a.y)) / len : 0;
        far = std::max(far, d);
    }
    if (far < 4) return points;
    int pieces = static_cast<int>(c.size() - 1) / 3;
    if (pieces == 1) {
        points.push_back(place.at(chain_point(c, 0.5)));
    } else {
        for (int k = 1; k < pieces; ++k) points.push_back(place.at(c[3 * k]));
    }
    // points inside an end's square, or too near the one before, add nothing
    std::vector<cd> kept;
    for (cd p : points) {
        bool inside = false;
        for (cd end : {from, to}) inside = inside || (std::abs(p.x - end.x) <= node_side / 2 + 4 && std::abs(p.y - end.y) <= node_side / 2 + 4);
        if (inside || (!kept.empty() && std::abs(p.x - kept.back().x) + std::abs(p.y - kept.back().y) < 6)) continue;
        kept.push_back(p);
    }
    return kept;
}

// The nodes placed around kept ones: brought inside the canvas and moved on along their row
// (then to the next row) until they overlap no node; the edges of a node moved are drawn
// straight, their curves no longer fitting.
void settle_new_nodes(const std::vector<g_node*>& nodes, const std::vector<g_link*>& edges,
                      const std::vector<bool>& pinned, std::vector<cd>& centres, layout_result& laid)
{
    std::vector<bool> settled = pinned;
    auto clear_of_others = [&](size_t k) {
        size2 a = node_size(nodes[k]);
        for (size_t j = 0; j < nodes.size(); ++j) {
            if (j == k || !settled[j]) continue;
            size2 b = node_size(nodes[j]);
            if (std::abs(centres[k].x - centres[j].x) < (a.w + b.w) / 2 + apart &&
                std::abs(centres[k].y - centres[j].y) < (a.h + b.h) / 2 + apart)
                return false;
        }
        return true;
    };
    for (size_t k = 0; k < nodes.size(); ++k) {
        if (pinned[k]) continue;
        size2 s = node_size(nodes[k]);
        int low_x = edge_margin + static_cast<int>(s.w) / 2, high_x = layout_width - low_x;
        int low_y = edge_margin + static_cast<int>(s.h) / 2 + char_height, high_y = layout_height - low_y;
        cd start = centres[k];
        centres[k] = {std::clamp(start.x, low_x, high_x), std::clamp(start.y, low_y, high_y)};
        for (int tries = 0; tries < 2000 && !clear_of_others(k); ++tries) {
            centres[k].x += 20;
            if (centres[k].x > high_x) centres[k] = {low_x, centres[k].y + 40 > high_y ? low_y : centres[k].y + 40};
        }
        settled[k] = true;
        if (centres[k].x == start.x && centres[k].y == start.y) continue;
        for (size_t j = 0; j < edges.size(); ++j)
            if (edges[j]->src_port.node == nodes[k] || edges[j]->dst_port.node == nodes[k]) laid.edges[j].curve.clear();
    }
}

// the smallest scale that keeps every two boxes apart
struct box_at {
    pointf centre;
    size2 size;
};

double smallest_scale(const std::vector<box_at>& boxes)
{
    double least = 0;
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            double dx = std::fabs(boxes[i].centre.x - boxes[j].centre.x), dy = std::fabs(boxes[i].centre.y - boxes[j].centre.y);
            double need_x = (boxes[i].size.w + boxes[j].size.w) / 2 + apart;
            double need_y = (boxes[i].size.h + boxes[j].size.h) / 2 + apart;
            double sx = dx > 0 ? need_x / dx : 1e9, sy = dy > 0 ? need_y / dy : 1e9;
            least = std::max(least, std::min(sx, sy));
        }
    return std::min(least, 1.0);
}

// the rest points, ports, type and label of one edge
void place_edge(GRAPH* graph, g_link* e, const std::vector<cd>& points, cd label_centre)
{
    while (g_rspt* r = e->rest_points) {
        remove_rspt(graph, r);
        std::free(r);
    }
    for (cd p : points) {
        g_rspt* r = new_rspt();
        r->no = static_cast<short>(++graph->rspt_no);
        r->x = p.x;
        r->y = p.y;
        append_rspt(graph, e, r);
    }
    e->type = points.empty() ? 100 : 102;
    cd from{e->src_port.node->x, e->src_port.node->y}, to{e->dst_port.node->x, e->dst_port.node->y};
    cd first = points.empty() ? to : points.front(), last = points.empty() ? from : points.back();
    cd src = from, dst = to;
    find_port_on_square(first, from, port_half_side(1), &src);
    find_port_on_square(last, to, port_half_side(1), &dst);
    e->src_port.x = src.x;
    e->src_port.y = src.y;
    e->dst_port.x = dst.x;
    e->dst_port.y = dst.y;
    if (e->label) {
        size2 s = label_size(e->label);
        e->label->x = label_centre.x - static_cast<int>(s.w) / 2;
        e->label->y = label_centre.y + 1;
    }
}

// Two straight edges between the same two nodes would lie on one line: each such edge bends
// out to its own right, further for each one more, so opposite edges bend to opposite sides.
void part_straight_neighbours(std::vector<std::vector<cd>>& points, const std::vector<g_link*>& edges)
{
    std::map<std::pair<const g_node*, const g_node*>, int> between;
    for (const g_link* e : edges) {
        const g_node *a = e->src_port.node, *b = e->dst_port.node;
        if (a != b) ++between[{std::min(a, b), std::max(a, b)}];
    }
    std::map<std::pair<const g_node*, const g_node*>, int> bent;
    for (size_t k = 0; k < edges.size(); ++k) {
        const g_node *a = edges[k]->src_port.node, *b = edges[k]->dst_port.node;
        if (a == b || !points[k].empty() || between[{std::min(a, b), std::max(a, b)}] < 2) continue;
        int n = ++bent[{std::min(a, b), std::max(a, b)}];
        double dx = b->x - a->x, dy = b->y - a->y, len = std::max(1.0, std::hypot(dx, dy));
        double offset = 22.0 * ((n + 1) / 2);
        points[k].push_back({static_cast<int>(std::lround((a->x + b->x) / 2.0 - dy / len * offset)),
                             static_cast<int>(std::lround((a->y + b->y) / 2.0 + dx / len * offset))});
    }
}

// Scales and shifts a dot layout into the canvas: at full size when it fits, else as small as
// fits but not below the spacing that keeps nodes apart; from the upper left corner. Returns
// by how much the drawing still exceeds the canvas (0 when it fits).
double scale_into_canvas(const layout_result& laid, const std::vector<g_node*>& nodes, const std::vector<g_link*>& edges,
                         placing& place)
{
    std::vector<box_at> boxes;
    for (size_t k = 0; k < nodes.size(); ++k) boxes.push_back({laid.centres[k], node_size(nodes[k])});
    for (size_t k = 0; k < edges.size(); ++k)
        if (laid.edges[k].label_placed) boxes.push_back({laid.edges[k].label, label_size(edges[k]->label)});
    double lo_x = 1e18, hi_x = -1e18, lo_y = 1e18, hi_y = -1e18, pad_x = 0, pad_y = 0;
    for (const box_at& b : boxes) {
        lo_x = std::min(lo_x, b.centre.x);
        hi_x = std::max(hi_x, b.centre.x);
        lo_y = std::min(lo_y, -b.centre.y);
        hi_y = std::max(hi_y, -b.centre.y);
        pad_x = std::max(pad_x, b.size.w);
        pad_y = std::max(pad_y, b.size.h);
    }
    // room for the widest box and for a self-loop beside the outermost node
    double room_x = layout_width - 2 * edge_margin - pad_x - 60, room_y = layout_height - 2 * edge_margin - pad_y - 60;
    double fit_x = hi_x > lo_x ? room_x / (hi_x - lo_x) : 1, fit_y = hi_y > lo_y ? room_y / (hi_y - lo_y) : 1;
    double fit = std::min({1.0, fit_x, fit_y});
    place.scale = std::max(fit, smallest_scale(std::vector<box_at>(boxes.begin(), boxes.begin() + nodes.size())));
    double width = (hi_x - lo_x) * place.scale, height = (hi_y - lo_y) * place.scale;
    // from the upper left corner, where the protocol view shows each machine beside the channels
    place.dx = edge_margin + pad_x / 2 + 30 - lo_x * place.scale;
    place.dy = edge_margin + pad_y / 2 + 30 - lo_y * place.scale;
    return std::max(0.0, width - room_x) + std::max(0.0, height - room_y);
}

int lay_out(GRAPH* graph, const std::vector<const g_node*>& kept)
{
    std::vector<g_node*> nodes;
    std::unordered_map<const g_node*, int> index;
    for (g_node* n = graph->first_node; n; n = n->next) {
        index[n] = static_cast<int>(nodes.size());
        nodes.push_back(n);
    }
    if (nodes.empty()) return 0;
    std::vector<g_link*> edges;
    for (g_link* e = graph->first_link; e; e = e->next)
        if (e->src_port.node && e->dst_port.node && index.count(e->src_port.node) && index.count(e->dst_port.node))
            edges.push_back(e);
    std::vector<bool> pinned(nodes.size(), false);
    for (const g_node* n : kept)
        if (index.count(n)) pinned[index.at(n)] = true;
    bool use_neato = std::find(pinned.begin(), pinned.end(), true) != pinned.end();
    layout_result laid;
    placing place;
    if (use_neato) {
        if (run_graphviz(graph, nodes, edges, pinned, true, dot_shapes[0], laid)) return 1;
        // the pinned nodes give the shift back to graph units; they keep their exact places
        int first = static_cast<int>(std::find(pinned.begin(), pinned.end(), true) - pinned.begin());
        place.dx = nodes[first]->x - laid.centres[first].x;
        place.dy = nodes[first]->y + laid.centres[first].y;
    } else {
        // from top to bottom, else from left to right, else closer together: the first that fits,
        // or the one that overflows least
        double least = -1;
        for (const dot_shape& shape : dot_shapes) {
            layout_result tried;
            placing tried_place;
            if (run_graphviz(graph, nodes, edges, pinned, false, shape, tried)) return 1;
            double overflow = scale_into_canvas(tried, nodes, edges, tried_place);
            if (least < 0 || overflow < least) {
                least = overflow;
                laid = std::move(tried);
                place = tried_place;
            }
            if (overflow == 0 || edges.size() > most_edges_ranked_with_labels) break;
        }
    }
    std::vector<cd> centres(nodes.size());
    for (size_t k = 0; k < nodes.size(); ++k)
        centres[k] = pinned[k] ? cd{nodes[k]->x, nodes[k]->y} : place.at(laid.centres[k]);
    if (use_neato) settle_new_nodes(nodes, edges, pinned, centres, laid);

    // everything is known: the graph changes from here on
    for (size_t k = 0; k < nodes.size(); ++k) move_node(graph, nodes[k], centres[k].x, centres[k].y);
    std::vector<std::vector<cd>> points(edges.size());
    for (size_t k = 0; k < edges.size(); ++k) {
        const g_link* e = edges[k];
        cd from{e->src_port.node->x, e->src_port.node->y}, to{e->dst_port.node->x, e->dst_port.node->y};
        points[k] = bends(laid.edges[k], place, e, from, to);
        if (from.x == to.x && from.y == to.y && points[k].size() != 2) {
            // a loop the layout drew no curve for, or one too tight to show: to the right
            int right = from.x + static_cast<int>(node_size(e->src_port.node).w) / 2 + 28;
            points[k] = {{right, from.y - 20}, {right, from.y + 20}};
        }
    }
    part_straight_neighbours(points, edges);
    for (size_t k = 0; k < edges.size(); ++k) {
        const g_link* e = edges[k];
        cd from{e->src_port.node->x, e->src_port.node->y}, to{e->dst_port.node->x, e->dst_port.node->y};
        cd centre{(from.x + to.x) / 2, (from.y + to.y) / 2 - 10};
        if (!points[k].empty()) {
            cd mid = points[k][points[k].size() / 2];
            centre = {mid.x, mid.y - 12};
        }
        if (laid.edges[k].label_placed && !use_neato) centre = place.at(laid.edges[k].label);
        if (e->src_port.node == e->dst_port.node) {
            int right = std::max(points[k][0].x, points[k][1].x);
            centre = {right + static_cast<int>(label_size(e->label).w) / 2 + 6, (points[k][0].y + points[k][1].y) / 2};
            if (laid.edges[k].label_placed && !use_neato) centre = place.at(laid.edges[k].label);
        }
        place_edge(graph, edges[k], points[k], centre);
    }
    modified(graph);
    return 0;
}

}  // namespace

int lay_out_machine(GRAPH* graph) { return lay_out(graph, {}); }

int lay_out_machine_around(GRAPH* graph, const std::vector<const g_node*>& kept) { return lay_out(graph, kept); }

}  // namespace prospex
