// The reachability-graph layout: nodes, arcs and state texts built into the drawing graph.
#include "render/rg_layout.h"

#include <algorithm>

#include "view_fixture.h"

namespace prospex::testing {
namespace {

using RgLayout = ViewTest;

// Compares whole drawn_text values, so a text counts only if its x, y and string all match one the
// fixture recorded.
bool has_text(const drawn_text& t)
{
    return std::find(drawn.texts.begin(), drawn.texts.end(), t) != drawn.texts.end();
}

// A level-0 list of one state becomes the graph's first node at (0, 0), numbered 1, carrying ssno
// 0 and no label, and the graph still passes check_graph.
TEST_F(RgLayout, RootLevelIsOneNodeAtTheOrigin)
{
    add_state(1, 1);
    state_list level = {{0, nullptr}};
    draw_state_list(level, 0);
    ASSERT_NE(level[0].node, nullptr);
    EXPECT_EQ(level[0].node, g->first_node);
    EXPECT_EQ(level[0].node->x, 0);
    EXPECT_EQ(level[0].node->y, 0);
    EXPECT_EQ(level[0].node->no, 1);
    EXPECT_EQ(level[0].node->ssno, 0);
    EXPECT_EQ(level[0].node->label, nullptr);
    EXPECT_EQ(drawn.nodes, (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_EQ(check_graph(g), nullptr);
}

// With no states in the list no node is made and nothing is drawn, whatever the level.
TEST_F(RgLayout, EmptyLevelDrawsNothing)
{
    state_list level;
    draw_state_list(level, 2);
    EXPECT_EQ(g->first_node, nullptr);
    EXPECT_TRUE(drawn.nodes.empty());
}

// The row is centred on x = 0: i = 0 gives -280, i = 4 gives 0 and i = 8 gives 280. Level 2 sits
// at y = 220, which is 110 per level, matching the 110 used by the arc test below.
TEST_F(RgLayout, NineStatesOfALevelSeventyApartOnTheirRow)
{
    add_state(1, 1);
    state_list level;
    // The first entry is the repeat marker rather than a state number, and the node still copies
    // it into ssno. The states it names are added on the next line, before drawing.
    for (int k = 0; k < 9; ++k) level.push_back({k == 0 ? repeat_of_state_0 : k, nullptr});
    for (int k = 1; k < 9; ++k) add_state(1, 1);
    draw_state_list(level, 2);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(level[i].node->x, -280 + 70 * i);
        EXPECT_EQ(level[i].node->y, 220);
        EXPECT_EQ(level[i].node->no, i + 1);
        EXPECT_EQ(level[i].node->ssno, level[i].ssno);
    }
}

// The node's own position (100, 200) becomes (670, 235) after DX and DY are added. Every expected
// text is an offset from that point.
TEST_F(RgLayout, StateTextAroundTheNodeThroughTheViewTransform)
{
    add_state(1, 1);
    int k = add_state(2, 1, "abcdefg", "b", deadlock_property);
    DX = 570;
    DY = 35;
    // A negative number draws the '*' beside the state number, as repeat_of_state_0 does in the
    // next test.
    write_state(-k, 100, 200);
    // x + 570, y + 35 on the window
    EXPECT_TRUE(has_text({670 + 9, 235 - 20, "*"}));
    EXPECT_TRUE(has_text({670 - 28, 235 - 19, "1"}));
    EXPECT_TRUE(has_text({670 + 17, 235 - 20, "D"}));
    EXPECT_TRUE(has_text({670 - 28, 235 + 8, "S2"}));     // two letters: not shifted
    EXPECT_TRUE(has_text({670 + 15 + 4, 235 + 8, "R"}));  // one letter: 4 further right
    // "abcdefg" is split after five characters into two lines, 4 above and 4 below y - 7.
    EXPECT_TRUE(has_text({670 - 15, 235 - 7 - 4, "abcde"}));
    EXPECT_TRUE(has_text({670 - 15, 235 - 7 + 4, "fg"}));
    EXPECT_TRUE(has_text({670 - 3, 235 + 25, "b"}));
    EXPECT_EQ(drawn.texts.size(), 8u);
}

TEST_F(RgLayout, RepeatOfStateZeroShowsZeroWithAStar)
{
    add_state(1, 1);
    write_state(repeat_of_state_0, 0, 0);
    EXPECT_TRUE(has_text({9, -20, "*"}));
    EXPECT_TRUE(has_text({-28, -19, "0"}));
}

// DX is added before halving: x = (100 - 28 + 10) / 2 = 41 and y = (100 - 19) / 2 = 40.
TEST_F(RgLayout, HalfZoomDividesTheWindowPositions)
{
    add_state(1, 1);
    zoom = 2;
    DX = 10;
    write_state(0, 100, 100);
    EXPECT_TRUE(has_text({(100 - 28 + 10) / 2, (100 - 19) / 2, "0"}));
}

// Machine state 9 draws no left-hand lower text at (-28, 8). The right-hand "R" is still written.
TEST_F(RgLayout, MachineStateWithoutANodeGetsNoText)
{
    add_state(9, 1);
    write_state(0, 0, 0);
    EXPECT_TRUE(has_text({-28, -19, "0"}));
    EXPECT_TRUE(has_text({15 + 4, 8, "R"}));
    for (const drawn_text& t : drawn.texts) EXPECT_FALSE(t.x == -28 && t.y == 8) << t.text;
}

// state 0 with two successors: a send by machine 1 and a repeat of state 0
TEST_F(RgLayout, ArcsBecomeLinksWithOneRestPointFirstInTheirChains)
{
    // The root is state 0. Arc a0 leads to new state 1, and arc a1 loops back as a repeat of state
    // 0.
    int s0 = add_state(1, 1);
    int a0 = add_arc(s0, 1, "P1-a");
    int a1 = add_arc(s0, repeat_of_state_0, "P2 t");
    add_state(2, 1, "a", "", 0, a0);
    state_list level0 = {{s0, nullptr}};
    state_list level1 = {{1, nullptr}, {repeat_of_state_0, nullptr}};
    draw_state_list(level0, 0);
    draw_state_list(level1, 1);
    draw_arc_list({a0, a1}, 1, level0, level1);

    ASSERT_EQ(check_graph(g), nullptr);
    g_link* first = g->first_link;
    ASSERT_NE(first, nullptr);
    g_link* second = first->next;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->next, nullptr);

    // The destination is held by reference so its node, set by draw_state_list, is read after
    // drawing.
    struct Expect {
        g_link* link;
        int arcno, bend_x;
        STATELST& to;
        const char* label;
    } cases[] = {{first, a0, -40, level1[0], "P1-a"}, {second, a1, 40, level1[1], "P2 t"}};
    g_node* root = level0[0].node;
    for (const Expect& c : cases) {
        // The ports sit 32 above and below the node centres: the source at y 32, the destination
        // at 110 - 32 = 78. Each bend is at mid-height 55. Each label is 36 wide, centred on its
        // bend at x - 18.
        EXPECT_EQ(c.link->type, 100);
        EXPECT_EQ(c.link->arcno, c.arcno);
        EXPECT_EQ(c.link->src_port.node, root);
        EXPECT_EQ(c.link->src_port.x, 0);
        EXPECT_EQ(c.link->src_port.y, 32);
        EXPECT_EQ(c.link->dst_port.node, c.to.node);
        EXPECT_EQ(c.link->dst_port.x, c.to.node->x);
        EXPECT_EQ(c.link->dst_port.y, 110 - 32);
        ASSERT_NE(c.link->rest_points, nullptr);
        EXPECT_EQ(c.link->rest_points->next_inlink, nullptr);
        EXPECT_EQ(c.link->rest_points->x, c.bend_x);
        EXPECT_EQ(c.link->rest_points->y, 55);
        EXPECT_EQ(c.link->rest_points->link, c.link);
        ASSERT_NE(c.link->label, nullptr);
        EXPECT_STREQ(c.link->label->name, c.label);
        EXPECT_EQ(c.link->label->w, 36);
        EXPECT_EQ(c.link->label->x, c.bend_x - 18);
        EXPECT_EQ(c.link->label->y, 53);
        EXPECT_EQ(c.link->label->link, c.link);
        EXPECT_EQ(c.to.node->inlink, c.link);  // first in the destination's chain
    }
    EXPECT_EQ(root->outlink, second);  // the newest arc heads the source's chain
    EXPECT_EQ(second->outlink, first);
    // Each arc adds one link, one rest point and one label, and marks the graph changed through
    // status 1.
    EXPECT_EQ(g->link_no, 2);
    EXPECT_EQ(g->rspt_no, 2);
    EXPECT_EQ(g->label_no, 2);
    EXPECT_EQ(g->status, 1);
    // two strokes per arc, through the bend point
    EXPECT_EQ(drawn.lines, (std::vector<drawn_line>{{0, 32, -40, 55}, {-40, 55, -40, 78},
                                                    {0, 32, 40, 55}, {40, 55, 40, 78}}));
    EXPECT_EQ(drawn.labels, (std::vector<std::string>{"P1-a", "P2 t"}));
}

}  // namespace
}  // namespace prospex::testing
