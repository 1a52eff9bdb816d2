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
          "synchronizable: yes @-1"}},
        {"a message the receiver has no reception for; a reply never sent",
         {{1, 2, "-a"}, {2, 3, "+c"}},
         {{1, 2, "+b"}},
         8,
         {"stuck states: 0 @-1", "receptions not taken: 1 @-1", "  machine 2 at 1 has no reception for a: first in state 1 @1",
          "transitions never fired: 2 @-1", "  machine 1 edge 2: 2 +c 3 @-1", "  machine 2 edge 1: 1 +b 2 @-1",
          "synchronizable: no (send sequence: P1-a) @-1"}},
        {"a request and its reply, cut off before the reply",
         {{1, 2, "-a"}, {2, 3, "+b"}},
         {{1, 2, "+a"}, {2, 3, "-b"}},
         2,
         {"stuck states: 0 so far @-1", "receptions not taken: 0 so far @-1", "transitions never fired: 3 so far @-1",
          "  machine 1 edge 2: 2 +b 3 @-1", "  machine 2 edge 1: 1 +a 2 @-1", "  machine 2 edge 2: 2 -b 3 @-1",
          "synchronizable: yes @-1"}},
    };
    for (const listing_case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_tool();
        make_machine(1, "p.S", 3, c.machine1);
        make_machine(0, "p.R", 3, c.machine2);
        number = c.depth;
        exploreRG0();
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
