// The graph model shared by machines, reachability-graph drawings and path drawings.
// A GRAPH owns four singly linked object lists; every list operation works on the current graph `g`.
// Invariants: the node and rest-point lists are sorted by x then y, the edge list is in creation
// order with `last_link` at its tail, the label list is newest first; counters are never lowered.
#pragma once

namespace prospex {

struct g_node;
struct g_link;
struct g_rspt;
struct g_label;

// longest machine or process name a graph can carry, plus the terminating NUL
constexpr int graph_name_size = 40;

// the longest node label (two drawn halves of 19 characters) and edge label (what a label line of
// the editor and the file hold) the editor and the text readers take
constexpr int longest_node_label = 38;
constexpr int longest_edge_label = 98;

struct twod_coord {
    int x, y;
};

struct cd {
    int x, y;
};

struct GRAPH {
    int type;  // 0 reachability-graph drawing, 1 machine graph, 3 path drawing
    int no;
    int DX, DY;
    char name[graph_name_size];
    int status;  // 1 once anything was inserted or deleted
    int node_no, link_no, rspt_no, label_no;
    g_node** node_array;  // number-indexed tables, valid only while a graph file is read
    g_node* first_node;
    g_node* initial_node;
    g_link** link_array;
    g_link* first_link;
    g_link* last_link;
    g_rspt** rspt_array;
    g_rspt* first_rspt;
    g_label** label_array;
    g_label* first_label;
};

struct g_node {
    short no;
    int ssno;  // state reference in RG and path drawings
    int x, y;
    char* label;  // owned; null in RG and path drawings
    int reachable;
    g_link* inlink;   // first edge ending here, chained through g_link::inlink
    g_link* outlink;  // first edge starting here, chained through g_link::outlink
    g_node* next;
};

struct g_port {
    int x, y;
    g_node* node;
};

struct g_link {
    short no;
    int type;  // 100 straight, 101 B-spline, 102 spline under tension
    int arcno;
    int reachable;
    int channel_type;
    g_port src_port;
    g_port dst_port;  // dst_port.x is -1 while the edge is being placed
    g_label* label;
    g_rspt* rest_points;  // chained through g_rspt::next_inlink
    g_link* inlink;
    g_link* outlink;
    g_link* next;
};

struct g_rspt {
    short no;
    int x, y;
    g_link* link;
    g_rspt* next_inlink;
    g_rspt* next;
};

struct g_label {
    short no;
    int x, y;
    int w, h;
    char* name;  // owned
    char abn;
    g_link* link;  // null for a free comment
    g_label* next;
};

struct NODE_LIST {
    g_node* node;
    NODE_LIST* next;
};
struct LINK_LIST {
    g_link* link;
    LINK_LIST* next;
};
struct RSPT_LIST {
    g_rspt* rspt;
    RSPT_LIST* next;
};
struct LABEL_LIST {
    g_label* label;
    LABEL_LIST* next;
};

// the current graph, the staging graph, the view and the objects under work
extern GRAPH* g;
extern GRAPH* g1;
extern int DX, DY;
extern int zoom;
extern char graph_name[2];
extern g_node* node;
extern g_link* link;
extern g_link* cur_link;
extern g_label* label;
extern g_rspt* rspt;

// allocation of empty objects (zeroed, owned strings null)
GRAPH* new_graph(int type, int no);
g_node* new_node();
g_link* new_link();
g_rspt* new_rspt();
g_label* new_label();
char* copy_text(const char* text);  // heap copy owned by the caller (freed with free_text)
void free_text(char* text);

void init_g(GRAPH* graph);

// The list operations take the graph they work on; the forms without a graph are the design's
// names for the same operations on the current graph `g`.
void modified(GRAPH* graph);
void modified();

void insert_node(GRAPH* graph, g_node* n);
void delete_node(GRAPH* graph, g_node* n);
g_node* node_search(const GRAPH* graph, int x, int y, int res);
void insert_node(g_node* n);
void delete_node(g_node* n);
void free_node(g_node* n);
g_node* node_search(int x, int y, int res);

void insert_link(GRAPH* graph, g_link* l);
void delete_link(GRAPH* graph, g_link* l);
g_link* link_search(const GRAPH* graph, int x, int y);
void insert_link(g_link* l);
void delete_link(g_link* l);
g_link* link_search(int x, int y);

void insert_rspt(GRAPH* graph, g_rspt* r);
void delete_rspt(GRAPH* graph, g_rspt* r);
g_rspt* rspt_search(const GRAPH* graph, int x, int y, int res);
void insert_rspt(g_rspt* r);
void delete_rspt(g_rspt* r);
g_rspt* rspt_search(int x, int y, int res);

void insert_label(GRAPH* graph, g_label* l);
void delete_label(GRAPH* graph, g_label* l);
g_label* label_search(const GRAPH* graph, int x, int y);
void insert_label(g_label* l);
void delete_label(g_label* l);
void free_label(g_label* l);
g_label* label_search(int x, int y);

g_node* search_node(GRAPH* graph, int number);

// The place of a node or an edge in its graph's list, from 1, as the machine files number them;
// 0 when it is not in the list.
template <typename T>
int list_place(const T* first, const T* object)
{
    int place = 0;
    for (const T* e = first; e; e = e->next) {
        ++place;
        if (e == object) return place;
    }
    return 0;
}
// The node or edge at a place of the list (1..count), or null.
template <typename T>
const T* at_list_place(const T* first, int place)
{
    const T* e = place >= 1 ? first : nullptr;
    for (int k = 1; e && k < place; ++k) e = e->next;
    return e;
}

// frees every object of a graph and empties it (init_g); nothing for a null graph
void release_objects(GRAPH* graph);
void release_objects();
void release_graph();

// release_objects for any graph record, current or not (the same as release_objects(graph))
void release_objects_of(GRAPH* graph);
// frees a graph record with its objects; `g` becomes null when it was that record
void free_graph(GRAPH* graph);

// Makes a graph current for the length of a scope and puts the previous current graph back at
// its end. With view_follows_graph the offsets DX, DY are then taken from the graph put back
// (0, 0 when there is none), as after every drawing of another graph; otherwise they are left.
// The one way code switches `g` for a moment.
struct current_graph_scope {
    enum view_rule { keep_view, view_follows_graph };
    explicit current_graph_scope(GRAPH* graph, view_rule rule = keep_view);
    ~current_graph_scope();
    current_graph_scope(const current_graph_scope&) = delete;
    current_graph_scope& operator=(const current_graph_scope&) = delete;
    GRAPH* saved;
    view_rule rule;
};

// Walks every list and chain of a graph and checks the model's invariants.
// Returns nullptr when all hold, else a text naming the first broken one.
const char* check_graph(const GRAPH* graph);

}  // namespace prospex
