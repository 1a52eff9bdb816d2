// The real prospex on a 1280 x 768 Xvfb, the size of the common laptop screens, driven with
// xdotool: the base frame and every pop-up and notice lie wholly on the screen, typing in a
// pop-up reaches its fields, the canvas follows the frame's size, and the canvas equals a
// "redisplay" after zooming at start-up and across the switches between RG, chart and machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/blackbox_session.h"

namespace {

using prospex::geometry;
using prospex::pause_ms;
using prospex::wait_until;

constexpr int screen_w = 1280, screen_h = 768;
// the menus: panel x of their buttons, windows in their panes, item positions

bool on_screen(const geometry& w)
{
    return w.x >= 0 && w.y >= 0 && w.x + static_cast<int>(w.width) <= screen_w &&
           w.y + static_cast<int>(w.height) <= screen_h;
}

bool overlap(const geometry& a, const geometry& b)
{
    return a.x < b.x + static_cast<int>(b.width) && b.x < a.x + static_cast<int>(a.width) &&
           a.y < b.y + static_cast<int>(b.height) && b.y < a.y + static_cast<int>(a.height);
}

class session : public blackbox_session {
public:
    explicit session(const std::vector<std::string>& args)
    {
        screen = std::to_string(screen_w) + "x" + std::to_string(screen_h) + "x24";
        open(PROSPEX_SHOTS, PROSPEX_EXAMPLES, PROSPEX_PROGRAM, args);
    }

    geometry base_geometry()
    {
        for (const geometry& c : children(DefaultRootWindow(dpy)))
            if (c.w == base) return c;
        return {0, 0, 0, 0, 0, false};
    }
    geometry canvas_geometry() { return child_at(board(), 0, 90); }




};

// The base frame opens wholly on a 768-pixel screen; its canvas takes the room the frame is given
// (up to its full 1000 x 700) and shows the part of the drawing that fits.
TEST(WindowBlackBox, TheBaseFrameFitsTheScreenAndTheCanvasFollowsItsSize)
{
    session s({"reqack"});
    ASSERT_TRUE(s.ready()) << "prospex did not open its window";
    geometry frame = s.base_geometry();
    EXPECT_TRUE(on_screen(frame)) << "base frame " << frame.width << " x " << frame.height << " at " << frame.y;
    s.screenshot("window_768_start");
    struct { int width, height, canvas_w, canvas_h; } sizes[] = {
        {900, 500, 900, 410},   // smaller: the canvas shows the upper left part
        {1100, 760, 1000, 670}, // wider than needed: the canvas at its full width
    };
    for (const auto& size : sizes) {
        s.xdotool("windowsize " + std::to_string(s.base) + " " + std::to_string(size.width) + " " +
                  std::to_string(size.height));
        bool followed = wait_until([&] {
            geometry c = s.canvas_geometry();
            return static_cast<int>(c.width) == size.canvas_w && static_cast<int>(c.height) == size.canvas_h;
        });
        geometry c = s.canvas_geometry();
        EXPECT_TRUE(followed) << "frame " << size.width << " x " << size.height << ": canvas " << c.width << " x "
                              << c.height;
    }
    s.screenshot("window_768_resized");
    s.expect_canvas_is_redisplay("resized");
}

// The two-field pop-up of "save  machine": over the base frame and on the screen, its rows apart,
// the first field taking the typing at once, a click in the middle of the second field moving the
// keyboard there, Ctrl-U clearing a field and Return pressing "DO IT!". Then "store protocol"
// over existing files asks one question, on the screen, and "No" writes nothing.
TEST(WindowBlackBox, PopUpsLieOnTheScreenAndTakeTheTyping)
{
    session s({"reqack"});
    ASSERT_TRUE(s.ready()) << "prospex did not open its window";
    s.machine_menu(save_machine);
    geometry frame = s.shell_named("Popup Command Frame");
    ASSERT_TRUE(frame.mapped) << "the pop-up is not shown";
    EXPECT_TRUE(on_screen(frame)) << "pop-up at " << frame.x << ", " << frame.y;
    // no room beside the base frame on this screen: over it
    EXPECT_TRUE(overlap(frame, s.base_geometry())) << "the pop-up does not open over the base frame";
    std::vector<geometry> items = s.frame_items(frame);
    ASSERT_GE(items.size(), 7u) << "title, two labels, two fields, two buttons";
    for (size_t i = 0; i < items.size(); ++i)
        for (size_t j = i + 1; j < items.size(); ++j)
            EXPECT_FALSE(overlap(items[i], items[j])) << "pop-up items " << i << " and " << j << " overlap";
    std::vector<geometry> fields = s.frame_fields(frame);
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_GT(fields[0].y, items[0].y + static_cast<int>(items[0].height)) << "the title lies over the first row";
    s.screenshot_of(frame.w, "window_768_save_machine");

    // typed with the pointer away from the frame: the first field has the keyboard
    s.move_to(s.canvas(), 900, 500);
    s.xdotool("key ctrl+u");
    s.xdotool("type --delay 30 typed");
    s.click_centre(fields[1]);
    s.xdotool("type --delay 30 M");
    s.xdotool("key Return");
    EXPECT_TRUE(wait_until([&] { return !prospex::file_text(s.file("typed.M")).empty(); }))
        << "Return did not store the machine as typed.M";
    EXPECT_TRUE(s.wait_unmapped(frame.w)) << "the pop-up stayed after Return";

    // the protocol stored under its own name: the files exist, one question names them
    std::string before = prospex::file_text(s.file("reqack.client"));
    s.protocol_menu(store_protocol);
    frame = s.shell_named("Popup Command Frame");
    ASSERT_TRUE(frame.mapped);
    EXPECT_TRUE(on_screen(frame));
    fields = s.frame_fields(frame);
    ASSERT_EQ(fields.size(), 1u) << "store protocol shows one field";
    s.click(fields[0].w, 3, static_cast<int>(fields[0].height) / 2);  // the field's left edge
    s.xdotool("key ctrl+u");
    s.xdotool("type --delay 30 reqack");
    s.xdotool("key Return");
    geometry notice = s.shell_named("notice_popup", 5000);
    ASSERT_TRUE(notice.mapped) << "no overwrite question";
    EXPECT_TRUE(on_screen(notice)) << "notice at " << notice.x << ", " << notice.y;
    s.screenshot_of(notice.w, "window_768_overwrite_notice");
    s.answer_notice(notice, false);
    EXPECT_TRUE(s.wait_unmapped(notice.w));
    pause_ms(300);
    EXPECT_FALSE(s.shell_named("notice_popup", 1000).mapped) << "a second question followed the first";
    EXPECT_EQ(prospex::file_text(s.file("reqack.client")), before);
}

// Zoom right after start-up keeps both machines of the protocol, centred on the click, and a
// redisplay draws the same picture.
TEST(WindowBlackBox, ZoomRightAfterStartUpKeepsTheProtocolOnTheCanvas)
{
    session s({"reqack"});
    ASSERT_TRUE(s.ready()) << "prospex did not open its window";
    s.settle();
    std::vector<unsigned long> start = s.canvas_pixels();
    s.zoom_menu(half);
    s.click(s.canvas(), 400, 300);
    s.settle();
    std::vector<unsigned long> zoomed = s.canvas_pixels();
    s.screenshot("window_768_zoom_half");
    EXPECT_GT(ink(zoomed), 500) << "the canvas went blank";
    EXPECT_NE(zoomed, start) << "the zoom changed nothing";
    s.expect_canvas_is_redisplay("zoom 1/2 at start-up");
}

// Leaving an RG or a chart for a machine leaves no picture behind, and a machine command chosen
// over an RG shows the machine it edits before it waits for a click.
TEST(WindowBlackBox, SwitchingBetweenRgChartAndMachineLeavesNothingBehind)
{
    session s({"reqack"});
    ASSERT_TRUE(s.ready()) << "prospex did not open its window";
    auto explore = [&] {
        s.protocol_menu(rg_from_initial_state);
        geometry frame = s.shell_named("Popup Command Frame");
        ASSERT_TRUE(frame.mapped);
        s.xdotool("key Return");  // the proposed depth, 8
        EXPECT_TRUE(s.wait_unmapped(frame.w));
        s.settle();
    };
    auto edit_machine_1 = [&] {
        s.protocol_menu(exit_to_edit_machine);
        geometry notice = s.shell_named("notice_popup", 5000);
        ASSERT_TRUE(notice.mapped) << "no question which machine";
        EXPECT_TRUE(on_screen(notice));
        s.answer_notice(notice, true);
        EXPECT_TRUE(s.wait_unmapped(notice.w));
        // the machine's name is offered for a correction: Return keeps it
        geometry rename = s.shell_named("Popup Command Frame");
        ASSERT_TRUE(rename.mapped) << "no pop-up for the machine's name";
        s.xdotool("key Return");
        EXPECT_TRUE(s.wait_unmapped(rename.w));
    };

    explore();
    std::vector<unsigned long> rg = s.canvas_pixels();
    edit_machine_1();
    s.screenshot("window_768_rg_to_machine");
    s.expect_canvas_is_redisplay("Exit to Edit Machine after an RG");

    explore();
    s.protocol_menu(show_path_as_chart);
    s.click(s.canvas(), 570, 35);  // the initial state, the RG's root
    s.settle();
    s.screenshot("window_768_chart");
    edit_machine_1();
    s.screenshot("window_768_chart_to_machine");
    s.expect_canvas_is_redisplay("Exit to Edit Machine after a chart");

    explore();
    s.machine_menu(place_node);
    s.settle();
    std::vector<unsigned long> shown = s.canvas_pixels();
    s.screenshot("window_768_place_node_over_rg");
    EXPECT_NE(shown, rg) << "place node left the RG on the canvas";
    s.expect_canvas_is_redisplay("place node chosen over an RG");
}

// The exclusive choices show which one is on: its indicator is filled with the text's colour.
TEST(WindowBlackBox, TheChosenArrowHeadAndDrawModeAreFilled)
{
    session s({"reqack"});
    ASSERT_TRUE(s.ready()) << "prospex did not open its window";
    // the radio boxes: the panel children at y 60 whose children are the toggles
    auto toggles = [&] {
        std::vector<geometry> panel_items = s.children(s.panel());
        std::sort(panel_items.begin(), panel_items.end(), [](const geometry& a, const geometry& b) { return a.x < b.x; });
        std::vector<std::vector<geometry>> boxes;
        for (const geometry& c : panel_items) {
            if (c.y < 58 || c.y > 62) continue;
            std::vector<geometry> inside = s.children(c.w);
            if (inside.size() >= 2 && inside.size() <= 3) {
                std::sort(inside.begin(), inside.end(), [](const geometry& a, const geometry& b) { return a.x < b.x; });
                boxes.push_back(inside);
            }
        }
        return boxes;
    };
    // dark pixels in a toggle's indicator, at its left end
    auto filled = [&](const geometry& toggle) {
        prospex::rgb_picture p = s.window_picture(toggle.w);
        int dark = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < std::min(p.width, 14); ++x) {
                const unsigned char* c = &p.rgb[(static_cast<size_t>(y) * p.width + x) * 3];
                dark += c[0] < 40 && c[1] < 40 && c[2] < 40;
            }
        return dark;
    };
    std::vector<std::vector<geometry>> boxes = toggles();
    ASSERT_EQ(boxes.size(), 2u) << "the Arrow Head and Draw choices";
    struct { size_t box, chosen; } initial[] = {{0, 0}, {1, 1}};  // "solid", "fast"
    for (const auto& c : initial)
        for (size_t i = 0; i < boxes[c.box].size(); ++i) {
            if (i == c.chosen) continue;
            EXPECT_GT(filled(boxes[c.box][c.chosen]), filled(boxes[c.box][i]) + 20)
                << "choice " << c.box << ": the chosen one is not filled beside " << i;
        }
    s.click(boxes[0][1].w, 6, static_cast<int>(boxes[0][1].height) / 2);  // "spear"
    s.settle();
    EXPECT_GT(filled(boxes[0][1]), filled(boxes[0][0]) + 20) << "spear chosen but not filled";
    s.screenshot("window_768_spear_chosen");
}

}  // namespace
