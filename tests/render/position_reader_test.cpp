// The zoom centring reader without a display: the pointed window pixel becomes the centre at
// the new factor, the offsets are stored in the current graph, and Ctrl-C abandons the command.
#include <gtest/gtest.h>

#include "editor/position.h"

#include <vector>
#include "editor/editor_hooks.h"
#include "model/canvas_event.h"
#include "model/command_modes.h"
#include "model/graph.h"
#include "model/message_lines.h"
#include "model/protocol.h"
#include "render/canvas.h"

using namespace prospex;

namespace {

struct centring : ::testing::Test {
    GRAPH* graph = nullptr;
    void SetUp() override
    {
        graph = new_graph(1, 1);
        g = graph;
        DX = -6;
        DY = 5;
        oldzoom = 1;
        zoom = 2;
        mode = command_mode::zoom_centre;
        canvas_reader = position_reader;
        canvas_width = 1000;  // the window's paint window, which no display set up here
        canvas_height = 700;
    }
    void TearDown() override
    {
        g = graph;
        release_graph();
        zoom = 1;
        DX = DY = 0;
        reset_canvas_reader();
    }
};

canvas_event press(int code, int x, int y, bool release = false) { return {code, no_action, release, x, y}; }

TEST_F(centring, the_pointed_pixel_becomes_the_centre_at_the_new_factor)
{
    canvas_event e = press(ms_left, 400, 300);
    position_reader(&e);
    EXPECT_EQ(DX, -6 + 500 * 2 - 400);
    EXPECT_EQ(DY, 5 + 350 * 2 - 300);
    EXPECT_EQ(graph->DX, DX);
    EXPECT_EQ(graph->DY, DY);
    EXPECT_EQ(canvas_reader, canvas_basereader);
    // the graph point that was under the pointer, (406, 295), now maps to the centre
    EXPECT_EQ((406 + DX) / zoom, 500);
    EXPECT_EQ((295 + DY) / zoom, 350);
}

TEST_F(centring, the_centre_at_the_same_factor_changes_nothing)
{
    zoom = 1;
    canvas_event e = press(ms_left, 500, 350);
    position_reader(&e);
    EXPECT_EQ(DX, -6);
    EXPECT_EQ(DY, 5);
}

TEST_F(centring, other_events_are_ignored)
{
    for (canvas_event e : {press(ms_left, 1, 1, true), press(ms_middle, 1, 1), press(ms_right, 1, 1),
                           press(loc_move, 1, 1), press('a', 1, 1)}) {
        position_reader(&e);
        EXPECT_EQ(DX, -6);
        EXPECT_EQ(canvas_reader, position_reader);
        EXPECT_EQ(mode, command_mode::zoom_centre);
    }
}

std::vector<int> timers;  // the delays clear_message_later was asked for

TEST_F(centring, ctrl_c_abandons_the_command_and_keeps_the_factor)
{
    timers.clear();
    editor_hooks.clear_message_later = [](int milliseconds) { timers.push_back(milliseconds); };
    canvas_event e = press(3, 0, 0);
    position_reader(&e);
    EXPECT_EQ(mode, command_mode::none);
    EXPECT_EQ(zoom, 2);
    EXPECT_EQ(DX, -6);
    EXPECT_EQ(canvas_reader, canvas_basereader);
    // the message stays when the reader returns, so that the window shows it; a timer clears it
    EXPECT_EQ(message_line(txtmsg_line), "Operation cancelled!");
    EXPECT_EQ(timers, std::vector<int>{1000});
    editor_hooks = {};
}

}  // namespace
