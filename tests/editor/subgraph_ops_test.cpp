// The sub-graph operations without a display: what a rectangle selects, how a selection moves
// (edges crossing the border follow, what lies outside stays), and what removing a rectangle
// takes away, as tables of cases on one machine drawn around the rectangle (100,100)-(300,300).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "editor/subgraph_ops.h"
#include "files/machine_builder.h"
#include "model/graph.h"
#include "tests/files/file_test_support.h"

using namespace prospex;
using prospex::testing_support::graph_text;

namespace {

struct subgraph_fixture : ::testing::Test {
    GRAPH* m = new_graph(1, 1);
    g_node *n1, *n2, *n3, *n4;
    g_link *req, *ack, *x, *back, *loop, *y, *outer;
    g_label* note;

    void SetUp() override
    {
        n1 = build_node(m, 100, 100);  // initial
        n2 = build_node(m, 300, 100);
        n3 = build_node(m, 300, 300);
        n4 = build_node(m, 500, 200);
        req = build_edge(m, n1, n2, "-req", {150, 30}, {{200, 40}});  // rest point and label outside
        ack = build_edge(m, n2, n3, "+ack", {250, 200});
        x = build_edge(m, n4, n3, "-x", {450, 250});  // crosses the border
        back = build_edge(m, n3, n1, "-back", {203, 247}, {{200, 250}});
        loop = build_edge(m, n3, n3, "-loop", {383, 377}, {{380, 380}, {330, 390}});
        y = build_edge(m, n3, n4, "+y", {420, 190});
        outer = build_edge(m, n4, n4, "-o", {563, 147}, {{560, 150}, {210, 120}});  // a rest point inside
        note = build_comment(m, 150, 200, "note");
    }
    void TearDown() override
    {
        EXPECT_EQ(check_graph(m), nullptr);
        free_graph(m);
    }
};

// the port lies on the node's square on the line from its centre towards the point
::testing::AssertionResult faces(const g_port& port, const g_node* n, int tx, int ty)
{
    int dx = port.x - n->x, dy = port.y - n->y;
    double vx = tx - n->x, vy = ty - n->y;
    double off_line = std::fabs(dx * vy - dy * vx) / std::hypot(vx, vy);
    bool on_square = std::max(std::abs(dx), std::abs(dy)) == 17;
    if (port.node == n && on_square && off_line <= 1.5 && dx * vx + dy * vy > 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "port (" << port.x << "," << port.y << ") of node at (" << n->x << ","
                                         << n->y << ") does not face (" << tx << "," << ty << ")";
}

TEST_F(subgraph_fixture, a_rectangle_selects_the_same_from_any_corner_and_includes_its_border)
{
    subgraph_selection from_upper_left = select_for_move(m, rect_between(100, 100, 300, 300));
    for (auto corners : {std::vector<int>{300, 300, 100, 100}, {100, 300, 300, 100}, {300, 100, 100, 300}}) {
        subgraph_selection s = select_for_move(m, rect_between(corners[0], corners[1], corners[2], corners[3]));
        EXPECT_EQ(s.nodes, from_upper_left.nodes);
        EXPECT_EQ(s.links, from_upper_left.links);
        EXPECT_EQ(s.rspts, from_upper_left.rspts);
        EXPECT_EQ(s.labels, from_upper_left.labels);
    }
    EXPECT_EQ(from_upper_left.nodes, (std::vector<g_node*>{n1, n2, n3}));
    // every edge of a selected node, and the edge of a rest point inside, each once
    EXPECT_EQ(from_upper_left.links.size(), 7u);
    EXPECT_EQ(from_upper_left.rspts, (std::vector<g_rspt*>{back->rest_points, outer->rest_points->next_inlink}));
    EXPECT_EQ(nodes_inside(m, rect_between(101, 100, 300, 299)), (std::vector<g_node*>{n2}));
    EXPECT_TRUE(select_for_move(m, rect_between(600, 600, 700, 700)).empty());
}

TEST_F(subgraph_fixture, moving_a_selection_moves_what_is_inside_and_edges_crossing_the_border_follow)
{
    const int dx = 50, dy = 20;
    g_rspt* outer_inside = outer->rest_points->next_inlink;
    struct saved_edge {
        g_port src, dst;
        std::vector<cd> points;
        cd label;
    };
    auto save = [](const g_link* l) {
        saved_edge s{l->src_port, l->dst_port, {}, {l->label->x, l->label->y}};
        for (g_rspt* p = l->rest_points; p; p = p->next_inlink) s.points.push_back({p->x, p->y});
        return s;
    };
    saved_edge req0 = save(req), x0 = save(x), back0 = save(back), loop0 = save(loop), y0 = save(y), outer0 = save(outer);
    m->status = 0;
    // each moved label (the labels inside whose edge has an end inside) is taken out of the label
    // list and inserted again at its head: they lead the list in their old order, the rest follow
    std::vector<const g_label*> moved_first, kept;
    for (const g_label* b = m->first_label; b; b = b->next)
        (b == ack->label || b == back->label ? moved_first : kept).push_back(b);
    moved_first.insert(moved_first.end(), kept.begin(), kept.end());

    move_sub_topology(m, select_for_move(m, rect_between(300, 300, 100, 100)), dx, dy);

    EXPECT_EQ(m->status, 1);
    struct {
        const g_node* n;
        int x, y;
    } nodes[] = {{n1, 150, 120}, {n2, 350, 120}, {n3, 350, 320}, {n4, 500, 200}};
    for (auto& c : nodes) {
        EXPECT_EQ(c.n->x, c.x);
        EXPECT_EQ(c.n->y, c.y);
    }
    // a rest point and a label outside stay; the ends face the rest point
    EXPECT_EQ(req->rest_points->x, req0.points[0].x);
    EXPECT_EQ(req->label->x, req0.label.x);
    EXPECT_TRUE(faces(req->src_port, n1, 200, 40));
    EXPECT_TRUE(faces(req->dst_port, n2, 200, 40));
    // both ends inside, no rest point: port to port, the label inside moved with them
    EXPECT_TRUE(faces(ack->src_port, n2, n3->x, n3->y));
    EXPECT_TRUE(faces(ack->dst_port, n3, n2->x, n2->y));
    EXPECT_EQ(ack->label->x, 250 + dx);
    EXPECT_EQ(ack->label->y, 200 + dy);
    // one end inside, no rest point: re-routed port to port; the far node stays, its label too
    EXPECT_TRUE(faces(x->src_port, n4, n3->x, n3->y));
    EXPECT_TRUE(faces(x->dst_port, n3, n4->x, n4->y));
    EXPECT_EQ(x->label->x, x0.label.x);
    EXPECT_TRUE(faces(y->src_port, n3, n4->x, n4->y));
    EXPECT_EQ(y->label->y, y0.label.y);
    // a rest point and label inside move with the edge
    EXPECT_EQ(back->rest_points->x, back0.points[0].x + dx);
    EXPECT_EQ(back->rest_points->y, back0.points[0].y + dy);
    EXPECT_EQ(back->label->x, back0.label.x + dx);
    EXPECT_TRUE(faces(back->src_port, n3, back->rest_points->x, back->rest_points->y));
    EXPECT_TRUE(faces(back->dst_port, n1, back->rest_points->x, back->rest_points->y));
    // a self-loop whose rest points lie outside stretches between its moved node and them
    EXPECT_EQ(loop->rest_points->x, loop0.points[0].x);
    EXPECT_EQ(loop->label->x, loop0.label.x);
    EXPECT_TRUE(faces(loop->src_port, n3, 380, 380));
    EXPECT_TRUE(faces(loop->dst_port, n3, 330, 390));
    // an edge with only a rest point inside is left as it was, its rest point too
    EXPECT_EQ(outer_inside->x, 210);
    EXPECT_EQ(outer->src_port.x, outer0.src.x);
    EXPECT_EQ(outer->dst_port.y, outer0.dst.y);
    // a comment inside stays
    EXPECT_EQ(note->x, 150);
    EXPECT_EQ(note->y, 200);
    std::vector<const g_label*> labels_after;
    for (const g_label* b = m->first_label; b; b = b->next) labels_after.push_back(b);
    EXPECT_EQ(labels_after, moved_first);
    EXPECT_EQ(check_graph(m), nullptr);
}

TEST_F(subgraph_fixture, moving_an_empty_selection_changes_nothing)
{
    const std::string before = graph_text(m);
    m->status = 0;
    subgraph_selection s = select_for_move(m, rect_between(140, 190, 160, 210));  // the comment alone
    EXPECT_EQ(s.labels, (std::vector<g_label*>{note}));
    move_sub_topology(m, s, 40, 40);
    EXPECT_EQ(graph_text(m), before);
    EXPECT_EQ(m->status, 0);
}

TEST_F(subgraph_fixture, removing_a_rectangle_removes_its_nodes_with_every_edge_touching_them)
{
    struct {
        const char* what;
        int ax, ay, bx, by;
        int removed;
        std::vector<std::string> edges_left;  // labels of the edges that remain, in list order
        const char* initial;                  // label of the initial node afterwards
    } cases[] = {
        {"the initial node goes: the first node left in position order becomes initial", 100, 100, 300, 100, 2,
         {"-x", "-loop", "+y", "-o"}, "3"},
        {"dragged the other way round", 300, 100, 100, 100, 2, {"-x", "-loop", "+y", "-o"}, "3"},
        {"edges leaving the rectangle go; nodes outside keep their other edges", 250, 250, 350, 350, 1,
         {"-req", "-o"}, "1"},
        {"a rectangle holding only rest points, labels and a comment removes nothing", 140, 190, 260, 260, 0,
         {"-req", "+ack", "-x", "-back", "-loop", "+y", "-o"}, "1"},
        {"everything", 0, 0, 1000, 1000, 4, {}, nullptr},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        m = new_graph(1, 1);
        SetUp();
        EXPECT_EQ(remove_sub_topology(m, rect_between(c.ax, c.ay, c.bx, c.by)), c.removed);
        EXPECT_EQ(check_graph(m), nullptr);
        std::vector<std::string> left;
        for (g_link* l = m->first_link; l; l = l->next) left.push_back(l->label->name);
        EXPECT_EQ(left, c.edges_left);
        if (c.initial) {
            ASSERT_NE(m->initial_node, nullptr);
            EXPECT_STREQ(m->initial_node->label, c.initial);
        } else {
            EXPECT_EQ(m->initial_node, nullptr);
        }
        bool comment_left = false;
        for (g_label* b = m->first_label; b; b = b->next) comment_left = comment_left || b == note;
        EXPECT_TRUE(comment_left);
    }
}

}  // namespace
