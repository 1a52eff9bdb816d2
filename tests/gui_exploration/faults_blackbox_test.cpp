// The real prospex on a 1280 x 768 Xvfb, driven with xdotool through the faults a random-event
// run of the window found: a pop-up left open while another command changes the view, a
// "show details" click beside the machines, a frame made narrow without a window manager, and
// the message table left beside a machine while it is edited. Each case ends with the canvas
// equal to what "redisplay" draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/blackbox_session.h"

namespace {

using prospex::geometry;
using prospex::wait_until;

constexpr int prospex_canvas_w = 1000, prospex_canvas_h = 700;  // what canvas_pixels() returns

class session : public blackbox_session {
public:
    // the protocol with the live checks off: no answer of a check redraws the canvas between
    // the two pictures a test compares
    explicit session(const std::string& protocol)
    {
        screen = "1280x768x24";
        open(PROSPEX_SHOTS, PROSPEX_EXAMPLES, PROSPEX_PROGRAM, {"-xrm", "*liveChecks: false", protocol});
    }
    geometry canvas_geometry() { return child_at(board(), 0, 90); }


    void explore()
    {
        protocol_menu(rg_from_initial_state);
        geometry frame = shell_named("Popup Command Frame");
        ASSERT_TRUE(frame.mapped);
        xdotool("key Return");  // the depth offered
        EXPECT_TRUE(wait_unmapped(frame.w));
        settle();
    }

};

// "load   machine" left open, then a command that shows something else: the pop-up is taken
// down, so its "DO IT!" cannot load a machine into the RG or the listing now on the canvas.
TEST(FaultsBlackBox, APopUpLeftOpenIsTakenDownByTheNextCommand)
{
    for (protocol_item next : {show_rg, show_verdicts}) {
        SCOPED_TRACE(next == show_rg ? "show RG" : "show verdicts");
        session s("connect");
        ASSERT_TRUE(s.ready()) << "prospex did not open its window";
        s.explore();
        s.machine_menu(load_machine);
        geometry frame = s.shell_named("Popup Command Frame");
        ASSERT_TRUE(frame.mapped) << "no pop-up for load machine";
        s.protocol_menu(next);
        EXPECT_TRUE(s.wait_unmapped(frame.w, 3000)) << "the pop-up stayed open";
        s.screenshot(next == show_rg ? "faults_popup_then_show_rg" : "faults_popup_then_show_verdicts");
        s.expect_canvas_is_redisplay("a pop-up left open, then another view");
    }
}

// "show details" over the machines: a click that picks no state leaves them on the canvas.
TEST(FaultsBlackBox, ADetailsClickBesideTheMachinesLeavesThem)
{
    session s("connect");
    ASSERT_TRUE(s.ready()) << "prospex did not open its window";
    s.settle();
    std::vector<unsigned long> before = s.canvas_pixels();
    s.protocol_menu(show_details);
    for (auto [x, y] : {std::pair{400, 500}, std::pair{60, 60}}) {  // empty canvas, then near machine 1's node
        s.click(s.canvas(), x, y);
        s.settle();
        EXPECT_EQ(s.canvas_pixels(), before) << "the click at " << x << ", " << y << " changed the canvas";
    }
    s.screenshot("faults_details_beside_machines");
    s.expect_canvas_is_redisplay("show details clicked beside the machines");
}

// Made 700 x 520 without a window manager: the frame takes that size and the canvas the room
// under the panel, with no band beside it; made larger again, the canvas grows back.
TEST(FaultsBlackBox, ANarrowFrameWithoutAWindowManagerHasNoBandBesideTheCanvas)
{
    session s("reqack");
    ASSERT_TRUE(s.ready()) << "prospex did not open its window";
    struct { int width, height, canvas_w, canvas_h; } sizes[] = {
        {700, 520, 700, 430},
        {1100, 760, 1000, 670},
    };
    for (const auto& size : sizes) {
        s.xdotool("windowsize " + std::to_string(s.base) + " " + std::to_string(size.width) + " " +
                  std::to_string(size.height));
        bool followed = wait_until([&] {
            geometry board = s.children(s.base)[0];
            geometry c = s.child_at(s.board(), 0, 90);
            return static_cast<int>(board.width) == size.width && static_cast<int>(c.width) == size.canvas_w &&
                   static_cast<int>(c.height) == size.canvas_h;
        }, 5000);
        geometry board = s.children(s.base)[0];
        geometry c = s.child_at(s.board(), 0, 90);
        EXPECT_TRUE(followed) << "asked " << size.width << " x " << size.height << ": frame " << board.width << " x "
                              << board.height << ", canvas " << c.width << " x " << c.height;
        s.screenshot("faults_frame_" + std::to_string(size.width));
    }
    s.expect_canvas_is_redisplay("resized without a window manager");
}

// The message table listed beside the machines goes at the next editing step, as a redisplay
// would draw the canvas.
TEST(FaultsBlackBox, TheMessageTableGoesAtTheNextEditingStep)
{
    session s("connect");
    ASSERT_TRUE(s.ready()) << "prospex did not open its window";
    s.protocol_menu(show_message_table);
    s.settle();
    s.screenshot("faults_message_table");
    s.machine_menu(place_node);
    s.click(s.canvas(), 300, 560);
    // the label's entry opens at once and holds the canvas: Return takes the number offered,
    // node and label being one editing step
    s.xdotool("key Return");
    s.settle();
    s.screenshot("faults_message_table_then_node");
    s.expect_canvas_is_redisplay("a node placed with the message table listed");
}

// The top message line of a finished command ("Reading in the machines of the protocol") is
// cleared by the next command: its label, as wide as its text, shrinks to nothing.
TEST(FaultsBlackBox, TheNextCommandClearsTheTopMessageLine)
{
    session s("reqack");
    ASSERT_TRUE(s.ready()) << "prospex did not open its window";
    s.settle();
    auto top_line_width = [&] {
        for (const geometry& c : s.children(s.panel()))
            if (c.x == 10 && c.y == 1) return static_cast<int>(c.width);
        return -1;
    };
    EXPECT_GT(top_line_width(), 100) << "no text on the top line after the protocol was read";
    s.protocol_menu(redisplay);
    EXPECT_TRUE(wait_until([&] { return top_line_width() <= 1; }, 5000)) << "width " << top_line_width();
    s.screenshot("faults_top_line_cleared");
}

// "fit", the last item of the "Zoom" menu: the RG of connect, cut off at the bottom at full size,
// and the machines of reqack each come out whole and centred, and a redisplay draws the same.
TEST(FaultsBlackBox, FitShowsTheWholeDrawingCentred)
{
    // the canvas's inked box: left, top, right, bottom
    auto inked_box = [](const std::vector<unsigned long>& p, const geometry& shown) {
        int box[4] = {prospex_canvas_w, prospex_canvas_h, -1, -1};
        for (int y = 0; y < static_cast<int>(shown.height); ++y)
            for (int x = 0; x < static_cast<int>(shown.width); ++x)
                if (p[static_cast<size_t>(y) * prospex_canvas_w + x] != p.front()) {
                    box[0] = std::min(box[0], x), box[1] = std::min(box[1], y);
                    box[2] = std::max(box[2], x), box[3] = std::max(box[3], y);
                }
        return std::vector<int>(box, box + 4);
    };
    for (const char* protocol : {"connect", "reqack"}) {
        SCOPED_TRACE(protocol);
        session s(protocol);
        ASSERT_TRUE(s.ready()) << "prospex did not open its window";
        bool rg = std::string(protocol) == "connect";
        if (rg) {
            s.explore();
            EXPECT_GE(inked_box(s.canvas_pixels(), s.canvas_geometry())[3], s.canvas_geometry().height - 5)
                << "the RG fits already";
        }
        s.choose_menu_item(zoom_button, zoom_entries, fit);
        s.settle();
        s.screenshot(std::string("faults_fit_") + protocol);
        geometry c = s.canvas_geometry();
        std::vector<int> box = inked_box(s.canvas_pixels(), c);
        EXPECT_GT(box[0], 5);
        EXPECT_GT(box[1], 5);
        EXPECT_LT(box[2], static_cast<int>(c.width) - 5);
        EXPECT_LT(box[3], static_cast<int>(c.height) - 5);
        EXPECT_NEAR((box[0] + box[2]) / 2, static_cast<int>(c.width) / 2, 40) << "not centred across";
        EXPECT_NEAR((box[1] + box[3]) / 2, static_cast<int>(c.height) / 2, 40) << "not centred down";
        s.expect_canvas_is_redisplay("fit");
    }
}

}  // namespace
