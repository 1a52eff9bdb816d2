// State exploration on small protocols: the states, arcs, references, classifications, lists,
// stop rules and messages, and the state reference rule beyond 99,999 states.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <tuple>

#include "analysis/explore.h"
#include "analysis/msg_table.h"
#include "analysis/rg_draw_hooks.h"
#include "analysis/rg_lists.h"
#include "fixture.h"
#include "model/message_lines.h"
#include "model/protocol.h"

using namespace prospex;
using namespace prospex_test;

namespace {

std::vector<int> refs(const state_list& list)
{
    std::vector<int> out;
    for (const STATELST& entry : list) out.push_back(entry.ssno);
    return out;
}

TEST(Explore, DepthOneDrawsTheStartStateOnly)
{
    fresh_tool();
    install_recording_seam();
    make_machine(1, "p.S", 2, {{1, 2, "-a"}});
    make_machine(0, "p.R", 2, {{1, 2, "+a"}});
    number = 1;
    EXPECT_EQ(exploreRG0(), 0);
    EXPECT_EQ(cssno, 0);
    EXPECT_EQ(arc_no, -1);
    EXPECT_EQ(seam.levels_drawn, std::vector<int>{0});
    EXPECT_EQ(refs(rg[0]->unexpstatelst), std::vector<int>{0});
}

TEST(Explore, MachinesWithoutEdgesGiveAnUnclassifiedStartAndNoUnexplored)
{
    fresh_tool();
    make_machine(1, "p.S", 1, {});
    make_machine(0, "p.R", 1, {});
    number = 2;
    EXPECT_EQ(exploreRG0(), 0);
    EXPECT_EQ(cssno, 0);
    EXPECT_EQ(ss[0].property, no_property);
    EXPECT_TRUE(rg[0]->unexpstatelst.empty());
    EXPECT_TRUE(rg[0]->proper_termination.empty());
}

TEST(Explore, ClassifiesTheStatesItCreates)
{
    struct classification_case {
        const char* what;
        std::vector<edge_def> m1, m2;
        int state;            // the state looked at
        const char* s1;       // its channels, machine 1 -> 2 and back
        const char* s0;
        char property;
    } cases[] = {
        // machine 2 received a and stopped; machine 1 waits for b: final against receive, no property
        {"final against receive", {{1, 2, "-a"}, {2, 3, "+b"}}, {{1, 2, "+a"}}, 2, "", "", no_property},
        // machine 2 cannot take a, machine 1 waits with an empty input
        {"unspecified reception", {{1, 2, "-a"}, {2, 3, "+c"}}, {{1, 2, "+b"}}, 1, "a", "", unspecified_reception_property},
        {"deadlock", {{1, 2, "-x"}, {2, 3, "+a"}}, {{1, 2, "+x"}, {2, 3, "+b"}}, 2, "", "", deadlock_property},
        {"proper termination", {{1, 2, "-x"}}, {{1, 2, "+x"}}, 2, "", "", proper_termination_property},
        // a final machine with a message waiting for it, the other final too
        {"final with input", {{1, 2, "-x"}}, {}, 1, "x", "", unspecified_reception_property},
    };
    for (const classification_case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_tool();
        make_machine(1, "p.S", 3, c.m1);
        make_machine(0, "p.R", 3, c.m2);
        number = 8;
        ASSERT_EQ(exploreRG0(), 0);
        ASSERT_LE(c.state, cssno);
        EXPECT_STREQ(state_channel(c.state, 1), c.s1);
        EXPECT_STREQ(state_channel(c.state, 0), c.s0);
        EXPECT_EQ(ss[c.state].property, c.property);
        const state_list* list = c.property == deadlock_property                 ? &rg[0]->deadlock
                                 : c.property == unspecified_reception_property ? &rg[0]->unspecified_reception
                                 : c.property == proper_termination_property    ? &rg[0]->proper_termination
                                                                                : nullptr;
        if (list) {
            EXPECT_EQ(refs(*list), std::vector<int>{c.state});
        }
    }
}

TEST(Explore, AnUnspecifiedReceptionIsStillExpanded)
{
    fresh_tool();
    // machine 2 cannot take a at node 1 but may move on internally and then take it
    make_machine(1, "p.S", 3, {{1, 2, "-a"}, {2, 3, "+c"}});
    make_machine(0, "p.R", 3, {{1, 2, "+b"}});
    ASSERT_EQ(exploreRG0(), 0);
    EXPECT_EQ(ss[1].property, unspecified_reception_property);
    // expanded: it had no move, so it stays without arcs but is not skipped as D or P
    EXPECT_EQ(ss[1].out_count, 0);
    EXPECT_EQ(refs(rg[0]->unexpstatelst), std::vector<int>{});
}

TEST(Explore, ADeadlockIsNotExpanded)
{
    fresh_tool();
    make_machine(1, "p.S", 3, {{1, 2, "-x"}, {2, 3, "+a"}});
    make_machine(0, "p.R", 3, {{1, 2, "+x"}, {2, 3, "+b"}});
    ASSERT_EQ(exploreRG0(), 0);
    // state 2 is (2, 2) with empty channels, both machines waiting: a deadlock
    ASSERT_EQ(cssno, 2);
    ASSERT_EQ(ss[2].property, deadlock_property);
    // machine 1 then gets an internal move out of node 2, so that expanding state 2 would
    // find a successor: the deadlock is still not expanded
    make_machine(1, "p.S", 3, {{1, 2, "-x"}, {2, 3, "+a"}, {2, 1, "t"}});
    EXPECT_EQ(explore_from_state(2, 8, 0, 0).stopped, 0);
    EXPECT_EQ(cssno, 2);
    EXPECT_EQ(ss[2].out_count, 0);
    // the same state unclassified is expanded
    ss[2].property = no_property;
    EXPECT_EQ(explore_from_state(2, 8, 0, 0).stopped, 0);
    EXPECT_EQ(ss[2].out_count, 1);
    // and with that move machine 1 is no longer stuck at node 2: no deadlock there
    fresh_tool();
    make_machine(1, "p.S", 3, {{1, 2, "-x"}, {2, 3, "+a"}, {2, 1, "t"}});
    make_machine(0, "p.R", 3, {{1, 2, "+x"}, {2, 3, "+b"}});
    ASSERT_EQ(exploreRG0(), 0);
    EXPECT_EQ(ss[2].property, no_property);
}

TEST(Explore, AReturnToTheStartIsMinus99999)
{
    fresh_tool();
    make_machine(1, "p.S", 2, {{1, 2, "t"}, {2, 1, "u"}});
    make_machine(0, "p.R", 1, {});
    ASSERT_EQ(exploreRG0(), 0);
    ASSERT_EQ(arc_no, 1);
    EXPECT_EQ(arc[1].dstssno, -99999);
    EXPECT_STREQ(arc_label(arc[0]).text, "P1 t");
    EXPECT_STREQ(arc_label(arc[1]).text, "P1 u");
    EXPECT_EQ(decode_ref(arc[1].dstssno), 0);
}

TEST(Explore, ChannelOverflowStopsWithItsMessageAndLeavesTheLevelUndrawn)
{
    fresh_tool();
    install_recording_seam();
    make_machine(1, "p.S", 1, {{1, 1, "-a"}});
    make_machine(0, "p.R", 1, {});
    BB = WS = 2;
    EXPECT_EQ(exploreRG0(), 1);
    EXPECT_EQ(last_stop, stop_reason::overflow);
    EXPECT_EQ(message_line(txtmsg_line), "*** channel overflow when expand system state");
    EXPECT_EQ(cssno, 2);  // "", "a", "aa"
    EXPECT_EQ(seam.levels_drawn, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(rg[0]->unexpstatelst.empty());
}

TEST(Explore, TheWindowStopsWithoutAMessage)
{
    fresh_tool();
    make_machine(1, "p.S", 1, {{1, 1, "-a"}});
    make_machine(0, "p.R", 1, {});
    BB = 10;
    WS = 2;
    EXPECT_EQ(exploreRG0(), 1);
    EXPECT_EQ(last_stop, stop_reason::window);
    EXPECT_EQ(message_line(txtmsg_line), "Exploring RG starting from initial state");
}

TEST(Explore, OnlyTheFirstMatchingReceptionFires)
{
    fresh_tool();
    make_machine(1, "p.S", 2, {{1, 2, "-a"}});
    make_machine(0, "p.R", 3, {{1, 2, "+a"}, {1, 3, "+a"}});
    ASSERT_EQ(exploreRG0(), 0);
    ASSERT_EQ(cssno, 2);
    EXPECT_EQ(ss[2].pn[0], 2);
    EXPECT_EQ(ss[1].out_count, 1);
    EXPECT_STREQ(arc_label(arc[1]).text, "P2+a");
    EXPECT_EQ(arc[1].edgeno, 1);
}

TEST(Explore, AStateReachedTwiceInALevelIsListedOnce)
{
    fresh_tool();
    install_recording_seam();
    static std::vector<std::vector<int>> levels;
    levels.clear();
    rg_draw_hooks.draw_state_list = [](state_list& list, int) {
        std::vector<int> level;
        for (const STATELST& e : list) level.push_back(e.ssno);
        levels.push_back(level);
    };
    make_machine(1, "p.S", 2, {{1, 2, "s"}});
    make_machine(0, "p.R", 2, {{1, 2, "u"}});
    ASSERT_EQ(exploreRG0(), 0);
    ASSERT_GE(levels.size(), 3u);
    EXPECT_EQ(levels[1], (std::vector<int>{1, 2}));
    EXPECT_EQ(levels[2], (std::vector<int>{3}));
    EXPECT_EQ(arc[2].dstssno, 3);
    EXPECT_EQ(arc[3].dstssno, -3);
    // arc order of a state: machine 1's moves, then machine 2's
    EXPECT_STREQ(arc_label(arc[0]).text, "P1 s");
    EXPECT_STREQ(arc_label(arc[1]).text, "P2 u");
}

TEST(Explore, ReachableMarksTheFiredEdges)
{
    fresh_tool();
    make_machine(1, "p.S", 3, {{1, 2, "-a"}, {3, 1, "-b"}});
    make_machine(0, "p.R", 2, {{1, 2, "+a"}});
    ASSERT_EQ(exploreRG0(), 0);
    EXPECT_EQ(P[1].g->first_node->outlink->reachable, 1);
    EXPECT_EQ(search_node(P[1].g, 3)->outlink->reachable, 0);
    EXPECT_EQ(P[0].g->first_node->outlink->reachable, 1);
}

// a protocol with many states: two internal counters of lengths a and b, a * b states
void counters(int a, int b)
{
    std::vector<edge_def> m1, m2;
    for (int k = 1; k <= a; ++k) m1.push_back({k, k % a + 1, "t"});
    for (int k = 1; k <= b; ++k) m2.push_back({k, k % b + 1, "u"});
    make_machine(1, "c.S", a, m1);
    make_machine(0, "c.R", b, m2);
}

TEST(Explore, TableOverflowsStopWithTheirMessagesAndLeaveConsistentTables)
{
    struct overflow_case {
        int states, arcs;
        stop_reason reason;
        const char* message;
    } cases[] = {
        {10, 1000, stop_reason::state_table,
         "*** System state overflow! The state table holds 10 states: explore fewer levels"},
        {1000, 10, stop_reason::arc_table, "*** ARC array overflow! The arc table holds 10 arcs: explore fewer levels"},
    };
    for (const overflow_case& c : cases) {
        SCOPED_TRACE(c.message);
        fresh_tool(c.states, c.arcs);
        counters(5, 5);
        EXPECT_EQ(exploreRG0(), 1);
        EXPECT_EQ(last_stop, c.reason);
        EXPECT_EQ(message_line(txtmsg_line), c.message);
        EXPECT_LT(cssno, c.states);
        EXPECT_LT(arc_no, c.arcs);
        // every state but the start was made by an arc in the table
        for (int k = 1; k <= cssno; ++k) {
            ASSERT_GE(ss[k].parentarcno, 0);
            ASSERT_LE(ss[k].parentarcno, arc_no);
            EXPECT_EQ(arc[ss[k].parentarcno].dstssno, k);
        }
    }
}

TEST(Explore, StatesAreNumberedAsAScanFromStateZeroWouldNumberThem)
{
    fresh_tool();
    counters(7, 9);
    number = INT_MAX;
    ASSERT_EQ(exploreRG0(), 0);
    EXPECT_EQ(cssno + 1, 63);
    std::set<std::tuple<int, int, channel_word, channel_word>> seen;
    for (int k = 0; k <= cssno; ++k)
        EXPECT_TRUE(seen.insert({ss[k].pn[0], ss[k].pn[1], ss[k].c[0], ss[k].c[1]}).second) << k;
    // with a table holding a duplicate, the lower number is found
    ss[cssno + 1] = ss[5];
    ss[cssno + 2] = ss[5];
    forget_state_index();
    int found = -1;
    ASSERT_EQ(existeq(found, cssno + 2), 1);
    EXPECT_EQ(found, 5);
}

// The incoming arcs gathered for a range of states are each state's own scan of the arc table,
// at the ends of the table and for empty and one-state ranges.
TEST(Explore, IncomingArcsOfARangeAreEachStatesScan)
{
    fresh_tool();
    counters(7, 9);
    number = INT_MAX;
    ASSERT_EQ(exploreRG0(), 0);
    const std::pair<int, int> ranges[] = {{0, cssno + 1}, {0, 1}, {5, 6}, {10, 40}, {cssno, cssno + 1}, {20, 20}};
    for (auto [lo, hi] : ranges) {
        SCOPED_TRACE(std::to_string(lo) + ".." + std::to_string(hi));
        std::vector<int> first, order;
        in_arcs_between(lo, hi, first, order);
        ASSERT_EQ(first.size(), static_cast<size_t>(hi - lo + 1));
        for (int k = lo; k < hi; ++k)
            EXPECT_EQ(arc_list(order.begin() + first[k - lo], order.begin() + first[k - lo + 1]), in_arcs(k)) << k;
    }
}

// Keeping only the arcs that made states gives the same states, properties, error lists, arc
// count and paths as keeping every arc, also when the arc table fills up.
TEST(Explore, KeepingOnlyParentArcsChangesNoResult)
{
    struct run {
        std::string states;  // pn, channels and property of each state
        std::vector<std::string> paths;  // the labels along each state's parent chain
        int arcs;
        stop_reason stop;
        size_t errors[3];
    };
    auto explore_with = [](bool keep, int max_arcs) {
        fresh_tool(1000, max_arcs);
        counters(7, 9);
        number = INT_MAX;
        keep_all_arcs = keep;
        exploration_result result = explore_from_initial(number);
        keep_all_arcs = true;
        run r{"", {}, arcs_found(), result.stop,
              {rg[0]->deadlock.size(), rg[0]->unspecified_reception.size(), rg[0]->proper_termination.size()}};
        for (int k = 0; k <= cssno; ++k) {
            r.states += std::to_string(ss[k].pn[0]) + "," + std::to_string(ss[k].pn[1]) + "," + state_channel(k, 0) +
                        "," + state_channel(k, 1) + "," + state_property(k) + ";";
            arc_list chain;
            EXPECT_TRUE(parent_chain(k, chain)) << k;
            std::string path;
            for (int a : chain) path += std::string(arc_label(arc[a]).text) + " ";
            r.paths.push_back(path);
        }
        return r;
    };
    for (int max_arcs : {2000, 40}) {
        SCOPED_TRACE(max_arcs);
        run all = explore_with(true, max_arcs);
        run lean = explore_with(false, max_arcs);
        EXPECT_EQ(all.stop, max_arcs == 40 ? stop_reason::arc_table : stop_reason::none);
        EXPECT_EQ(lean.states, all.states);
        EXPECT_EQ(lean.paths, all.paths);
        EXPECT_EQ(lean.arcs, all.arcs);
        EXPECT_EQ(lean.stop, all.stop);
        EXPECT_TRUE(std::equal(std::begin(lean.errors), std::end(lean.errors), std::begin(all.errors)));
        EXPECT_LE(arc_no, cssno);  // the lean run stored one arc per state at most
    }
}

TEST(Explore, BeyondStateNinetyNineNinetyNineNineTheReferencesStayUnambiguous)
{
    fresh_tool(200000, 400000);
    counters(400, 300);
    number = INT_MAX;
    ASSERT_EQ(exploreRG0(), 0);
    ASSERT_EQ(cssno + 1, 120000);
    int repeats_of_99999 = 0, repeats_of_0 = 0;
    for (int a = 0; a <= arc_no; ++a) {
        const ARC& r = arc[a];
        int k = decode_ref(r.dstssno);
        if (r.dstssno == repeat_of_state_99999) ++repeats_of_99999;
        if (r.dstssno == -99999) ++repeats_of_0;
        // the destination is the source with the moving machine one node on
        const STATE& s = ss[r.srcssno];
        const STATE& t = ss[k];
        int i = arc_processno(r);
        int size = i == 1 ? 400 : 300;
        ASSERT_EQ(t.pn[i], s.pn[i] % size + 1) << a;
        ASSERT_EQ(t.pn[1 - i], s.pn[1 - i]) << a;
    }
    EXPECT_EQ(repeats_of_99999, 1);
    EXPECT_EQ(repeats_of_0, 2);  // from (400, 1) and from (1, 300)
    EXPECT_EQ(decode_ref(99999), 99999);
    EXPECT_EQ(decode_ref(-99999), 0);
    EXPECT_EQ(decode_ref(INT_MIN), 99999);
    EXPECT_EQ(existing_ref(0), -99999);
    EXPECT_EQ(existing_ref(99999), INT_MIN);
    EXPECT_EQ(existing_ref(100000), -100000);
}

TEST(Explore, FromAChosenStateAppendsToTheTables)
{
    fresh_tool();
    make_machine(1, "p.S", 3, {{1, 2, "t"}, {2, 3, "u"}});
    make_machine(0, "p.R", 1, {});
    number = 2;
    ASSERT_EQ(exploreRG0(), 0);
    ASSERT_EQ(cssno, 1);
    EXPECT_EQ(refs(rg[0]->unexpstatelst), std::vector<int>{1});
    number = 8;
    ASSERT_EQ(exploreRGn(1, 10, 20), 0);
    EXPECT_EQ(cssno, 2);
    EXPECT_EQ(arc[1].srcssno, 1);
    // the click adds to RG 0's offsets, which were current
    EXPECT_EQ(rg[1]->g->DX, 580);
    EXPECT_EQ(rg[1]->g->DY, 55);
    // "show RG" draws RG 0 continued by RG 1's states
    EXPECT_TRUE(rg[0]->proper_termination.empty());
    show_rg();
    EXPECT_EQ(refs(rg[0]->proper_termination), std::vector<int>{2});
    EXPECT_TRUE(rg[0]->unexpstatelst.empty());
}

TEST(Explore, TheEntriesTakeTheDepthAndTheStartAsArguments)
{
    fresh_tool();
    make_machine(1, "p.S", 3, {{1, 2, "t"}, {2, 3, "u"}});
    make_machine(0, "p.R", 1, {});
    number = 1;  // the window's depth, which the entries do not read
    exploration_result first = explore_from_initial(2);
    EXPECT_EQ(first.stopped, 0);
    EXPECT_EQ(first.stop, stop_reason::none);
    EXPECT_EQ(first.levels, 2);
    EXPECT_EQ(cssno, 1);
    struct start_case {
        const char* what;
        int start_ref;
        int stopped;
        stop_reason stop;
        int levels;
        int states;  // cssno afterwards
    } cases[] = {
        {"a state beyond the tables", 2, 1, stop_reason::refused, 0, 1},
        {"a state by its repeat reference", existing_ref(1), 0, stop_reason::none, 2, 2},
    };
    for (const start_case& c : cases) {
        SCOPED_TRACE(c.what);
        exploration_result r = explore_from_state(c.start_ref, 8, 0, 0);
        EXPECT_EQ(r.stopped, c.stopped);
        EXPECT_EQ(r.stop, c.stop);
        EXPECT_EQ(r.levels, c.levels);
        EXPECT_EQ(cssno, c.states);
        EXPECT_EQ(last_stop, r.stop);
        EXPECT_EQ(last_levels, r.levels);
    }
    EXPECT_EQ(number, 1);
}

TEST(ErrorStates, ADeadlockOnTheLastLevelIsHighlightedOnce)
{
    fresh_tool();
    install_recording_seam();
    make_machine(1, "p.S", 3, {{1, 2, "-x"}, {2, 3, "+a"}});
    make_machine(0, "p.R", 3, {{1, 2, "+x"}, {2, 3, "+b"}});
    number = 3;  // levels 0, 1, 2: the deadlock (state 2) is on the last level
    ASSERT_EQ(exploreRG0(), 0);
    EXPECT_EQ(refs(rg[0]->deadlock), std::vector<int>{2});
    EXPECT_EQ(refs(rg[0]->unexpstatelst), std::vector<int>{2});
    EXPECT_EQ(seam.highlighted, std::vector<int>{2});
}

TEST(ErrorStates, ShowRGDrawsTheLevelAnOverflowLeftUndrawn)
{
    fresh_tool();
    install_recording_seam();
    // the deadlock appears in the level where machine 1's other branch overflows
    make_machine(1, "p.S", 4, {{1, 2, "-x"}, {2, 3, "+a"}, {1, 4, "-y"}, {4, 4, "-y"}});
    make_machine(0, "p.R", 3, {{1, 2, "+x"}, {2, 3, "+b"}});
    BB = WS = 1;
    EXPECT_EQ(exploreRG0(), 1);
    EXPECT_EQ(last_stop, stop_reason::overflow);
    bool undrawn_deadlock = false;
    for (const STATELST& e : rg[0]->deadlock) undrawn_deadlock = undrawn_deadlock || !e.node;
    EXPECT_TRUE(undrawn_deadlock);
    seam = {};
    show_rg();
    ASSERT_FALSE(rg[0]->deadlock.empty());
    EXPECT_NE(rg[0]->deadlock.front().node, nullptr);
    EXPECT_FALSE(seam.highlighted.empty());
}

TEST(ErrorStates, ShowRGRebuildsTheListsOfTheExploration)
{
    fresh_tool();
    install_recording_seam();
    make_machine(1, "p.S", 3, {{1, 2, "-x"}, {2, 3, "+a"}, {1, 3, "t"}});
    make_machine(0, "p.R", 3, {{1, 2, "+x"}, {2, 3, "+b"}});
    ASSERT_EQ(exploreRG0(), 0);
    std::vector<int> deadlocks = refs(rg[0]->deadlock);
    ASSERT_FALSE(deadlocks.empty());  // two empty lists would prove nothing
    show_rg();
    EXPECT_EQ(refs(rg[0]->deadlock), deadlocks);
    for (int k = 0; k <= cssno; ++k) EXPECT_EQ(ss[k].marks, 0);
}

}  // namespace

namespace {

// The channel pool names each content once, across table growth and text chunks, and appends
// and pops agree with the texts, for short contents and for ones longer than any channel holds.
TEST(ChannelPool, EachContentHasOneIdThroughGrowth)
{
    reset_channel_pool();
    EXPECT_EQ(channel_id("", 0), 0);
    EXPECT_STREQ(channel_text(0), "");
    std::vector<std::string> texts;
    std::vector<channel_word> ids;
    // every content of up to 4 messages over 8 letters (4681 contents), built by appending
    std::vector<channel_word> level = {0};
    std::vector<std::string> level_texts = {""};
    for (int length = 1; length <= 4; ++length) {
        std::vector<channel_word> next;
        std::vector<std::string> next_texts;
        for (size_t k = 0; k < level.size(); ++k)
            for (char m = 'a'; m < 'i'; ++m) {
                next.push_back(channel_append(level[k], m));
                next_texts.push_back(level_texts[k] + m);
            }
        level.swap(next);
        level_texts.swap(next_texts);
        ids.insert(ids.end(), level.begin(), level.end());
        texts.insert(texts.end(), level_texts.begin(), level_texts.end());
    }
    std::set<channel_word> distinct(ids.begin(), ids.end());
    EXPECT_EQ(distinct.size(), ids.size());
    EXPECT_EQ(distinct.count(0), 0u);
    for (size_t k = 0; k < ids.size(); ++k) {
        ASSERT_STREQ(channel_text(ids[k]), texts[k].c_str());
        ASSERT_EQ(channel_length(ids[k]), static_cast<int>(texts[k].size()));
        ASSERT_EQ(channel_id(texts[k].c_str(), static_cast<int>(texts[k].size())), ids[k]);
        ASSERT_STREQ(channel_text(channel_pop(ids[k])), texts[k].c_str() + 1);
    }
    // contents past the longest channel and past a text chunk still round-trip
    for (size_t length : {size_t{64}, size_t{65}, size_t{300}, size_t{3} << 20}) {
        std::string text(length, 'q');
        channel_word id = channel_id(text.c_str(), static_cast<int>(length));
        EXPECT_EQ(channel_length(id), static_cast<int>(length));
        EXPECT_EQ(channel_text(id), text);
        channel_word longer = channel_append(id, 'r');
        EXPECT_EQ(channel_text(longer), text + 'r');
        std::string popped = text.substr(1) + 'r';
        EXPECT_EQ(channel_pop(longer), channel_id(popped.c_str(), static_cast<int>(popped.size())));
    }
    EXPECT_STREQ(channel_text(ids[0]), texts[0].c_str());  // earlier texts did not move
    channel_word pooled = channel_id(std::string(64, 'q').c_str(), 64);
    reset_channel_pool();
    EXPECT_STREQ(channel_text(pooled), "");  // a stale pooled word reads as empty
    EXPECT_EQ(channel_length(pooled), 0);
    EXPECT_EQ(channel_head(pooled), 0);
}

// A content has one word however it was made: by its text, by appending, or by popping a
// longer one, on both sides of the longest content a word holds and of the kinds that get a
// code, for codes of seven, two and one bits; the words agree with the texts.
TEST(ChannelPool, OneWordPerContentAcrossTheWordLimits)
{
    struct width_case {
        int kinds;     // the pool is emptied for this many kinds
        int per_word;  // the longest content a word then holds
    };
    for (width_case w : {width_case{127, 9}, width_case{3, 31}, width_case{1, 63}}) {
        SCOPED_TRACE(w.kinds);
        reset_channel_pool(w.kinds);
        EXPECT_EQ(packed_channel_messages(), w.per_word);
        std::string kinds;  // three more kinds than get a code
        for (int k = 0; k < w.kinds + 3; ++k) kinds += static_cast<char>(k + 33);
        for (char m : kinds) channel_append(0, m);  // hands out the codes in this order
        char first = kinds[0], last_coded = kinds[w.kinds - 1], late = kinds[w.kinds];
        struct word_case {
            std::string text;
            bool packed;
        };
        const word_case cases[] = {
            {"", true},
            {std::string(1, first), true},
            {std::string(w.per_word, last_coded), true},  // the longest a word holds
            {std::string(w.per_word + 1, first), false},  // one more
            {std::string(64, first), false},              // the longest channel
            {std::string(1, late), false},                // a kind without a code
            {std::string(2, first) + late, false},
        };
        for (const word_case& c : cases) {
            SCOPED_TRACE(c.text);
            int length = static_cast<int>(c.text.size());
            channel_word by_text = channel_id(c.text.c_str(), length);
            EXPECT_EQ((by_text & pooled_channel) == 0, c.packed);
            channel_word by_append = 0;
            for (char m : c.text) by_append = channel_append(by_append, m);
            EXPECT_EQ(by_append, by_text);
            std::string longer = first + c.text;
            EXPECT_EQ(channel_pop(channel_id(longer.c_str(), length + 1)), by_text);
            EXPECT_STREQ(channel_text(by_text), c.text.c_str());
            EXPECT_EQ(channel_length(by_text), length);
            EXPECT_EQ(channel_head(by_text), length ? c.text[0] : 0);
            char filled[most_packed_messages + 1];
            EXPECT_EQ(channel_fill_text(by_text, filled), length <= most_packed_messages);
            if (length <= most_packed_messages) {
                EXPECT_STREQ(filled, c.text.c_str());
            }
            if (length) {
                EXPECT_EQ(channel_pop(by_text), channel_id(c.text.c_str() + 1, length - 1));
            }
            // the look-ahead's forms agree where they answer, and answer only for packed words
            channel_word ahead = 0;
            bool stays_packed = c.packed && length < w.per_word;
            EXPECT_EQ(channel_append_packed(by_text, first, ahead), stays_packed);
            if (stays_packed) {
                EXPECT_EQ(ahead, channel_append(by_text, first));
            }
            EXPECT_EQ(channel_pop_packed(by_text, ahead), c.packed);
            if (c.packed) {
                EXPECT_EQ(ahead, channel_pop(by_text));
            }
        }
    }
    // a kind without a code gets none from the look-ahead
    reset_channel_pool();
    channel_word ahead = 0;
    EXPECT_FALSE(channel_append_packed(0, 'x', ahead));
    EXPECT_EQ(channel_id("y", 1), channel_append(0, 'y'));
    EXPECT_EQ(channel_append(0, 'x') & pooled_channel, 0u);
    EXPECT_EQ(channel_append(0, 'y'), channel_word{1});  // 'y' was given the first code
    reset_channel_pool();
}

}  // namespace
