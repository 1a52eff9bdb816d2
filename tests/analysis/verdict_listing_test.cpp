// The window's verdict listing: the lines written for each verdict, with the state each line
// names, on small protocols that show one verdict each, and on an incomplete exploration.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/explore.h"
#include "analysis/verdict_listing.h"
#include "analysis/verdicts.h"
#include "fixture.h"
#include "model/protocol.h"

using namespace prospex;
using namespace prospex_test;

namespace {

std::vector<std::string> texts(const std::vector<verdict_line>& lines)
{
    std::vector<std::string> out;
    for (const verdict_line& l : lines) out.push_back(l.text + " @" + std::to_string(l.state));
    return out;
}

// a fresh protocol of the two machines, explored from the initial state to depth
void explore_pair(const std::vector<edge_def>& machine1, const std::vector<edge_def>& machine2, int depth)
{
    fresh_tool();
    make_machine(1, "p.S", 5, machine1);
    make_machine(0, "p.R", 5, machine2);
    number = depth;
    exploreRG0();
}

TEST(VerdictListing, ListsEachVerdictWithTheStateItNames)
{
    struct listing_case {
        const char* what;
        std::vector<edge_def> machine1, machine2;
        int depth;
        std::vector<std::string> lines;
    } cases[] = {
        {"one machine done, the other waiting: state 0 is stuck",
         {},
         {{1, 2, "+a"}},
         8,
         {"stuck states: 1 @-1", "  state 0: machine 1 at 1, machine 2 at 1; channel 1->2: empty; channel 2->1: empty @0",
          "receptions not taken: 0 @-1", "transitions never fired: 1 @-1", "  machine 2 edge 1: 1 +a 2 @-1",
          "synchronizable: yes @-1",
          "not shown for every capacity: not 4-safe: machine 2 at 1 never receives in the initial configuration @-1"}},
        {"a message the receiver has no reception for; a reply never sent",
         {{1, 2, "-a"}, {2, 3, "+c"}},
         {{1, 2, "+b"}},
         8,
         {"stuck states: 0 @-1", "receptions not taken: 1 @-1", "  machine 2 at 1 has no reception for a: first in state 1 @1",
          "transitions never fired: 2 @-1", "  machine 1 edge 2: 2 +c 3 @-1", "  machine 2 edge 1: 1 +b 2 @-1",
          "synchronizable: no (send sequence: P1-a) @-2",
          "not shown for every capacity: not 4-safe: a at the head of channel 1->2 is never received after P1-a @-3"}},
        {"a request and its reply, cut off before the reply",
         {{1, 2, "-a"}, {2, 3, "+b"}},
         {{1, 2, "+a"}, {2, 3, "-b"}},
         2,
         {"stuck states: 0 so far @-1", "receptions not taken: 0 so far @-1", "transitions never fired: 3 so far @-1",
          "  machine 1 edge 2: 2 +b 3 @-1", "  machine 2 edge 1: 1 +a 2 @-1", "  machine 2 edge 2: 2 -b 3 @-1",
          "synchronizable: yes @-1", "safe for every channel capacity: 1-MC @-1"}},
        {"a node that sends and receives: the machines are not judged for every capacity",
         {{1, 2, "-a"}, {2, 3, "+b"}, {2, 1, "-c"}},
         {{1, 2, "+a"}, {2, 3, "-b"}},
         8,
         {"stuck states: 0 so far @-1", "receptions not taken: 1 so far @-1",
          "  machine 2 at 3 has no reception for c: first in state 9 @9", "transitions never fired: 0 so far @-1",
          "synchronizable: no (send sequence: P1-a P1-c) @-2",
          "not applicable: machine 1 node 2 mixes sends and receptions @-1"}},
    };
    for (const listing_case& c : cases) {
        SCOPED_TRACE(c.what);
        explore_pair(c.machine1, c.machine2, c.depth);
        EXPECT_EQ(texts(verdict_listing()), c.lines);
    }
}

TEST(VerdictListing, EmptyWithoutAnExplorationFromTheInitialState)
{
    fresh_tool();
    make_machine(1, "p.S", 2, {{1, 2, "-a"}});
    make_machine(0, "p.R", 2, {{1, 2, "+a"}});
    number = 8;
    exploreRG0();
    EXPECT_FALSE(verdict_listing().empty());
    forget_verdicts();
    EXPECT_TRUE(verdict_listing().empty());
}

}  // namespace

namespace {

// The run behind "synchronizable: no" charts the listed send sequence; a synchronizable
// protocol has none.
TEST(VerdictListing, WitnessRunChartsTheListedSendSequence)
{
    struct witness_case {
        const char* what;
        std::vector<edge_def> machine1, machine2;
        std::string sends;  // the chart's sends, "1-a 2-b"; "" for no witness
    } cases[] = {
        {"a request and its reply", {{1, 2, "-a"}, {2, 3, "+b"}}, {{1, 2, "+a"}, {2, 3, "-b"}}, ""},
        {"both send first", {{1, 2, "-a"}, {2, 3, "+b"}}, {{1, 2, "-b"}, {2, 3, "+a"}}, "1-a"},
        {"a reply, then a send the other machine does not take yet",
         {{1, 2, "-a"}, {2, 3, "+b"}, {3, 4, "-c"}},
         {{1, 2, "+a"}, {2, 3, "-b"}, {3, 4, "-d"}, {4, 5, "+c"}},
         "1-a 2-b 1-c"},
    };
    for (const witness_case& c : cases) {
        SCOPED_TRACE(c.what);
        explore_pair(c.machine1, c.machine2, 8);
        std::vector<run_step> run;
        EXPECT_EQ(synchronizability_witness(run), !c.sends.empty());
        msc_chart chart;
        ASSERT_EQ(build_msc_of_run(run, "witness", chart), 0);
        std::string sends;
        for (const msc_event& e : chart.events)
            if (e.kind == msc_kind::send) sends += (sends.empty() ? "" : " ") + std::to_string(e.machine) + "-" + e.text;
        EXPECT_EQ(sends, c.sends);
        bool listed = false;
        for (const verdict_line& l : verdict_listing()) listed |= l.state == witness_line;
        EXPECT_EQ(listed, !c.sends.empty());
    }
}

// The line "not shown for every capacity" with a run charts that run, edge by edge as the
// machines number them; safe, not applicable and a failure in the initial configuration have no
// run to chart.
TEST(VerdictListing, EveryCapacityLineChartsItsWitnessRun)
{
    struct run_case {
        const char* what;
        std::vector<edge_def> machine1, machine2;
        std::string steps;  // "1:1 2:1" machine:edge of the run; "" for none
    } cases[] = {
        {"a request and its reply: safe", {{1, 2, "-a"}, {2, 1, "+b"}}, {{1, 2, "+a"}, {2, 1, "-b"}}, ""},
        {"a waiting machine fails at once", {}, {{1, 2, "+a"}}, ""},
        {"a mixed node", {{1, 2, "-a"}, {2, 3, "+b"}, {2, 1, "-c"}}, {{1, 2, "+a"}, {2, 3, "-b"}}, ""},
        {"a message nobody reads", {{1, 2, "-a"}, {2, 3, "+c"}}, {{1, 2, "+b"}}, "1:1"},
        {"the second message never read", {{1, 2, "-x"}, {2, 3, "-a"}}, {{1, 2, "+x"}, {2, 3, "+b"}, {2, 4, "+z"}},
         "1:1 1:2 2:1"},
    };
    for (const run_case& c : cases) {
        SCOPED_TRACE(c.what);
        explore_pair(c.machine1, c.machine2, 8);
        std::vector<run_step> run;
        EXPECT_EQ(every_capacity_witness_run(run), !c.steps.empty());
        std::string steps;
        for (const run_step& s : run)
            steps += (steps.empty() ? "" : " ") + std::to_string(s.machine == 1 ? 1 : 2) + ":" +
                     std::to_string(list_place(P[s.machine].g->first_link, s.edge));
        EXPECT_EQ(steps, c.steps);
        bool listed = false;
        for (const verdict_line& l : verdict_listing()) listed |= l.state == capacity_witness_line;
        EXPECT_EQ(listed, !c.steps.empty());
    }
}

}  // namespace
