// The sub-graph operations. Invariant: after each of them check_graph() holds for the graph and
// a machine graph with nodes has an initial node when it had one before; a selection refers only
// to objects of the graph until the graph changes. Called by the area readers and the tests.
#include "editor/subgraph_ops.h"

#include <algorithm>

#include "editor/graph_ops.h"
#include "model/graph_edit.h"

namespace prospex {

namespace {

template <typename T>
bool listed(const std::vector<T*>& list, const T* object)
{
    return object && std::find(list.begin(), list.end(), object) != list.end();
}

void add_once(std::vector<g_link*>& links, g_link* l)
{
    if (l && !listed(links, static_cast<const g_link*>(l))) links.push_back(l);
}

}  // namespace

bool subgraph_selection::holds(const g_node* n) const { return listed(nodes, n); }
bool subgraph_selection::holds(const g_link* l) const { return listed(links, l); }

bool subgraph_selection::has_selected_end(const g_link* l) const
{
    return l && (holds(l->src_port.node) || holds(l->dst_port.node));
}

std::vector<g_node*> nodes_inside(const GRAPH* graph, graph_rect r)
{
    std::vector<g_node*> inside;
    if (!graph) return inside;
    for (g_node* n = graph->first_node; n; n = n->next)
        if (r.contains(n->x, n->y)) inside.push_back(n);
    return inside;
}

subgraph_selection select_for_move(const GRAPH* graph, graph_rect r)
{
    subgraph_selection s;
    if (!graph) return s;
    s.nodes = nodes_inside(graph, r);
    for (g_node* n : s.nodes) {
        for (g_link* l = n->inlink; l; l = l->inlink) add_once(s.links, l);
        for (g_link* l = n->outlink; l; l = l->outlink) add_once(s.links, l);
    }
    for (g_rspt* p = graph->first_rspt; p; p = p->next) {
        if (!r.contains(p->x, p->y)) continue;
        s.rspts.push_back(p);
        add_once(s.links, p->link);
    }
    for (g_label* b = graph->first_label; b; b = b->next) {
        if (!r.contains(b->x, b->y)) continue;
        s.labels.push_back(b);
        add_once(s.links, b->link);
    }
    return s;
}

void move_sub_topology(GRAPH* graph, const subgraph_selection& s, int dx, int dy)
{
    if (s.nodes.empty()) return;  // without a selected node nothing moves
    for (g_node* n : s.nodes) move_node(graph, n, n->x + dx, n->y + dy);
    for (g_rspt* p : s.rspts)
        if (s.has_selected_end(p->link)) move_rspt(graph, p, p->x + dx, p->y + dy);
    // each moved label is taken out of the label list and inserted again at its head, last
    // found first, so that the moved labels lead the list in their old order
    for (auto b = s.labels.rbegin(); b != s.labels.rend(); ++b) {
        if (!(*b)->link || !s.has_selected_end((*b)->link)) continue;
        delete_label(graph, *b);
        (*b)->x += dx;
        (*b)->y += dy;
        insert_label(graph, *b);
    }
    for (g_link* l : s.links)
        if (s.has_selected_end(l)) reaim_link_ends(graph, l, s.holds(l->src_port.node), s.holds(l->dst_port.node));
}

int remove_sub_topology(GRAPH* graph, graph_rect r)
{
    std::vector<g_node*> inside = nodes_inside(graph, r);
    for (g_node* n : inside) rm_node(graph, n);
    return static_cast<int>(inside.size());
}

}  // namespace prospex
