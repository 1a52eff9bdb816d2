// List maintenance of the graph model: sorted insertion, window searches, unlinking and release.
// Every operation but search_node and init_g acts on the current graph `g`; the graph lists own
// the objects, the node and edge chains only refer to them.
#include "model/graph.h"

#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "model/geometry.h"
#include "model/graph_history.h"

namespace prospex {

// g is the current graph. Each one-argument overload below, and each routine that reads g, acts on
// it.
GRAPH* g = nullptr;
GRAPH* g1 = nullptr;
int DX = 0, DY = 0;
int zoom = 1;
// init_g copies these two bytes, including the terminator, into each graph's name.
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
    // calloc zeroes every field, so pointers start null and counters start at 0. Allocation
    // failure aborts instead of returning null.
    T* object = static_cast<T*>(std::calloc(1, sizeof(T)));
    if (!object) std::abort();
    return object;
}

// the position order of the node and rest-point lists: x ascending, then y ascending
template <typename T>
bool goes_before(const T* element, int x, int y)
{
    // This is true when the element sorts at or after (x, y). An object equal in position to
    // existing ones is therefore inserted before them. For example, inserting (2, 5) into (1, 1),
    // (2, 5) passes (1, 1) and stops in front of the old (2, 5).
    return element->x > x || (element->x == x && element->y >= y);
}

template <typename T>
void insert_sorted(T*& head, T* object)
{
    // Walking a pointer to the link lets the head be replaced with no special case.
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
    // This only unlinks: the object is not freed, and its own next pointer keeps its old value.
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
    // The search relies on the list being sorted by x, so it only suits the node and rest-point
    // lists. With x 100 and res 5, elements with x below 95 are skipped, and the first with x
    // above 105 ends the search. The first element in order whose y lies within [y - 5, y + 5] is
    // returned.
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
    // init_g also forgets any history kept for this pointer.
    init_g(graph);
    return graph;
}

g_node* new_node() { return zeroed<g_node>(); }
g_link* new_link() { return zeroed<g_link>(); }
g_rspt* new_rspt() { return zeroed<g_rspt>(); }
g_label* new_label() { return zeroed<g_label>(); }

char* copy_text(const char* text)
{
    // A null text gives null. The copy includes the terminator, and allocation failure aborts.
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
    // Only heads, counters and status are reset; nothing is freed. release_objects therefore frees
    // the objects before calling this.
    graph->node_no = graph->link_no = graph->rspt_no = graph->label_no = 0;
    graph->first_node = nullptr;
    graph->initial_node = nullptr;
    graph->first_link = graph->last_link = nullptr;
    graph->first_rspt = nullptr;
    graph->first_label = nullptr;
    graph->status = 0;
    forget_graph_history(graph);  // its objects are gone: a new history starts with the next step
}

void modified(GRAPH* graph)
{
    if (graph) graph->status = 1;
}

void modified() { modified(g); }

void insert_node(GRAPH* graph, g_node* n)
{
    // Unlike deletion, insertion marks the graph modified unconditionally.
    modified(graph);
    insert_sorted(graph->first_node, n);
}

void delete_node(GRAPH* graph, g_node* n)
{
    if (graph && unlink(graph->first_node, n)) modified(graph);
}

void free_node(g_node* n)
{
    if (!n) return;
    std::free(n->label);
    std::free(n);
}

g_node* node_search(const GRAPH* graph, int x, int y, int res)
{
    return graph ? window_search(graph->first_node, x, y, res) : nullptr;
}

void insert_link(GRAPH* graph, g_link* l)
{
    // The edge is appended at the tail through last_link. Neither the node chains nor link_no are
    // touched here.
    l->next = nullptr;
    if (graph->last_link)
        graph->last_link->next = l;
    else
        graph->first_link = l;
    graph->last_link = l;
    modified(graph);
}

void delete_link(GRAPH* graph, g_link* l)
{
    if (!graph || !l) return;
    g_link* before = nullptr;
    for (g_link* e = graph->first_link; e; before = e, e = e->next) {
        if (e != l) continue;
        if (before)
            before->next = l->next;
        else
            graph->first_link = l->next;
        // Removing the tail moves last_link back to its predecessor, or to null when the list
        // empties. The graph is marked modified even when l was not listed.
        if (graph->last_link == l) graph->last_link = before;
        break;
    }
    modified(graph);
}

g_link* link_search(const GRAPH* graph, int x, int y)
{
    if (!graph) return nullptr;
    // A point within 7 units of an edge's polyline hits it, and the earliest edge in list order
    // wins.
    for (g_link* e = graph->first_link; e; e = e->next)
        if (pick_link(e, x, y, 7)) return e;
    return nullptr;
}

// Unlike nodes, edges and labels, adding or removing a rest point leaves status unchanged.
void insert_rspt(GRAPH* graph, g_rspt* r) { insert_sorted(graph->first_rspt, r); }

void delete_rspt(GRAPH* graph, g_rspt* r)
{
    if (graph) unlink(graph->first_rspt, r);
}

g_rspt* rspt_search(const GRAPH* graph, int x, int y, int res)
{
    return graph ? window_search(graph->first_rspt, x, y, res) : nullptr;
}

void insert_label(GRAPH* graph, g_label* l)
{
    // Labels are pushed at the front and are not sorted, so label_search scans the whole list.
    l->next = graph->first_label;
    graph->first_label = l;
    modified(graph);
}

void delete_label(GRAPH* graph, g_label* l)
{
    if (graph && unlink(graph->first_label, l)) modified(graph);
}

void free_label(g_label* l)
{
    if (!l) return;
    std::free(l->name);
    std::free(l);
}

g_label* label_search(const GRAPH* graph, int x, int y)
{
    if (!graph) return nullptr;
    // The hit box grows by 7 before and 6 after the label. For example, x 10 and w 20 accept x
    // from 3 to 36.
    for (g_label* l = graph->first_label; l; l = l->next)
        if (l->x - 7 <= x && x <= l->x + l->w + 6 && l->y - 7 <= y && y <= l->y + l->h + 6) return l;
    return nullptr;
}

void insert_node(g_node* n) { insert_node(g, n); }
void delete_node(g_node* n) { delete_node(g, n); }
g_node* node_search(int x, int y, int res) { return node_search(g, x, y, res); }
void insert_link(g_link* l) { insert_link(g, l); }
void delete_link(g_link* l) { delete_link(g, l); }
g_link* link_search(int x, int y) { return link_search(g, x, y); }
void insert_rspt(g_rspt* r) { insert_rspt(g, r); }
void delete_rspt(g_rspt* r) { delete_rspt(g, r); }
g_rspt* rspt_search(int x, int y, int res) { return rspt_search(g, x, y, res); }
void insert_label(g_label* l) { insert_label(g, l); }
void delete_label(g_label* l) { delete_label(g, l); }
g_label* label_search(int x, int y) { return label_search(g, x, y); }

g_node* search_node(GRAPH* graph, int number)
{
    if (!graph) return nullptr;
    for (g_node* n = graph->first_node; n; n = n->next)
        if (n->no == number) return n;
    return nullptr;
}

void release_objects(GRAPH* graph)
{
    if (!graph) return;
    for (g_node* n = graph->first_node; n;) {
        // next is read before the object is freed.
        g_node* next = n->next;
        free_node(n);
        n = next;
    }
    for (g_link* l = graph->first_link; l;) {
        g_link* next = l->next;
        // An edge's label and rest points are not freed through the edge; the label and rest-point
        // lists free them.
        std::free(l);
        l = next;
    }
    for (g_rspt* r = graph->first_rspt; r;) {
        g_rspt* next = r->next;
        std::free(r);
        r = next;
    }
    for (g_label* l = graph->first_label; l;) {
        g_label* next = l->next;
        free_label(l);
        l = next;
    }
    init_g(graph);
}

void release_objects() { release_objects(g); }
void release_objects_of(GRAPH* graph) { release_objects(graph); }

void free_graph(GRAPH* graph)
{
    if (!graph) return;
    release_objects(graph);
    // The index arrays are freed only here, not by release_objects. Clearing g afterwards keeps
    // the current-graph global from keeping the released pointer.
    std::free(graph->node_array);
    std::free(graph->link_array);
    std::free(graph->rspt_array);
    std::free(graph->label_array);
    std::free(graph);
    if (g == graph) g = nullptr;
}

void release_graph() { free_graph(g); }

// The constructor saves the current graph and installs graph. The destructor restores the saved
// graph. With view_follows_graph, it also copies the restored graph's offsets into DX and DY, or 0
// when there is none.
current_graph_scope::current_graph_scope(GRAPH* graph, view_rule view) : saved(g), rule(view) { g = graph; }

current_graph_scope::~current_graph_scope()
{
    g = saved;
    if (rule == view_follows_graph) {
        DX = g ? g->DX : 0;
        DY = g ? g->DY : 0;
    }
}

namespace {

template <typename T>
bool sorted(const T* head)
{
    for (const T* e = head; e && e->next; e = e->next)
        if (e->x > e->next->x || (e->x == e->next->x && e->y > e->next->y)) return false;
    return true;
}

// the members of a graph list, or an error when it loops or numbers an object twice or above
// the kind's counter
template <typename T>
const char* collect(const T* head, int counter, std::unordered_set<const T*>& members, const char* kind_error)
{
    // Index 0 stays unused, so numbers must lie in 1..counter and be distinct. A negative counter
    // becomes 0, so any object fails. Revisiting a pointer, which is how a loop shows, fails the
    // set insertion.
    std::vector<bool> used(static_cast<size_t>(counter > 0 ? counter : 0) + 1, false);
    for (const T* e = head; e; e = e->next) {
        if (!members.insert(e).second) return kind_error;
        if (e->no < 1 || e->no > counter || used[static_cast<size_t>(e->no)]) return kind_error;
        used[static_cast<size_t>(e->no)] = true;
    }
    return nullptr;
}

// walks a node chain (through next_of) checking each edge is listed and ends at the node;
// false on a loop or a stranger
template <typename Next, typename End>
bool chain_sound(const g_link* head, const std::unordered_set<const g_link*>& links, Next next_of, End end_of,
                 const g_node* n)
{
    // A chain longer than the number of listed edges must loop, which bounds the walk.
    size_t steps = 0;
    for (const g_link* c = head; c; c = next_of(c)) {
        if (++steps > links.size() || !links.count(c) || end_of(c) != n) return false;
    }
    return true;
}

bool in_chain(const g_link* head, const g_link* l, g_link* g_link::*next)
{
    // next is a pointer to member, so one walk serves both the outlink and the inlink chains.
    for (const g_link* c = head; c; c = c->*next)
        if (c == l) return true;
    return false;
}

}  // namespace

const char* check_graph(const GRAPH* graph)
{
    // Checks run in this order: the lists first, so the sets used by later lookups are complete,
    // then ordering, then cross-references. The first failure's message is returned; null means no
    // fault was found.
    if (!graph) return nullptr;
    std::unordered_set<const g_node*> nodes;
    std::unordered_set<const g_link*> links;
    std::unordered_set<const g_rspt*> rspts;
    std::unordered_set<const g_label*> labels;
    if (const char* e = collect<g_node>(graph->first_node, graph->node_no, nodes,
                                        "node list loops or repeats a number, or a number is above the node counter"))
        return e;
    if (const char* e = collect<g_link>(graph->first_link, graph->link_no, links,
                                        "edge list loops or repeats a number, or a number is above the edge counter"))
        return e;
    if (const char* e = collect<g_rspt>(graph->first_rspt, graph->rspt_no, rspts,
                                        "rest-point list loops or repeats a number, or a number is above the counter"))
        return e;
    if (const char* e = collect<g_label>(graph->first_label, graph->label_no, labels,
                                         "label list loops or repeats a number, or a number is above the counter"))
        return e;
    if (!sorted(graph->first_node)) return "node list not sorted by position";
    if (!sorted(graph->first_rspt)) return "rest-point list not sorted by position";
    if (graph->initial_node && !nodes.count(graph->initial_node)) return "initial node not in the node list";

    const g_link* tail = nullptr;
    size_t chained_rspts = 0;
    for (const g_link* l = graph->first_link; l; l = l->next) {
        tail = l;
        g_node* src = l->src_port.node;
        if (src) {
            if (!nodes.count(src)) return "edge source not in the node list";
            if (!in_chain(src->outlink, l, &g_link::outlink)) return "edge missing from its source's outgoing chain";
        }
        g_node* dst = l->dst_port.node;
        if (dst) {
            if (!nodes.count(dst)) return "edge destination not in the node list";
            if (!in_chain(dst->inlink, l, &g_link::inlink)) return "edge missing from its destination's incoming chain";
        }
        size_t steps = 0;
        for (g_rspt* r = l->rest_points; r; r = r->next_inlink) {
            // The number of listed rest points bounds each chain and catches a looping chain.
            if (++steps > rspts.size()) return "rest-point chain of an edge loops or holds unlisted points";
            if (r->link != l) return "rest point does not point back to its edge";
            if (!rspts.count(r)) return "rest point not in the rest-point list";
        }
        chained_rspts += steps;
        if (l->label && l->label->link != l) return "edge label does not point back to its edge";
        if (l->label && !labels.count(l->label)) return "edge label not in the label list";
    }
    if (tail != graph->last_link) return "last_link is not the tail of the edge list";
    // Each chained point points back to a single edge, and a chain cannot repeat a point without
    // exceeding the bound. Equal totals therefore mean every listed rest point lies on exactly one
    // edge's chain.
    if (chained_rspts != rspts.size()) return "rest point in the list but on no edge's chain";

    for (const g_node* n = graph->first_node; n; n = n->next) {
        if (!chain_sound(n->outlink, links, [](const g_link* c) { return c->outlink; },
                         [](const g_link* c) { return c->src_port.node; }, n))
            return "outgoing chain holds an edge that is not listed or does not start at its node";
        if (!chain_sound(n->inlink, links, [](const g_link* c) { return c->inlink; },
                         [](const g_link* c) { return c->dst_port.node; }, n))
            return "incoming chain holds an edge that is not listed or does not end at its node";
    }
    // A label naming an edge must be that edge's own label and point to a listed edge.
    for (const g_label* l = graph->first_label; l; l = l->next)
        if (l->link && (!links.count(l->link) || l->link->label != l)) return "label names an edge that does not carry it";
    return nullptr;
}

}  // namespace prospex
