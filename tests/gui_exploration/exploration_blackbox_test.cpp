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
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "analysis/explore.h"
#include "files/protocol_files.h"
#include "model/protocol.h"
#include "model/startup.h"
#include "render/rg_layout.h"
#include "tests/figures/ink.h"
#include "tests/support/blackbox_session.h"

#include <X11/Xutil.h>

namespace {

using prospex::geometry;
using prospex::wait_until;

std::string slurp(const std::string& path) { return prospex::file_text(path); }


// canvas positions of RG 0's states in a chain-shaped RG (one state a level): root at 570, 35
constexpr int rg_x = 570;
int rg_y(int level) { return 35 + 110 * level; }

// prospex started on another example in a copy of the examples; the one the test explores is
// loaded through the pop-up
class session : public blackbox_session {
public:
    session()
    {
        open(PROSPEX_SHOTS, PROSPEX_EXAMPLES, PROSPEX_PROGRAM, {"window"});
        if (!base) std::fprintf(stderr, "no window on %s (workdir %s)\n", display_name.c_str(), workdir.c_str());
    }
    // an item of the "State Exploration" menu, waiting until the menu is down
    void choose(protocol_item which)
    {
        geometry button = panel_item(protocol_button);
        ASSERT_NE(button.w, 0u) << "no Protocol button";
        click_centre(button);
        std::vector<geometry> items = posted_menu_items(protocol_entries);
        ASSERT_EQ(items.size(), protocol_entries) << "the State Exploration menu: title, separator and its items";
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

// ---- "step through path" on connect's deadlock ----------------------------------------

namespace {

// One step of a path as prospex-check reports it ("    2. machine 2 send cr").
struct reported_step {
    int machine;  // 1 or 2
    std::string kind, message;
};

// the path the checker reports to the state it names in `head` ("deadlock: state 10")
std::vector<reported_step> checker_path(const std::string& report, const std::string& head)
{
    std::vector<reported_step> steps;
    size_t at = report.find(head);
    if (at == std::string::npos) return steps;
    std::istringstream lines(report.substr(at));
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);  // "  path from the initial state (n transitions):"
    while (std::getline(lines, line) && line.rfind("    ", 0) == 0) {
        std::istringstream words(line);
        std::string number, machine_word;
        reported_step s;
        words >> number >> machine_word >> s.machine >> s.kind >> s.message;
        steps.push_back(s);
    }
    return steps;
}

// what the canvas must show at a step: each machine's current node and the channels by name
struct expected_step {
    int node[3];                     // node[1], node[2]: the machines' current nodes
    std::vector<std::string> to2, to1;  // channel 1 -> 2 and 2 -> 1, oldest first
};

// plays the reported path on the machine drawings, as a reader of the report would
std::vector<expected_step> play(const std::vector<reported_step>& path)
{
    using namespace prospex;
    GRAPH* machine[3] = {nullptr, P[1].g, P[0].g};
    expected_step now{{0, machine[1]->initial_node->no, machine[2]->initial_node->no}, {}, {}};
    std::vector<expected_step> steps{now};
    for (const reported_step& s : path) {
        std::string label = (s.kind == "send" ? "-" : s.kind == "receive" ? "+" : "") + s.message;
        const g_link* fired = nullptr;
        for (const g_link* e = machine[s.machine]->first_link; e && !fired; e = e->next)
            if (e->src_port.node->no == now.node[s.machine] && e->label && label == e->label->name) fired = e;
        EXPECT_NE(fired, nullptr) << "machine " << s.machine << " has no edge " << label;
        if (!fired) break;
        now.node[s.machine] = fired->dst_port.node->no;
        std::vector<std::string>& out = s.machine == 1 ? now.to2 : now.to1;
        std::vector<std::string>& in = s.machine == 1 ? now.to1 : now.to2;
        if (s.kind == "send") out.push_back(s.message);
        if (s.kind == "receive" && !in.empty()) in.erase(in.begin());
        steps.push_back(now);
    }
    return steps;
}

// the ink of a text drawn in the canvas font at a window position, as a set of pixels: drawn on
// the same server into a bitmap of the canvas's size
std::set<std::pair<int, int>> text_ink(Display* dpy, const std::string& text, bool right_aligned, int x, int baseline)
{
    std::set<std::pair<int, int>> ink;
    if (text.empty()) return ink;
    XFontStruct* font = XLoadQueryFont(dpy, "9x15");
    if (!font) return ink;
    Pixmap bits = XCreatePixmap(dpy, DefaultRootWindow(dpy), 1000, 700, 1);
    GC gc = XCreateGC(dpy, bits, 0, nullptr);
    XSetForeground(dpy, gc, 0);
    XFillRectangle(dpy, bits, gc, 0, 0, 1000, 700);
    XSetForeground(dpy, gc, 1);
    XSetFont(dpy, gc, font->fid);
    int width = XTextWidth(font, text.c_str(), static_cast<int>(text.size()));
    XDrawString(dpy, bits, gc, right_aligned ? x - width : x, baseline, text.c_str(), static_cast<int>(text.size()));
    XImage* image = XGetImage(dpy, bits, 0, baseline - 20, 1000, 30, 1, XYPixmap);
    for (int y = 0; y < 30; ++y)
        for (int px = 0; px < 1000; ++px)
            if (XGetPixel(image, px, y)) ink.insert({px, baseline - 20 + y});
    XDestroyImage(image);
    XFreeGC(dpy, gc);
    XFreePixmap(dpy, bits);
    XFreeFont(dpy, font);
    return ink;
}

// the non-background pixels of a canvas rectangle
std::set<std::pair<int, int>> canvas_ink(const std::vector<unsigned long>& pixels, unsigned long background, int x0,
                                         int y0, int x1, int y1)
{
    std::set<std::pair<int, int>> ink;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (pixels[static_cast<size_t>(y) * 1000 + x] != background) ink.insert({x, y});
    return ink;
}

std::string joined(const std::vector<std::string>& names, bool newest_first)
{
    std::string text;
    for (size_t k = 0; k < names.size(); ++k) {
        const std::string& name = newest_first ? names[names.size() - 1 - k] : names[k];
        text += (text.empty() ? "" : " ") + name;
    }
    return text;
}

// the share of background pixels in the middle of a machine node drawn at window (cx, cy)
double node_background(const std::vector<unsigned long>& pixels, unsigned long background, int cx, int cy)
{
    int total = 0, clear = 0;
    for (int y = cy - 12; y <= cy + 12; ++y)
        for (int x = cx - 12; x <= cx + 12; ++x) {
            ++total;
            clear += pixels[static_cast<size_t>(y) * 1000 + x] == background;
        }
    return static_cast<double>(clear) / total;
}

// connect loaded from the session's folder and explored 8 levels here, as the window does: the
// node of state k in the RG drawing (its place on the canvas), or null
const prospex::g_node* connect_rg_state(const session& s, int k)
{
    using namespace prospex;
    create_graph_records();
    create_rg_records();
    install_rg_layout();
    char home[4096];
    if (!getcwd(home, sizeof home) || chdir(s.workdir.c_str()) != 0) return nullptr;
    int loaded = prospex::load_protocol("connect");
    if (chdir(home) != 0 || loaded != 0) return nullptr;
    explore_from_initial(8);
    for (const g_node* n = rg[0]->g->first_node; n; n = n->next)
        if (n->ssno == k) return n;
    return nullptr;
}

}  // namespace

TEST(ExplorationBlackBox, SteppingConnectsDeadlockPathForwardAndBack)
{
    session s;
    ASSERT_TRUE(s.ready()) << "prospex did not open its window";
    std::string report;
    {
        std::string command = std::string(PROSPEX_CHECK) + " -C " + s.workdir + " connect 2>&1";
        FILE* out = popen(command.c_str(), "r");
        ASSERT_NE(out, nullptr);
        char buffer[512];
        while (fgets(buffer, sizeof buffer, out)) report += buffer;
        pclose(out);
    }
    std::vector<reported_step> path = checker_path(report, "deadlock: state 10:");
    ASSERT_EQ(path.size(), 4u) << report;

    // the machines and where the RG drawing puts state 10, worked out here as the window does
    using namespace prospex;
    const g_node* deadlock = connect_rg_state(s, 10);
    ASSERT_NE(deadlock, nullptr);
    std::vector<expected_step> expected = play(path);
    ASSERT_EQ(expected.size(), 5u);

    s.explore("connect", "8");
    s.choose(redisplay);  // the RG without the message table the exploration lists beside it
    std::vector<unsigned long> rg_picture = s.canvas_pixels();
    unsigned long background = census(rg_picture).background;
    s.choose(step_through_path);
    s.click_canvas(deadlock->x + 570, deadlock->y + 35);

    const int offset_x[3] = {0, -6, 500}, offset_y = 5;
    GRAPH* machine[3] = {nullptr, P[1].g, P[0].g};
    // waits until the canvas shows step k: the current nodes filled and no other, and the
    // channel arrows holding exactly the messages in flight, oldest at the head
    auto shows = [&](const expected_step& e, std::string& why) {
        std::vector<unsigned long> pixels = s.x_session::canvas_pixels();
        for (int m : {1, 2})
            for (const g_node* n = machine[m]->first_node; n; n = n->next) {
                bool filled = node_background(pixels, background, n->x + offset_x[m], n->y + offset_y) < 0.5;
                if (filled != (n->no == e.node[m])) {
                    why = "machine " + std::to_string(m) + " node " + std::to_string(n->no) +
                          (filled ? " is filled" : " is not filled");
                    return false;
                }
            }
        if (canvas_ink(pixels, background, 362, 142, 519, 160) != text_ink(s.dpy, joined(e.to2, true), true, 516, 155)) {
            why = "the arrow 1 -> 2 does not show \"" + joined(e.to2, true) + "\"";
            return false;
        }
        if (canvas_ink(pixels, background, 382, 242, 539, 260) != text_ink(s.dpy, joined(e.to1, false), false, 384, 255)) {
            why = "the arrow 2 -> 1 does not show \"" + joined(e.to1, false) + "\"";
            return false;
        }
        return true;
    };
    auto expect_step = [&](size_t k, const std::string& shot) {
        std::string why;
        EXPECT_TRUE(wait_until([&] { return shows(expected[k], why); }, 10000)) << "step " << k << ": " << why;
        if (!shot.empty()) s.screenshot(shot);
    };
    expect_step(0, "blackbox_step_0");
    s.move_to(s.canvas(), 900, 650);  // the keys go where the pointer is
    for (size_t k = 1; k <= 4; ++k) {
        s.xdotool(k % 2 ? "key Right" : "key space");
        expect_step(k, k == 2 ? "blackbox_step_2" : "");
    }
    for (size_t k = 4; k-- > 0;) {
        s.xdotool("key Left");
        expect_step(k, "");
    }
    s.xdotool("key End");
    expect_step(4, "blackbox_step_end");
    s.xdotool("key Home");
    expect_step(0, "");
    // Escape ends: the RG comes back as it was drawn
    s.xdotool("key Escape");
    EXPECT_TRUE(wait_until([&] { return s.x_session::canvas_pixels() == rg_picture; }, 10000))
        << "the RG is not drawn again";
}

// ---- "export figure" ------------------------------------------------------------------------

namespace {

// the box around a mask's ink: left, top, right, bottom (right < left when there is none)
struct ink_box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    explicit ink_box(const prospex_test::ink_mask& m)
    {
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x)
                if (m.at(x, y)) {
                    left = std::min(left, x);
                    top = std::min(top, y);
                    right = std::max(right, x);
                    bottom = std::max(bottom, y);
                }
    }
};

}  // namespace

// The machines on the canvas exported as PDF: the page, rendered, has the canvas's ink where the
// canvas has it (within 2 pixels); then the explored RG as PNG: whole, taller than the canvas
// shows, with the highlighted states in the highlight colour.
TEST(ExplorationBlackBox, ExportFigureWritesWhatTheCanvasShowsWhole)
{
    session s;
    ASSERT_TRUE(s.ready()) << "prospex did not open its window";
    s.choose(load_protocol);
    s.popup("reqack");
    std::vector<unsigned long> shown = s.canvas_pixels();
    census c(shown);
    prospex_test::ink_mask canvas;
    canvas.width = 1000;
    canvas.height = 700;
    for (unsigned long p : shown) canvas.on.push_back(p != c.background);

    s.choose(export_figure);
    s.popup("reqack.pdf");
    ASSERT_TRUE(wait_until([&] { return access(s.file("reqack.pdf").c_str(), F_OK) == 0; })) << "no reqack.pdf";
    s.idle();
    s.screenshot("export_figure_machines");
    ASSERT_EQ(prospex_test::run_command("pdftoppm -r 72 -png -singlefile " + s.file("reqack.pdf") + " " +
                                        s.file("reqack_page")),
              0);
    prospex::rgb_picture page;
    ASSERT_TRUE(prospex::read_png(s.file("reqack_page.png"), page));
    prospex_test::ink_mask figure = prospex_test::ink_of(page);
    // the figure is the drawing's box with a margin of 10 pixels, the ink a pixel or two inside
    ink_box on_canvas(canvas), on_page(figure);
    ASSERT_GE(on_canvas.right, on_canvas.left) << "nothing on the canvas";
    EXPECT_NEAR(on_page.left, 11, 1);
    EXPECT_NEAR(on_page.top, 11, 1);
    // the first ink of the page's text may stand a pixel off the canvas's: the best of the
    // alignments a pixel around the boxes' is taken
    prospex_test::ink_difference d;
    int best = 1 << 30;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            prospex_test::ink_mask view = prospex_test::crop(canvas, on_canvas.left - on_page.left + dx,
                                                             on_canvas.top - on_page.top + dy, figure.width, figure.height);
            prospex_test::ink_difference tried = prospex_test::compare_ink(view, figure);
            if (tried.first_alone + tried.second_alone < best) {
                best = tried.first_alone + tried.second_alone;
                d = tried;
            }
        }
    EXPECT_LE(d.first_alone, d.first_total / 1000) << prospex_test::describe(d);
    EXPECT_LE(d.second_alone, d.second_total / 1000) << prospex_test::describe(d);

    s.choose(rg_from_initial_state);
    s.popup("8");
    s.idle();
    s.choose(export_figure);
    s.popup("rg.png");
    ASSERT_TRUE(wait_until([&] { return access(s.file("rg.png").c_str(), F_OK) == 0; })) << "no rg.png";
    s.idle();
    s.screenshot("export_figure_rg");
    prospex::rgb_picture rg;
    ASSERT_TRUE(prospex::read_png(s.file("rg.png"), rg));
    EXPECT_GT(rg.height, 700) << "the RG is exported whole, below the canvas's window too";
    int yellow = 0;
    for (size_t i = 0; i + 2 < rg.rgb.size(); i += 3)
        yellow += rg.rgb[i] == 255 && rg.rgb[i + 1] == 255 && rg.rgb[i + 2] == 0;
    EXPECT_GT(yellow, 1500) << "no highlighted state in the figure";
}

// "export figure" while a path is stepped through: the view stays open, and the PNG is the
// picture of the step (current nodes filled, the next edge outlined, fired edges numbered, the
// messages in the channel arrows) with the canvas's ink; a key then steps on from there.
TEST(ExplorationBlackBox, ExportFigureOfAStepKeepsTheStepAndDrawsIt)
{
    session s;
    ASSERT_TRUE(s.ready()) << "prospex did not open its window";
    const prospex::g_node* deadlock = connect_rg_state(s, 10);
    ASSERT_NE(deadlock, nullptr);
    s.explore("connect", "8");
    s.choose(redisplay);
    s.choose(step_through_path);
    s.click_canvas(deadlock->x + 570, deadlock->y + 35);
    s.move_to(s.canvas(), 900, 650);  // the keys go where the pointer is
    s.xdotool("key Right");
    s.xdotool("key Right");
    std::vector<unsigned long> step_2;
    ASSERT_TRUE(wait_until([&] {
        std::vector<unsigned long> now = s.x_session::canvas_pixels();
        bool settled = now == step_2;
        step_2 = now;
        return settled;
    }));
    s.screenshot("export_figure_step_canvas");

    s.choose(export_figure);
    s.popup("step.png");
    ASSERT_TRUE(wait_until([&] { return access(s.file("step.png").c_str(), F_OK) == 0; })) << "no step.png";
    // (the stepping view traces no pointer: the canvas is read without waiting for a trace)
    EXPECT_TRUE(s.x_session::canvas_pixels() == step_2) << "the step is not on the canvas after the export";
    prospex::rgb_picture picture;
    ASSERT_TRUE(prospex::read_png(s.file("step.png"), picture));
    prospex::write_png(s.shots_dir + "/export_figure_step.png", picture);  // to look at
    prospex_test::ink_mask figure = prospex_test::ink_of(picture);
    prospex_test::ink_mask canvas;
    canvas.width = 1000;
    canvas.height = 700;
    census c(step_2);
    for (unsigned long p : step_2) canvas.on.push_back(p != c.background);
    // the figure is the drawing's box with a margin of 10 pixels
    ink_box on_canvas(canvas), on_page(figure);
    prospex_test::ink_mask view = prospex_test::crop(canvas, on_canvas.left - on_page.left, on_canvas.top - on_page.top,
                                                     figure.width, figure.height);
    EXPECT_EQ(view.count(), canvas.count()) << "the figure holds the whole step";
    prospex_test::ink_difference d = prospex_test::compare_ink(view, figure);
    EXPECT_LE(d.first_alone, d.first_total / 1000) << prospex_test::describe(d);
    EXPECT_LE(d.second_alone, d.second_total / 1000) << prospex_test::describe(d);
    // the highlight of the current nodes and of the next edge's label in the highlight colour
    int yellow = 0;
    for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3)
        yellow += picture.rgb[i] == 255 && picture.rgb[i + 1] == 255 && picture.rgb[i + 2] == 0;
    EXPECT_GT(yellow, 2 * 30 * 30) << "no current node filled";

    s.move_to(s.canvas(), 900, 650);
    s.xdotool("key Right");
    EXPECT_TRUE(wait_until([&] { return s.x_session::canvas_pixels() != step_2; })) << "the step view ended with the export";
}
