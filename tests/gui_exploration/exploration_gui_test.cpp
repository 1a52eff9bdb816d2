// The "State Exploration" commands on a real X server, called as the menus call them, with the
// pop-up's fields filled and canvas events delivered as the window delivers them. Each test
// runs in its own process (and scratch directory holding copies of the example protocols).
#include <gtest/gtest.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "analysis/rg.h"
#include "analysis/rg_file.h"
#include "analysis/rg_lists.h"
#include "editor/canvas_entry.h"
#include "editor/editor_hooks.h"
#include "editor/graph_ops.h"
#include "editor/position.h"
#include "render/state_detail.h"
#include "files/protocol_files.h"
#include "model/command_modes.h"
#include "model/machine_mirror.h"
#include "model/message_lines.h"
#include "model/protocol.h"
#include "model/startup.h"
#include "render/canvas.h"
#include "render/draw.h"
#include "render/protocol_view.h"
#include "render/rg_path.h"
#include "render/state_detail.h"
#include "analysis/msc.h"
#include "analysis/path_stepper.h"
#include "render/msc_view.h"
#include "render/live_marks.h"
#include "render/step_view.h"
#include "shell/command_start.h"
#include "shell/exploration_commands.h"
#include "shell/live_check.h"
#include "shell/path_chart_command.h"
#include "shell/step_command.h"
#include "shell/machine_commands.h"
#include "shell/mirror_command.h"
#include "shell/mode_table.h"
#include "shell/popup_completion.h"
#include "shell/subgraph_commands.h"
#include "shell/machine_commands.h"
#include "shell/toolkit.h"
#include "shell/window.h"
#include "tests/support/png_file.h"

namespace prospex {
namespace {

std::string scratch;
int notice_answer = 1;
std::vector<std::string> notices;
std::vector<std::string> notice_details;  // the second line of each notice
int confirm_answer = 1;
int confirms = 0;

int answer_notice(const char* line1, const char* line2, const char*, const char*)
{
    notices.push_back(line1);
    notice_details.push_back(line2 ? line2 : "");
    return notice_answer;
}

int answer_confirm()
{
    ++confirms;
    return confirm_answer;
}

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> example_names()
{
    std::vector<std::string> names;
    for (const char* n : {"reqack", "connect", "window"})
        if (access((std::string(PROSPEX_EXAMPLES) + "/" + n + ".process.names").c_str(), R_OK) == 0)
            names.push_back(n);
    return names;
}

class ExplorationGui : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        char pattern[] = "/tmp/prospex_gui_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        scratch = pattern;
        std::string copy = std::string("cp ") + PROSPEX_EXAMPLES + "/* " + scratch;
        ASSERT_EQ(std::system(copy.c_str()), 0);
        ASSERT_EQ(chdir(scratch.c_str()), 0);
        static char program[] = "prospex";
        static char* argv[] = {program, nullptr};
        int argc = 1;
        ASSERT_EQ(init_windows(&argc, argv), 0) << "no X display";
        create_graph_records();
        create_rg_records();
        ASSERT_EQ(init_canvas_window(), 0);
        // notices are answered by the tests (the black-box test answers the real ones)
        editor_hooks.notice = answer_notice;
        rg_load_confirm_hook = answer_confirm;
        pump();
    }
    static void TearDownTestSuite()
    {
        ASSERT_EQ(chdir("/"), 0);
        std::string remove = "rm -rf " + scratch;
        ASSERT_EQ(std::system(remove.c_str()), 0);
    }
    void SetUp() override
    {
        notices.clear();
        notice_details.clear();
        notice_answer = 1;
        confirms = 0;
        confirm_answer = 1;
    }

    static void pump()
    {
        for (int i = 0; i < 5; ++i) tk_process_pending();
        canvas_flush();
    }

    void popup(const char* text)
    {
        ASSERT_TRUE(tk_frame_shown(subframe));
        tk_set_field_value(popupData_item, text);
        popupData_proc();
        EXPECT_FALSE(tk_frame_shown(subframe));
        pump();
    }

    void load(const std::string& protocol)
    {
        LOAD_proc();
        popup(protocol.c_str());
        ASSERT_STREQ(protocol_name, protocol.c_str());
        ASSERT_NE(P[1].g->first_node, nullptr) << protocol;
        ASSERT_NE(P[0].g->first_node, nullptr) << protocol;
    }

    void explore(const char* depth)
    {
        ANALYZE_proc();
        EXPECT_EQ(sw, entry_purpose::depth_from_initial);
        popup(depth);
        EXPECT_EQ(g, rg[0]->g);
        EXPECT_EQ(sw, entry_purpose::depth_from_state);
    }

    void event(int code, int action, int wx, int wy)
    {
        canvas_event press{code, action, false, wx, wy};
        canvas_selected(&press);
        canvas_event release{code, action, true, wx, wy};
        canvas_selected(&release);
        pump();
    }
    // a press and release of the left button at a graph point of the current graph
    void click(int x, int y) { event(ms_left, action_select, (x + DX) / zoom, (y + DY) / zoom); }
    void middle(int x, int y) { event(ms_middle, action_adjust, (x + DX) / zoom, (y + DY) / zoom); }
    void key(int code) { event(code, no_action, 500, 300); }
    void type(const char* text)
    {
        for (const char* p = text; *p; ++p) key(*p);
    }

    void store_rg(const char* rg_name)
    {
        STORE_RG_proc();
        ASSERT_EQ(canvas_reader, name_reader);
        // the protocol's name is offered, selected
        EXPECT_EQ(message_line(txtmsg_line), std::string("Please enter the name of the RG : [") + protocol_name + "]");
        key(21);
        type(rg_name);
        key(13);
    }

    struct pixels {
        std::vector<unsigned long> p;
        bool operator==(const pixels&) const = default;
        unsigned long at(int x, int y) const { return p[static_cast<size_t>(y) * canvas_width + x]; }
    };
    static pixels snapshot()
    {
        canvas_flush();
        XSync(display, False);
        XImage* image = XGetImage(display, backing, 0, 0, canvas_width, canvas_height, AllPlanes, ZPixmap);
        pixels s;
        s.p.resize(static_cast<size_t>(canvas_width) * canvas_height);
        for (int y = 0; y < canvas_height; ++y)
            for (int x = 0; x < canvas_width; ++x)
                s.p[static_cast<size_t>(y) * canvas_width + x] = XGetPixel(image, x, y);
        XDestroyImage(image);
        return s;
    }
    // keeps the canvas as a PNG under the build folder
    static void save_png(const std::string& file)
    {
        pixels s = snapshot();
        rgb_picture picture{canvas_width, canvas_height, {}};
        picture.rgb.reserve(s.p.size() * 3);
        Colormap map = DefaultColormap(display, DefaultScreen(display));
        std::map<unsigned long, std::array<unsigned char, 3>> colours;  // one query per pixel value
        for (unsigned long pixel : s.p) {
            auto found = colours.find(pixel);
            if (found == colours.end()) {
                XColor colour;
                colour.pixel = pixel;
                XQueryColor(display, map, &colour);
                found = colours.emplace(pixel, std::array<unsigned char, 3>{
                                                   static_cast<unsigned char>(colour.red >> 8),
                                                   static_cast<unsigned char>(colour.green >> 8),
                                                   static_cast<unsigned char>(colour.blue >> 8)}).first;
            }
            picture.rgb.insert(picture.rgb.end(), found->second.begin(), found->second.end());
        }
        std::string why;
        EXPECT_TRUE(write_png(std::string(PROSPEX_SHOTS) + "/" + file + ".png", picture, &why)) << why;
    }
    static bool on_canvas(const g_node* n)
    {
        int cx = (n->x + DX) / zoom, cy = (n->y + DY) / zoom;
        return cx >= 32 && cy >= 32 && cx + 32 < canvas_width && cy + 32 < canvas_height;
    }
    // the share of background pixels inside a node's square at its window position
    static double background_share(const pixels& s, const g_node* n)
    {
        int cx = (n->x + DX) / zoom, cy = (n->y + DY) / zoom;
        int total = 0, clear = 0;
        for (int y = cy - 26; y <= cy + 26; ++y)
            for (int x = cx - 26; x <= cx + 26; ++x) {
                if (x < 0 || y < 0 || x >= canvas_width || y >= canvas_height) continue;
                ++total;
                clear += s.at(x, y) == background_pixel;
            }
        return total ? static_cast<double>(clear) / total : 1.0;
    }
    static std::vector<g_node*> nodes_of(GRAPH* graph)
    {
        std::vector<g_node*> nodes;
        for (g_node* n = graph->first_node; n; n = n->next) nodes.push_back(n);
        return nodes;
    }
    // the nodes of the deepest row of RG 0's drawing
    static std::vector<g_node*> last_row()
    {
        std::vector<g_node*> nodes = nodes_of(rg[0]->g), row;
        int deepest = 0;
        for (g_node* n : nodes) deepest = std::max(deepest, n->y);
        for (g_node* n : nodes)
            if (n->y == deepest) row.push_back(n);
        return row;
    }
};

// Ctrl-C during a zoom centring: the window shows "Operation cancelled!" (the reader returns to
// the loop at once instead of sleeping) and a timer clears the line about a second later
TEST_F(ExplorationGui, CancellingAZoomCentringShowsItsMessageUntilATimerClearsIt)
{
    load("reqack");
    HALF_proc();
    ASSERT_EQ(canvas_reader, position_reader);
    key(3);
    EXPECT_EQ(mode, command_mode::none);
    EXPECT_STREQ(tk_message_text(txtmsg_item), "Operation cancelled!");
    bool cleared = false;
    for (int waited = 0; waited < 5000 && !cleared; waited += 20) {
        pump();
        cleared = std::string(tk_message_text(txtmsg_item)).empty();
        if (!cleared) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(cleared) << tk_message_text(txtmsg_item);
    zoom = oldzoom = 1;
}

TEST_F(ExplorationGui, StoredRgOfEveryExampleIsTheCheckersFile)
{
    std::vector<std::string> examples = example_names();
    ASSERT_FALSE(examples.empty());
    for (const std::string& example : examples) {
        SCOPED_TRACE(example);
        load(example);
        explore("8");
        std::string verdict_line = message_line(highertxtmsg_line);
        ASSERT_NE(rg[0]->g->first_node, nullptr);
        save_png(example + "_rg");
        std::string stored = "gui_" + example;
        store_rg(stored.c_str());
        EXPECT_TRUE(notices.empty());  // a new file: nothing to confirm
        EXPECT_EQ(canvas_reader, canvas_basereader);
        std::string checker_file = "check_" + example + ".rg";
        std::string command = std::string(PROSPEX_CHECK) +
                              " --max-states 1000 --max-arcs 2000 -n 8 --rg " + checker_file + " " + example +
                              " >/dev/null 2>&1";
        int status = std::system(command.c_str());
        ASSERT_NE(status, -1);
        ASSERT_GE(WEXITSTATUS(status), 0);
        ASSERT_LE(WEXITSTATUS(status), 3) << command;
        std::string gui = slurp(stored + ".rg");
        ASSERT_FALSE(gui.empty());
        EXPECT_TRUE(gui == slurp(checker_file)) << "the GUI's " << stored << ".rg differs from " << checker_file;
        // the further verdicts' counts on the lowest message line are the checker's
        std::string report_file = "check_" + example + ".txt";
        command = std::string(PROSPEX_CHECK) + " --max-states 1000 --max-arcs 2000 -n 8 " + example + " >" + report_file +
                  " 2>/dev/null";
        ASSERT_NE(std::system(command.c_str()), -1);
        std::string report = slurp(report_file);
        auto count = [&](const std::string& what) {
            size_t at = report.find("\n" + what + ": ");
            return at == std::string::npos ? std::string("?") : report.substr(at + what.size() + 3, report.find_first_of(" \n", at + what.size() + 3) - at - what.size() - 3);
        };
        bool so_far = report.find("transitions never fired: " + count("transitions never fired") + " so far") != std::string::npos;
        EXPECT_EQ(verdict_line,
                  "Verdicts: stuck states " + count("stuck states") + ", receptions not taken " +
                      count("receptions not taken") + ", transitions never fired " + count("transitions never fired") +
                      (so_far ? " (so far)" : "") + "; synchronizable: " + count("synchronizable"));
    }
}

TEST_F(ExplorationGui, ErrorAndUnexploredStatesAreHighlightedOnce)
{
    for (const std::string& example : example_names()) {
        SCOPED_TRACE(example);
        load(example);
        explore("8");
        pixels s = snapshot();
        Rg& r = *rg[0];
        std::vector<const g_node*> marked;
        for (const state_list* list : {&r.deadlock, &r.unspecified_reception, &r.proper_termination, &r.unexpstatelst})
            for (const STATELST& entry : *list)
                if (entry.node) marked.push_back(entry.node);
        int checked = 0;
        for (g_node* n : nodes_of(rg[0]->g)) {
            if (!on_canvas(n)) continue;  // rows below the window are not seen
            ++checked;
            bool expected = std::find(marked.begin(), marked.end(), n) != marked.end();
            double share = background_share(s, n);
            if (expected)
                EXPECT_LT(share, 0.5) << "state node " << n->no << " (" << n->ssno << ") is not highlighted";
            else
                EXPECT_GT(share, 0.5) << "state node " << n->no << " (" << n->ssno << ") is highlighted";
        }
        EXPECT_GT(checked, 3);
    }
}

TEST_F(ExplorationGui, RefusedOverwriteWritesNothing)
{
    load(example_names().front());
    explore("4");
    std::ofstream("kept.rg") << "mine\n";
    notice_answer = 0;
    store_rg("kept");
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "The file already exists, overwrite it?");
    EXPECT_EQ(slurp("kept.rg"), "mine\n");
    EXPECT_EQ(canvas_reader, canvas_basereader);
    notice_answer = 1;
    store_rg("kept");
    EXPECT_NE(slurp("kept.rg"), "mine\n");
}

TEST_F(ExplorationGui, LoadingAnRgAsksFirstAndRedrawsIt)
{
    load(example_names().front());
    explore("8");
    int states = cssno;
    int nodes = static_cast<int>(nodes_of(rg[0]->g).size());
    store_rg("again");
    explore("2");
    confirm_answer = 0;
    LOAD_RG_proc();
    key(21);
    type("again");
    key(13);
    EXPECT_EQ(confirms, 1);
    EXPECT_NE(cssno, states);  // cancelled: nothing loaded
    confirm_answer = 1;
    LOAD_RG_proc();
    EXPECT_EQ(mode, command_mode::load_rg);
    key(21);
    type("again");
    key(13);
    EXPECT_EQ(confirms, 2);
    EXPECT_EQ(cssno, states);
    EXPECT_EQ(g, rg[0]->g);
    EXPECT_GE(static_cast<int>(nodes_of(rg[0]->g).size()), nodes);
    EXPECT_EQ(canvas_reader, canvas_basereader);
}

TEST_F(ExplorationGui, ExploringFromAnUnexploredStateFillsTheSecondRg)
{
    load(example_names().front());
    explore("3");
    g_node* root = nodes_of(rg[0]->g).front();
    EXPLORE_proc();
    for (g_node* n : nodes_of(rg[0]->g))
        if (n->y == 0) root = n;
    click(root->x, root->y);  // state 0 has been expanded
    EXPECT_EQ(message_line(txtmsg_line), "The state has been explored. Try other states.");
    EXPECT_FALSE(tk_frame_shown(subframe));

    g_node* leaf = nullptr;
    for (g_node* n : last_row())
        if (ss[decode_ref(n->ssno)].out_count == 0) leaf = n;
    ASSERT_NE(leaf, nullptr);
    int start = decode_ref(leaf->ssno);
    click(leaf->x, leaf->y);
    ASSERT_TRUE(tk_frame_shown(subframe));
    EXPECT_EQ(sw, entry_purpose::depth_from_state);
    popup("3");
    EXPECT_EQ(number, 3);
    EXPECT_EQ(mode, command_mode::place_explored_level);
    EXPECT_EQ(message_line(msg_item_line), "please point the place where the root of the RG should be.");
    click(100, 400);
    EXPECT_EQ(g, rg[1]->g);
    std::vector<g_node*> nodes = nodes_of(rg[1]->g);
    ASSERT_FALSE(nodes.empty());
    bool root_found = false;
    for (g_node* n : nodes) root_found |= n->x == 0 && n->y == 0 && n->ssno == start;
    EXPECT_TRUE(root_found);
    EXPECT_EQ(canvas_reader, canvas_basereader);
}

TEST_F(ExplorationGui, PathToAStateIsDrawnWhereItIsPointed)
{
    load(example_names().front());
    explore("5");
    g_node* end = last_row().front();
    int level = end->y / 110;
    SHOW_PATH_proc();
    EXPECT_EQ(message_line(txtmsg_line), "Please point to the end state of the path.");
    click(end->x, end->y);
    EXPECT_EQ(mode, command_mode::place_path);
    EXPECT_EQ(message_line(txtmsg_line), "Point the place where the path should be located.");
    int row_y = 300 - DY;  // the graph y of window y 300 in RG 0's drawing
    click(0, row_y);
    EXPECT_EQ(g, path[0].g);
    EXPECT_EQ(g->type, 3);
    EXPECT_EQ(static_cast<int>(nodes_of(g).size()), level + 1);
    EXPECT_EQ(static_cast<int>(path[0].al.size()), level);
    for (g_node* n : nodes_of(g)) EXPECT_EQ(n->y, row_y);
    save_png("path");
}

TEST_F(ExplorationGui, DetailsLeaveNoHighlightBehind)
{
    load(example_names().front());
    explore("4");
    g_node* state = last_row().front();
    g_link* edge = rg[0]->g->first_link;
    ASSERT_NE(edge, nullptr);
    int ex = (edge->src_port.x + edge->rest_points->x) / 2;
    int ey = (edge->src_port.y + edge->rest_points->y) / 2;

    DETAIL_proc();
    EXPECT_EQ(message_line(txtmsg_line), "Please point to the state to be detailed.");
    click(state->x, state->y);
    EXPECT_EQ(message_line(txtmsg_line), "Hit middle button to exit.");
    EXPECT_EQ(node_highlighted, state);
    EXPECT_EQ(canvas_reader, detail_state_reader);
    save_png("detail_state");
    pixels state_shown = snapshot();
    click(ex, ey);
    EXPECT_EQ(node_highlighted, nullptr);
    EXPECT_EQ(link_highlighted, edge);
    click(state->x, state->y);
    click(state->x, state->y);  // the same state twice: still highlighted
    EXPECT_EQ(node_highlighted, state);
    middle(0, 0);
    EXPECT_EQ(node_highlighted, nullptr);
    EXPECT_EQ(link_highlighted, nullptr);
    EXPECT_EQ(canvas_reader, canvas_basereader);
    pixels after = snapshot();
    EXPECT_FALSE(after == state_shown);
    // the canvas is the first state highlight's picture without that highlight
    highlight_state_and_node(state);
    EXPECT_TRUE(snapshot() == state_shown) << "a highlight or mark was left on the canvas";
}

TEST_F(ExplorationGui, ACommandChosenDuringDetailsEndsThemFirst)
{
    load(example_names().front());
    explore("4");
    g_node* state = last_row().front();
    DETAIL_proc();
    click(state->x, state->y);
    ASSERT_EQ(canvas_reader, detail_state_reader);
    ASSERT_NE(action_in_progress, nullptr);
    EXPECT_EQ(action_in_progress->mode, command_mode::show_details);
    pixels state_shown = snapshot();
    SHOW_PATH_proc();
    EXPECT_EQ(node_highlighted, nullptr);
    EXPECT_EQ(canvas_reader, canvas_basereader);
    EXPECT_EQ(action_in_progress, nullptr);
    EXPECT_EQ(message_line(txtmsg_line), "Please point to the end state of the path.");
    highlight_state_and_node(state);
    EXPECT_TRUE(snapshot() == state_shown) << "the highlight was not taken away";
}

// Every command that shows the pop-up sets its own title or clears it: none shows the title of
// the command before it, nor the second field of a machine command.
TEST_F(ExplorationGui, EveryPopUpCommandSetsOrClearsTheTitle)
{
    load("reqack");
    struct Case {
        const char* command;
        void (*proc)();
        const char* title;
        bool second_field;
    } cases[] = {
        {"store protocol", STORE_proc, "Store Protocol To File:", false},
        {"RG from initial state", ANALYZE_proc, "", false},
        {"load protocol", LOAD_proc, "Load Protocol From File:", false},
        {"save  machine", STORE_GRAPH_proc, "Save Machine: Full Machine name is <protocol_name>.<machine_name>", true},
        {"change machine name", EDIT_MACHINE_NAME_proc, "Change machine name:", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        editor_hooks.popup_set_title("Change node label: the original node label is 3");
        editor_hooks.popup_set_field2("Please enter machine_name:", "R", true);
        c.proc();
        ASSERT_TRUE(tk_frame_shown(subframe));
        EXPECT_STREQ(tk_message_text(popupMsg_item), c.title);
        EXPECT_EQ(tk_field_shown(popupData2_item), c.second_field);
        popupCancel_proc();
    }
}

// A control character typed into a pop-up field (Ctrl-U where the toolkit had no binding for it)
// is refused with a message; the frame stays open and no file is written.
TEST_F(ExplorationGui, ControlCharactersInAPopUpFieldAreRefused)
{
    load("reqack");
    STORE_proc();
    tk_set_field_value(popupData_item, "bad\x15name");
    popupData_proc();
    EXPECT_TRUE(tk_frame_shown(subframe));
    EXPECT_NE(message_line(txtmsg_line).find("control characters"), std::string::npos) << message_line(txtmsg_line);
    EXPECT_NE(access("bad\x15name.process.names", F_OK), 0);
    STORE_GRAPH_proc();
    tk_set_field_value(popupData_item, "fine");
    tk_set_field_value(popupData2_item, "M\x7f");
    popupData_proc();
    EXPECT_TRUE(tk_frame_shown(subframe));
    EXPECT_NE(access("fine.M\x7f", F_OK), 0);
    popupCancel_proc();
}

// "store protocol" over existing files asks once, naming every file it would replace; "No"
// writes none of them, "Yes" writes all without another question.
TEST_F(ExplorationGui, StoringAProtocolAsksOnceNamingEveryFile)
{
    load("reqack");
    STORE_proc();
    popup("stored");
    EXPECT_TRUE(notices.empty()) << "new files need no question";
    // all three changed by someone else since: one question names them
    std::ofstream("stored.client") << "mine\n";
    std::string names = slurp("stored.process.names");
    for (const char* other : {"stored.process.names", "stored.server"}) {
        std::string text = slurp(other);
        std::ofstream(other) << text;
    }
    notice_answer = 0;
    STORE_proc();
    popup("stored");
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "These files already exist, overwrite them all?");
    EXPECT_EQ(notice_details[0], "stored.process.names, stored.client, stored.server");
    EXPECT_EQ(slurp("stored.client"), "mine\n");
    EXPECT_EQ(slurp("stored.process.names"), names);
    notice_answer = 1;
    STORE_proc();
    popup("stored");
    EXPECT_EQ(notices.size(), 2u);
    EXPECT_NE(slurp("stored.client"), "mine\n");
    // one file left to replace: the question names it alone
    std::remove("stored.client");
    std::remove("stored.server");
    std::ofstream("stored.process.names") << names;
    STORE_proc();
    popup("stored");
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[2], "This file already exists, overwrite it?");
    EXPECT_EQ(notice_details[2], "stored.process.names");
}

// An exploration that ends at its depth with states that could still move says how many.
TEST_F(ExplorationGui, AnRgStoppedAtItsDepthSaysHowManyStatesAreLeft)
{
    load("reqack");
    explore("2");
    int left = 0;
    for (const STATELST& entry : rg[0]->unexpstatelst) left += entry.ssno >= 0;
    ASSERT_GT(left, 0);
    std::string line = message_line(txtmsg_line);
    EXPECT_NE(line.find("; stopped at depth 2: "), std::string::npos) << line;
    EXPECT_NE(line.find(" not explored; explore deeper to finish"), std::string::npos) << line;
    explore("30");  // the whole RG: nothing is left, and the line counts what it holds
    line = message_line(txtmsg_line);
    EXPECT_EQ(line.find("stopped at depth"), std::string::npos) << line;
    EXPECT_EQ(line, std::to_string(cssno + 1) + " states: 0 deadlocks, 0 unspecified receptions, 1 proper termination; complete");
}

// "RG from initial state" offers the levels the last complete live check needed, enough to draw
// the whole RG at once, and 8 without one; the message line then counts what the RG holds.
TEST_F(ExplorationGui, TheOfferedDepthIsWhatTheLiveCheckNeeded)
{
    int complete = 0;
    for (const std::string& example : example_names()) {
        SCOPED_TRACE(example);
        load(example);
        live_check_now();
        ASSERT_EQ(live_check_wait(10000), 0) << "no answer from the checker";
        const findings* report = live_check_report();
        ASSERT_NE(report, nullptr);
        ANALYZE_proc();
        char offered[16];
        tk_field_value(popupData_item, offered, sizeof offered);
        if (!report->complete) {
            EXPECT_STREQ(offered, "8");
            popupCancel_proc();
            continue;
        }
        ++complete;
        EXPECT_EQ(std::string(offered), std::to_string(report->levels));
        popup(offered);
        std::string line = message_line(txtmsg_line);
        EXPECT_EQ(line.rfind(std::to_string(cssno + 1) + " states: ", 0), 0u) << line;
        EXPECT_EQ(line.substr(line.size() - 10), "; complete") << line;
        EXPECT_EQ(cssno + 1, report->states);
    }
    EXPECT_GT(complete, 0) << "no example was checked whole";
    live_checks_on = false;
    ANALYZE_proc();
    char offered[16];
    tk_field_value(popupData_item, offered, sizeof offered);
    EXPECT_STREQ(offered, "8");
    popupCancel_proc();
    live_checks_on = true;
}

// The names offered are the current ones: "store protocol" and "save  machine" offer the
// protocol's and the machine's; in "create protocol" the machine fields follow the protocol name
// as it is typed until one is edited, and after "DO IT!" a click in either machine places a node.
TEST_F(ExplorationGui, NamesOfferedAreTheCurrentOnesAndANewProtocolIsDrawnAtOnce)
{
    load("reqack");
    char value[80];
    STORE_proc();
    tk_field_value(popupData_item, value, sizeof value);
    EXPECT_STREQ(value, "reqack");
    popupCancel_proc();
    g = P[1].g;
    STORE_GRAPH_proc();
    tk_field_value(popupData_item, value, sizeof value);
    EXPECT_STREQ(value, "reqack");
    tk_field_value(popupData2_item, value, sizeof value);
    EXPECT_STREQ(value, "client");
    popupCancel_proc();

    CREATE_PROTOCOL_proc();
    struct Case {
        const text_field* typed_in;
        const char* text;
        const char* machine1;
        const char* machine2;
    } cases[] = {
        {&protName_item, "twopc", "twopc.1", "twopc.2"},
        {&protName_item, "tp", "tp.1", "tp.2"},
        {&machine2Name_item, "tp.part", "tp.1", "tp.part"},
        {&protName_item, "tpc", "tp.1", "tp.part"},  // edited: the machine fields follow no more
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        tk_set_field_value(*c.typed_in, c.text);
        tk_field_value(machine1Name_item, value, sizeof value);
        EXPECT_STREQ(value, c.machine1);
        tk_field_value(machine2Name_item, value, sizeof value);
        EXPECT_STREQ(value, c.machine2);
    }
    tk_set_field_value(machine1Name_item, "tpc.coord");
    protData_proc();
    EXPECT_STREQ(P[1].name, "tpc.coord");
    EXPECT_STREQ(P[0].name, "tp.part");
    EXPECT_EQ(mode, command_mode::place_node);
    // no further command: a click in the right half places machine 2's first node there
    canvas_event press{ms_left, action_select, false, 700, 200};
    canvas_selected(&press);
    canvas_event up{ms_left, action_select, true, 700, 200};
    canvas_selected(&up);
    ASSERT_NE(P[0].g->first_node, nullptr);
    EXPECT_EQ(P[1].g->first_node, nullptr);
    EXPECT_EQ(g, P[0].g);
    end_operation_in_progress();
    // shown again, the frame follows the protocol name anew
    CREATE_PROTOCOL_proc();
    tk_set_field_value(protName_item, "again");
    tk_field_value(machine2Name_item, value, sizeof value);
    EXPECT_STREQ(value, "again.2");
    protCancel_proc();
}

// After an RG view a machine command shows both machines with their channels, the machine
// edited current.
TEST_F(ExplorationGui, AMachineCommandAfterAnRgShowsBothMachines)
{
    load("reqack");
    explore("8");
    MOVE_NODE_proc();
    EXPECT_EQ(g, P[1].g);
    EXPECT_TRUE(machine_exist[0] && machine_exist[1] && channels_exist)
        << machine_exist[0] << machine_exist[1] << channels_exist;
    pixels shown = snapshot();
    REDISPLAY_proc();
    EXPECT_TRUE(snapshot() == shown) << "redisplay draws another picture";
    end_operation_in_progress();
}

// A command that reads keys on the canvas gives it the keyboard, wherever the pointer is, so that
// the first key after the menu choice arrives.
TEST_F(ExplorationGui, ACommandThatReadsKeysGivesTheCanvasTheKeyboard)
{
    load("reqack");
    Display* display = tk_display();
    Window root = DefaultRootWindow(display);
    struct Case {
        const char* command;
        void (*proc)();
    } cases[] = {{"edit another machine", EDIT_ANOTHER_MACHINE_proc}, {"store RG to   file", STORE_RG_proc}};
    explore("8");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        XSetInputFocus(display, root, RevertToPointerRoot, CurrentTime);
        XSync(display, False);
        c.proc();
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display, &focus, &revert);
        EXPECT_EQ(focus, tk_window(canvas));
        key(3);  // Ctrl-C ends the entry
    }
}

// A new command empties the message lines it does not set; a prompt's lines read top to bottom
// on the panel (the put_text_higher line first, the put_text line last).
TEST_F(ExplorationGui, ANewCommandClearsTheMessageLinesItDoesNotSet)
{
    load("reqack");
    EXPECT_LT(tk_bottom(highertxtmsg_item), tk_bottom(hightxtmsg_item));
    EXPECT_LT(tk_bottom(hightxtmsg_item), tk_bottom(txtmsg_item));
    struct Case {
        const char* command;
        void (*proc)();
        bool sets_high, sets_higher;
    } cases[] = {
        {"move   node", MOVE_NODE_proc, false, false},
        {"place  node", PLACE_NODE_proc, true, false},
        {"place  edge", PLACE_LINK_proc, false, true},
        {"store protocol", STORE_proc, false, false},
        {"1/2", HALF_proc, false, false},
        {"move   subgraph", MOVE_SUB_GRAPH_proc, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        put_text("old"), put_text_high("old"), put_text_higher("old");
        c.proc();
        EXPECT_NE(message_line(txtmsg_line), "old");
        for (auto [line, sets] : {std::pair{hightxtmsg_line, c.sets_high}, std::pair{highertxtmsg_line, c.sets_higher}}) {
            EXPECT_NE(message_line(line), "old") << "line " << line;
            EXPECT_EQ(message_line(line).empty(), !sets) << "line " << line << ": " << message_line(line);
        }
        popupCancel_proc();
        key(3);  // a zoom centring waits: Ctrl-C ends it
        end_operation_in_progress();
    }
    zoom = oldzoom = 1;
}

// "place  edge" shows the edge type in use on its prompt, and a type chosen while it waits.
TEST_F(ExplorationGui, ThePlaceEdgePromptShowsTheEdgeTypeInUse)
{
    load("reqack");
    struct Case {
        void (*choose)();
        const char* shown;
    } cases[] = {{nullptr, "T-spline"}, {B_SPLINE_proc, "B-spline"}, {LINE_proc, "straight line"},
                 {T_SPLINE_proc, "T-spline"}};
    PLACE_LINK_proc();
    for (const Case& c : cases) {
        if (c.choose) c.choose();
        EXPECT_EQ(message_line(txtmsg_line),
                  std::string("Please select the type of the edge in the Edge Type menu (in use: ") + c.shown + ").");
    }
}

// Saving and placing a sub-graph leave the protocol being edited as it was; the placed piece's
// upper left corner lands where the user points.
TEST_F(ExplorationGui, SubGraphsKeepTheProtocolNameAndLandWhereTheyArePointed)
{
    load("reqack");
    g = P[1].g;
    DX = g->DX;
    DY = g->DY;
    SAVE_SUB_GRAPH_proc();
    key(21), type("sub"), key(13), key(21), type("piece"), key(13);
    EXPECT_STREQ(protocol_name, "reqack");
    // a rectangle round the first two nodes, fixed with the middle button
    g_node* first = g->first_node;
    ASSERT_NE(first, nullptr);
    click(first->x - 40, first->y - 40);
    canvas_event move{loc_move, no_action, false, (first->x + 40 + DX) / zoom, (first->y + 180 + DY) / zoom};
    canvas_selected(&move);
    middle(first->x + 40, first->y + 180);
    ASSERT_EQ(access("sub.piece", R_OK), 0) << "the sub-graph was not saved";
    EXPECT_STREQ(protocol_name, "reqack");
    STORE_proc();
    char proposed[popup_text_size];
    tk_field_value(popupData_item, proposed, sizeof proposed);
    EXPECT_STREQ(proposed, "reqack") << "store protocol proposes the sub-graph's name";
    popupCancel_proc();

    int nodes_before = static_cast<int>(nodes_of(g).size());
    std::vector<g_node*> old = nodes_of(g);
    PLACE_SUB_GRAPH_proc();
    key(21), type("sub"), key(13), key(21), type("piece"), key(13);
    EXPECT_EQ(canvas_reader, position_reader);
    int saved_dx = DX, saved_dy = DY;
    click(600, 500);
    EXPECT_EQ(DX, saved_dx) << "placing moved the view";
    EXPECT_EQ(DY, saved_dy);
    EXPECT_STREQ(protocol_name, "reqack");
    std::vector<g_node*> now = nodes_of(g);
    ASSERT_GT(static_cast<int>(now.size()), nodes_before);
    int left = INT_MAX, top = INT_MAX;
    for (g_node* n : now)
        if (std::find(old.begin(), old.end(), n) == old.end()) {
            left = std::min(left, n->x - 16);
            top = std::min(top, n->y - 16);
        }
    EXPECT_EQ(left, 600);
    EXPECT_EQ(top, 500);
}

// At 1/2 the initial-node arrow and the machine name do not cover each other: the arrow's
// pixels are the same with and without the name.
TEST_F(ExplorationGui, AtHalfSizeTheMachineNameClearsTheInitialNodeArrow)
{
    load("reqack");
    g = P[1].g;
    DX = g->DX;
    DY = g->DY;
    zoom = 2;
    const g_node* n = g->initial_node;
    ASSERT_NE(n, nullptr);
    int x = (n->x + DX) / 2 - 8, y = (n->y + DY) / 2 - 25;  // the arrow's 16 x 16 square
    auto arrow = [&] {
        pixels s = snapshot();
        std::vector<unsigned long> square;
        for (int j = y; j < y + 16; ++j)
            for (int i = x; i < x + 16; ++i) square.push_back(s.at(i, j));
        return square;
    };
    char saved[sizeof g->name];
    std::memcpy(saved, g->name, sizeof saved);
    paint_canvas();
    draw_graph();
    std::vector<unsigned long> named = arrow();
    save_png("half_size_machine_name");
    copy_name(g->name, "");
    paint_canvas();
    draw_graph();
    EXPECT_EQ(arrow(), named) << "the machine name covers the arrow";
    std::memcpy(g->name, saved, sizeof saved);
    zoom = oldzoom = 1;
}

// a second row for a mode would never be reached: the first one is dispatched
TEST(ModeTable, EveryModeHasAtMostOneRow)
{
    for (int i = 0; i < mode_table_size; ++i)
        for (int j = i + 1; j < mode_table_size; ++j)
            EXPECT_NE(mode_table[i].mode, mode_table[j].mode) << "rows " << i << " and " << j;
}

TEST_F(ExplorationGui, MessageTableIsListed)
{
    load(example_names().front());
    explore("2");
    paint_canvas();
    PRINT_MSGTBL_proc();
    EXPECT_EQ(access("msgtbl", R_OK), 0);
    pixels s = snapshot();  // the canvas was clear: all ink is the listing
    int ink = 0;
    for (unsigned long p : s.p) ink += p != background_pixel;
    EXPECT_GT(ink, 200);
}

TEST_F(ExplorationGui, ExitToEditMachineEditsTheChosenMachine)
{
    load(example_names().front());
    struct Case {
        int answer;
        int machine;
    } cases[] = {{1, 1}, {0, 0}};
    for (const Case& c : cases) {
        notices.clear();
        notice_answer = c.answer;
        EDIT_MACHINE_proc();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0], "Which machine of the protocol is to be edited?");
        EXPECT_EQ(g, P[c.machine].g);
        EXPECT_EQ(DX, g->DX);
        EXPECT_STREQ(name, g->name);
        EXPECT_EQ(mode, command_mode::edit_machine_name);
        EXPECT_EQ(sw, entry_purpose::machine_name);
        EXPECT_TRUE(tk_frame_shown(subframe));
        // "DO IT!" renames the machine being edited
        std::string renamed = std::string(P[c.machine].name) + "x";
        popup(renamed.c_str());
        EXPECT_STREQ(P[c.machine].name, renamed.c_str());
        EXPECT_STREQ(g->name, renamed.c_str());
    }
}

// "mirror machine" on reqack's client: refused while the server has unsaved changes and the
// question is answered no; then the server is the client's mirror, the protocol is explored, and
// the canvas is what redisplay draws. With a node that both sends and receives, the line above
// warns of the race.
TEST_F(ExplorationGui, MirrorMachineBuildsTheOtherMachineAndChecksIt)
{
    ASSERT_GE(machine_menu_size, 23);  // "live checks" comes after it
    EXPECT_STREQ(machine_menu[22].label, "mirror machine");
    EXPECT_EQ(machine_menu[22].proc, MIRROR_MACHINE_proc);
    for (bool mixed : {false, true}) {
        SCOPED_TRACE(mixed ? "a mixed node" : "sends and receptions apart");
        load("reqack");
        g = P[1].g;
        DX = g->DX;
        DY = g->DY;
        if (mixed) {
            g_link* l = new_link_from(g, search_node(g, 1), 100, 0);
            ASSERT_EQ(place_link(g, l, search_node(g, 4), 100), 1);
            cd at = new_label_anchor(l);
            store_label(g, l, nullptr, "+ack", at.x, at.y, 36, 15);
        }
        paint_canvas();
        draw_graph();
        save_png(mixed ? "mirror_mixed_source" : "mirror_source");
        std::string server;
        for (const g_link* l = P[0].g->first_link; l; l = l->next) server += l->label->name;

        P[0].g->status = 1;
        notices.clear();
        notice_answer = 0;
        MIRROR_MACHINE_proc();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0], "The other machine has unsaved changes.");
        EXPECT_EQ(g, P[1].g);
        std::string kept;
        for (const g_link* l = P[0].g->first_link; l; l = l->next) kept += l->label->name;
        EXPECT_EQ(kept, server);
        EXPECT_EQ(message_line(txtmsg_line), "The mirror is not built.");

        notice_answer = 1;
        MIRROR_MACHINE_proc();
        EXPECT_EQ(g, P[0].g);
        EXPECT_EQ(check_graph(g), nullptr);
        std::vector<std::string> flipped, mirrored;
        for (const g_link* l = P[1].g->first_link; l; l = l->next) flipped.push_back(mirrored_label(l->label->name));
        for (const g_link* l = P[0].g->first_link; l; l = l->next) mirrored.push_back(l->label->name);
        EXPECT_EQ(mirrored, flipped);
        EXPECT_EQ(search_node(P[0].g, 1)->x + search_node(P[1].g, 1)->x, canvas_width - 2 * P[1].g->DX);
        ASSERT_NE(rg[0]->g->first_node, nullptr) << "the protocol was explored";
        EXPECT_EQ(message_line(highertxtmsg_line).rfind("Verdicts: ", 0), 0u) << message_line(highertxtmsg_line);
        EXPECT_EQ(message_line(hightxtmsg_line), mixed ? "The mirror can race: node 1 both sends and receives." : "");
        pixels shown = snapshot();
        save_png(mixed ? "mirror_mixed" : "mirror");
        REDISPLAY_proc();
        EXPECT_TRUE(snapshot() == shown) << "redisplay draws another picture";
        P[0].g->status = P[1].g->status = 0;
    }
}

TEST_F(ExplorationGui, EmptyMachinesAreRefusedAndNoRgIsNotStored)
{
    create_graph_records();
    ANALYZE_proc();
    EXPECT_EQ(message_line(txtmsg_line), "Empty Machine! Check Protocol please.");
    EXPECT_FALSE(tk_frame_shown(subframe));
    g = rg[0]->g;
    release_objects();
    STORE_RG_proc();
    EXPECT_EQ(message_line(txtmsg_line), "RG not exists.");
    EXPECT_NE(canvas_reader, name_reader);
}

}  // namespace
}  // namespace prospex

// ---- "step through path" ---------------------------------------------------------------

namespace prospex {
namespace {

class StepGui : public ExplorationGui {
protected:
    // the node of RG 0's drawing that first shows state k
    static g_node* rg_node_of(int k)
    {
        for (g_node* n : nodes_of(rg[0]->g))
            if (decode_ref(n->ssno) == k) return n;
        return nullptr;
    }
    // the window pixel of a point on a machine edge: the middle of its first piece
    static void edge_point(int i, const g_link* e, int& wx, int& wy)
    {
        const g_rspt* r = e->rest_points;
        int x = (e->src_port.x + (r ? r->x : e->dst_port.x)) / 2;
        int y = (e->src_port.y + (r ? r->y : e->dst_port.y)) / 2;
        wx = (x + P[i].g->DX) / zoom;
        wy = (y + P[i].g->DY) / zoom;
    }
    static g_link* machine_edge(int i, int no)
    {
        for (g_link* e = P[i].g->first_link; e; e = e->next)
            if (e->no == no) return e;
        return nullptr;
    }
    // the share of background pixels inside machine i's node at its place in the protocol view
    static double machine_node_background(const pixels& s, int i, const g_node* n)
    {
        int cx = (n->x + P[i].g->DX) / zoom, cy = (n->y + P[i].g->DY) / zoom;
        int total = 0, clear = 0;
        for (int y = cy - 12; y <= cy + 12; ++y)
            for (int x = cx - 12; x <= cx + 12; ++x) {
                ++total;
                clear += s.at(x, y) == background_pixel;
            }
        return static_cast<double>(clear) / total;
    }
    // what the canvas shows at a step against the stepper: the current machine nodes filled,
    // the others not, the message line, and redisplay drawing the very same picture
    void check_step(const std::string& shot)
    {
        const path_stepper& s = step_view_path();
        int k = stepper_state(s);
        pixels shown = snapshot();
        for (int i : {1, 0})
            for (g_node* n = P[i].g->first_node; n; n = n->next) {
                double share = machine_node_background(shown, i, n);
                if (n->no == ss[k].pn[i])
                    EXPECT_LT(share, 0.5) << "machine " << i << " node " << n->no << " is not filled at state " << k;
                else
                    EXPECT_GT(share, 0.5) << "machine " << i << " node " << n->no << " is filled at state " << k;
            }
        std::string line = "step " + std::to_string(s.at) + " of " + std::to_string(stepper_steps(s)) + ": ";
        line += s.at == 0 ? "start" : step_text_of_arc(s.arcs[static_cast<size_t>(s.at) - 1]);
        EXPECT_EQ(message_line(txtmsg_line), line);
        if (!shot.empty()) save_png(shot);
        REDISPLAY_proc();
        EXPECT_TRUE(snapshot() == shown) << "redisplay draws another picture at step " << s.at;
        EXPECT_EQ(canvas_reader, step_reader);
    }
    void start_on_connect_deadlock()
    {
        load("connect");
        explore("8");
        g_node* deadlock = rg_node_of(10);
        ASSERT_NE(deadlock, nullptr);
        STEP_THROUGH_PATH_proc();
        EXPECT_EQ(mode, command_mode::step_through_path);
        click(deadlock->x, deadlock->y);
        ASSERT_TRUE(step_view_open());
        ASSERT_EQ(canvas_reader, step_reader);
        ASSERT_EQ(stepper_steps(step_view_path()), 4);
        EXPECT_EQ(step_view_path().at, 0);
    }
};

TEST_F(StepGui, TheItemIsTheEighteenthOfTheMenu)
{
    ASSERT_GE(exploration_menu_size, 18);
    EXPECT_STREQ(exploration_menu[17].label, "step through path");
    EXPECT_EQ(exploration_menu[17].proc, STEP_THROUGH_PATH_proc);
}

TEST_F(StepGui, KeysStepForwardAndBackAndEveryStepIsWhatRedisplayDraws)
{
    ASSERT_NO_FATAL_FAILURE(start_on_connect_deadlock());
    check_step("step_connect_0");
    struct key_case {
        int code;
        int at;  // the step shown after the key
    } keys[] = {{key_right, 1}, {' ', 2}, {key_right, 3}, {key_right, 4}, {key_right, 4}, {key_left, 3},
                {key_home, 0}, {key_left, 0}, {key_end, 4}, {key_left, 3}};
    for (const key_case& c : keys) {
        key(c.code);
        EXPECT_EQ(step_view_path().at, c.at) << "after key " << c.code;
        check_step(c.at == 2 || c.at == 4 ? "step_connect_" + std::to_string(c.at) : "");
    }
    EXPECT_EQ(message_line(txtmsg_line), "step 3 of 4: P1 +cr");
    // Escape ends: the RG is drawn again, as redisplay draws it
    key(27);
    EXPECT_FALSE(step_view_open());
    EXPECT_EQ(canvas_reader, canvas_basereader);
    EXPECT_EQ(g, rg[0]->g);
    pixels ended = snapshot();
    REDISPLAY_proc();
    EXPECT_TRUE(snapshot() == ended);
    EXPECT_LT(background_share(ended, rg_node_of(10)), 0.5) << "the deadlock is not highlighted in the RG";
}

// The live check of the machines may answer while a path is stepped through: the step's picture
// is drawn again with the marks the answer brings, and the step's lines stay.
TEST_F(StepGui, ALiveCheckAnsweringWhileSteppingRedrawsTheStep)
{
    ASSERT_NO_FATAL_FAILURE(start_on_connect_deadlock());
    key(key_right);
    // as before the first answer after loading: no marks yet
    live_check_cancel();
    live_marks = {};
    draw_step_view();
    check_step("");
    std::string hint = message_line(highertxtmsg_line);
    live_check_now();
    ASSERT_EQ(live_check_wait(10000), 0) << "no answer from the checker";
    ASSERT_TRUE(live_marks.any()) << "connect has receptions no node takes";
    EXPECT_EQ(message_line(highertxtmsg_line), hint);
    check_step("");
}

TEST_F(StepGui, ClickingAnEnabledEdgeTakesItAndOthersAreRefused)
{
    ASSERT_NO_FATAL_FAILURE(start_on_connect_deadlock());
    // at the start machine 2 may send cr too: taking it leaves the path of the deadlock
    int state = stepper_state(step_view_path());
    const enabled_move* other = nullptr;
    std::vector<enabled_move> moves = enabled_moves(state);
    for (const enabled_move& m : moves)
        if (m.arcno >= 0 && m.arcno != stepper_next_arc(step_view_path())) other = &m;
    ASSERT_NE(other, nullptr);
    int wx, wy;
    edge_point(other->machine, other->edge, wx, wy);
    event(ms_left, action_select, wx, wy);
    EXPECT_EQ(step_view_path().at, 1);
    EXPECT_EQ(stepper_steps(step_view_path()), 1);
    EXPECT_EQ(stepper_state(step_view_path()), decode_ref(arc[other->arcno].dstssno));
    check_step("step_connect_free_play");

    // an edge that does not leave a current node is refused with a message
    int k = stepper_state(step_view_path());
    for (int i : {1, 0})
        for (g_link* e = P[i].g->first_link; e; e = e->next)
            if (e->src_port.node->no != ss[k].pn[i] && e->dst_port.node->no != ss[k].pn[i] &&
                (!e->label || e->label->name[0] == '-')) {
                edge_point(i, e, wx, wy);
                pixels before = snapshot();
                event(ms_left, action_select, wx, wy);
                EXPECT_EQ(stepper_steps(step_view_path()), 1);
                EXPECT_NE(message_line(txtmsg_line).find("does not leave the current state"), std::string::npos)
                    << message_line(txtmsg_line);
                EXPECT_TRUE(snapshot() == before);
                i = -1;
                break;
            }
    // the middle button ends
    middle(0, 0);
    EXPECT_FALSE(step_view_open());
    EXPECT_EQ(canvas_reader, canvas_basereader);
}

// at a state the RG ends at, an enabled edge leads nowhere the tables know: it is refused
TEST_F(StepGui, AStateTheRgEndsAtTakesNoStep)
{
    load("connect");
    explore("3");
    g_node* leaf = nullptr;
    for (g_node* n : last_row())
        if (ss[decode_ref(n->ssno)].out_count == 0) leaf = n;
    ASSERT_NE(leaf, nullptr);
    int k = decode_ref(leaf->ssno);
    STEP_THROUGH_PATH_proc();
    click(leaf->x, leaf->y);
    ASSERT_TRUE(step_view_open());
    key(key_end);
    ASSERT_EQ(stepper_state(step_view_path()), k);
    std::vector<enabled_move> moves = enabled_moves(k);
    ASSERT_FALSE(moves.empty());
    int wx, wy;
    edge_point(moves.front().machine, moves.front().edge, wx, wy);
    pixels before = snapshot();
    event(ms_left, action_select, wx, wy);
    EXPECT_EQ(stepper_state(step_view_path()), k);
    EXPECT_EQ(message_line(txtmsg_line),
              "State " + std::to_string(k) + " was not explored that far: explore further from it first.");
    EXPECT_TRUE(snapshot() == before);
    key(27);
    EXPECT_FALSE(step_view_open());
}

TEST_F(StepGui, TheChartAtAStepAndSteppingFromAChart)
{
    ASSERT_NO_FATAL_FAILURE(start_on_connect_deadlock());
    key(key_right);
    key(key_right);
    arc_list two(step_view_path().arcs.begin(), step_view_path().arcs.begin() + 2);
    int root = step_view_path().root;
    SHOW_PATH_CHART_proc();
    EXPECT_FALSE(step_view_open());
    ASSERT_EQ(g, chart_graph);
    EXPECT_EQ(chart_path, two);
    EXPECT_EQ(chart_root, root);
    EXPECT_EQ(canvas_reader, canvas_basereader);
    pixels chart = snapshot();
    REDISPLAY_proc();
    EXPECT_TRUE(snapshot() == chart);
    save_png("step_chart_at_step_2");

    // from the chart: the band below the first step's line is the state after step 1
    STEP_THROUGH_PATH_proc();
    int band = 106;  // the chart's y below the line of step 1
    ASSERT_EQ(msc_step_at(band, 2), 1);
    click(200, band);
    ASSERT_TRUE(step_view_open());
    EXPECT_EQ(step_view_path().arcs, two);
    EXPECT_EQ(step_view_path().at, 1);
    check_step("");
    // another command ends the view first and draws the chart it was picked in again
    SHOW_RG_proc();
    EXPECT_FALSE(step_view_open());
    EXPECT_EQ(action_in_progress, nullptr);
    EXPECT_EQ(g, rg[0]->g);
}

TEST_F(StepGui, ChannelTextsKeepTheOldestAtTheHead)
{
    std::vector<std::string> names{"req", "ack", "data"};
    EXPECT_EQ(channel_arrow_text(names, true, 150), "data ack req");
    EXPECT_EQ(channel_arrow_text(names, false, 150), "req ack data");
    EXPECT_EQ(channel_arrow_text(names, true, 9 * 10), ".. ack req");
    EXPECT_EQ(channel_arrow_text(names, false, 9 * 10), "req ack ..");
    EXPECT_EQ(channel_arrow_text({"a_very_long_message_name"}, false, 9 * 8), "a_very..");
    EXPECT_EQ(channel_arrow_text({}, true, 150), "");
    EXPECT_EQ(fired_steps_text({1, 4}), "1,4");
    EXPECT_EQ(fired_steps_text({10, 11, 12, 13, 14, 15, 16, 17}), "10,11,12,13,14,15,16,..");
}

// No needless questions: "store protocol" asks nothing about the files this window wrote itself
// and nobody changed since (the names file "create protocol" writes), and "load  RG from file"
// asks first only while the RG explored last is not stored; storing says where the RG went.
TEST_F(ExplorationGui, FilesThisWindowWroteAndAStoredRgNeedNoQuestion)
{
    ASSERT_EQ(create_protocol("fresh", "fresh.S", "fresh.R"), 0);
    STORE_proc();
    popup("fresh");
    EXPECT_TRUE(notices.empty()) << "asked about " << (notices.empty() ? "" : notice_details[0]);
    EXPECT_EQ(access("fresh.S", F_OK), 0) << "the protocol was not stored";
    load("reqack");
    explore("8");
    store_rg("kept");
    EXPECT_EQ(message_line(txtmsg_line), "RG stored in kept.rg");
    confirm_answer = 0;  // a question would cancel the load
    LOAD_RG_proc();
    key(21);
    type("kept");
    key(13);
    EXPECT_EQ(confirms, 0) << "asked about an RG that is stored";
    EXPECT_EQ(g, rg[0]->g);
    explore("2");
    LOAD_RG_proc();
    key(21);
    type("kept");
    key(13);
    EXPECT_EQ(confirms, 1) << "no question before replacing an RG not stored";
}

// Quit's question names the machines changed and not saved, or says that nothing is unsaved.
TEST_F(ExplorationGui, QuitNamesTheMachinesNotSaved)
{
    load("reqack");
    EXPECT_EQ(quit_question_detail(), "Nothing is unsaved.");
    g = P[1].g;  // machine 1 is edited
    DX = g->DX;
    DY = g->DY;
    PLACE_NODE_proc();
    click(200, 600);
    end_operation_in_progress();
    EXPECT_EQ(quit_question_detail(), std::string("Not saved: ") + P[1].name);
    UNDO_proc();
    EXPECT_EQ(quit_question_detail(), "Nothing is unsaved.");
}

}  // namespace
}  // namespace prospex
