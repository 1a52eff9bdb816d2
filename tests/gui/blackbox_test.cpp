// The real programs on their own Xvfb display, driven with xdotool and read back from the
// screen: each example protocol is drawn where its files say, the menus open from their
// buttons, the quit notice's two answers, zoom centring, and the two drawing modes. Every test
// keeps screenshots (PNG) under the build folder's screenshots/ directory.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/machine_file.h"
#include "files/protocol_files.h"
#include "model/graph.h"
#include "model/protocol.h"
#include "tests/support/menu_layout.h"
#include "tests/support/x_session.h"

using namespace prospex;

namespace {

const std::string examples_dir = PROSPEX_EXAMPLES_DIR;
const std::string screenshot_dir = PROSPEX_SCREENSHOT_DIR;
const std::string colour_program = PROSPEX_PROGRAM;
const std::string mono_program = PROSPEX_MONO_PROGRAM;

// One run of a program on its own X server, started on a copy of the examples; the servers
// log beside the screenshots.
struct tool_session : x_session {
    tool_session() { shots_dir = screenshot_dir; }

    bool start(const std::string& program, const std::vector<std::string>& args, bool wait_for_window = true)
    {
        mkdir(screenshot_dir.c_str(), 0755);
        if (!start_server(screenshot_dir + "/xvfb.log")) {
            ADD_FAILURE() << "no X server";
            return false;
        }
        if (!make_workdir(examples_dir)) return false;
        if (!start_program(program, args, workdir + "/stdout.txt", workdir + "/stderr.txt")) return false;
        if (!wait_for_window || (base = top(8000)) != 0) return true;
        ADD_FAILURE() << "no window on " << display_name << "; running " << running() << " status " << exit_status;
        return false;
    }

    int wait_exit(int ms)
    {
        for (int i = 0; i < ms / 50 && running(); i++) pause_ms(50);
        return exit_status;
    }

    // the first item of the panel row at or right of x that is a radio box (it has children)
    geometry radio_box_after(int x)
    {
        std::vector<geometry> row;
        for (const geometry& c : children(panel()))
            if (c.y >= 58 && c.y <= 62 && c.x > x && !children(c.w).empty()) row.push_back(c);
        std::sort(row.begin(), row.end(), [](const geometry& a, const geometry& b) { return a.x < b.x; });
        return row.empty() ? geometry{0, 0, 0, 0, 0, false} : row[0];
    }

    // a shown notice: its window
    geometry notice(int wait_ms = 10000) { return shell_named("notice_popup", wait_ms); }

    void choose_menu_item(int button_x, int item)
    {
        click_centre(panel_item(button_x));
        std::vector<geometry> items = posted_menu_items();
        ASSERT_GT(items.size(), static_cast<size_t>(item + 2)) << "menu at " << button_x;
        click_centre(items[static_cast<size_t>(item + 2)]);
        EXPECT_TRUE(wait_menus_closed()) << "menu at " << button_x << " stays posted";
    }
};

// the canvas as pixels, and which of them are ink (anything but the background at (999, 699))
struct canvas_picture {
    std::vector<unsigned long> pixels;
    unsigned long background = 0;
    unsigned long at(int x, int y) const { return pixels[static_cast<size_t>(y) * 1000 + x]; }
    bool ink(int x, int y) const { return at(x, y) != background; }
    int ink_in(int x0, int y0, int w, int h) const
    {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(700, y0 + h); y++)
            for (int x = std::max(0, x0); x < std::min(1000, x0 + w); x++) n += ink(x, y);
        return n;
    }
    bool operator==(const canvas_picture& o) const { return pixels == o.pixels; }
};

canvas_picture capture(tool_session& s)
{
    canvas_picture p;
    p.pixels = s.canvas_pixels();
    p.background = p.at(999, 699);
    return p;
}

// waits until the canvas stops changing
canvas_picture settled(tool_session& s)
{
    canvas_picture last = capture(s);
    int same = 0;
    for (int i = 0; i < 60; i++) {
        pause_ms(250);
        canvas_picture now = capture(s);
        same = now == last && now.ink_in(0, 0, 1000, 700) > 0 ? same + 1 : 0;
        if (same == 3) return now;
        last = now;
    }
    return last;
}

// one machine of an example, read with the tool's own reader
struct machine {
    GRAPH* graph = nullptr;
    machine(const std::string& file)
    {
        graph = new_graph(1, 1);
        FILE* f = std::fopen(file.c_str(), "r");
        EXPECT_NE(f, nullptr) << file;
        if (f) {
            EXPECT_EQ(load_graph_from_file(graph, f, file.c_str()), 0) << file;
            std::fclose(f);
        }
    }
    ~machine() { free_graph(graph); }
};

struct example_case {
    const char* protocol;
};

class example_display : public ::testing::TestWithParam<example_case> {};

TEST_P(example_display, both_machines_and_the_channels_are_drawn_where_the_files_say)
{
    const char* protocol = GetParam().protocol;
    char m1[process_name_size], m2[process_name_size];
    ASSERT_EQ(read_process_names((examples_dir + "/" + protocol + ".process.names").c_str(), m1, m2), 0);
    machine left(examples_dir + "/" + m1), right(examples_dir + "/" + m2);

    tool_session s;
    ASSERT_TRUE(s.start(colour_program, {protocol}));
    canvas_picture p = settled(s);
    s.screenshot(std::string("example_") + protocol);

    struct placed {
        GRAPH* graph;
        int dx, dy;
        const char* name;
    } machines[] = {{left.graph, -6, 5, m1}, {right.graph, 500, 5, m2}};
    int rightmost = 0;
    for (const placed& m : machines) {
        ASSERT_NE(m.graph->first_node, nullptr);
        for (g_node* n = m.graph->first_node; n; n = n->next) {
            int wx = n->x + m.dx, wy = n->y + m.dy;
            EXPECT_GT(p.ink_in(wx - 16, wy - 16, 32, 31), 0) << protocol << " node " << n->no;
            EXPECT_TRUE(p.ink(wx - 16, wy) || p.ink(wx + 15, wy)) << protocol << " node side " << n->no;
            rightmost = std::max(rightmost, wx + 40);
        }
        for (g_label* l = m.graph->first_label; l; l = l->next)
            rightmost = std::max(rightmost, l->x + m.dx + 9 * static_cast<int>(std::strlen(l->name)) + 10);
        for (g_rspt* r = m.graph->first_rspt; r; r = r->next) rightmost = std::max(rightmost, r->x + m.dx + 10);
        // the initial-node arrow stands above the initial node
        g_node* i = m.graph->initial_node;
        ASSERT_NE(i, nullptr);
        rightmost = std::max(rightmost, i->x + m.dx + 5 * static_cast<int>(std::strlen(m.name)) + 10);
        EXPECT_GT(p.ink_in(i->x + m.dx - 8, i->y + m.dy - 33, 16, 16), 100) << protocol;
    }
    // the channel boxes: their outlines, and empty insides
    EXPECT_TRUE(p.ink(420, 135));
    EXPECT_TRUE(p.ink(510, 135));
    EXPECT_EQ(p.ink_in(380, 140, 90, 20), 0);
    EXPECT_TRUE(p.ink(480, 265));
    EXPECT_TRUE(p.ink(390, 235));
    EXPECT_EQ(p.ink_in(430, 240, 100, 20), 0);
    // nothing right of everything drawn
    if (rightmost < 990) {
        EXPECT_EQ(p.ink_in(rightmost, 0, 1000 - rightmost, 700), 0) << protocol;
    }
}

INSTANTIATE_TEST_SUITE_P(examples, example_display,
                         ::testing::Values(example_case{"reqack"}, example_case{"connect"}, example_case{"window"}),
                         [](const auto& test) { return std::string(test.param.protocol); });

TEST(window, menus_open_from_their_buttons)
{
    tool_session s;
    ASSERT_TRUE(s.start(colour_program, {"reqack"}));
    settled(s);
    struct {
        int x;
        size_t items;  // title, separator and the items
    } buttons[] = {{10, 3}, {110, 3}, {200, zoom_entries}, {365, 5}};
    for (const auto& b : buttons) {
        s.click_centre(s.panel_item(b.x));
        std::vector<geometry> items = s.posted_menu_items();
        EXPECT_GE(items.size(), b.items) << "button at " << b.x;
        if (b.x == 200) {
            s.screenshot("zoom_menu");
            EXPECT_EQ(items.size(), zoom_entries);
        }
        s.xdotool("key Escape");
        EXPECT_TRUE(s.wait_menus_closed()) << "button at " << b.x;
    }
    EXPECT_TRUE(s.running());
}

TEST(window, quit_asks_first_and_exits_with_status_zero_on_confirm)
{
    tool_session s;
    ASSERT_TRUE(s.start(colour_program, {"reqack"}));
    canvas_picture before = settled(s);
    s.click_centre(s.panel_item(480));
    geometry n = s.notice();
    ASSERT_NE(n.w, 0u);
    s.screenshot("quit_notice");
    s.answer_notice(n, false);  // "Cancel"
    EXPECT_TRUE(s.wait_unmapped(n.w));
    s.idle();
    EXPECT_TRUE(s.running());
    EXPECT_EQ(s.notice(500).w, 0u);
    EXPECT_TRUE(capture(s) == before);  // the picture survives the notice over it
    s.click_centre(s.panel_item(480));
    n = s.notice();
    ASSERT_NE(n.w, 0u);
    s.answer_notice(n, true);  // "Confirm"
    EXPECT_EQ(s.wait_exit(5000), 0);
}

// "Print" writes temp.ps itself, at once: the window goes on redrawing and answering (no outside
// program waits for a pick), and the file is a PostScript page of the canvas's size
TEST(window, print_writes_temp_ps_at_once_and_the_window_stays_alive)
{
    tool_session s;
    ASSERT_TRUE(s.start(colour_program, {"reqack"}));
    canvas_picture before = settled(s);
    std::string page = s.workdir + "/temp.ps";
    s.click_centre(s.panel_item(550));
    EXPECT_TRUE(wait_until([&] { return file_text(page).find("%%EOF") != std::string::npos; }, 10000));
    EXPECT_EQ(file_text(page).rfind("%!PS-Adobe-3.0\n", 0), 0u);
    EXPECT_NE(file_text(page).find("% the canvas: 1000 x 700 pixels"), std::string::npos);
    EXPECT_TRUE(s.idle()) << "the window answers after Print";
    EXPECT_TRUE(capture(s) == before);
    s.screenshot("print_done");
}

// makes machine 1 the current graph through "Exit to Edit Machine" (its notice's yes button)
void edit_machine_1(tool_session& s)
{
    s.click_centre(s.panel_item(10));
    std::vector<geometry> items = s.posted_menu_items(20);
    ASSERT_GE(items.size(), 20u);  // items added later come after it
    s.click_centre(items[16]);  // title, separator, then "Exit to Edit Machine" is the 15th item
    geometry n = s.notice();
    ASSERT_NE(n.w, 0u);
    s.answer_notice(n, true);
    EXPECT_TRUE(s.wait_unmapped(n.w));
    s.idle();
}

TEST(window, a_zoom_choice_then_a_click_redraws_centred_on_the_point)
{
    tool_session s;
    ASSERT_TRUE(s.start(colour_program, {"reqack"}));
    settled(s);
    char m1[process_name_size], m2[process_name_size];
    ASSERT_EQ(read_process_names((examples_dir + "/reqack.process.names").c_str(), m1, m2), 0);
    machine left(examples_dir + "/" + m1);
    edit_machine_1(s);
    s.choose_menu_item(200, 1);  // "1/2"
    canvas_picture before = capture(s);
    s.click(s.canvas(), 400, 300);
    canvas_picture p = settled(s);
    s.screenshot("zoom_half");
    EXPECT_FALSE(p == before);
    // DX = -6 + 500 * 2 - 400, DY = 5 + 350 * 2 - 300; every node at half size there
    int dx = -6 + 1000 - 400, dy = 5 + 700 - 300;
    for (g_node* n = left.graph->first_node; n; n = n->next) {
        int wx = (n->x + dx) / 2, wy = (n->y + dy) / 2;
        EXPECT_GT(p.ink_in(wx - 8, wy - 8, 16, 15), 0) << "node " << n->no;
        EXPECT_TRUE(p.ink(wx - 8, wy) || p.ink(wx + 7, wy)) << "node " << n->no;
    }
    // the pointed graph point (406, 295) is now at the centre: nothing of the old picture is left
    EXPECT_EQ(p.ink_in(0, 0, 300, 300), 0);
}

// the panel's put_text line (at y 45, the last message line) as pixels, and whether anything is
// written on it
struct message_strip {
    std::vector<unsigned char> rgb;
    bool written = false;
    bool operator==(const message_strip& o) const { return rgb == o.rgb; }
};

message_strip put_text_strip(tool_session& s)
{
    rgb_picture panel = s.window_picture(s.panel());
    message_strip strip;
    for (int y = 45; y < 59 && y < panel.height; y++)
        for (int x = 10; x < 600 && x < panel.width; x++) {
            const unsigned char* p = &panel.rgb[(static_cast<size_t>(y) * panel.width + x) * 3];
            strip.rgb.insert(strip.rgb.end(), p, p + 3);
            strip.written = strip.written || p[0] != 128 || p[1] != 128 || p[2] != 128;
        }
    return strip;
}

TEST(window, ctrl_c_during_a_zoom_centring_shows_its_message_then_a_timer_clears_it)
{
    tool_session s;
    ASSERT_TRUE(s.start(colour_program, {"reqack"}));
    settled(s);
    s.choose_menu_item(200, 1);  // "1/2": the prompt to point at the centre
    message_strip prompt = put_text_strip(s);
    ASSERT_TRUE(prompt.written);
    s.move_to(s.canvas(), 500, 400);
    s.xdotool("key ctrl+c");
    message_strip cancelled;
    for (int i = 0; i < 100; i++) {
        cancelled = put_text_strip(s);
        if (cancelled.written && !(cancelled == prompt)) break;
        pause_ms(20);
    }
    EXPECT_TRUE(cancelled.written && !(cancelled == prompt)) << "\"Operation cancelled!\" never shown";
    s.screenshot("zoom_cancelled");
    bool cleared = false;
    for (int i = 0; i < 150 && !cleared; i++) {
        cleared = !put_text_strip(s).written;
        if (!cleared) pause_ms(20);
    }
    EXPECT_TRUE(cleared);
    EXPECT_TRUE(s.running());
}

TEST(window, switching_the_drawing_mode_redraws_curves)
{
    tool_session s;
    ASSERT_TRUE(s.start(colour_program, {"connect"}));
    settled(s);
    edit_machine_1(s);
    geometry draw = s.radio_box_after(700);
    ASSERT_NE(draw.w, 0u);
    std::vector<geometry> toggles = s.children(draw.w);
    std::sort(toggles.begin(), toggles.end(), [](const geometry& a, const geometry& b) { return a.x < b.x; });
    ASSERT_EQ(toggles.size(), 2u);
    s.click_centre(toggles[0]);  // "delicately": machine 1 alone, its curves as curves
    canvas_picture delicate = settled(s);
    s.screenshot("connect_delicately");
    s.click_centre(toggles[1]);  // "fast"
    canvas_picture fast = settled(s);
    s.screenshot("connect_fast");
    EXPECT_FALSE(delicate == fast);
    EXPECT_GT(fast.ink_in(0, 0, 1000, 700), 0);
    s.click_centre(toggles[0]);
    EXPECT_TRUE(settled(s) == delicate);
}

TEST(window, keys_and_buttons_reach_the_idle_reader_with_their_codes)
{
    tool_session s;
    ASSERT_TRUE(s.start(colour_program, {"reqack"}));
    settled(s);
    s.click(s.canvas(), 700, 600, 1);
    s.click(s.canvas(), 710, 610, 2);
    s.xdotool("key ctrl+c Return BackSpace Delete ctrl+u a");
    s.idle();
    std::string trace = file_text(s.workdir + "/stderr.txt");
    for (const char* expected : {"event=32624, x=700, y=600", "event=32625, x=710, y=610", "event=3,", "event=13,",
                                 "event=8,", "event=127,", "event=21,", "event=97,", "event=32516,"})
        EXPECT_NE(trace.find(expected), std::string::npos) << expected;
    EXPECT_TRUE(s.running());
}

TEST(window, a_bad_command_line_ends_with_status_one_after_the_toolkit_took_its_options)
{
    struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"-b", "5", "reqack"}, "window size should not be bigger than buffer"},
        {{"-x", "reqack"}, "command syntax: prospex -b <size of bouned FIFO>"},
    };
    for (const auto& c : cases) {
        tool_session s;
        std::vector<std::string> args = {"-xrm", "*foo: bar"};  // a toolkit option, taken out first
        args.insert(args.end(), c.args.begin(), c.args.end());
        ASSERT_TRUE(s.start(colour_program, args, false));
        EXPECT_EQ(s.wait_exit(10000), 1) << c.message;
        FILE* f = std::fopen((s.workdir + "/stdout.txt").c_str(), "r");
        ASSERT_NE(f, nullptr);
        char line[256] = {};
        std::string out;
        while (std::fgets(line, sizeof line, f)) out += line;
        std::fclose(f);
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
}

// a fresh machine has only the listed packages: taking a picture calls no outside program
TEST(window, a_screenshot_is_the_window_as_a_png_without_outside_programs)
{
    tool_session s;
    ASSERT_TRUE(s.start(colour_program, {"reqack"}));
    settled(s);
    std::string path = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", "", 1);  // no program can be found while the picture is taken
    s.screenshot("example_reqack_in_process");
    setenv("PATH", path.c_str(), 1);
    rgb_picture written, shown = s.window_picture(s.base);
    ASSERT_TRUE(read_png(screenshot_dir + "/example_reqack_in_process.png", written));
    EXPECT_EQ(written.width, shown.width);
    EXPECT_EQ(written.height, shown.height);
    EXPECT_TRUE(written.rgb == shown.rgb);
    // the panel's grey (128, 128, 128), the canvas's white and the drawing's black are all there
    int grey = 0, white = 0, black = 0;
    for (size_t k = 0; k + 2 < written.rgb.size(); k += 3) {
        int r = written.rgb[k], g = written.rgb[k + 1], b = written.rgb[k + 2];
        grey += r == 128 && g == 128 && b == 128;
        white += r == 255 && g == 255 && b == 255;
        black += r == 0 && g == 0 && b == 0;
    }
    EXPECT_GT(grey, 50000);
    EXPECT_GT(white, 500000);
    EXPECT_GT(black, 1000);
}

// -d, -b and -w are the program's own: the toolkit must not take -d for -display, nor the
// word after -d for a display name, in any order the usage allows
TEST(window, the_programs_own_options_work_after_the_toolkits_in_any_order)
{
    struct {
        std::vector<std::string> args;
        int status;           // the program's exit status (0: it ran and was quit)
        const char* printed;  // in its standard output
    } cases[] = {
        {{"-d", "reqack"}, 0, "protocol name = reqack"},
        {{"-d", "-b", "4", "-w", "4", "reqack"}, 0, "protocol name = reqack"},
        {{"-xrm", "*foo: bar", "-w", "4", "-d", "-b", "4", "reqack"}, 0, "protocol name = reqack"},
        {{"-b", "4", "-d", "-w", "5", "reqack"}, 1, "window size should not be bigger than buffer"},
        {{"-d", "-b", "4", "-w", "5", "reqack"}, 1, "window size should not be bigger than buffer"},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        tool_session s;
        ASSERT_TRUE(s.start(colour_program, c.args, c.status == 0));
        if (c.status == 0) {
            settled(s);
            s.click_centre(s.panel_item(480));  // "Quit", then "Confirm": the traces are flushed
            geometry n = s.notice();
            ASSERT_NE(n.w, 0u);
            s.answer_notice(n, true);
        }
        EXPECT_EQ(s.wait_exit(10000), c.status);
        std::string out[2];  // standard output and standard error
        for (int k = 0; k < 2; ++k) {
            FILE* f = std::fopen((s.workdir + (k ? "/stderr.txt" : "/stdout.txt")).c_str(), "r");
            ASSERT_NE(f, nullptr);
            char text[256];
            while (std::fgets(text, sizeof text, f)) out[k] += text;
            std::fclose(f);
        }
        EXPECT_NE(out[0].find(c.printed), std::string::npos) << out[0];
        EXPECT_EQ(out[1].find("Can't open display"), std::string::npos) << out[1];
    }
}

TEST(window, the_monochrome_program_draws_light_on_dark)
{
    tool_session s;
    ASSERT_TRUE(s.start(mono_program, {"reqack"}));
    canvas_picture p = settled(s);
    s.screenshot("example_reqack_mono");
    XColor c;
    c.pixel = p.background;
    XQueryColor(s.dpy, DefaultColormap(s.dpy, DefaultScreen(s.dpy)), &c);
    EXPECT_EQ(c.red | c.green | c.blue, 0);
    EXPECT_TRUE(p.ink(420, 135));
}

}  // namespace
