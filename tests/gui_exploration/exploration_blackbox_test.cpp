// The real prospex on its own Xvfb display, driven with xdotool through the "State
// Exploration" menu as a user would: load a protocol through the pop-up, explore, store and
// load RGs by typing on the canvas (answering the real notices), explore from a state, show a
// path, show details, move the RG and list the message table. The canvas is read back from the
// server. Each test starts its own program and explores the protocol it works on.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/support/x_session.h"

namespace {

using prospex::geometry;
using prospex::wait_until;

std::string slurp(const std::string& path) { return prospex::file_text(path); }

// menu item positions of "State Exploration"
enum item {
    create_protocol, load_protocol, show_protocol, store_protocol, rg_from_initial_state,
    rg_from_specific_state, show_path, show_details, show_rg, show_message_table, move_rg,
    store_rg, load_rg, redisplay, exit_to_edit_machine, show_path_as_chart
};

// canvas positions of RG 0's states in a chain-shaped RG (one state a level): root at 570, 35
constexpr int rg_x = 570;
int rg_y(int level) { return 35 + 110 * level; }

// prospex started on another example in a copy of the examples; the one the test explores is
// loaded through the pop-up
class session : public prospex::x_session {
public:
    session()
    {
        shots_dir = PROSPEX_SHOTS;
        if (!make_workdir(PROSPEX_EXAMPLES)) return;
        if (!start_server("/dev/null")) {
            std::fprintf(stderr, "no X server could be started\n");
            return;
        }
        if (!start_program(PROSPEX_PROGRAM, {"window"}, "prospex.log", "prospex.log")) return;
        base = top(20000);
        if (!base) std::fprintf(stderr, "no window on %s (workdir %s)\n", display_name.c_str(), workdir.c_str());
    }
    bool ready() const { return base != 0; }

    void click_canvas(int x, int y, int button = 1) { click(canvas(), x, y, button); }

    void choose(item which)
    {
        geometry button = panel_item(10);
        ASSERT_NE(button.w, 0u) << "no Protocol button";
        click_centre(button);
        std::vector<geometry> items = posted_menu_items(19);
        ASSERT_EQ(items.size(), 19u) << "the State Exploration menu: title, separator and 17 items";
        click_centre(items[static_cast<size_t>(which) + 2]);
        EXPECT_TRUE(wait_menus_closed()) << "the menu stays posted";
    }

    // the "Popup Command Frame": types text into its first field and presses "DO IT!"
    void popup(const std::string& text)
    {
        geometry frame = shell_named("Popup Command Frame");
        ASSERT_TRUE(frame.mapped) << "the pop-up is not shown";
        std::vector<geometry> fields = frame_fields(frame);
        ASSERT_FALSE(fields.empty()) << "no text field in the pop-up";
        geometry field = fields[0];
        geometry doit = frame_do_it(frame);
        ASSERT_NE(doit.w, 0u);
        fill_field(field, text);
        click_centre(doit);
        EXPECT_TRUE(wait_unmapped(frame.w)) << "the pop-up stays shown";
    }

    // typing on the canvas entry: clears the proposed text, types, confirms with Return
    void canvas_entry(const std::string& text)
    {
        move_to(canvas(), 900, 650);
        xdotool("key ctrl+u");
        xdotool("type --delay 30 '" + text + "'");
        xdotool("key Return");
    }

    // answers a notice whose text the toolkit shows, once it is gone
    bool answer_notice(bool yes)
    {
        geometry notice = shell_named("notice_popup", 10000);
        if (!notice.mapped) return false;
        x_session::answer_notice(notice, yes);
        EXPECT_TRUE(wait_unmapped(notice.w)) << "the notice stays shown";
        return true;
    }

    // the canvas once the program has handled everything sent to it
    std::vector<unsigned long> canvas_pixels()
    {
        idle();
        return x_session::canvas_pixels();
    }

    // loads the protocol through the pop-up and explores it to depth levels
    void explore(const std::string& protocol, const std::string& depth)
    {
        choose(load_protocol);
        popup(protocol);
        choose(rg_from_initial_state);
        popup(depth);
    }

    std::string file(const std::string& name) { return workdir + "/" + name; }
};

// the canvas's most common pixel is its background; ink is anything else
struct census {
    std::map<unsigned long, int> count;
    unsigned long background = 0;
    explicit census(const std::vector<unsigned long>& pixels)
    {
        for (unsigned long p : pixels) ++count[p];
        int most = 0;
        for (auto [p, n] : count)
            if (n > most) {
                most = n;
                background = p;
            }
    }
    int of(unsigned long pixel) const
    {
        auto found = count.find(pixel);
        return found == count.end() ? 0 : found->second;
    }
};

int ink_near(const std::vector<unsigned long>& pixels, unsigned long background, int cx, int cy, int r)
{
    int n = 0;
    for (int y = std::max(0, cy - r); y < std::min(700, cy + r); y++)
        for (int x = std::max(0, cx - r); x < std::min(1000, cx + r); x++)
            n += pixels[static_cast<size_t>(y) * 1000 + x] != background;
    return n;
}

// the colours of an explored RG's picture: the background, the ink the root state's frame is
// drawn with (state 0 is never highlighted) and the highlight, the most common other colour
struct rg_colours {
    unsigned long background = 0, ink = 0, highlight = 0;
    int highlight_count = 0;
    explicit rg_colours(const std::vector<unsigned long>& explored)
    {
        census c(explored);
        background = c.background;
        std::map<unsigned long, int> frame;
        for (int y = rg_y(0) - 10; y < rg_y(0) + 10; y++)
            for (int x = rg_x - 34; x < rg_x - 28; x++) ++frame[explored[static_cast<size_t>(y) * 1000 + x]];
        ink = background;
        int ink_count = 0;
        for (auto [pixel, n] : frame)
            if (pixel != background && n > ink_count) {
                ink = pixel;
                ink_count = n;
            }
        for (auto [pixel, n] : c.count)
            if (pixel != background && pixel != ink && n > highlight_count) {
                highlight = pixel;
                highlight_count = n;
            }
    }
};

TEST(ExplorationBlackBox, ExploringDrawsTheRgAndHighlightsItsErrorStates)
{
    session s;
    ASSERT_TRUE(s.ready()) << "prospex did not open its window";
    s.explore("reqack", "8");
    std::vector<unsigned long> explored = s.canvas_pixels();
    s.screenshot("blackbox_reqack_rg");
    census c(explored);
    EXPECT_GT(ink_near(explored, c.background, rg_x, rg_y(0), 30), 100) << "no root state drawn";

    // the error and unexplored states are highlighted: a colour that is neither background nor
    // the drawing ink covers at least one whole state square
    rg_colours colours(explored);
    ASSERT_NE(colours.ink, c.background) << "no frame around the root state";
    EXPECT_GE(colours.highlight_count, 1500) << "no highlighted state on the canvas";
}

TEST(ExplorationBlackBox, AStoredRgIsTheCheckersFileAndLoadsBackAfterTheNotice)
{
    session s;
    ASSERT_TRUE(s.ready()) << "prospex did not open its window";
    s.explore("reqack", "8");
    census c(s.canvas_pixels());

    // store RG to file through the canvas entry; byte-identical to the checker's file
    s.choose(store_rg);
    s.canvas_entry("bb");
    s.idle();
    std::string stored = slurp(s.file("bb.rg"));
    ASSERT_FALSE(stored.empty()) << "bb.rg was not written";
    std::string check = std::string("cd ") + s.workdir + " && " + PROSPEX_CHECK +
                        " --max-states 1000 --max-arcs 2000 -n 8 --rg checked.rg reqack >/dev/null 2>&1";
    int status = std::system(check.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 3) << check;
    EXPECT_TRUE(stored == slurp(s.file("checked.rg"))) << "the stored RG differs from the checker's";

    // storing again under the same name: "No" in the overwrite notice writes nothing
    std::ofstream(s.file("bb.rg")) << "sentinel\n";
    s.choose(store_rg);
    s.canvas_entry("bb");
    ASSERT_TRUE(s.answer_notice(false)) << "no overwrite notice";
    s.idle();
    EXPECT_EQ(slurp(s.file("bb.rg")), "sentinel\n");

    // a shallower RG, then load the stored one back ("Proceed with load")
    std::ofstream(s.file("bb.rg")) << stored;
    s.choose(rg_from_initial_state);
    s.popup("3");
    s.choose(load_rg);
    s.canvas_entry("bb");
    ASSERT_TRUE(s.answer_notice(true)) << "no \"Have you stored the current RG?\" notice";
    std::vector<unsigned long> loaded = s.canvas_pixels();
    EXPECT_GT(ink_near(loaded, c.background, rg_x, rg_y(4), 30), 100) << "the loaded RG's fifth level is not drawn";
    s.screenshot("blackbox_loaded_rg");
}

TEST(ExplorationBlackBox, ExploringFromAStateAndThePathToAState)
{
    session s;
    ASSERT_TRUE(s.ready()) << "prospex did not open its window";
    s.explore("reqack", "3");
    census c(s.canvas_pixels());

    // RG from specific state: the unexplored last state of a 3-level RG, its RG at (300, 400)
    s.choose(rg_from_specific_state);
    s.click_canvas(rg_x, rg_y(2));
    s.popup("2");
    s.click_canvas(200, 400);
    std::vector<unsigned long> second = s.canvas_pixels();
    EXPECT_GT(ink_near(second, c.background, 200, 400, 30), 100) << "RG 1's root is not drawn where pointed";
    EXPECT_GT(ink_near(second, c.background, 200, 510, 30), 100) << "RG 1's second level is not drawn";
    s.screenshot("blackbox_second_rg");

    // show RG, then the path to the state of level 2, placed at window y 300
    s.choose(show_rg);
    s.choose(show_path);
    s.click_canvas(rg_x, rg_y(2));
    s.click_canvas(400, 300);
    std::vector<unsigned long> path = s.canvas_pixels();
    census pc(path);
    int path_y = 300 - 35;  // the pointed graph y, drawn with the path's own offsets 0, 0
    for (int x : {36, 180, 324})
        EXPECT_GT(ink_near(path, pc.background, x, path_y, 30), 100) << "no path state at x " << x;
    EXPECT_LT(ink_near(path, pc.background, 468, path_y, 30), 10) << "a fourth path state";
    s.screenshot("blackbox_path");
}

TEST(ExplorationBlackBox, DetailsLeaveNoHighlightBehind)
{
    session s;
    ASSERT_TRUE(s.ready()) << "prospex did not open its window";
    s.explore("reqack", "8");
    rg_colours colours(s.canvas_pixels());  // the 8-level RG shows the highlight colour
    unsigned long highlight = colours.highlight;
    // a 3-level RG whose last state is explored further: that state is no longer highlighted
    s.choose(rg_from_initial_state);
    s.popup("3");
    s.choose(rg_from_specific_state);
    s.click_canvas(rg_x, rg_y(2));
    s.popup("2");
    s.click_canvas(200, 400);

    // show path as chart: the state of level 2 pointed in the RG; the chart's two lifelines
    // are the only long vertical lines on the canvas
    s.choose(show_rg);
    s.choose(show_path_as_chart);
    s.click_canvas(rg_x, rg_y(2));
    std::vector<unsigned long> chart = s.canvas_pixels();
    census cc(chart);
    int lifelines = 0;
    for (int x = 0; x < 1000; x++) {
        int run = 0, longest = 0;
        for (int y = 0; y < 700; y++) {
            run = chart[static_cast<size_t>(y) * 1000 + x] != cc.background ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        lifelines += longest >= 100;
    }
    EXPECT_EQ(lifelines, 2) << "the chart's lifelines are not on the canvas";
    s.screenshot("blackbox_path_chart");

    // show details: a state, an arc, the middle button; no highlight is left behind
    s.choose(show_rg);
    int before = census(s.canvas_pixels()).of(highlight);
    s.choose(show_details);
    s.click_canvas(rg_x, rg_y(1));
    // the detail reader holds the canvas: wait for the highlight itself
    int during = before;
    wait_until([&] { return (during = census(s.x_session::canvas_pixels()).of(highlight)) > before; });
    EXPECT_GT(during, before) << "the state and its machine states are not highlighted";
    s.screenshot("blackbox_details");
    s.click_canvas(rg_x + 1, rg_y(1) + 55 - 12);  // the arc into level 2, above its bend
    s.click_canvas(500, 650, 2);
    int after = census(s.canvas_pixels()).of(highlight);
    s.screenshot("blackbox_details_ended");
    EXPECT_EQ(after, before) << "a highlight was left behind";
}

TEST(ExplorationBlackBox, MovingTheRgListingTheMessageTableAndEditingAMachine)
{
    session s;
    ASSERT_TRUE(s.ready()) << "prospex did not open its window";
    s.explore("reqack", "3");

    // move RG: the reference point (the root) follows the pointer; the middle button keeps it
    s.choose(show_rg);
    s.choose(move_rg);
    s.click_canvas(rg_x, rg_y(0));
    s.click_canvas(rg_x + 200, rg_y(0) + 100);
    s.click_canvas(500, 650, 2);
    std::vector<unsigned long> moved = s.canvas_pixels();
    census mc(moved);
    EXPECT_GT(ink_near(moved, mc.background, rg_x + 200, rg_y(0) + 100, 30), 100) << "the RG did not move";
    EXPECT_LT(ink_near(moved, mc.background, rg_x, rg_y(0), 20), 10) << "the RG is still at its old place";

    // show message table: the sorted table file and its listing
    s.choose(redisplay);
    s.choose(show_message_table);
    s.idle();
    EXPECT_FALSE(slurp(s.file("msgtbl")).empty());

    // Exit to Edit Machine: the notice names the machines; the second button edits machine 2
    s.choose(exit_to_edit_machine);
    ASSERT_TRUE(s.answer_notice(false)) << "no machine choice notice";
    EXPECT_TRUE(s.shell_named("Popup Command Frame").mapped) << "the machine name pop-up is not shown";
}

}  // namespace
