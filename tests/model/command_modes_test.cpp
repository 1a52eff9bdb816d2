// Dispatch through a mode table without a display: a select starts the pending mode's row, a row
// without a start only gives the canvas back, an operation that keeps the canvas is recorded as
// in progress until the canvas is given back, and a command ends it through its row's cancel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/canvas_event.h"
#include "model/command_modes.h"

using namespace prospex;

namespace {

// Handlers append here, so each test can check both the order and the number of calls.
std::vector<std::string> calls;

// A marker reader: while canvas_reader equals stage, the canvas is still kept by an operation.
void stage(canvas_event*) { calls.push_back("stage"); }
void start_acting_at_once(canvas_event* event)
{
    // Records the coordinates as received, so a test can see the event reaches the row unchanged,
    // negative values included.
    calls.push_back("act at " + std::to_string(event->x) + "," + std::to_string(event->y));
}
void start_keeping_the_canvas(canvas_event*)
{
    calls.push_back("start");
    // Taking the canvas is what start_pending_mode records as an operation in progress.
    canvas_reader = stage;
}
void cancel_keeping()
{
    calls.push_back("cancel");
    // reset_canvas_reader also clears action_in_progress, as the tests below expect.
    reset_canvas_reader();
}

// The four rows cover acting at once, keeping the canvas with a cancel, keeping it without one,
// and having no start; show_rg has no row at all.
const mode_row table[] = {
    {command_mode::remove_node, "remove node", start_acting_at_once, nullptr},
    {command_mode::move_node, "move   node", start_keeping_the_canvas, cancel_keeping},
    {command_mode::move_graph, "move   machine", start_keeping_the_canvas, nullptr},
    {command_mode::place_node, "place  node", nullptr, nullptr},
};
const int table_size = sizeof table / sizeof *table;

struct mode_dispatch : ::testing::Test {
    // mode, canvas_reader and action_in_progress are globals, so each test starts from idle and
    // puts them back at the end.
    void SetUp() override
    {
        calls.clear();
        mode = command_mode::none;
        canvas_reader = canvas_basereader;
        action_in_progress = nullptr;
    }
    void TearDown() override
    {
        mode = command_mode::none;
        reset_canvas_reader();
    }
    void select(int x, int y)
    {
        // A left-button select at the given point.
        canvas_event e{ms_left, action_select, false, x, y};
        start_pending_mode(table, table_size, &e);
    }
};

TEST_F(mode_dispatch, rows_are_found_by_mode_and_a_missing_mode_has_none)
{
    EXPECT_EQ(find_mode_row(table, table_size, command_mode::move_node), &table[1]);
    EXPECT_EQ(find_mode_row(table, table_size, command_mode::show_rg), nullptr);
}

TEST_F(mode_dispatch, a_select_starts_the_pending_row_with_the_event_as_given)
{
    mode = command_mode::remove_node;
    select(40, -7);
    EXPECT_EQ(calls, (std::vector<std::string>{"act at 40,-7"}));
    EXPECT_EQ(canvas_reader, canvas_basereader);
    EXPECT_EQ(action_in_progress, nullptr);  // it acted at once
}

TEST_F(mode_dispatch, a_row_without_start_and_a_mode_without_row_only_give_the_canvas_back)
{
    for (command_mode m : {command_mode::place_node, command_mode::show_rg}) {
        // stage is installed first, so a handing back of the canvas shows as canvas_reader
        // returning to canvas_basereader.
        canvas_reader = stage;
        mode = m;
        select(1, 1);
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(canvas_reader, canvas_basereader);
        EXPECT_EQ(action_in_progress, nullptr);
    }
}

TEST_F(mode_dispatch, an_operation_keeping_the_canvas_is_in_progress_until_it_gives_the_canvas_back)
{
    mode = command_mode::move_node;
    select(1, 1);
    EXPECT_EQ(canvas_reader, stage);
    EXPECT_EQ(action_in_progress, &table[1]);
    // The operation ended by itself, so the following end_action_in_progress finds nothing to
    // cancel and records no "cancel".
    reset_canvas_reader();  // placed: the operation ended by itself
    EXPECT_EQ(action_in_progress, nullptr);
    end_action_in_progress();
    EXPECT_EQ(calls, (std::vector<std::string>{"start"}));
}

TEST_F(mode_dispatch, a_command_ends_the_operation_in_progress_through_its_cancel_once)
{
    mode = command_mode::move_node;
    select(1, 1);
    mode = command_mode::remove_node;  // another command was chosen meanwhile
    end_action_in_progress();
    // The first call cleared action_in_progress through the cancel, so the second call records
    // nothing.
    end_action_in_progress();
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "cancel"}));
    EXPECT_EQ(canvas_reader, canvas_basereader);
    EXPECT_EQ(action_in_progress, nullptr);
}

TEST_F(mode_dispatch, an_operation_without_cancel_goes_on_when_a_command_is_chosen)
{
    mode = command_mode::move_graph;
    select(1, 1);
    // move_graph's row has no cancel, so ending leaves both the kept canvas and the record of the
    // operation.
    end_action_in_progress();
    EXPECT_EQ(canvas_reader, stage);
    EXPECT_EQ(action_in_progress, &table[2]);
}

TEST_F(mode_dispatch, when_idle_ending_does_nothing)
{
    end_action_in_progress();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(canvas_reader, canvas_basereader);
}

}  // namespace
