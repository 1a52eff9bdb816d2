// Tests of the graph model's lists: order, searches, unlinking, numbering and release.
#include <gtest/gtest.h>

#include "model/geometry.h"
#include "model/graph.h"
#include "model/graph_edit.h"

using namespace prospex;

namespace {

// Each test starts from a fresh graph in the global g made by new_graph(1, 1), and TearDown
// expects check_graph to return null before release_graph runs, so every test must leave its lists
// consistent, even after unlinking items by hand.
struct graph_fixture : ::testing::Test {
    void SetUp() override { g = new_graph(1, 1); }
    void TearDown() override
    {
        EXPECT_EQ(check_graph(g), nullptr);
        release_graph();
    }

    // Numbers the node by pre-incrementing the graph's counter, so the first node gets 1 and the
    // counter always holds the highest number handed out.
    g_node* add_node(int x, int y)
    {
        g_node* n = new_node();
        n->no = static_cast<short>(++g->node_no);
        n->x = x;
        n->y = y;
        insert_node(n);
        return n;
    }

    // Both ports copy their node's position and point at the node, and attach_link hooks the edge
    // into graph g.
    g_link* add_link(g_node* from, g_node* to)
    {
        g_link* l = new_link();
        l->no = static_cast<short>(++g->link_no);
        l->type = 100;
        l->src_port = {from->x, from->y, from};
        l->dst_port = {to->x, to->y, to};
        attach_link(g, l);
        return l;
    }
};

// Trace: the inserts (50,10), (10,90), (10,20), (50,10) are ordered by x and then by y, giving c,
// b and then d ahead of the older a at the same spot, so node_search at (50,10) meets d first.
TEST_F(graph_fixture, node_list_is_sorted_and_equal_positions_go_first)
{
    g_node* a = add_node(50, 10);
    g_node* b = add_node(10, 90);
    g_node* c = add_node(10, 20);
    g_node* d = add_node(50, 10);
    EXPECT_EQ(g->first_node, c);
    EXPECT_EQ(c->next, b);
    EXPECT_EQ(b->next, d);
    EXPECT_EQ(d->next, a);
    EXPECT_EQ(node_search(50, 10, 18), d);
    EXPECT_EQ(g->status, 1);
}

// With a reach of 18 around (100,100), the window runs from 82 to 118 inclusive on both axes, so
// 81 and 119 miss on either axis.
TEST_F(graph_fixture, node_search_window_is_inclusive)
{
    g_node* n = add_node(100, 100);
    struct {
        int x, y;
        bool found;
    } cases[] = {
        {118, 118, true}, {82, 82, true}, {119, 100, false}, {100, 81, false}, {81, 100, false}, {100, 119, false},
    };
    for (auto& c : cases) EXPECT_EQ(node_search(c.x, c.y, 18) == n, c.found) << c.x << "," << c.y;
}

// The search for (105,100) walks past (0,0), left of x 87..123, and past (100,300), whose x fits
// but whose y does not, and ends at (110,100); at (300,100) the node at x 500 lies right of
// 282..318, so the walk stops with null.
TEST_F(graph_fixture, node_search_skips_nodes_left_of_the_window_and_stops_right_of_it)
{
    add_node(0, 0);
    g_node* b = add_node(100, 300);
    g_node* c = add_node(110, 100);
    add_node(500, 100);
    EXPECT_EQ(node_search(105, 100, 18), c);
    EXPECT_EQ(node_search(105, 300, 18), b);
    EXPECT_EQ(node_search(300, 100, 18), nullptr);
}

// After node 2 goes, the counter still holds 3, so the next node gets 4 and numbers are not
// reused.
TEST_F(graph_fixture, counters_are_never_lowered)
{
    add_node(1, 1);
    g_node* second = add_node(2, 2);
    add_node(3, 3);
    delete_node(second);
    free_node(second);
    EXPECT_EQ(add_node(4, 4)->no, 4);
}

// An unknown node and null both leave status at 0; only a found node sets it, and the test then
// frees the unlinked node itself.
TEST_F(graph_fixture, delete_node_marks_modified_only_when_found)
{
    g_node* n = add_node(1, 1);
    g->status = 0;
    g_node stranger{};
    delete_node(&stranger);
    delete_node(nullptr);
    EXPECT_EQ(g->status, 0);
    delete_node(n);
    EXPECT_EQ(g->status, 1);
    EXPECT_EQ(g->first_node, nullptr);
    free_node(n);
}

TEST_F(graph_fixture, deleting_the_tail_edge_moves_last_link_back)
{
    g_node* a = add_node(0, 0);
    g_node* b = add_node(200, 0);
    g_link* first = add_link(a, b);
    g_link* second = add_link(b, a);
    // take the second edge out of its node chains, then out of the list
    b->outlink = nullptr;
    a->inlink = nullptr;
    delete_link(second);
    EXPECT_EQ(g->last_link, first);
    free(second);
    // The new edge lands right after first, which shows that last_link was moved back when the
    // tail edge went.
    g_link* third = add_link(b, a);
    EXPECT_EQ(first->next, third);
    EXPECT_EQ(g->last_link, third);
    // removing every edge empties the list and its tail
    a->outlink = b->inlink = b->outlink = a->inlink = nullptr;
    delete_link(first);
    delete_link(third);
    EXPECT_EQ(g->first_link, nullptr);
    EXPECT_EQ(g->last_link, nullptr);
    free(first);
    free(third);
}

// The label spans 100..130 by 50..60, so its hit box runs from x 93 to 136 and from y 43 to 66: 7
// before each start and 6 past each end.
TEST_F(graph_fixture, label_hit_box_has_margins_seven_and_six)
{
    g_label* l = new_label();
    l->no = static_cast<short>(++g->label_no);
    l->x = 100;
    l->y = 50;
    l->w = 30;
    l->h = 10;
    insert_label(l);
    struct {
        int x, y;
        bool hit;
    } cases[] = {
        {93, 50, true},  {92, 50, false}, {136, 50, true}, {137, 50, false},
        {100, 43, true}, {100, 42, false}, {100, 66, true}, {100, 67, false},
    };
    for (auto& c : cases) EXPECT_EQ(label_search(c.x, c.y) == l, c.hit) << c.x << "," << c.y;
}

// insert_label puts each label at the head, so the later b leads.
TEST_F(graph_fixture, labels_are_newest_first)
{
    g_label* a = new_label();
    g_label* b = new_label();
    a->no = static_cast<short>(++g->label_no);
    b->no = static_cast<short>(++g->label_no);
    insert_label(a);
    insert_label(b);
    EXPECT_EQ(g->first_label, b);
    EXPECT_EQ(b->next, a);
}

// Only the contents, counters and status are reset; type, number and DX/DY survive.
TEST_F(graph_fixture, release_objects_keeps_identity_and_renames_to_M)
{
    g->DX = 570;
    g->DY = 35;
    g->no = 2;
    snprintf(g->name, sizeof g->name, "%s", "proto.S");
    add_link(add_node(1, 1), add_node(100, 1));
    release_objects();
    EXPECT_EQ(g->type, 1);
    EXPECT_EQ(g->no, 2);
    EXPECT_EQ(g->DX, 570);
    EXPECT_EQ(g->DY, 35);
    EXPECT_STREQ(g->name, "M");
    EXPECT_EQ(g->first_node, nullptr);
    EXPECT_EQ(g->node_no, 0);
    EXPECT_EQ(g->status, 0);
}

// Searching at x 24 with reach 7 covers 17..31 and finds a at 30; at x 20 it covers 13..27, which
// holds neither 10 nor 30.
TEST_F(graph_fixture, rest_points_keep_position_order)
{
    g_rspt* a = new_rspt();
    a->x = 30;
    g_rspt* b = new_rspt();
    b->x = 10;
    insert_rspt(a);
    g->status = 0;
    insert_rspt(b);
    EXPECT_EQ(g->first_rspt, b);
    EXPECT_EQ(g->status, 0);  // rest points do not mark the graph modified
    EXPECT_EQ(rspt_search(24, 0, 7), a);
    EXPECT_EQ(rspt_search(20, 0, 7), nullptr);
    delete_rspt(a);
    delete_rspt(b);
    free(a);
    free(b);
}

// The edge runs along y 0 from x 0 to 200: a distance of 6 on either side picks it, and 7 does
// not.
TEST_F(graph_fixture, link_search_picks_within_strictly_seven)
{
    g_node* a = add_node(0, 0);
    g_node* b = add_node(200, 0);
    g_link* l = add_link(a, b);
    EXPECT_EQ(link_search(100, 6), l);
    EXPECT_EQ(link_search(100, 7), nullptr);
    EXPECT_EQ(link_search(100, -6), l);
}

// With g null, every search gives null, and init_g and release_objects must return without
// touching a graph.
TEST(graph_model, searches_without_a_current_graph_find_nothing)
{
    g = nullptr;
    EXPECT_EQ(node_search(0, 0, 18), nullptr);
    EXPECT_EQ(rspt_search(0, 0, 18), nullptr);
    EXPECT_EQ(link_search(0, 0), nullptr);
    EXPECT_EQ(label_search(0, 0), nullptr);
    init_g(nullptr);
    release_objects();
}

// An x of -1 marks a port as absent, so the polyline runs only from r1 (0,0) to r2 (100,0): (50,3)
// lies 3 away, while (150,0) lies past r2. Once the destination port is set at (100,100), the last
// leg r2 to (100,100) passes 3 from (103,50).
TEST(edge_pick, polyline_without_source_port_starts_at_first_rest_point)
{
    g_link l{};
    g_rspt r1{}, r2{};
    r1.x = 0;
    r1.y = 0;
    r2.x = 100;
    r2.y = 0;
    r1.next_inlink = &r2;
    l.rest_points = &r1;
    l.src_port.x = -1;
    l.dst_port.x = -1;
    EXPECT_EQ(pick_link(&l, 50, 3, 7), 1);
    EXPECT_EQ(pick_link(&l, 150, 0, 7), 0);
    l.dst_port = {100, 100, nullptr};
    EXPECT_EQ(pick_link(&l, 103, 50, 7), 1);
}

TEST(edge_pick, close_to_vector_accepts_box_corners_near_the_line)
{
    // a diagonal segment: a point beyond its end but within the grown box and near the line
    EXPECT_EQ(close_to_vector(0, 0, 100, 100, 104, 104, 7, 49.0), 1);
    // The point (50,60) lies about 7.07 from the line y = x, just over 7, while (50,54) lies about
    // 2.83 from it.
    EXPECT_EQ(close_to_vector(0, 0, 100, 100, 50, 60, 7, 49.0), 0);
    EXPECT_EQ(close_to_vector(0, 0, 100, 100, 50, 54, 7, 49.0), 1);
}

}  // namespace
