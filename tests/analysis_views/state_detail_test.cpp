// The state detail reader: which highlights it draws and removes, and what it says when a
// machine has no state or transition of the number an RG names.
#include "render/state_detail.h"

#include "model/message_lines.h"
#include "render/rg_layout.h"
#include "view_fixture.h"

namespace prospex::testing {
namespace {

// This builds state 0 on level 0 and state 1 on level 1, joined by arc 0. It then clears the
// recorded calls, highlights and messages so each test sees only its own drawing.
class StateDetail : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        int s0 = add_state(1, 1);
        int a0 = add_arc(s0, 1, "P1-a");
        add_state(2, 1, "a", "", 0, a0);
        from = {{0, nullptr}};
        to = {{1, nullptr}};
        draw_state_list(from, 0);
        draw_state_list(to, 1);
        draw_arc_list({a0}, 1, from, to);
        drawn.calls.clear();
        reset_canvas_reader();
        node_highlighted = nullptr;
        link_highlighted = nullptr;
        clear_msg();
    }
    void press(int code, int x, int y, bool release = false)
    {
        // Each press goes to whichever reader is current, so after the view ends presses reach the
        // base reader.
        canvas_event e{code, no_action, release, x, y};
        canvas_reader(&e);
    }
    state_list from, to;
};

TEST_F(StateDetail, StateThenArcThenMiddleLeavesNothingHighlighted)
{
    // Level 1 sits at y 110, so this point picks state 1's node.
    ASSERT_EQ(start_state_detail(0, 110), 0);
    EXPECT_EQ(canvas_reader, detail_state_reader);
    EXPECT_EQ(message_line(txtmsg_line), "Hit middle button to exit.");
    press(ms_left, 2, 45);  // on the arc's first stroke
    press(ms_left, 2, 45, true);  // the release changes nothing
    // The middle button dims the highlighted arc, clears both highlights and hands the canvas back
    // to canvas_basereader.
    press(ms_middle, 500, 500);
    EXPECT_EQ(drawn.calls, (std::vector<std::string>{"state 1", "state 1", "arc 0", "dim arc 0"}));
    EXPECT_EQ(node_highlighted, nullptr);
    EXPECT_EQ(link_highlighted, nullptr);
    EXPECT_EQ(canvas_reader, canvas_basereader);
}

TEST_F(StateDetail, SameStateTwiceStaysHighlighted)
{
    ASSERT_EQ(start_state_detail(0, 0), 0);
    press(ms_left, 5, 5);
    EXPECT_EQ(drawn.calls, (std::vector<std::string>{"state 0", "state 0", "state 0"}));
    EXPECT_EQ(node_highlighted, from[0].node);
}

TEST_F(StateDetail, EmptyCanvasPicksNothing)
{
    // A start point on no node returns 1 and leaves the base reader and the drawing untouched.
    EXPECT_EQ(start_state_detail(400, 400), 1);
    EXPECT_EQ(canvas_reader, canvas_basereader);
    EXPECT_TRUE(drawn.calls.empty());
    ASSERT_EQ(start_state_detail(0, 0), 0);
    press(ms_left, 400, 400);  // nothing there: the highlight stays
    EXPECT_EQ(node_highlighted, from[0].node);
    EXPECT_EQ(drawn.calls.size(), 1u);
}

TEST_F(StateDetail, MissingMachineStateOrTransitionIsSaid)
{
    // This gives state 1 a machine state, 9, that the machine lacks. Setting edgeno 7 below does
    // the same for the transition.
    ss[1].pn[1] = 9;
    ASSERT_EQ(start_state_detail(0, 110), 0);
    EXPECT_NE(message_line(txtmsg_line).find("has no state 9"), std::string::npos);
    arc[0].edgeno = 7;
    press(ms_left, 2, 45);
    EXPECT_NE(message_line(txtmsg_line).find("has no transition 7"), std::string::npos);
}

}  // namespace
}  // namespace prospex::testing

namespace prospex::testing {
namespace {

TEST_F(StateDetail, AnotherCommandEndsTheViewWhileItsObjectsExist)
{
    ASSERT_EQ(start_state_detail(0, 0), 0);
    // Ending the view adds one call after the start's, clears the highlight and restores the base
    // reader.
    end_state_detail();
    EXPECT_EQ(drawn.calls, (std::vector<std::string>{"state 0", "state 0"}));
    EXPECT_EQ(node_highlighted, nullptr);
    EXPECT_EQ(canvas_reader, canvas_basereader);
    // A second end finds no view open and records no further call.
    end_state_detail();  // not open: nothing more
    EXPECT_EQ(drawn.calls.size(), 2u);
}

}  // namespace
}  // namespace prospex::testing
