// Writer of sub-graph files: the piece inside a rectangle is copied into a staging graph whose
// lists are in selection order (below) and whose chains hold only the piece's edges, which the
// machine file writer then writes like any machine, numbering each kind in list order. The
// source graph is never changed.
// Called by the editor's "save   subgraph".
#include "files/sub_topology_file.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "files/machine_file.h"

namespace prospex {

namespace {

// appends object at a list's tail, kept in `tail`
template <typename T>
void append(T*& head, T*& tail, T* object)
{
    object->next = nullptr;
    (tail ? tail->next : head) = object;
    tail = object;
}

// the copies of the edges of a chain (linked through `next`) that belong to the piece, in order
g_link* copied_chain(const g_link* head, g_link* g_link::*next, const std::unordered_map<const g_link*, g_link*>& links)
{
    g_link* first = nullptr;
    g_link* last = nullptr;
    for (const g_link* l = head; l; l = l->*next) {
        auto copy = links.find(l);
        if (copy == links.end()) continue;
        copy->second->*next = nullptr;
        (last ? last->*next : first) = copy->second;
        last = copy->second;
    }
    return first;
}

}  // namespace

GRAPH* copy_sub_topology(const GRAPH* graph, graph_rect r)
{
    GRAPH* piece = new_graph(1, 0);
    if (!graph) return piece;
    piece->node_no = graph->node_no;
    piece->link_no = graph->link_no;
    piece->rspt_no = graph->rspt_no;
    piece->label_no = graph->label_no;

    // the selection lists: each object found goes to the front of its list
    std::vector<const g_node*> node_list;
    for (const g_node* n = graph->first_node; n; n = n->next)
        if (r.contains(n->x, n->y)) node_list.insert(node_list.begin(), n);
    std::unordered_map<const g_node*, g_node*> nodes;
    for (const g_node* n : node_list) nodes[n] = nullptr;
    std::vector<const g_link*> link_list;
    for (const g_node* n : node_list)
        for (const g_link* l = n->inlink; l; l = l->inlink)
            if (nodes.count(l->src_port.node) && nodes.count(l->dst_port.node) &&
                std::find(link_list.begin(), link_list.end(), l) == link_list.end())
                link_list.insert(link_list.begin(), l);
    std::vector<const g_rspt*> rspt_list;
    std::vector<const g_label*> label_list;
    for (const g_link* l : link_list) {
        for (const g_rspt* p = l->rest_points; p; p = p->next_inlink) rspt_list.insert(rspt_list.begin(), p);
        if (l->label) label_list.insert(label_list.begin(), l->label);
    }

    // the copies, listed in selection order
    g_node* node_tail = nullptr;
    for (const g_node* n : node_list) {
        g_node* c = new_node();
        c->no = n->no;
        c->x = n->x;
        c->y = n->y;
        c->label = copy_text(n->label);
        append(piece->first_node, node_tail, c);
        nodes[n] = c;
    }
    if (auto initial = nodes.find(graph->initial_node); initial != nodes.end()) piece->initial_node = initial->second;

    std::unordered_map<const g_link*, g_link*> links;
    std::unordered_map<const g_rspt*, g_rspt*> rspts;
    std::unordered_map<const g_label*, g_label*> labels;
    for (const g_link* l : link_list) {
        g_link* c = new_link();
        c->no = l->no;
        c->type = l->type;
        c->channel_type = l->channel_type;
        c->src_port = {l->src_port.x, l->src_port.y, nodes[l->src_port.node]};
        c->dst_port = {l->dst_port.x, l->dst_port.y, nodes[l->dst_port.node]};
        g_rspt** at = &c->rest_points;
        for (const g_rspt* p = l->rest_points; p; p = p->next_inlink) {
            g_rspt* cp = new_rspt();
            cp->no = p->no;
            cp->x = p->x;
            cp->y = p->y;
            cp->link = c;
            *at = cp;
            at = &cp->next_inlink;
            rspts[p] = cp;
        }
        if (const g_label* b = l->label) {
            g_label* cb = new_label();
            cb->no = b->no;
            cb->x = b->x;
            cb->y = b->y;
            cb->w = b->w;
            cb->h = b->h;
            cb->name = copy_text(b->name);
            cb->abn = b->abn;
            cb->link = c;
            c->label = cb;
            labels[b] = cb;
        }
        append(piece->first_link, piece->last_link, c);
        links[l] = c;
    }
    g_rspt* rspt_tail = nullptr;
    for (const g_rspt* p : rspt_list) append(piece->first_rspt, rspt_tail, rspts[p]);
    g_label* label_tail = nullptr;
    for (const g_label* b : label_list) append(piece->first_label, label_tail, labels[b]);

    // each node's chains keep the graph's order, without the edges left out
    for (auto& [n, c] : nodes) {
        c->inlink = copied_chain(n->inlink, &g_link::inlink, links);
        c->outlink = copied_chain(n->outlink, &g_link::outlink, links);
    }
    return piece;
}

int store_sub_topology(const GRAPH* graph, graph_rect r, const char* path)
{
    GRAPH* piece = copy_sub_topology(graph, r);
    int failed = store_graph_file(piece, path);
    free_graph(piece);
    return failed;
}

}  // namespace prospex
