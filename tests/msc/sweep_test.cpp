// The capacity sweep in process: a protocol that needs exactly three places in its channel,
// one that overflows whatever the capacity, a fixed window, a full table and a refused
// protocol; each capacity's row against a fresh exploration at that capacity alone.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "analysis/explore.h"
#include "analysis/sweep.h"
#include "fixture.h"
#include "model/message_lines.h"
#include "model/protocol.h"

using namespace prospex;
using namespace prospex_test;

namespace {

// three sends before the first reception, then an acknowledgement
void needs_three()
{
    // Each fixture begins with fresh_tool, so lone_run can rebuild the same protocol before each
    // comparison run.
    fresh_tool();
    copy_name(protocol_name, "three");
    // The sender makes three sends of x before it receives ack. At capacity 1 the second send
    // overflows after 2 states and 1 arc. Capacity 3 is the first at which the exploration
    // completes, with 12 states.
    make_machine(1, "three.S", 5, {{1, 2, "-x"}, {2, 3, "-x"}, {3, 4, "-x"}, {4, 5, "+ack"}});
    make_machine(0, "three.R", 5, {{1, 2, "+x"}, {2, 3, "+x"}, {3, 4, "+x"}, {4, 5, "-ack"}});
}

// a send loop that nothing receives
void unbounded()
{
    fresh_tool();
    copy_name(protocol_name, "loop");
    // The sender's only edge is a self loop that sends a, and loop.R has no edges. The channel
    // therefore gains one message per step: capacity c gives c+1 states and c arcs, and the next
    // send overflows.
    make_machine(1, "loop.S", 1, {{1, 1, "-a"}});
    make_machine(0, "loop.R", 1, {});
}

// the row a lone exploration at capacity b and window w gives, from fresh tables
sweep_row lone_run(void (*make)(), int b, int w)
{
    // Rebuilding the machines first means the exploration starts with nothing left over from the
    // sweep.
    make();
    BB = b;
    WS = w;
    number = INT_MAX;
    exploreRG0();
    // This maps last_stop to the sweep's strings. Any reason other than none, overflow or window
    // is reported as "table".
    const char* ended = last_stop == stop_reason::none ? "complete" : last_stop == stop_reason::overflow ? "overflow"
                        : last_stop == stop_reason::window                                        ? "window"
                                                                                                  : "table";
    // Adding one to cssno and arc_no gives the counts that the sweep rows hold as states and arcs.
    return {b, w, cssno + 1, arc_no + 1, last_levels, ended, static_cast<int>(rg[0]->deadlock.size()),
            static_cast<int>(rg[0]->unspecified_reception.size())};
}

// Every field is compared, so anything the sweep carried over from an earlier capacity fails under
// its own name.
void expect_same(const sweep_row& a, const sweep_row& b)
{
    EXPECT_EQ(a.capacity, b.capacity);
    EXPECT_EQ(a.window, b.window);
    EXPECT_EQ(a.states, b.states);
    EXPECT_EQ(a.arcs, b.arcs);
    EXPECT_EQ(a.levels, b.levels);
    EXPECT_STREQ(a.ended, b.ended);
    EXPECT_EQ(a.deadlocks, b.deadlocks);
    EXPECT_EQ(a.unspecified_receptions, b.unspecified_receptions);
}

TEST(Sweep, ThreeSendsBeforeTheFirstReceptionNeedCapacityThree)
{
    needs_three();
    // BB and WS are set to values the sweep would not choose, which shows they are restored after
    // it.
    BB = 7;
    WS = 5;
    sweep_result r;
    // Window 0 means the window equals the capacity, as the header line of sweep_text below shows.
    ASSERT_EQ(sweep_capacities(64, 0, r), 0);
    EXPECT_EQ(BB, 7);  // put back
    EXPECT_EQ(WS, 5);
    // The sweep stops at the first capacity that completes, so there are only 3 rows although the
    // limit is 64.
    ASSERT_EQ(r.rows.size(), 3u);
    EXPECT_STREQ(r.rows[0].ended, "overflow");
    EXPECT_STREQ(r.rows[1].ended, "overflow");
    EXPECT_STREQ(r.rows[2].ended, "complete");
    EXPECT_EQ(r.least_safe, 3);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(sweep_text(r),
              "protocol three: machine 1 three.S, machine 2 three.R\n"
              "capacities 1 to 64, window equal to the capacity\n"
              "capacity window     states       arcs  levels ended     deadlocks unspecified receptions\n"
              "       1      1          2          1       2 overflow          0                      0\n"
              "       2      2          4          3       3 overflow          0                      0\n"
              "       3      3         12         14       9 complete          0                      0\n"
              "least safe capacity: 3\n");
    EXPECT_EQ(sweep_json(r),
              "{\"protocol\": \"three\", \"machine1\": \"three.S\", \"machine2\": \"three.R\",\n"
              " \"max_capacity\": 64, \"window\": \"capacity\",\n \"rows\": [\n"
              "  {\"capacity\": 1, \"window\": 1, \"states\": 2, \"arcs\": 1, \"levels\": 2, \"ended\": \"overflow\", "
              "\"deadlocks\": 0, \"unspecified_receptions\": 0},\n"
              "  {\"capacity\": 2, \"window\": 2, \"states\": 4, \"arcs\": 3, \"levels\": 3, \"ended\": \"overflow\", "
              "\"deadlocks\": 0, \"unspecified_receptions\": 0},\n"
              "  {\"capacity\": 3, \"window\": 3, \"states\": 12, \"arcs\": 14, \"levels\": 9, \"ended\": \"complete\", "
              "\"deadlocks\": 0, \"unspecified_receptions\": 0}],\n"
              " \"least_safe_capacity\": 3, \"verdict\": \"least safe capacity: 3\", \"exit_status\": 0}\n");
    // each row is what a lone run at its capacity gives: nothing is left over from the row before
    for (const sweep_row& row : r.rows) {
        // Failures inside the loop are tagged with the row's capacity.
        SCOPED_TRACE(row.capacity);
        expect_same(row, lone_run(needs_three, row.capacity, row.capacity));
    }
}

TEST(Sweep, SendLoopOverflowsAtEveryCapacity)
{
    unbounded();
    sweep_result r;
    // When every capacity up to 8 overflows, all 8 rows are kept, there is no safe capacity, and
    // the exit status is 3.
    ASSERT_EQ(sweep_capacities(8, 0, r), 0);
    ASSERT_EQ(r.rows.size(), 8u);
    for (const sweep_row& row : r.rows) {
        SCOPED_TRACE(row.capacity);
        EXPECT_STREQ(row.ended, "overflow");
        EXPECT_EQ(row.states, row.capacity + 1);  // the state count grows with the capacity
        EXPECT_EQ(row.arcs, row.capacity);
    }
    EXPECT_EQ(r.least_safe, -1);
    EXPECT_EQ(r.verdict, "every capacity up to 8 overflows");
    EXPECT_EQ(r.exit_status, 3);
    EXPECT_NE(sweep_json(r).find("\"least_safe_capacity\": null"), std::string::npos);
}

TEST(Sweep, FixedWindowCapsEveryRun)
{
    struct Case {
        int window;
        size_t rows;
        int least_safe;
        const char* verdict;
    } cases[] = {
        {2, 3, -1, "no safe capacity: from capacity 3 on, the window of 2 messages stops every exploration"},
        {3, 3, 3, "least safe capacity: 3"},
        {5, 3, 3, "least safe capacity: 3"},
    };
    // With window 2, capacities 1 and 2 overflow and capacity 3 is stopped by the window. The
    // sweep ends there with no safe capacity, while windows 3 and 5 both give least safe capacity
    // 3.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        needs_three();
        sweep_result r;
        ASSERT_EQ(sweep_capacities(64, c.window, r), 0);
        ASSERT_EQ(r.rows.size(), c.rows);
        // The window never exceeds the capacity: window 5 at capacity 1 runs with window 1.
        for (const sweep_row& row : r.rows) EXPECT_EQ(row.window, std::min(row.capacity, c.window));
        EXPECT_EQ(r.least_safe, c.least_safe);
        EXPECT_EQ(r.verdict, c.verdict);
        // Only the last row is compared with a lone run at its own capacity and window.
        expect_same(r.rows.back(), lone_run(needs_three, r.rows.back().capacity, r.rows.back().window));
    }
}

TEST(Sweep, FullTableEndsTheSweepWithoutVerdict)
{
    unbounded();
    // This allows at most 6 states. Capacity 5 needs 6 states and still overflows, but capacity 6
    // needs 7, so the table fills on the sixth row.
    set_table_sizes(6, 100);
    sweep_result r;
    ASSERT_EQ(sweep_capacities(20, 0, r), 0);
    ASSERT_EQ(r.rows.size(), 6u);
    EXPECT_STREQ(r.rows.back().ended, "table");
    EXPECT_EQ(r.verdict, "no verdict: the state table is full at capacity 6 (raise --max-states)");
    EXPECT_EQ(r.exit_status, 3);
}

TEST(Sweep, UnexplorableProtocolIsRefused)
{
    fresh_tool();
    // The trailing 0 gives machine 1 no initial node, so the sweep refuses with status 1 and
    // leaves a message.
    make_machine(1, "no.S", 2, {{1, 2, "-a"}}, 0);  // no initial node
    make_machine(0, "no.R", 2, {{1, 2, "+a"}});
    sweep_result r;
    EXPECT_EQ(sweep_capacities(4, 0, r), 1);
    EXPECT_FALSE(message_line(txtmsg_line).empty());
    // A largest capacity of 0 is refused in the same way.
    EXPECT_EQ(sweep_capacities(0, 0, r), 1);
}

}  // namespace
