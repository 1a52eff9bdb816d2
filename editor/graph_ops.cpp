// The editor's graph operations. Invariant: after each of them check_graph() holds for the graph,
// every machine graph with nodes has an initial node, and numbers are never handed out twice.
// Edges being placed live outside the graph until place_link attaches them.
#include "editor/graph_ops.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "model/geometry.h"
#include "model/graph_edit.h"

namespace prospex {

namespace {

cd centre(const g_node* n) { return {n->x, n->y}; }

void set_port(g_port& port, cd p)
{
    port.x = p.x;
    port.y = p.y;
}

g_rspt* last_rspt(g_rspt* first)
{
    while (first && first->next_inlink) first = first->next_inlink;
    return first;
}

// an edge without rest points runs port to port; its label sits by the middle of the edge
void route_straight(const GRAPH* graph, g_link* l)
{
    g_node* src = l->src_port.node;
    g_node* dst = l->dst_port.node;
    set_port(l->src_port, port_facing(graph, src, centre(dst)));
    set_port(l->dst_port, port_facing(graph, dst, centre(src)));
    if (l->label) {
        l->label->x = (l->src_port.x + l->dst_port.x) / 2 + 3;
        l->label->y = (l->src_port.y + l->dst_port.y) / 2 - 3;
    }
}

bool blank(char c) { return c == ' ' || c == '\t'; }

// whether l's ends are the nodes a and b, either way round
bool joins(const g_link* l, const g_node* a, const g_node* b)
{
    return (l->src_port.node == a && l->dst_port.node == b) || (l->src_port.node == b && l->dst_port.node == a);
}

constexpr int bend_clearance = 20;  // how far a bent edge's rest point lies from the straight line

// A new edge from src to dst without rest points would lie on the line of an edge already
// joining the two nodes straight: it gets a rest point beside the middle of that line, above it
// (right of it when the line is steep, where the label that starts at the rest point stays clear),
// or on the other side, or further, wherever no other edge between them has a rest point.
void bend_clear_of_straight_edges(GRAPH* graph, g_link* l, g_node* src, g_node* dst)
{
    bool covered = false;
    for (const g_link* e = graph->first_link; e; e = e->next) covered = covered || (joins(e, src, dst) && !e->rest_points);
    if (!covered) return;
    int dx = dst->x - src->x, dy = dst->y - src->y;
    double length = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
    if (length < 1) return;
    double px = -dy / length, py = dx / length;  // a unit perpendicular
    if (std::abs(dy) > std::abs(dx) ? px < 0 : py > 0) {
        px = -px;
        py = -py;
    }
    int mx = (src->x + dst->x) / 2, my = (src->y + dst->y) / 2;
    for (int k : {1, -1, 2, -2, 3, -3}) {
        int x = mx + static_cast<int>(std::lround(px * bend_clearance * k));
        int y = my + static_cast<int>(std::lround(py * bend_clearance * k));
        bool taken = false;
        for (const g_link* e = graph->first_link; e; e = e->next) {
            if (!joins(e, src, dst)) continue;
            for (const g_rspt* r = e->rest_points; r; r = r->next_inlink)
                taken = taken || (std::abs(r->x - x) < bend_clearance / 2 && std::abs(r->y - y) < bend_clearance / 2);
        }
        if (!taken && place_restpt(graph, l, x, y)) return;
    }
}

// whether a label of that size at (x, y) would cover label other, with a margin of 2 pixels; a
// label's text spans 7 above to 8 below its anchor, rightwards from it
bool covers(const g_label* other, int x, int y, int w, int h)
{
    int other_w = other->w > 0 ? other->w : 9 * static_cast<int>(other->name ? std::strlen(other->name) : 0);
    int other_h = other->h > 0 ? other->h : 15;
    return x < other->x + other_w + 2 && other->x < x + w + 2 && y - 7 < other->y - 7 + other_h + 2 &&
           other->y - 7 < y - 7 + h + 2;
}

// the anchor nearest (x, y) above or below it at which a label of that size covers no other label
// of the graph; (x, y) itself when it covers none, or when none near is free
cd clear_label_place(const GRAPH* graph, const g_label* self, int x, int y, int w, int h)
{
    int step = (h > 0 ? h : 15) + 2;
    for (int k : {0, 1, -1, 2, -2, 3, -3}) {
        int at = y + k * step;
        bool covered = false;
        for (const g_label* o = graph->first_label; o && !covered; o = o->next)
            covered = o != self && covers(o, x, at, w, h);
        if (!covered) return {x, at};
    }
    return {x, y};
}

}  // namespace

int node_pick_for(const GRAPH* graph) { return graph && graph->type != 1 ? 36 : node_pick_half_side; }

cd port_facing(const GRAPH* graph, const g_node* n, cd p)
{
    int half = port_half_side(graph ? graph->type : 1);
    cd r = {n->x + half, n->y};
    find_port_on_square(p, centre(n), half, &r);
    return r;
}

g_node* new_node_at(GRAPH* graph, int x, int y) { return add_numbered_node(graph, x, y); }

void relocate_node(GRAPH* graph, g_node* n, int x, int y)
{
    int dx = x - n->x, dy = y - n->y;
    move_node(graph, n, x, y);
    for (g_link* l = n->inlink; l; l = l->inlink) {
        if (l->src_port.node == n) {  // a self-loop moves with its node
            l->src_port.x += dx;
            l->src_port.y += dy;
            l->dst_port.x += dx;
            l->dst_port.y += dy;
            for (g_rspt* r = l->rest_points; r; r = r->next_inlink) move_rspt(graph, r, r->x + dx, r->y + dy);
            if (l->label) {
                l->label->x += dx;
                l->label->y += dy;
            }
        } else if (g_rspt* r = last_rspt(l->rest_points)) {
            set_port(l->dst_port, port_facing(graph, n, {r->x, r->y}));
        } else {
            route_straight(graph, l);
        }
    }
    for (g_link* l = n->outlink; l; l = l->outlink) {
        if (l->dst_port.node == n) continue;  // self-loops went with the incoming chain
        if (g_rspt* r = l->rest_points)
            set_port(l->src_port, port_facing(graph, n, {r->x, r->y}));
        else
            route_straight(graph, l);
    }
}

void reaim_link_ends(const GRAPH* graph, g_link* l, bool source_moved, bool destination_moved)
{
    g_rspt* first = l->rest_points;
    if (!first) {
        set_port(l->src_port, port_facing(graph, l->src_port.node, centre(l->dst_port.node)));
        set_port(l->dst_port, port_facing(graph, l->dst_port.node, centre(l->src_port.node)));
        return;
    }
    if (source_moved) set_port(l->src_port, port_facing(graph, l->src_port.node, {first->x, first->y}));
    if (destination_moved) {
        g_rspt* last = last_rspt(first);
        set_port(l->dst_port, port_facing(graph, l->dst_port.node, {last->x, last->y}));
    }
}

void rm_link(GRAPH* graph, g_link* l)
{
    detach_link(graph, l);
    free_link(l);
}

void rm_node(GRAPH* graph, g_node* n)
{
    while (n->inlink) rm_link(graph, n->inlink);
    while (n->outlink) rm_link(graph, n->outlink);
    delete_node(graph, n);
    if (graph->initial_node == n) graph->initial_node = graph->first_node;
    free_node(n);
}

g_link* new_link_from(GRAPH* graph, g_node* src, int type, int channel_type)
{
    g_link* l = new_link();
    l->no = static_cast<short>(++graph->link_no);
    l->type = type;
    l->channel_type = channel_type;
    l->src_port = {src->x, src->y, src};
    l->dst_port = {-1, 0, nullptr};
    return l;
}

cd last_fixed_point(const g_link* l)
{
    if (const g_rspt* r = last_rspt(l->rest_points)) return {r->x, r->y};
    return centre(l->src_port.node);
}

int place_restpt(GRAPH* graph, g_link* l, int x, int y)
{
    modified(graph);
    if (node_search(graph, x, y, node_pick_half_side)) return 0;
    if (l->rest_points) {
        cd last = last_fixed_point(l);
        if (last.x == x && last.y == y) return 0;
    }
    bool first = !l->rest_points;
    append_new_rspt(graph, l, x, y);
    if (first) set_port(l->src_port, port_facing(graph, l->src_port.node, {x, y}));
    return 1;
}

int place_link(GRAPH* graph, g_link* l, g_node* dst, int type_now)
{
    g_node* src = l->src_port.node;
    if (!dst || (dst == src && !l->rest_points)) return 0;
    if (!l->rest_points) bend_clear_of_straight_edges(graph, l, src, dst);
    cd fix;
    if (!l->rest_points) {
        set_port(l->src_port, port_facing(graph, src, centre(dst)));
        fix = {l->src_port.x, l->src_port.y};
    } else {
        fix = last_fixed_point(l);
    }
    cd d = port_facing(graph, dst, fix);
    l->dst_port = {d.x, d.y, dst};
    if (type_now == 101 || type_now == 102) l->type = type_now;
    attach_link(graph, l);
    return 1;
}

void abandon_link(g_link* l) { free_link(l); }

void relocate_rspt(GRAPH* graph, g_rspt* r, int x, int y)
{
    move_rspt(graph, r, x, y);
    modified(graph);
    g_link* l = r->link;
    if (!l) return;
    if (l->rest_points == r) {
        set_port(l->src_port, port_facing(graph, l->src_port.node, {x, y}));
        if (l->label) {
            l->label->x = x + 3;
            l->label->y = y - 3;
        }
    }
    if (!r->next_inlink && l->dst_port.node) set_port(l->dst_port, port_facing(graph, l->dst_port.node, {x, y}));
}

cd new_label_anchor(const g_link* l)
{
    if (const g_rspt* r = l->rest_points) return {r->x + 3, r->y - 3};
    return {(l->src_port.x + l->dst_port.x) / 2 + 3, (l->src_port.y + l->dst_port.y) / 2 - 3};
}

g_label* store_label(GRAPH* graph, g_link* edge, g_label* changed, const char* text, int x, int y, int w, int h)
{
    g_label* l = changed;
    if (!l) {
        l = new_label();
        l->no = static_cast<short>(++graph->label_no);
    } else {
        delete_label(graph, l);
    }
    free_text(l->name);
    l->name = copy_text(text);
    cd at = clear_label_place(graph, l, x, y, w, h);  // not over another label
    l->x = at.x;
    l->y = at.y;
    l->w = w;
    l->h = h;
    l->link = edge;
    if (edge) edge->label = l;
    insert_label(graph, l);
    return l;
}

void remove_label(GRAPH* graph, g_label* l)
{
    if (!l) return;
    if (l->link && l->link->label == l) l->link->label = nullptr;
    delete_label(graph, l);
    modified(graph);
    free_label(l);
}

int change_initial_node(GRAPH* graph, g_node* n)
{
    if (!n || graph->initial_node == n) return 0;
    graph->initial_node = n;
    modified(graph);
    return 1;
}

void change_node_label(GRAPH* graph, g_node* n, const char* text)
{
    free_text(n->label);
    n->label = copy_text(text);
    modified(graph);
}

const char* edge_label_fault(const char* text)
{
    if (!text || !text[0]) return "An edge needs a label: -name sends, +name receives, other text is internal.";
    if ((text[0] == '-' || text[0] == '+') && !text[1])
        return "The message has no name: type it after the - or the +.";
    if (blank(text[0]) || blank(text[std::strlen(text) - 1]))
        return "An edge label may not begin or end with a blank.";
    if (std::strlen(text) > longest_edge_label) return "The edge label is too long (at most 98 characters).";
    return nullptr;
}

const char* comment_fault(const char* text)
{
    if (!text || !text[0]) return "The comment is empty: type its text, or use remove comment.";
    if (std::strlen(text) > longest_edge_label) return "The comment is too long (at most 98 characters).";
    return nullptr;
}

const char* node_label_fault(const char* text)
{
    if (!text || !text[0]) return "A node label may not be empty.";
    if (std::strlen(text) > longest_node_label) return "The node label is too long (at most 38 characters).";
    for (const char* p = text; *p; ++p)
        if (static_cast<unsigned char>(*p) < 32 || *p == 127) return "A node label may hold printable characters only.";
    return nullptr;
}

}  // namespace prospex
