// "show path as chart" on a real X server: the menu item, pointing at a state of an RG or a
// path drawing, the chart on the canvas against the checker's SVG of the same state, and
// redisplay, zoom, "move RG" and "show RG" on the chart. Screenshots go under the build folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/rg.h"
#include "chart_picture.h"
#include "editor/editor_hooks.h"
#include "editor/position.h"
#include "model/command_modes.h"
#include "model/message_lines.h"
#include "model/protocol.h"
#include "model/startup.h"
#include "render/canvas.h"
#include "render/msc_view.h"
#include "render/rg_path.h"
#include "render/step_view.h"
#include "render/verdict_view.h"
#include "analysis/verdict_listing.h"
#include "shell/exploration_commands.h"
#include "shell/path_chart_command.h"
#include "shell/step_command.h"
#include "shell/verdicts_command.h"
#include "shell/toolkit.h"
#include "shell/window.h"
#include "tests/support/png_file.h"

using namespace prospex_test;

namespace prospex {
namespace {

std::string workdir;

class ChartGui : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        char pattern[] = "/tmp/prospex_chart_gui_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        workdir = pattern;
        ASSERT_EQ(std::system(("cp " + std::string(PROSPEX_EXAMPLES) + "/* " + workdir).c_str()), 0);
        ASSERT_EQ(chdir(workdir.c_str()), 0);
        static char program[] = "prospex";
        static char* argv[] = {program, nullptr};
        int argc = 1;
        ASSERT_EQ(init_windows(&argc, argv), 0) << "no X display";
        create_graph_records();
        create_rg_records();
        ASSERT_EQ(init_canvas_window(), 0);
        editor_hooks.notice = [](const char*, const char*, const char*, const char*) { return 1; };
    }
    static void TearDownTestSuite()
    {
        release_path_chart();
        release_verdict_listing();
        ASSERT_EQ(chdir("/"), 0);
        ASSERT_EQ(std::system(("rm -rf " + workdir).c_str()), 0);
    }
    void SetUp() override
    {
        zoom = 1;
        LOAD_proc();
        answer("connect");
        ANALYZE_proc();
        answer("8");
        ASSERT_EQ(g, rg[0]->g);
    }

    static void settle()
    {
        for (int i = 0; i < 5; ++i) tk_process_pending();
        canvas_flush();
    }
    void answer(const char* text)
    {
        ASSERT_TRUE(tk_frame_shown(subframe));
        tk_set_field_value(popupData_item, text);
        popupData_proc();
        settle();
    }
    // a press and release at a window pixel
    void press(int code, int action, int wx, int wy)
    {
        for (bool release : {false, true}) {
            canvas_event e{code, action, release, wx, wy};
            canvas_selected(&e);
        }
        settle();
    }
    void click(int x, int y) { press(ms_left, action_select, (x + DX) / zoom, (y + DY) / zoom); }

    // the first node of a drawing that shows state k
    static g_node* node_of(GRAPH* graph, int k)
    {
        for (g_node* n = graph->first_node; n; n = n->next)
            if (decode_ref(n->ssno) == k) return n;
        return nullptr;
    }
    void chart_of(GRAPH* graph, int k)
    {
        g_node* n = node_of(graph, k);
        ASSERT_NE(n, nullptr);
        SHOW_PATH_CHART_proc();
        EXPECT_EQ(mode, command_mode::show_path_chart);
        EXPECT_EQ(message_line(txtmsg_line), "Please point to the end state of the path.");
        click(n->x, n->y);
        ASSERT_EQ(g, chart_graph);
        EXPECT_EQ(g->type, chart_graph_type);
        EXPECT_EQ(canvas_reader, canvas_basereader);
        EXPECT_EQ(message_line(txtmsg_line), "The chart of the path to state " + std::to_string(k) + ".");
    }

    static std::vector<unsigned long> canvas()
    {
        canvas_flush();
        XSync(display, False);
        XImage* image = XGetImage(display, backing, 0, 0, canvas_width, canvas_height, AllPlanes, ZPixmap);
        std::vector<unsigned long> pixels(static_cast<size_t>(canvas_width) * canvas_height);
        for (int y = 0; y < canvas_height; ++y)
            for (int x = 0; x < canvas_width; ++x) pixels[static_cast<size_t>(y) * canvas_width + x] = XGetPixel(image, x, y);
        XDestroyImage(image);
        return pixels;
    }
    // ink pixels in the window column of a lifeline, over the lifeline's length
    static int lifeline_ink(const std::vector<unsigned long>& pixels, int lane)
    {
        const g_link* lifeline = nullptr;
        for (const g_link* l = chart_graph->first_link; l && !lifeline; l = l->next)
            if (l->src_port.x == lane && l->dst_port.x == lane) lifeline = l;
        if (!lifeline) return 0;
        int x = (lane + DX) / zoom, ink = 0;
        for (int y = (lifeline->src_port.y + DY) / zoom; y <= (lifeline->dst_port.y + DY) / zoom; ++y)
            if (x >= 0 && x < canvas_width && y >= 0 && y < canvas_height)
                ink += pixels[static_cast<size_t>(y) * canvas_width + x] != background_pixel;
        return ink;
    }
    static int lane(int machine)
    {
        msc_chart chart;
        msc_drawing drawing;
        build_msc(decode_ref(node_of(rg[0]->g, 10)->ssno), chart);
        lay_out_msc(chart, drawing);
        return drawing.lane_x[machine];
    }
    // keeps the canvas as a PNG under the build folder
    static void save_png(const std::string& name)
    {
        std::vector<unsigned long> pixels = canvas();
        rgb_picture picture;
        picture.width = canvas_width;
        picture.height = canvas_height;
        picture.rgb.reserve(pixels.size() * 3);
        Colormap map = DefaultColormap(display, DefaultScreen(display));
        std::map<unsigned long, std::array<unsigned char, 3>> colours;  // one query per pixel value
        for (unsigned long p : pixels) {
            auto known = colours.find(p);
            if (known == colours.end()) {
                XColor colour;
                colour.pixel = p;
                XQueryColor(display, map, &colour);
                known = colours.emplace(p, std::array<unsigned char, 3>{static_cast<unsigned char>(colour.red >> 8),
                                                                        static_cast<unsigned char>(colour.green >> 8),
                                                                        static_cast<unsigned char>(colour.blue >> 8)})
                            .first;
            }
            picture.rgb.insert(picture.rgb.end(), known->second.begin(), known->second.end());
        }
        std::string why;
        ASSERT_TRUE(write_png(std::string(PROSPEX_SHOTS) + "/" + name + ".png", picture, &why)) << why;
    }
};

TEST_F(ChartGui, TheChartIsTheSixteenthItemOfTheMenu)
{
    ASSERT_GE(exploration_menu_size, 16);
    const menu_entry& item = exploration_menu[15];
    EXPECT_STREQ(item.label, "show path as chart");
    EXPECT_EQ(item.proc, SHOW_PATH_CHART_proc);
}

TEST_F(ChartGui, ShowVerdictsListsThemAndAListedStateShowsItsPath)
{
    ASSERT_GE(exploration_menu_size, 17);
    EXPECT_STREQ(exploration_menu[16].label, "show verdicts");
    EXPECT_EQ(exploration_menu[16].proc, SHOW_VERDICTS_proc);

    SHOW_VERDICTS_proc();
    ASSERT_EQ(g, verdict_graph);
    EXPECT_EQ(g->type, verdict_graph_type);
    EXPECT_EQ(mode, command_mode::show_verdicts);
    std::vector<std::string> shown_lines;
    const g_label* state_line = nullptr;  // the first line naming a state other than 0
    for (const g_label* lb = g->first_label; lb; lb = lb->next) {
        shown_lines.insert(shown_lines.begin(), lb->name);  // the list holds the newest first
        int k = verdict_state_at(lb->x + 2, lb->y);
        if (k > 0) state_line = lb;
    }
    std::vector<std::string> listed;
    for (const verdict_line& l : verdict_listing()) listed.push_back(l.text);
    EXPECT_EQ(shown_lines, listed);
    // connect: two receptions not taken, two transitions never fired, not synchronizable
    EXPECT_NE(std::find(listed.begin(), listed.end(), "receptions not taken: 2 so far"), listed.end());
    EXPECT_NE(std::find(listed.begin(), listed.end(), "synchronizable: no (send sequence: P1-cr P2-cr)"), listed.end());
    ASSERT_NE(state_line, nullptr);

    std::vector<unsigned long> listing = canvas();
    EXPECT_GT(std::count_if(listing.begin(), listing.end(), [&](unsigned long p) { return p != listing[0]; }), 500);
    save_png("verdicts_connect");
    REDISPLAY_proc();
    EXPECT_TRUE(canvas() == listing) << "redisplay draws another listing";

    // a line between the listed states names none: the listing stays
    click(state_line->x + 2, state_line->y + 40 * 18);
    EXPECT_EQ(g, verdict_graph);

    int k = verdict_state_at(state_line->x + 2, state_line->y);
    click(state_line->x + 2, state_line->y);
    ASSERT_EQ(g, path[0].g);
    ASSERT_FALSE(path[0].al.empty());
    EXPECT_EQ(decode_ref(arc[path[0].al.back()].dstssno), k);
    std::vector<unsigned long> shown = canvas();
    save_png("verdicts_connect_path");
    REDISPLAY_proc();
    EXPECT_TRUE(canvas() == shown) << "redisplay draws another path (its title included)";
}

// The listing's "synchronizable: no" line draws the run only the channels allow, from "show
// verdicts" and from "show path as chart"; "step through path" takes the listing's states.
TEST_F(ChartGui, ListedSendSequenceIsChartedAndListedStatesAreStepped)
{
    SHOW_VERDICTS_proc();
    ASSERT_EQ(g, verdict_graph);
    const g_label* witness = nullptr;
    const g_label* state_line = nullptr;
    for (const g_label* lb = g->first_label; lb; lb = lb->next) {
        int k = verdict_state_at(lb->x + 2, lb->y);
        if (k == witness_line) witness = lb;
        if (k > 0) state_line = lb;
    }
    ASSERT_NE(witness, nullptr);
    ASSERT_NE(state_line, nullptr);
    const int witness_x = witness->x + 2, witness_y = witness->y;
    const int state_x = state_line->x + 2, state_y = state_line->y;
    const int k = verdict_state_at(state_x, state_y);

    std::vector<run_step> run;
    ASSERT_TRUE(synchronizability_witness(run));
    msc_chart expected;
    ASSERT_EQ(build_msc_of_run(run, "", expected), 0);
    msc_drawing drawing;
    lay_out_msc(expected, drawing);
    std::vector<std::string> sends;
    for (const msc_event& e : expected.events)
        if (e.kind == msc_kind::send) sends.push_back(std::to_string(e.machine) + "-" + e.text);
    EXPECT_EQ(sends, (std::vector<std::string>{"1-cr", "2-cr"}));

    auto expect_witness_chart = [&](const char* shot) {
        ASSERT_EQ(g, chart_graph);
        EXPECT_EQ(chart_root, -1);
        EXPECT_EQ(message_line(txtmsg_line), "The chart of the send sequence only the channels allow.");
        chart_picture window = graph_picture(chart_graph);
        int lines = 0;
        for (const msc_polyline& l : drawing.lines) lines += l.event >= 0;
        EXPECT_GE(window.lines.size(), static_cast<size_t>(lines));
        std::vector<unsigned long> shown = canvas();
        EXPECT_GT(lifeline_ink(shown, drawing.lane_x[1]), 100);
        EXPECT_GT(lifeline_ink(shown, drawing.lane_x[2]), 100);
        save_png(shot);
        REDISPLAY_proc();
        EXPECT_TRUE(canvas() == shown) << "redisplay draws another chart";
    };
    click(witness_x, witness_y);
    ASSERT_NO_FATAL_FAILURE(expect_witness_chart("verdicts_connect_witness"));

    // from "show path as chart", pointing at the listing's line
    SHOW_VERDICTS_proc();
    SHOW_PATH_CHART_proc();
    click(witness_x, witness_y);
    ASSERT_NO_FATAL_FAILURE(expect_witness_chart("chart_connect_witness"));
    // the chart of a run that is no path of the RG is not stepped through
    STEP_THROUGH_PATH_proc();
    click(drawing.lane_x[1], 120);
    EXPECT_FALSE(step_view_open());
    EXPECT_EQ(message_line(txtmsg_line), "This chart shows a run that is no path of the RG: it can't be stepped through.");

    // "show path as chart" at a listed state: the chart of its path
    SHOW_VERDICTS_proc();
    SHOW_PATH_CHART_proc();
    click(state_x, state_y);
    ASSERT_EQ(g, chart_graph);
    EXPECT_EQ(message_line(txtmsg_line), "The chart of the path to state " + std::to_string(k) + ".");

    // "step through path" at a listed state steps its path; at the send sequence it says why not
    SHOW_VERDICTS_proc();
    STEP_THROUGH_PATH_proc();
    click(witness_x, witness_y);
    EXPECT_FALSE(step_view_open());
    EXPECT_EQ(message_line(txtmsg_line),
              "The send sequence only the channels allow is no path of the RG: \"show path as chart\" draws it.");
    click(state_x, state_y);
    ASSERT_TRUE(step_view_open());
    arc_list to_k;
    ASSERT_TRUE(path_arcs_to(k, to_k));
    EXPECT_EQ(step_view_path().arcs, to_k);
    std::vector<unsigned long> stepping = canvas();
    save_png("verdicts_connect_step");
    REDISPLAY_proc();
    EXPECT_TRUE(canvas() == stepping);
    end_step_view();
    EXPECT_EQ(g, verdict_graph) << "the listing the state was picked in comes back";
}

// The listing's every-capacity line: the request/acknowledge example whose client waits for
// "+nak" instead of "+ack" leaves the acknowledgement unread, so the line says "not shown for
// every capacity" and draws the run there, from "show verdicts" and from "show path as chart";
// "step through path" says why it does not step it.
TEST_F(ChartGui, EveryCapacityLineChartsTheRunWhereItFails)
{
    {
        std::ifstream client(std::string(PROSPEX_EXAMPLES) + "/reqack.client");
        std::stringstream text;
        text << client.rdbuf();
        std::string machine = text.str();
        size_t at = machine.find("+ack");
        ASSERT_NE(at, std::string::npos);
        machine.replace(at, 4, "+nak");
        std::ofstream("unread.client") << machine;
        std::ofstream("unread.server") << std::ifstream(std::string(PROSPEX_EXAMPLES) + "/reqack.server").rdbuf();
        std::ofstream("unread.process.names") << "unread.client\nunread.server\n";
    }
    LOAD_proc();
    answer("unread");
    ANALYZE_proc();
    answer("8");
    SHOW_VERDICTS_proc();
    ASSERT_EQ(g, verdict_graph);
    const g_label* line = nullptr;
    for (const g_label* lb = g->first_label; lb; lb = lb->next)
        if (verdict_state_at(lb->x + 2, lb->y) == capacity_witness_line) line = lb;
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(std::string(line->name).rfind("not shown for every capacity: not 4-safe: ack at the head of channel 2->1", 0),
              0u)
        << line->name;
    const int x = line->x + 2, y = line->y;
    std::vector<run_step> run;
    ASSERT_TRUE(every_capacity_witness_run(run));
    auto expect_run_chart = [&](const char* shot) {
        ASSERT_EQ(g, chart_graph);
        EXPECT_EQ(chart_root, -1) << "a run of the machines, drawn without the tables";
        EXPECT_EQ(message_line(txtmsg_line), "The chart of the run to where the machines are not shown safe for every capacity.");
        msc_chart expected;
        ASSERT_EQ(build_msc_of_run(run, "", expected), 0);
        msc_drawing drawing;
        lay_out_msc(expected, drawing);
        std::vector<unsigned long> shown = canvas();
        EXPECT_GT(lifeline_ink(shown, drawing.lane_x[1]), 100);
        save_png(shot);
        REDISPLAY_proc();
        EXPECT_TRUE(canvas() == shown) << "redisplay draws another chart";
    };
    click(x, y);
    ASSERT_NO_FATAL_FAILURE(expect_run_chart("verdicts_unread_every_capacity"));
    SHOW_VERDICTS_proc();
    SHOW_PATH_CHART_proc();
    click(x, y);
    ASSERT_NO_FATAL_FAILURE(expect_run_chart("chart_unread_every_capacity"));
    SHOW_VERDICTS_proc();
    STEP_THROUGH_PATH_proc();
    click(x, y);
    EXPECT_FALSE(step_view_open());
    EXPECT_EQ(message_line(txtmsg_line),
              "The run where the machines fail for every capacity is no path of the RG: \"show path as chart\" draws it.");
}

TEST_F(ChartGui, PointedStatesChartIsTheCheckersChart)
{
    // connect's deadlock is state 10
    ASSERT_NO_FATAL_FAILURE(chart_of(rg[0]->g, 10));
    std::string svg_file = workdir + "/connect_10.svg";
    std::string command = std::string(PROSPEX_CHECK) + " --msc " + svg_file + " connect >/dev/null 2>&1";
    ASSERT_EQ(WEXITSTATUS(std::system(command.c_str())), 1);
    std::ifstream in(svg_file);
    std::stringstream svg;
    svg << in.rdbuf();
    chart_picture checker, window = graph_picture(chart_graph);
    std::string error;
    ASSERT_TRUE(read_svg_picture(svg.str(), checker, error)) << error;
    EXPECT_EQ(window.lines, checker.lines);
    EXPECT_EQ(window.arcs, checker.arcs);
    EXPECT_EQ(window.arcs.size(), 4u);
    std::sort(window.texts.begin(), window.texts.end());
    std::sort(checker.texts.begin(), checker.texts.end());
    EXPECT_EQ(window.texts, checker.texts);

    std::vector<unsigned long> shown = canvas();
    EXPECT_GT(lifeline_ink(shown, lane(1)), 150);
    EXPECT_GT(lifeline_ink(shown, lane(2)), 150);
    save_png("chart_connect_deadlock");
    REDISPLAY_proc();
    EXPECT_TRUE(canvas() == shown) << "redisplay draws another picture";
}

TEST_F(ChartGui, ZoomMoveAndShowRgWorkOnTheChart)
{
    ASSERT_NO_FATAL_FAILURE(chart_of(rg[0]->g, 10));
    HALF_proc();
    EXPECT_EQ(mode, command_mode::zoom_centre);
    press(ms_left, action_select, 200, 150);
    EXPECT_EQ(zoom, 2);
    EXPECT_EQ(g, chart_graph);
    std::vector<unsigned long> half = canvas();
    EXPECT_GT(lifeline_ink(half, lane(1)), 70);
    save_png("chart_connect_deadlock_half");
    REDISPLAY_proc();
    EXPECT_TRUE(canvas() == half);
    NORMAL_proc();
    press(ms_left, action_select, 500, 350);
    EXPECT_EQ(zoom, 1);

    // "move RG": take the chart by a point on machine 1's lifeline and put it 60, 40 further
    int old_dx = chart_graph->DX, old_dy = chart_graph->DY;
    MOVE_GRAPH_proc();
    click(lane(1), 100);
    press(ms_left, action_select, (lane(1) + DX) + 60, (100 + DY) + 40);
    press(ms_middle, 0, 0, 0);
    EXPECT_EQ(chart_graph->DX, old_dx + 60);
    EXPECT_EQ(chart_graph->DY, old_dy + 40);
    EXPECT_EQ(g, chart_graph);
    std::vector<unsigned long> moved = canvas();
    EXPECT_GT(lifeline_ink(moved, lane(2)), 150);
    REDISPLAY_proc();
    EXPECT_TRUE(canvas() == moved);

    SHOW_RG_proc();
    EXPECT_EQ(g, rg[0]->g);
    EXPECT_EQ(DX, rg[0]->g->DX);
    EXPECT_EQ(lifeline_ink(canvas(), lane(1)) < 100, true);
}

TEST_F(ChartGui, PathDrawingStatesHaveChartsAndOtherPointingsDoNothing)
{
    SHOW_PATH_CHART_proc();
    click(-5000, -5000);  // no state there
    EXPECT_EQ(g, rg[0]->g);
    EXPECT_EQ(mode, command_mode::show_path_chart);

    SHOW_PATH_proc();
    g_node* deadlock = node_of(rg[0]->g, 10);
    click(deadlock->x, deadlock->y);
    click(0, 300 - DY);
    ASSERT_EQ(g, path[0].g);
    ASSERT_NO_FATAL_FAILURE(chart_of(path[0].g, 10));
    save_png("chart_from_path");

    EDIT_MACHINE_proc();  // the notice's first button: machine 1
    popupCancel_proc();
    ASSERT_EQ(g, P[1].g);
    SHOW_PATH_CHART_proc();
    click(P[1].g->first_node->x, P[1].g->first_node->y);  // a machine's node is no state
    EXPECT_EQ(g, P[1].g);
}

}  // namespace
}  // namespace prospex
