// The shared fixture of the view tests.
#include "view_fixture.h"

#include <cstdio>
#include <cstring>

#include "model/graph_edit.h"


namespace prospex::testing {

// Filled by the drawing hooks that SetUp installs; SetUp resets it, so each test sees only what it
// drew itself.
recorder drawn;

namespace {

// Inserts into whatever graph g points at, so g must be set to the target machine before the call.
g_node* machine_node(int no, const char* label, int x, int y)
{
    g_node* n = new_node();
    n->no = static_cast<short>(no);
    n->label = copy_text(label);
    n->x = x;
    n->y = y;
    insert_node(n);
    // Keeps node_no at least the highest number given; placing node 3 into a graph whose node_no
    // is 2 raises it to 3.
    if (g->node_no < no) g->node_no = no;
    return n;
}

g_link* machine_edge(int no, g_node* from, g_node* to, const char* text)
{
    g_link* l = new_link();
    l->no = static_cast<short>(no);
    l->type = 100;
    l->src_port = {from->x, from->y, from};
    l->dst_port = {to->x, to->y, to};
    g_label* lb = new_label();
    // Label numbers are drawn from g->label_no, so each new label takes the next free number of
    // the current graph.
    lb->no = static_cast<short>(++g->label_no);
    lb->name = copy_text(text);
    l->label = lb;
    attach_link(g, l);
    if (g->link_no < no) g->link_no = no;
    return l;
}

}  // namespace

void ViewTest::SetUp()
{
    drawn = recorder{};
    rg_view_hooks = {};
    // The hooks are captureless lambdas, so they can only record into the global recorder.
    rg_view_hooks.draw_node = [](int x, int y) { drawn.nodes.push_back({x, y}); };
    rg_view_hooks.draw_vector = [](int x1, int y1, int x2, int y2) {
        drawn.lines.push_back({x1, y1, x2, y2});
    };
    rg_view_hooks.draw_link = [](g_link* l) { drawn.links.push_back(l); };
    rg_view_hooks.write_edge_label = [](g_label* l) { drawn.labels.push_back(l->name); };
    rg_view_hooks.pwtext = [](int x, int y, const char* t) { drawn.texts.push_back({x, y, t}); };
    rg_view_hooks.highlight_node = [](int x, int y) {
        drawn.calls.push_back("node " + std::to_string(x) + " " + std::to_string(y));
    };
    rg_view_hooks.highlight_state_and_node = [](g_node* n) {
        drawn.calls.push_back("state " + std::to_string(n->ssno));
    };
    rg_view_hooks.highlight_arc_and_link = [](g_link* l) {
        drawn.calls.push_back("arc " + std::to_string(l->arcno));
    };
    rg_view_hooks.dim_highlight_arc_and_link = [](g_link* l) {
        drawn.calls.push_back("dim arc " + std::to_string(l->arcno));
    };

    DX = DY = 0;
    zoom = 1;
    P[1].g = new_graph(1, 1);
    // Each machine is made current before its nodes and edge are built, because machine_node and
    // machine_edge work on g.
    g = P[1].g;
    g_node* s = machine_node(1, "S", 0, 0);
    g_node* s2 = machine_node(2, "S2", 100, 0);
    machine_node(3, "Wait", 200, 0);
    machine_edge(1, s, s2, "-a");
    P[0].g = new_graph(1, 0);
    g = P[0].g;
    g_node* r = machine_node(1, "R", 0, 0);
    g_node* r2 = machine_node(2, "R2", 100, 0);
    machine_edge(1, r, r2, "+a");

    set_table_sizes(gui_max_states, gui_max_arcs);
    reset_channel_pool();
    // Both counters start at -1 because add_state and add_arc pre-increment, so the first state
    // and the first arc get 0.
    cssno = -1;
    arc_no = -1;

    rg_graph = new_graph(0, 0);
    // The empty RG graph is left current for the tests to draw into.
    g = rg_graph;
}

void ViewTest::TearDown()
{
    for (GRAPH* graph : {rg_graph, P[1].g, P[0].g}) {
        // release_graph works on g, so g is pointed at each graph in turn before it is freed.
        g = graph;
        release_graph();
    }
    P[1].g = P[0].g = nullptr;
    g = nullptr;
    rg_view_hooks = {};
    cssno = 0;
    arc_no = -1;
}

int ViewTest::add_state(int pn1, int pn0, const char* c1, const char* c0, char property,
                        int parentarcno)
{
    int k = ++cssno;
    STATE& s = ss[k];
    s = STATE{};
    s.pn[1] = static_cast<short>(pn1);
    s.pn[0] = static_cast<short>(pn0);
    s.c[1] = channel_id(c1, static_cast<int>(std::strlen(c1)));
    s.c[0] = channel_id(c0, static_cast<int>(std::strlen(c0)));
    s.property = property;
    s.parentarcno = parentarcno;
    return k;
}

int ViewTest::add_arc(int src, int dst_ref, const char* label, int edgeno)
{
    int a = ++arc_no;
    ARC& r = arc[a];
    r = ARC{};
    r.srcssno = src;
    r.dstssno = dst_ref;
    r.edgeno = static_cast<uint16_t>(edgeno);
    set_arc_label(r, label);
    // out_first is set only when a source gets its first arc; arcs 0 and 1 from state 0 give
    // out_first 0 and out_count 2.
    if (ss[src].out_count == 0) ss[src].out_first = a;
    ++ss[src].out_count;
    return a;
}

}  // namespace prospex::testing
