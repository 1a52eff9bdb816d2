// The path drawing: the chain of parent arcs laid out in rows of six states.
#include "render/rg_path.h"

#include "model/message_lines.h"
#include "view_fixture.h"

namespace prospex::testing {
namespace {

class RgPath : public ViewTest {
protected:
    // a chain 0 -> 1 -> ... -> length, each state created by the arc from its predecessor
    void chain(int length)
    {
        add_state(1, 1);
        // Arc k - 1 goes from state k - 1 to state k and becomes state k's parent arc, so arc
        // numbers run from 0 to length - 1.
        for (int k = 1; k <= length; ++k) {
            int a = add_arc(k - 1, k, "P1-a");
            add_state(1, 1, "", "", 0, a);
        }
    }
    // The path drawings are released before the base teardown, which frees the view's own graph.
    void TearDown() override
    {
        release_paths();
        ViewTest::TearDown();
    }
    // This relies on the path links being listed in creation order. It takes the first link's
    // source, then each link's destination.
    std::vector<g_node*> nodes_in_path_order()
    {
        std::vector<g_node*> nodes;
        g_link* first = g->first_link;
        if (!first) return nodes;
        nodes.push_back(first->src_port.node);
        for (g_link* l = first; l; l = l->next) nodes.push_back(l->dst_port.node);
        return nodes;
    }
};

// State 0, repeated or not, has no parent arc. show_path returns 0, makes no path graph and draws
// no text.
TEST_F(RgPath, StateZeroHasNoPath)
{
    chain(2);
    EXPECT_EQ(show_path(0, 0, 100), 0);
    EXPECT_EQ(show_path(repeat_of_state_0, 0, 100), 0);
    EXPECT_EQ(path[0].g, nullptr);
    EXPECT_TRUE(drawn.texts.empty());
}

// The third argument gives the row's y of 100. Nodes are 144 apart starting at 36, so the sixth is
// at 36 + 5·144 = 756. Each straight link runs from node x + 32 to next node x - 32, which is 80
// long.
TEST_F(RgPath, FiveArcsMakeOneRowEndingAtSevenHundredFiftySix)
{
    chain(5);
    ASSERT_EQ(show_path(5, 0, 100), 1);
    EXPECT_EQ(g, path[0].g);
    EXPECT_EQ(g->type, 3);
    EXPECT_EQ(DX, 0);
    EXPECT_EQ(DY, 0);
    EXPECT_EQ(path[0].al, (arc_list{0, 1, 2, 3, 4}));
    ASSERT_EQ(check_graph(g), nullptr);
    std::vector<g_node*> nodes = nodes_in_path_order();
    ASSERT_EQ(nodes.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(nodes[i]->x, 36 + 144 * i);
        EXPECT_EQ(nodes[i]->y, 100);
        EXPECT_EQ(nodes[i]->ssno, i);
    }
    for (g_link* l = g->first_link; l; l = l->next) {
        EXPECT_EQ(l->dst_port.x - l->src_port.x, 80);
        EXPECT_EQ(l->rest_points, nullptr);
        EXPECT_EQ(l->label->x, l->src_port.x - 32 + 52);
        EXPECT_EQ(l->src_port.node->outlink, l);
        EXPECT_EQ(l->dst_port.node->inlink, l);
    }
    EXPECT_EQ(drawn.texts.front(), (drawn_text{4, 65, "PATH 0"}));
    // The last stroke runs from the fifth node's right port, at 612 + 32, to the sixth node's left
    // port, at 756 - 32 = 724.
    EXPECT_EQ(drawn.lines.back(), (drawn_line{612 + 32, 100, 612 + 112, 100}));
}

// After six nodes the row ends. The next row is 128 lower, at y 228, and restarts at x 36.
TEST_F(RgPath, SixthArcTurnsBackToASecondRowLower)
{
    chain(7);
    ASSERT_EQ(show_path(7, 0, 100), 1);
    ASSERT_EQ(check_graph(g), nullptr);
    std::vector<g_node*> nodes = nodes_in_path_order();
    ASSERT_EQ(nodes.size(), 8u);
    EXPECT_EQ(nodes[5]->x, 756);
    EXPECT_EQ(nodes[6]->x, 36);
    EXPECT_EQ(nodes[6]->y, 228);
    EXPECT_EQ(nodes[7]->x, 180);
    EXPECT_EQ(nodes[7]->y, 228);

    g_link* sixth = g->first_link;
    for (int i = 0; i < 5; ++i) sixth = sixth->next;
    EXPECT_EQ(sixth->src_port.x, 788);
    EXPECT_EQ(sixth->dst_port.x, 36);
    EXPECT_EQ(sixth->dst_port.y, 228 - 32);
    std::vector<std::pair<int, int>> rest;
    for (g_rspt* r = sixth->rest_points; r; r = r->next_inlink) rest.push_back({r->x, r->y});
    // The sixth link leaves node 5 at 788 and goes 40 right to 828. It then drops to 164, halfway
    // between the rows, runs back to x 36, and enters node 6 from above at 228 - 32.
    EXPECT_EQ(rest, (std::vector<std::pair<int, int>>{{828, 100}, {828, 164}, {36, 164}}));
    EXPECT_EQ(g->rspt_no, 3);
    // Only this bent link is drawn as a link; the straight ones appear as plain lines.
    ASSERT_EQ(drawn.links.size(), 1u);
    EXPECT_EQ(drawn.links[0], sixth);
}

// Passing -3 draws the arcs that lead to state 3, as a repeat node of that state would.
TEST_F(RgPath, RepeatNodeShowsThePathOfTheStateItRepeats)
{
    chain(3);
    ASSERT_EQ(show_path(-3, 0, 0), 1);
    EXPECT_EQ(path[0].al, (arc_list{0, 1, 2}));
}

// The same path graph is reused. The four-arc drawing's nodes are released, leaving three nodes
// for two arcs.
TEST_F(RgPath, SecondPathReplacesTheFirst)
{
    chain(4);
    ASSERT_EQ(show_path(4, 0, 0), 1);
    GRAPH* first = path[0].g;
    ASSERT_EQ(show_path(2, 0, 0), 1);
    EXPECT_EQ(path[0].g, first);
    EXPECT_EQ(path[0].al, (arc_list{0, 1}));
    int nodes = 0;
    for (g_node* n = g->first_node; n; n = n->next) ++nodes;
    EXPECT_EQ(nodes, 3);
    EXPECT_EQ(g->node_no, 3);
}

TEST_F(RgPath, LoopingParentChainIsRefusedNotFollowed)
{
    chain(2);
    // Now state 2's parent arc leaves state 1, whose parent arc is the same arc again. Following
    // parents would never reach state 0, so show_path returns 0 and says so on the message line.
    ss[1].parentarcno = 1;  // arc 1 leaves state 1: a loop no exploration makes
    EXPECT_EQ(show_path(2, 0, 0), 0);
    EXPECT_NE(message_line(txtmsg_line).find("can't be followed"), std::string::npos);
}

}  // namespace
}  // namespace prospex::testing
