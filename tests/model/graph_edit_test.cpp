// Tests of the edge primitives, the whole-graph merge, the current-graph guard and the invariant
// checker that watches them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/graph.h"
#include "model/graph_edit.h"

using namespace prospex;

namespace {

g_node* add_node(GRAPH* graph, int x, int y)
{
    // Numbers come from the graph's counter, and the first node added becomes the initial node.
    g_node* n = new_node();
    n->no = static_cast<short>(++graph->node_no);
    n->x = x;
    n->y = y;
    // The node list is kept sorted: check_graph reports "node list not sorted", and move_node
    // reorders it.
    insert_node(graph, n);
    if (!graph->initial_node) graph->initial_node = n;
    return n;
}

// an edge from one node to another through the points, labelled text (none when null)
g_link* make_link(GRAPH* graph, g_node* from, g_node* to, std::vector<twod_coord> points, const char* text)
{
    // Builds an edge that is not yet in the graph: ports at the node centres, rest points appended
    // in the given order, and a label numbered from the graph's label counter. The caller must
    // attach_link it, and free_link it after detaching.
    g_link* l = new_link();
    l->no = static_cast<short>(++graph->link_no);
    l->type = 100;
    l->src_port = {from->x, from->y, from};
    l->dst_port = {to->x, to->y, to};
    for (twod_coord p : points) append_new_rspt(graph, l, p.x, p.y);
    if (text) {
        l->label = new_label();
        l->label->no = static_cast<short>(++graph->label_no);
        l->label->name = copy_text(text);
    }
    return l;
}

std::vector<int> chain_numbers(const g_link* head, bool outgoing)
{
    std::vector<int> out;
    // Follows outlink for a source's outgoing chain, or inlink for a destination's incoming chain.
    for (const g_link* c = head; c; c = outgoing ? c->outlink : c->inlink) out.push_back(c->no);
    return out;
}

std::vector<twod_coord> rest_chain(const g_link* l)
{
    std::vector<twod_coord> out;
    for (const g_rspt* r = l->rest_points; r; r = r->next_inlink) out.push_back({r->x, r->y});
    return out;
}

int count_rspts(const GRAPH* graph)
{
    int n = 0;
    for (const g_rspt* r = graph->first_rspt; r; r = r->next) ++n;
    return n;
}

int count_labels(const GRAPH* graph)
{
    int n = 0;
    for (const g_label* l = graph->first_label; l; l = l->next) ++n;
    return n;
}

struct edit_fixture : ::testing::Test {
    // Two graphs, so merges can be tested. TearDown checks both graphs after every test before
    // freeing them.
    GRAPH* graph = new_graph(1, 1);
    GRAPH* other = new_graph(1, 2);
    void TearDown() override
    {
        EXPECT_EQ(check_graph(graph), nullptr);
        EXPECT_EQ(check_graph(other), nullptr);
        free_graph(graph);
        free_graph(other);
    }
};

TEST_F(edit_fixture, attach_wires_every_chain_and_detach_undoes_it)
{
    g_node* a = add_node(graph, 0, 0);
    g_node* b = add_node(graph, 200, 0);
    g_node* left = add_node(graph, -1, 300);  // an edge's end at x -1 is no edge being placed
    struct {
        const char* what;
        g_node *from, *to;
        std::vector<twod_coord> points;
        const char* text;
    } cases[] = {
        {"plain edge", a, b, {}, "-m"},
        {"with rest points", a, b, {{50, 80}, {150, 80}}, "+n"},
        {"self-loop", b, b, {{250, 40}}, "x"},
        {"no label", b, a, {{100, -90}}, nullptr},
        {"destination port at x -1", a, left, {}, "-w"},
    };
    std::vector<g_link*> made;
    for (auto& c : cases) {
        g_link* l = make_link(graph, c.from, c.to, c.points, c.text);
        // status is cleared so the test can see attach_link mark the graph as changed, setting it
        // to 1.
        graph->status = 0;
        attach_link(graph, l);
        made.push_back(l);
        ASSERT_EQ(check_graph(graph), nullptr) << c.what;
        EXPECT_EQ(graph->status, 1) << c.what;
        EXPECT_EQ(graph->last_link, l) << c.what;
        EXPECT_EQ(c.from->outlink, l) << c.what;  // a new edge heads both chains
        EXPECT_EQ(c.to->inlink, l) << c.what;
        EXPECT_EQ(rest_chain(l).size(), c.points.size()) << c.what;
    }
    // Rest points 0 + 2 + 1 + 1 + 0 = 4; labels 4, since one edge has none.
    EXPECT_EQ(count_rspts(graph), 4);
    EXPECT_EQ(count_labels(graph), 4);
    // detaching each in turn leaves a sound graph; the edge keeps its parts for freeing
    for (size_t i = 0; i < made.size(); ++i) {
        // The graph's lists lose the edge's rest points and label, but the edge keeps them, so
        // free_link can free them.
        detach_link(graph, made[i]);
        ASSERT_EQ(check_graph(graph), nullptr) << cases[i].what;
        EXPECT_EQ(rest_chain(made[i]).size(), cases[i].points.size()) << cases[i].what;
        EXPECT_EQ(made[i]->label != nullptr, cases[i].text != nullptr) << cases[i].what;
        if (i == 1) {  // put one back whole, then take it away again
            attach_link(graph, made[i]);
            ASSERT_EQ(check_graph(graph), nullptr);
            detach_link(graph, made[i]);
        }
        free_link(made[i]);
    }
    EXPECT_EQ(graph->first_link, nullptr);
    EXPECT_EQ(graph->last_link, nullptr);
    EXPECT_EQ(graph->first_rspt, nullptr);
    EXPECT_EQ(graph->first_label, nullptr);
    EXPECT_EQ(a->outlink, nullptr);
    EXPECT_EQ(b->inlink, nullptr);
}

TEST_F(edit_fixture, outgoing_chain_at_the_back_keeps_definition_order)
{
    g_node* a = add_node(graph, 0, 0);
    g_node* b = add_node(graph, 200, 0);
    // chain_end::back appends to the source's outgoing chain, giving 1, 2, 3, while the
    // destination's incoming chain still gets each new edge at its head.
    for (int i = 0; i < 3; ++i) attach_link(graph, make_link(graph, a, b, {}, "m"), chain_end::back);
    EXPECT_EQ(chain_numbers(a->outlink, true), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(chain_numbers(b->inlink, false), (std::vector<int>{3, 2, 1}));
}

TEST_F(edit_fixture, detaching_the_middle_of_a_chain_keeps_its_neighbours)
{
    g_node* a = add_node(graph, 0, 0);
    g_node* b = add_node(graph, 200, 0);
    g_link* l[3];
    for (g_link*& e : l) {
        e = make_link(graph, a, b, {}, nullptr);
        attach_link(graph, e);
    }
    // By default new edges head both chains, giving 3, 2, 1; detaching edge 2 joins 3 directly to
    // 1. The graph's edge list stays in attach order, 1 then 3.
    detach_link(graph, l[1]);
    free_link(l[1]);
    EXPECT_EQ(chain_numbers(a->outlink, true), (std::vector<int>{3, 1}));
    EXPECT_EQ(chain_numbers(b->inlink, false), (std::vector<int>{3, 1}));
    EXPECT_EQ(graph->first_link, l[0]);
    EXPECT_EQ(l[0]->next, l[2]);
}

TEST_F(edit_fixture, rest_points_append_remove_and_move_in_order)
{
    g_node* a = add_node(graph, 0, 0);
    g_node* b = add_node(graph, 400, 0);
    g_link* l = make_link(graph, a, b, {{100, 50}}, "m");
    attach_link(graph, l);
    struct {
        const char* what;
        int op;  // 0 append (x, y); 1 remove the point at index; 2 move the point at index to (x, y)
        int index, x, y;
        std::vector<twod_coord> chain;
    } steps[] = {
        {"append", 0, 0, 300, 50, {{100, 50}, {300, 50}}},
        {"append left of all", 0, 0, 20, 90, {{100, 50}, {300, 50}, {20, 90}}},
        {"move the first far right", 2, 0, 500, 0, {{500, 0}, {300, 50}, {20, 90}}},
        {"remove the middle", 1, 1, 0, 0, {{500, 0}, {20, 90}}},
        {"remove the first", 1, 0, 0, 0, {{20, 90}}},
        {"remove the last", 1, 0, 0, 0, {}},
    };
    for (auto& s : steps) {
        g_rspt* at = l->rest_points;
        // Walks to the point at the step's index; appending ignores it.
        for (int i = 0; i < s.index && at; ++i) at = at->next_inlink;
        if (s.op == 0) {
            g_rspt* r = new_rspt();
            r->no = static_cast<short>(++graph->rspt_no);
            r->x = s.x;
            r->y = s.y;
            // Appending always goes to the end of the chain, even for a point left of all the
            // others, as the second step shows.
            append_rspt(graph, l, r);
        } else if (s.op == 1) {
            remove_rspt(graph, at);
            // remove_rspt only unlinks the point; the test frees it itself.
            std::free(at);
        } else {
            // Moving changes the coordinates only, never the point's place in the chain.
            move_rspt(graph, at, s.x, s.y);
        }
        ASSERT_EQ(check_graph(graph), nullptr) << s.what;
        std::vector<twod_coord> got = rest_chain(l);
        ASSERT_EQ(got.size(), s.chain.size()) << s.what;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].x, s.chain[i].x) << s.what << " " << i;
            EXPECT_EQ(got[i].y, s.chain[i].y) << s.what << " " << i;
        }
        EXPECT_EQ(count_rspts(graph), static_cast<int>(s.chain.size())) << s.what;
    }
}

TEST_F(edit_fixture, move_node_keeps_the_node_list_sorted)
{
    g_node* a = add_node(graph, 0, 0);
    g_node* b = add_node(graph, 100, 0);
    g_node* c = add_node(graph, 200, 0);
    // status is cleared so the test can see move_node mark the graph changed.
    graph->status = 0;
    // Moving a to x 300 takes it from the head of the list to after c, giving b, c, a.
    move_node(graph, a, 300, 0);
    EXPECT_EQ(graph->first_node, b);
    EXPECT_EQ(c->next, a);
    EXPECT_EQ(graph->status, 1);
}

TEST_F(edit_fixture, add_graph_renumbers_shifts_and_keeps_references)
{
    // graph already holds nodes 1, 2 (initial 1) and an edge; other holds its own drawing
    g_node* a = add_node(graph, 0, 0);
    g_node* b = add_node(graph, 100, 0);
    attach_link(graph, make_link(graph, a, b, {}, "-a"));
    // Merged nodes are numbered on from this counter, not from the highest number in use: p
    // becomes 6 and q becomes 7.
    graph->node_no = 5;  // numbers were handed out and freed before: the counter decides
    g_node* p = add_node(other, 10, 10);
    g_node* q = add_node(other, 60, 300);
    attach_link(other, make_link(other, p, q, {{30, 200}}, "+b"));
    attach_link(other, make_link(other, q, p, {}, "-c"));
    g_label* comment = new_label();
    comment->no = static_cast<short>(++other->label_no);
    comment->x = 7;
    comment->y = 8;
    insert_label(other, comment);

    // Every coordinate of other is shifted by (1000, 2000): p (10, 10) becomes (1010, 1010), the
    // rest point (30, 200) becomes (1030, 2200), and the comment (7, 8) becomes (1007, 2008).
    // Counters add up: 1 + 2 = 3 edges, 0 + 1 = 1 rest point, and 1 + 3 = 4 labels.
    add_graph(graph, other, 1000, 2000);
    EXPECT_EQ(graph->initial_node, a);  // a graph with an initial node keeps it
    EXPECT_EQ(p->no, 6);
    EXPECT_EQ(q->no, 7);
    EXPECT_EQ(p->x, 1010);
    EXPECT_EQ(q->y, 2300);
    EXPECT_EQ(graph->link_no, 3);
    EXPECT_EQ(graph->rspt_no, 1);
    EXPECT_EQ(graph->label_no, 4);
    EXPECT_EQ(comment->x, 1007);
    g_link* pq = p->outlink;
    ASSERT_NE(pq, nullptr);
    EXPECT_EQ(pq->dst_port.node, q);
    EXPECT_EQ(pq->src_port.x, 1010);
    EXPECT_EQ(pq->rest_points->x, 1030);
    EXPECT_EQ(pq->rest_points->y, 2200);
    // The q-to-p edge was attached last in other, so it becomes the tail of the merged edge list.
    EXPECT_EQ(graph->last_link, q->outlink);
    // other is left empty with its node counter at 0, but it keeps its name.
    EXPECT_EQ(other->first_node, nullptr);
    EXPECT_EQ(other->node_no, 0);
    EXPECT_STREQ(other->name, "M");
}

TEST_F(edit_fixture, add_graph_into_an_empty_graph_takes_its_initial_node)
{
    g_node* p = add_node(other, 10, 10);
    add_node(other, 5, 5);
    add_graph(graph, other, 0, 0);
    // A graph with no initial node takes other's, which is p, the first node added there.
    EXPECT_EQ(graph->initial_node, p);
    EXPECT_EQ(graph->node_no, 2);
}

TEST(current_graph_scope, puts_the_graph_back_and_takes_its_view_when_asked)
{
    GRAPH* outer = new_graph(1, 1);
    GRAPH* inner = new_graph(1, 2);
    outer->DX = 11;
    outer->DY = 12;
    g = outer;
    DX = 1;
    DY = 2;
    {
        // The default mode swaps only g: DX set inside the scope stays 50 after it.
        current_graph_scope use(inner);
        EXPECT_EQ(g, inner);
        DX = 50;
    }
    EXPECT_EQ(g, outer);
    EXPECT_EQ(DX, 50);  // keep_view leaves the offsets alone
    {
        // view_follows_graph loads the graph's own DX and DY, so inner gives 0. On leaving,
        // outer's 11 and 12 are loaded, not the 50 that was set before the scope.
        current_graph_scope use(inner, current_graph_scope::view_follows_graph);
        {
            // A null graph is allowed, and nesting restores inner on exit.
            current_graph_scope nested(nullptr, current_graph_scope::view_follows_graph);
            EXPECT_EQ(g, nullptr);
        }
        EXPECT_EQ(g, inner);
        EXPECT_EQ(DX, 0);  // inner's own offsets
    }
    EXPECT_EQ(g, outer);
    EXPECT_EQ(DX, 11);
    EXPECT_EQ(DY, 12);
    free_graph(inner);
    free_graph(outer);
    EXPECT_EQ(g, nullptr);  // freeing the current record leaves no current graph
    // Globals reset so later tests start with no offsets.
    DX = DY = 0;
}

// each case breaks one invariant of a small sound graph; check_graph must name it
TEST(check_graph, finds_each_broken_invariant)
{
    // Each case corrupts one field of a sound graph, a to b with one rest point and a label, and
    // the report must start with the given text; rfind(prefix, 0) == 0 is a starts-with test.
    struct {
        const char* expected_start;
        void (*breaks)(GRAPH*, g_node*, g_node*, g_link*);
    } cases[] = {
        {"node list not sorted", [](GRAPH* gr, g_node*, g_node*, g_link*) { gr->first_node->x = 999; }},
        {"edge missing from its source", [](GRAPH*, g_node* a, g_node*, g_link*) { a->outlink = nullptr; }},
        {"edge missing from its destination", [](GRAPH*, g_node*, g_node* b, g_link*) { b->inlink = nullptr; }},
        {"rest point does not point back", [](GRAPH*, g_node*, g_node*, g_link* l) { l->rest_points->link = nullptr; }},
        {"edge label does not point back", [](GRAPH*, g_node*, g_node*, g_link* l) { l->label->link = nullptr; }},
        {"last_link is not the tail", [](GRAPH* gr, g_node*, g_node*, g_link*) { gr->last_link = nullptr; }},
        {"rest point in the list but on no edge", [](GRAPH*, g_node*, g_node*, g_link* l) { l->rest_points = nullptr; }},
        {"outgoing chain holds", [](GRAPH*, g_node*, g_node* b, g_link* l) { b->outlink = l; }},
        {"incoming chain holds", [](GRAPH*, g_node* a, g_node*, g_link* l) { a->inlink = l; }},
        {"label names an edge", [](GRAPH*, g_node*, g_node*, g_link* l) { l->label = nullptr; }},
        {"node list loops", [](GRAPH* gr, g_node*, g_node*, g_link*) { gr->first_node->next->no = gr->first_node->no; }},
        {"edge list loops", [](GRAPH* gr, g_node*, g_node*, g_link*) { gr->link_no = 0; }},
        {"initial node not in", [](GRAPH* gr, g_node*, g_node*, g_link*) {
             // A node outside the graph's list, so check_graph reports that the initial node is
             // not in the graph.
             static g_node stranger;
             gr->initial_node = &stranger;
         }},
    };
    for (auto& c : cases) {
        GRAPH* gr = new_graph(1, 1);
        g_node* a = add_node(gr, 0, 0);
        g_node* b = add_node(gr, 100, 0);
        g_link* l = make_link(gr, a, b, {{50, 50}}, "-m");
        attach_link(gr, l);
        ASSERT_EQ(check_graph(gr), nullptr);
        c.breaks(gr, a, b, l);
        const char* found = check_graph(gr);
        ASSERT_NE(found, nullptr) << c.expected_start;
        EXPECT_EQ(std::string(found).rfind(c.expected_start, 0), 0u) << found;
        // make the graph freeable again: the lists still own every object
        gr->initial_node = nullptr;
        free_graph(gr);
    }
}

}  // namespace
