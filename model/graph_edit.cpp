// Edge wiring and whole-graph merging on a given graph. Invariant kept: after attach_link or
// detach_link every list and chain of the graph agrees with check_graph(); an edge outside a graph
// keeps its own rest-point chain and label, so it can be put back whole.
#include "model/graph_edit.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace prospex {

namespace {

// takes an edge out of a node chain linked through `next`; nothing when it is not there
void unchain(g_link*& head, g_link* l, g_link* g_link::*next)
{
    // The walk goes through a pointer to each link field, so taking out the head and taking out a
    // later edge are the same step. The member pointer lets one walk serve both the outlink and
    // the inlink chains.
    for (g_link** at = &head; *at; at = &((*at)->*next)) {
        if (*at == l) {
            *at = l->*next;
            // Clearing the edge's own link means the taken-out edge holds no pointer into the
            // node's chain.
            l->*next = nullptr;
            return;
        }
    }
}

}  // namespace

g_node* add_numbered_node(GRAPH* graph, int x, int y)
{
    g_node* n = new_node();
    // The counter is raised first, so numbers start at 1 after the highest one given. For example,
    // a node_no of 4 gives node 5, labelled "5".
    n->no = static_cast<short>(++graph->node_no);
    n->x = x;
    n->y = y;
    // Twelve bytes hold any int in decimal, with its sign and the NUL.
    char text[12];
    std::snprintf(text, sizeof text, "%d", n->no);
    n->label = copy_text(text);
    insert_node(graph, n);
    // The first node added to a graph without an initial node becomes that node.
    if (!graph->initial_node) graph->initial_node = n;
    return n;
}

void attach_link(GRAPH* graph, g_link* l, chain_end outgoing)
{
    if (g_node* src = l->src_port.node) {
        if (outgoing == chain_end::front) {
            // With front, the newest edge is first in the source's outgoing chain.
            l->outlink = src->outlink;
            src->outlink = l;
        } else {
            l->outlink = nullptr;
            // With back, the walk reaches the tail, so edges keep the order in which they were
            // attached.
            g_link** tail = &src->outlink;
            while (*tail) tail = &(*tail)->outlink;
            *tail = l;
        }
    }
    if (g_node* dst = l->dst_port.node) {
        // The destination's incoming chain always takes the edge at its front, whatever `outgoing`
        // says.
        l->inlink = dst->inlink;
        dst->inlink = l;
    }
    // Each point gets its back-reference to this edge before it goes into the graph's
    // position-sorted list.
    for (g_rspt* r = l->rest_points; r; r = r->next_inlink) {
        r->link = l;
        insert_rspt(graph, r);
    }
    if (l->label) {
        l->label->link = l;
        insert_label(graph, l->label);
    }
    insert_link(graph, l);
}

void detach_link(GRAPH* graph, g_link* l)
{
    if (g_node* src = l->src_port.node) unchain(src->outlink, l, &g_link::outlink);
    if (g_node* dst = l->dst_port.node) unchain(dst->inlink, l, &g_link::inlink);
    // The next_inlink chain is not cut, so attach_link or free_link can still walk it afterwards.
    for (g_rspt* r = l->rest_points; r; r = r->next_inlink) delete_rspt(graph, r);
    if (l->label) delete_label(graph, l->label);
    delete_link(graph, l);
}

void free_link(g_link* l)
{
    if (!l) return;
    // The next point is read before the current one is freed.
    for (g_rspt* r = l->rest_points; r;) {
        g_rspt* next = r->next_inlink;
        std::free(r);
        r = next;
    }
    free_label(l->label);
    std::free(l);
}

void append_rspt(GRAPH* graph, g_link* l, g_rspt* r)
{
    r->link = l;
    // Clearing next_inlink keeps a point from dragging an older tail along into this chain.
    r->next_inlink = nullptr;
    g_rspt** at = &l->rest_points;
    while (*at) at = &(*at)->next_inlink;
    *at = r;
    if (graph) insert_rspt(graph, r);
}

g_rspt* append_new_rspt(GRAPH* graph, g_link* l, int x, int y)
{
    g_rspt* r = new_rspt();
    r->no = static_cast<short>(++graph->rspt_no);
    r->x = x;
    r->y = y;
    // The null graph only chains the point onto the edge, yet it still takes a number from graph's
    // counter.
    append_rspt(nullptr, l, r);
    return r;
}

void remove_rspt(GRAPH* graph, g_rspt* r)
{
    if (!r) return;
    if (g_link* l = r->link) {
        for (g_rspt** at = &l->rest_points; *at; at = &(*at)->next_inlink) {
            if (*at == r) {
                *at = r->next_inlink;
                break;
            }
        }
    }
    // next_inlink is cleared even when r was not found on the chain.
    r->next_inlink = nullptr;
    if (graph) delete_rspt(graph, r);
}

void move_rspt(GRAPH* graph, g_rspt* r, int x, int y)
{
    // The point is taken out and put back because the list is sorted by x then y, and a change in
    // place would break that order.
    delete_rspt(graph, r);
    r->x = x;
    r->y = y;
    insert_rspt(graph, r);
}

void move_node(GRAPH* graph, g_node* n, int x, int y)
{
    delete_node(graph, n);
    n->x = x;
    n->y = y;
    insert_node(graph, n);
}

void add_graph(GRAPH* into, GRAPH* from, int dx, int dy)
{
    if (!into->first_node || !into->initial_node) into->initial_node = from->initial_node;
    // insertion rebuilds the lists of into, so walk the lists of from first
    std::vector<g_node*> nodes;
    std::vector<g_link*> links;
    std::vector<g_rspt*> rspts;
    std::vector<g_label*> labels;
    for (g_node* e = from->first_node; e; e = e->next) nodes.push_back(e);
    for (g_link* e = from->first_link; e; e = e->next) links.push_back(e);
    for (g_rspt* e = from->first_rspt; e; e = e->next) rspts.push_back(e);
    for (g_label* e = from->first_label; e; e = e->next) labels.push_back(e);
    // Numbers continue from into's counters. For example, with into's node_no at 7, from's three
    // nodes become 8, 9 and 10. The pointers between the objects are untouched, so references stay
    // valid.
    for (g_node* e : nodes) {
        e->no = static_cast<short>(++into->node_no);
        e->x += dx;
        e->y += dy;
        insert_node(into, e);
    }
    for (g_link* e : links) {
        e->no = static_cast<short>(++into->link_no);
        e->src_port.x += dx;
        e->src_port.y += dy;
        e->dst_port.x += dx;
        e->dst_port.y += dy;
        insert_link(into, e);
    }
    for (g_rspt* e : rspts) {
        e->no = static_cast<short>(++into->rspt_no);
        e->x += dx;
        e->y += dy;
        insert_rspt(into, e);
    }
    for (g_label* e : labels) {
        e->no = static_cast<short>(++into->label_no);
        e->x += dx;
        e->y += dy;
        insert_label(into, e);
    }
    // The name is copied out and back, so from keeps its name whatever init_g does to the record.
    char name[graph_name_size];
    std::memcpy(name, from->name, sizeof name);
    init_g(from);
    std::memcpy(from->name, name, sizeof name);
}

}  // namespace prospex
