// List maintenance of the graph model: sorted insertion, window searches, unlinking and release.
// Every operation but search_node and init_g acts on the current graph `g`; the graph lists own
// the objects, the node and edge chains only refer to them.
#include "model/graph.h"

#include <cstdlib>
#include <cstring>

#include "model/geometry.h"

namespace prospex {

GRAPH* g = nullptr;
GRAPH* g1 = nullptr;
int DX = 0, DY = 0;
int zoom = 1;
char graph_name[2] = "M";
g_node* node = nullptr;
g_link* link = nullptr;
g_link* cur_link = nullptr;
g_label* label = nullptr;
g_rspt* rspt = nullptr;

namespace {

template <typename T>
T* zeroed()
{
    T* object = static_cast<T*>(std::calloc(1, sizeof(T)));
    if (!object) std::abort();
    return object;
}

// the position order of the node and rest-point lists: x ascending, then y ascending
template <typename T>
bool goes_before(const T* element, int x, int y)
{
    return element->x > x || (element->x == x && element->y >= y);
}

template <typename T>
void insert_sorted(T*& head, T* object)
{
    T** at = &head;
    while (*at && !goes_before(*at, object->x, object->y)) at = &(*at)->next;
    object->next = *at;
    *at = object;
}

// unlinks object from the list; true when it was found
template <typename T>
bool unlink(T*& head, T* object)
{
    if (!object) return false;
    for (T** at = &head; *at; at = &(*at)->next) {
        if (*at == object) {
            *at = object->next;
            return true;
        }
    }
    return false;
}

template <typename T>
T* window_search(T* head, int x, int y, int res)
{
    for (T* e = head; e; e = e->next) {
        if (e->x < x - res) continue;
        if (e->x > x + res) return nullptr;
        if (e->y >= y - res && e->y <= y + res) return e;
    }
    return nullptr;
}

}  // namespace

GRAPH* new_graph(int type, int no)
{
    GRAPH* graph = zeroed<GRAPH>();
    graph->type = type;
    graph->no = no;
    init_g(graph);
    return graph;
}

g_node* new_node() { return zeroed<g_node>(); }
g_link* new_link() { return zeroed<g_link>(); }
g_rspt* new_rspt() { return zeroed<g_rspt>(); }
g_label* new_label() { return zeroed<g_label>(); }

char* copy_text(const char* text)
{
    if (!text) return nullptr;
    size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(n));
    if (!copy) std::abort();
    std::memcpy(copy, text, n);
    return copy;
}

void free_text(char* text) { std::free(text); }

void init_g(GRAPH* graph)
{
    if (!graph) return;
    std::memset(graph->name, 0, sizeof graph->name);
    std::memcpy(graph->name, graph_name, sizeof graph_name);
    graph->node_no = graph->link_no = graph->rspt_no = graph->label_no = 0;
    graph->first_node = nullptr;
    graph->initial_node = nullptr;
    graph->first_link = graph->last_link = nullptr;
    graph->first_rspt = nullptr;
    graph->first_label = nullptr;
    graph->status = 0;
}

void modified()
{
    if (g) g->status = 1;
}

void insert_node(g_node* n)
{
    modified();
    insert_sorted(g->first_node, n);
}

void delete_node(g_node* n)
{
    if (g && unlink(g->first_node, n)) modified();
}

void free_node(g_node* n)
{
    if (!n) return;
    std::free(n->label);
    std::free(n);
}

g_node* node_search(int x, int y, int res)
{
    if (!g) return nullptr;
    return window_search(g->first_node, x, y, res);
}

void insert_link(g_link* l)
{
    l->next = nullptr;
    if (g->last_link)
        g->last_link->next = l;
    else
        g->first_link = l;
    g->last_link = l;
    modified();
}

void delete_link(g_link* l)
{
    if (!g || !l) return;
    g_link* before = nullptr;
    for (g_link* e = g->first_link; e; before = e, e = e->next) {
        if (e != l) continue;
        if (before)
            before->next = l->next;
        else
            g->first_link = l->next;
        if (g->last_link == l) g->last_link = before;
        break;
    }
    modified();
}

g_link* link_search(int x, int y)
{
    if (!g) return nullptr;
    for (g_link* e = g->first_link; e; e = e->next)
        if (pick_link(e, x, y, 7)) return e;
    return nullptr;
}

void insert_rspt(g_rspt* r) { insert_sorted(g->first_rspt, r); }

void delete_rspt(g_rspt* r)
{
    if (g) unlink(g->first_rspt, r);
}

g_rspt* rspt_search(int x, int y, int res)
{
    if (!g) return nullptr;
    return window_search(g->first_rspt, x, y, res);
}

void insert_label(g_label* l)
{
    l->next = g->first_label;
    g->first_label = l;
    modified();
}

void delete_label(g_label* l)
{
    if (g && unlink(g->first_label, l)) modified();
}

void free_label(g_label* l)
{
    if (!l) return;
    std::free(l->name);
    std::free(l);
}

g_label* label_search(int x, int y)
{
    if (!g) return nullptr;
    for (g_label* l = g->first_label; l; l = l->next)
        if (l->x - 7 <= x && x <= l->x + l->w + 6 && l->y - 7 <= y && y <= l->y + l->h + 6) return l;
    return nullptr;
}

g_node* search_node(GRAPH* graph, int number)
{
    if (!graph) return nullptr;
    for (g_node* n = graph->first_node; n; n = n->next)
        if (n->no == number) return n;
    return nullptr;
}

void release_objects()
{
    if (!g) return;
    for (g_node* n = g->first_node; n;) {
        g_node* next = n->next;
        free_node(n);
        n = next;
    }
    for (g_link* l = g->first_link; l;) {
        g_link* next = l->next;
        std::free(l);
        l = next;
    }
    for (g_rspt* r = g->first_rspt; r;) {
        g_rspt* next = r->next;
        std::free(r);
        r = next;
    }
    for (g_label* l = g->first_label; l;) {
        g_label* next = l->next;
        free_label(l);
        l = next;
    }
    init_g(g);
}

void release_graph()
{
    if (!g) return;
    release_objects();
    std::free(g->node_array);
    std::free(g->link_array);
    std::free(g->rspt_array);
    std::free(g->label_array);
    std::free(g);
    g = nullptr;
}

void release_objects_of(GRAPH* graph)
{
    if (!graph) return;
    GRAPH* current = g;
    g = graph;
    release_objects();
    g = current;
}

void free_graph(GRAPH* graph)
{
    if (!graph) return;
    GRAPH* current = g == graph ? nullptr : g;
    g = graph;
    release_graph();
    g = current;
}

namespace {

template <typename T>
bool in_list(T* head, const T* object)
{
    for (T* e = head; e; e = e->next)
        if (e == object) return true;
    return false;
}

template <typename T>
bool sorted(const T* head)
{
    for (const T* e = head; e && e->next; e = e->next)
        if (e->x > e->next->x || (e->x == e->next->x && e->y > e->next->y)) return false;
    return true;
}

}  // namespace

const char* check_graph(const GRAPH* graph)
{
    if (!graph) return nullptr;
    if (!sorted(graph->first_node)) return "node list not sorted by position";
    if (!sorted(graph->first_rspt)) return "rest-point list not sorted by position";
    if (graph->initial_node && !in_list(graph->first_node, graph->initial_node)) return "initial node not in the node list";
    const g_link* tail = nullptr;
    for (const g_link* l = graph->first_link; l; l = l->next) {
        tail = l;
        if (l->no > graph->link_no) return "edge number above the edge counter";
        g_node* src = l->src_port.node;
        if (src) {
            if (!in_list(graph->first_node, src)) return "edge source not in the node list";
            bool chained = false;
            for (g_link* c = src->outlink; c; c = c->outlink) chained = chained || c == l;
            if (!chained) return "edge missing from its source's outgoing chain";
        }
        g_node* dst = l->dst_port.node;
        if (dst && l->dst_port.x != -1) {
            if (!in_list(graph->first_node, dst)) return "edge destination not in the node list";
            bool chained = false;
            for (g_link* c = dst->inlink; c; c = c->inlink) chained = chained || c == l;
            if (!chained) return "edge missing from its destination's incoming chain";
        }
        for (g_rspt* r = l->rest_points; r; r = r->next_inlink) {
            if (r->link != l) return "rest point does not point back to its edge";
            if (!in_list(graph->first_rspt, r)) return "rest point not in the rest-point list";
        }
        if (l->label && l->label->link != l) return "edge label does not point back to its edge";
        if (l->label && !in_list(graph->first_label, l->label)) return "edge label not in the label list";
    }
    if (tail != graph->last_link) return "last_link is not the tail of the edge list";
    for (const g_node* n = graph->first_node; n; n = n->next)
        if (n->no > graph->node_no) return "node number above the node counter";
    for (const g_rspt* r = graph->first_rspt; r; r = r->next)
        if (r->no > graph->rspt_no) return "rest-point number above the rest-point counter";
    for (const g_label* l = graph->first_label; l; l = l->next)
        if (l->no > graph->label_no) return "label number above the label counter";
    return nullptr;
}

}  // namespace prospex
