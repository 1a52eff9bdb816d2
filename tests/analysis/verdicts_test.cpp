// The further verdicts as the exploration records them: state 0, explorations from a chosen
// state, a loaded RG file, published two-machine protocols with verdicts worked out by hand, and
// 300 random protocols checked against a brute-force computation of every verdict written here
// from the definitions alone (a plain search over configurations; for synchronizability, every
// send sequence of up to 8 sends of both systems).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/explore.h"
#include "analysis/msg_table.h"
#include "analysis/synchronizability.h"
#include "analysis/verdicts.h"
#include "fixture.h"
#include "model/protocol.h"
#include "tools/random_source.h"

using namespace prospex;
using namespace prospex_test;

namespace {

std::string name_of(char abbreviation)
{
    for (int k = 1; k <= msgno; ++k)
        if (msgtbl[k].msg == abbreviation) return msgtbl[k].mes;
    return std::string(1, abbreviation);
}

// the edge numbers that never fired, machine 1's and machine 2's
std::pair<std::vector<int>, std::vector<int>> dead_numbers()
{
    std::vector<int> out[2];
    for (int i : {1, 0})
        for (g_link* e : dead_transitions(i)) out[i].push_back(e->no);
    return {out[1], out[0]};
}

// the sends of a witness, as "P1-a P2-b"
std::string witness_sends(const sync_result& r)
{
    std::string out;
    for (const sync_step& s : r.witness)
        if (s.kind == '-') out += std::string(out.empty() ? "" : " ") + (s.machine == 1 ? "P1-" : "P2-") + name_of(s.message);
    return out;
}

TEST(Verdicts, TheStartStateCountsLikeAnyOther)
{
    struct start_case {
        const char* what;
        std::vector<edge_def> machine1, machine2;
        size_t stuck;
    } cases[] = {
        {"one machine done, the other waiting", {}, {{1, 2, "+a"}}, 1},
        {"both waiting", {{1, 2, "+b"}}, {{1, 2, "+a"}}, 1},
        {"both done", {}, {}, 0},
        {"one can send", {{1, 2, "-a"}}, {}, 0},
    };
    for (const start_case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_tool();
        make_machine(1, "p.S", 2, c.machine1);
        make_machine(0, "p.R", 2, c.machine2);
        number = 8;
        exploreRG0();
        EXPECT_EQ(ss[0].property, no_property);
        ASSERT_EQ(verdicts.stuck.size(), c.stuck);
        if (c.stuck) {
            EXPECT_EQ(verdicts.stuck[0], 0);
        }
    }
}

// "so far" follows the tables: a deeper exploration from the last state left unexpanded makes
// the record whole; a loaded RG file leaves no record
TEST(Verdicts, SoFarFollowsWhatTheTablesHold)
{
    fresh_tool();
    make_machine(1, "p.S", 3, {{1, 2, "-a"}, {2, 3, "+b"}});
    make_machine(0, "p.R", 3, {{1, 2, "+a"}, {2, 3, "-b"}});
    number = 3;
    exploreRG0();
    EXPECT_TRUE(verdicts.valid);
    EXPECT_TRUE(verdicts.so_far);
    EXPECT_EQ(dead_numbers(), (std::pair<std::vector<int>, std::vector<int>>{{2}, {2}}));
    ASSERT_EQ(rg[0]->unexpstatelst.size(), 1u);
    number = 8;
    explore_from_state(rg[0]->unexpstatelst[0].ssno, 8, 0, 0);
    EXPECT_FALSE(verdicts.so_far);
    EXPECT_EQ(dead_numbers(), (std::pair<std::vector<int>, std::vector<int>>{{}, {}}));
    forget_verdicts();
    EXPECT_FALSE(verdicts.valid);
}

// Known two-machine protocols, each modelled here (one as a public benchmark file draws it); the
// verdicts are worked out by hand.
TEST(Verdicts, PublishedProtocols)
{
    struct published_case {
        const char* what;
        int nodes1, nodes2;
        std::vector<edge_def> machine1, machine2;
        size_t stuck, receptions;
        std::vector<int> dead1, dead2;
        const char* sends;  // the witness's sends; "" when synchronizable
    } cases[] = {
        // The alternating bit protocol (Bartlett, Scantlebury and Wilkinson, CACM 1969) with
        // re-sends on a wrong acknowledgement and re-acknowledgement of a duplicate: over perfect
        // channels no acknowledgement is wrong and no message a duplicate, so those edges never
        // fire; the messages strictly alternate, so every send can be a rendezvous.
        {"alternating bit", 4, 6,
         {{1, 2, "-d0"}, {2, 3, "+a0"}, {2, 1, "+a1"}, {3, 4, "-d1"}, {4, 1, "+a1"}, {4, 3, "+a0"}},
         {{1, 2, "+d0"}, {1, 3, "+d1"}, {2, 4, "-a0"}, {3, 1, "-a1"}, {4, 5, "+d1"}, {4, 6, "+d0"}, {5, 1, "-a1"},
          {6, 4, "-a0"}},
         0, 0, {3, 6}, {2, 4, 6, 8}, ""},
        // The same protocol as a public benchmark draws it (the CAV 2019 communicating session
        // automata artifact, github.com/julien-lange/kmc, tests/benchmarks/AlternatingBit.txt,
        // taken there from cs.uccs.edu/~cs522/pe/pe.htm; its nodes q1 q3 q7 q4 q6 q8 and q1 q8 q2
        // q4 q7 q6 are numbered 1 to 6 here in that order). The sender re-sends from nodes of their
        // own, and the receiver's first node takes d1 into a node with no edges, a state that only
        // a lost or duplicated d1 could reach: over perfect channels those edges never fire, and
        // nothing else goes wrong.
        {"alternating bit, benchmark drawing", 6, 6,
         {{1, 2, "-d0"}, {2, 3, "+a1"}, {3, 2, "-d0"}, {2, 4, "+a0"}, {4, 5, "-d1"}, {5, 6, "+a0"}, {6, 5, "-d1"},
          {5, 1, "+a1"}},
         {{1, 2, "+d1"}, {1, 3, "+d0"}, {3, 4, "-a0"}, {4, 5, "+d0"}, {5, 4, "-a0"}, {4, 6, "+d1"}, {6, 1, "-a1"}},
         0, 0, {2, 3, 6, 7}, {1, 4, 5}, ""},
        // Connection set-up where either end may ask first (a call collision): machine 2 may
        // send its request while machine 1 cannot take it, which no rendezvous allows; once
        // machine 1 is done, an acknowledgement or a second request reaches it unread.
        {"call collision", 3, 3,
         {{1, 2, "-req"}, {2, 3, "+ack"}, {2, 3, "+req"}},
         {{1, 2, "-req"}, {1, 3, "+req"}, {2, 3, "+req"}, {3, 1, "-ack"}},
         0, 2, {}, {}, "P2-req"},
        // A client that may send a second request before the first answer (pipelining): fine
        // with channels, yet the server would have to receive while it wants to answer.
        {"pipelined requests", 3, 3,
         {{1, 2, "-req"}, {2, 3, "-req"}, {3, 2, "+ans"}, {2, 1, "+ans"}},
         {{1, 2, "+req"}, {2, 1, "-ans"}},
         0, 0, {}, {}, "P1-req P1-req"},
    };
    for (const published_case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_tool(100000, 400000);
        make_machine(1, "p.S", c.nodes1, c.machine1);
        make_machine(0, "p.R", c.nodes2, c.machine2);
        BB = WS = 4;
        explore_from_initial(INT32_MAX);
        EXPECT_EQ(verdicts.stuck.size(), c.stuck);
        EXPECT_EQ(verdicts.receptions.size(), c.receptions);
        EXPECT_EQ(dead_numbers(), std::make_pair(c.dead1, c.dead2));
        sync_result sync = check_synchronizable();
        EXPECT_EQ(sync.verdict, *c.sends ? sync_verdict::no : sync_verdict::yes);
        EXPECT_EQ(witness_sends(sync), c.sends);
    }
}

// ---- the brute force, from the definitions, on the edge lists the machines were built from ----

struct bf_machine {
    std::vector<std::vector<std::pair<int, edge_def>>> out;  // by node: (edge number, edge)
};

bf_machine bf_of(int nodes, const std::vector<edge_def>& edges)
{
    bf_machine m;
    m.out.resize(nodes + 1);
    for (size_t k = 0; k < edges.size(); ++k) m.out[edges[k].from].push_back({static_cast<int>(k) + 1, edges[k]});
    return m;
}

char kind_of(const edge_def& e) { return e.label[0] == '-' || e.label[0] == '+' ? e.label[0] : ' '; }

struct config {
    int node[2];
    std::string channel[2];  // channel[i]: sent by machine i, messages by their first letter
    bool operator<(const config& o) const
    {
        return std::tie(node[0], node[1], channel[0], channel[1]) < std::tie(o.node[0], o.node[1], o.channel[0], o.channel[1]);
    }
    bool operator==(const config& o) const { return !(*this < o) && !(o < *this); }
};

struct move {
    int machine, edge;
    config to;
    bool blocked;  // a send into a full channel (the exploration stops there)
};

std::vector<move> moves_of(const bf_machine* m, const config& c, size_t capacity)
{
    std::vector<move> out;
    for (int i : {1, 0}) {
        for (const auto& [no, e] : m[i].out[c.node[i]]) {
            char kind = kind_of(e);
            if (kind == '+') continue;
            config t = c;
            t.node[i] = e.to;
            if (kind == '-') t.channel[i] += e.label[1];
            out.push_back({i, no, t, kind == '-' && c.channel[i].size() >= capacity});
        }
        const std::string& input = c.channel[1 - i];
        if (input.empty()) continue;
        for (const auto& [no, e] : m[i].out[c.node[i]]) {
            if (kind_of(e) != '+' || e.label[1] != input[0]) continue;
            config t = c;
            t.node[i] = e.to;
            t.channel[1 - i].erase(0, 1);
            out.push_back({i, no, t, false});
            break;
        }
    }
    return out;
}

bool only_receives(const bf_machine& m, int node)
{
    for (const auto& [no, e] : m.out[node])
        if (kind_of(e) != '+') return false;
    return true;
}

bool receives_head(const bf_machine& m, int node, char head)
{
    for (const auto& [no, e] : m.out[node])
        if (kind_of(e) == '+' && e.label[1] == head) return true;
    return false;
}

// the class the exploration gives a state other than the start
char part_class(const bf_machine* m, const config& c)
{
    bool unsp[2], waits[2], receive[2], final[2];
    for (int i : {1, 0}) {
        final[i] = m[i].out[c.node[i]].empty();
        receive[i] = !final[i] && only_receives(m[i], c.node[i]);
        waits[i] = final[i] || receive[i];
        const std::string& input = c.channel[1 - i];
        unsp[i] = !input.empty() && (final[i] || (receive[i] && !receives_head(m[i], c.node[i], input[0])));
    }
    char cls = 0;
    if ((unsp[1] && unsp[0]) || (unsp[1] && waits[0] && c.channel[1].empty()) || (unsp[0] && waits[1] && c.channel[0].empty()))
        cls = 'U';
    if (!c.channel[0].empty() || !c.channel[1].empty()) return cls;
    if (receive[0] && receive[1]) cls = 'D';
    if (final[0] && final[1]) cls = 'P';
    return cls;
}

struct brute_force {
    bool overflows = false;
    std::set<config> stuck;
    std::map<std::tuple<int, int, char>, int> receptions;  // (machine, node, message) -> fewest steps
    std::set<std::pair<int, int>> fired;                   // (machine, edge number)
};

brute_force brute_explore(const bf_machine* m, size_t capacity)
{
    brute_force r;
    config start{{1, 1}, {"", ""}};
    std::map<config, int> distance{{start, 0}};
    std::deque<config> queue{start};
    while (!queue.empty()) {
        config c = queue.front();
        queue.pop_front();
        int d = distance[c];
        std::vector<move> next = moves_of(m, c, capacity);
        bool done = c.channel[0].empty() && c.channel[1].empty() && m[1].out[c.node[1]].empty() && m[0].out[c.node[0]].empty();
        bool unclassified = d == 0 || part_class(m, c) == 0;
        if (next.empty() && !done && unclassified) r.stuck.insert(c);
        for (int i : {1, 0}) {
            const std::string& input = c.channel[1 - i];
            if (!input.empty() && only_receives(m[i], c.node[i]) && !receives_head(m[i], c.node[i], input[0]))
                r.receptions.emplace(std::make_tuple(i, c.node[i], input[0]), d);  // the first found is the nearest
        }
        for (const move& mv : next) {
            if (mv.blocked) {
                r.overflows = true;
                continue;
            }
            r.fired.insert({mv.machine, mv.edge});
            if (distance.emplace(mv.to, d + 1).second) queue.push_back(mv.to);
        }
    }
    return r;
}

// every send sequence of up to `most` sends ("1a2b": machine digit, message letter) of the
// synchronous system (rendezvous) or of the system whose channels hold one message
std::set<std::string> send_sequences(const bf_machine* m, bool rendezvous, size_t most)
{
    std::set<std::string> sequences{""};
    std::set<std::pair<config, std::string>> seen;
    std::deque<std::pair<config, std::string>> queue{{config{{1, 1}, {"", ""}}, ""}};
    seen.insert(queue.front());
    while (!queue.empty()) {
        auto [c, sent] = queue.front();
        queue.pop_front();
        std::vector<std::pair<config, std::string>> next;
        for (int i : {1, 0}) {
            for (const auto& [no, e] : m[i].out[c.node[i]]) {
                char kind = kind_of(e);
                if (kind == ' ') {
                    config t = c;
                    t.node[i] = e.to;
                    next.push_back({t, sent});
                }
                if (kind != '-' || sent.size() >= 2 * most) continue;
                std::string more = sent + (i == 1 ? '1' : '2') + e.label[1];
                config t = c;
                t.node[i] = e.to;
                if (!rendezvous) {
                    if (!c.channel[i].empty()) continue;
                    t.channel[i] = std::string(1, e.label[1]);
                    next.push_back({t, more});
                    continue;
                }
                for (const auto& [other_no, r] : m[1 - i].out[c.node[1 - i]]) {
                    if (kind_of(r) != '+' || r.label[1] != e.label[1]) continue;
                    t.node[1 - i] = r.to;
                    next.push_back({t, more});
                    break;
                }
            }
            if (rendezvous || c.channel[1 - i].empty()) continue;
            for (const auto& [no, e] : m[i].out[c.node[i]]) {
                if (kind_of(e) != '+' || e.label[1] != c.channel[1 - i][0]) continue;
                config t = c;
                t.node[i] = e.to;
                t.channel[1 - i].clear();
                next.push_back({t, sent});
                break;
            }
        }
        for (auto& entry : next) {
            sequences.insert(entry.second);
            if (seen.insert(entry).second) queue.push_back(entry);
        }
    }
    return sequences;
}

// random machines over the messages a, b, c and the internal step t; machine 2 is now and then
// drawn as machine 1 with sends and receptions swapped, which makes sound protocols likelier
std::vector<edge_def> random_machine(random_source& r, int nodes)
{
    static const char* const labels[] = {"-a", "-b", "-c", "+a", "+b", "+c", "t"};
    std::vector<edge_def> edges;
    for (int n = 1; n <= nodes; ++n) {
        int count = r.below(3);
        for (int k = 0; k < count; ++k) edges.push_back({n, 1 + r.below(nodes), labels[r.below(7)]});
    }
    return edges;
}

std::vector<edge_def> mirrored(const std::vector<edge_def>& edges)
{
    static const char* const swapped[] = {"+a", "+b", "+c", "-a", "-b", "-c", "t"};
    static const char* const labels[] = {"-a", "-b", "-c", "+a", "+b", "+c", "t"};
    std::vector<edge_def> out;
    for (const edge_def& e : edges)
        for (int k = 0; k < 7; ++k)
            if (!std::string(e.label).compare(labels[k])) out.push_back({e.from, e.to, swapped[k]});
    return out;
}

TEST(Verdicts, AgreeWithABruteForceOnRandomProtocols)
{
    random_source r{21};
    int complete = 0, not_synchronizable = 0, with_findings = 0, synchronizable_without_internal = 0;
    for (int n = 0; n < 300; ++n) {
        int nodes1 = 2 + r.below(3), nodes2 = 2 + r.below(3);
        std::vector<edge_def> e1 = random_machine(r, nodes1);
        bool mirror = r.below(3) == 0;
        if (mirror) nodes2 = nodes1;
        std::vector<edge_def> e2 = mirror ? mirrored(e1) : random_machine(r, nodes2);
        SCOPED_TRACE("protocol " + std::to_string(n));
        fresh_tool(100000, 400000);
        make_machine(1, "r.S", nodes1, e1);
        make_machine(0, "r.R", nodes2, e2);
        BB = WS = 3;
        exploration_result explored = explore_from_initial(INT32_MAX);
        bf_machine m[2] = {bf_of(nodes2, e2), bf_of(nodes1, e1)};
        brute_force bf = brute_explore(m, 3);
        ASSERT_EQ(explored.stopped != 0, bf.overflows);
        EXPECT_EQ(verdicts.so_far, bf.overflows);
        if (!bf.overflows) {
            ++complete;
            std::set<config> stuck;
            for (int k : verdicts.stuck)
                stuck.insert(config{{ss[k].pn[0], ss[k].pn[1]}, {state_channel(k, 0), state_channel(k, 1)}});
            EXPECT_EQ(stuck, bf.stuck);
            std::map<std::tuple<int, int, char>, int> receptions;
            for (const reception_not_taken& t : verdicts.receptions) {
                arc_list chain;
                parent_chain(t.state, chain);
                receptions.emplace(std::make_tuple(t.machine, static_cast<int>(t.node), name_of(t.message)[0]),
                                   static_cast<int>(chain.size()));
            }
            EXPECT_EQ(receptions.size(), verdicts.receptions.size()) << "a (machine, node, message) twice";
            EXPECT_EQ(receptions, bf.receptions);
            std::set<std::pair<int, int>> dead;
            for (int i : {1, 0})
                for (size_t k = 1; k <= (i ? e1 : e2).size(); ++k)
                    if (!bf.fired.count({i, static_cast<int>(k)})) dead.insert({i, static_cast<int>(k)});
            std::set<std::pair<int, int>> reported;
            for (int i : {1, 0})
                for (g_link* e : dead_transitions(i)) reported.insert({i, e->no});
            EXPECT_EQ(reported, dead);
            with_findings += !stuck.empty() || !receptions.empty() || !dead.empty();
        }
        // synchronizability: the shortest send sequence of the capacity-1 system that the
        // synchronous one cannot perform, up to 8 sends
        std::set<std::string> synchronous = send_sequences(m, true, 8), buffered = send_sequences(m, false, 8);
        std::string shortest;
        bool differ = false;
        for (const std::string& s : buffered)
            if (!synchronous.count(s) && (!differ || s.size() < shortest.size())) {
                shortest = s;
                differ = true;
            }
        EXPECT_TRUE(std::includes(buffered.begin(), buffered.end(), synchronous.begin(), synchronous.end()));
        sync_result sync = check_synchronizable();
        ASSERT_NE(sync.verdict, sync_verdict::undecided);
        // Two machines form an oriented ring, where a synchronizable system of machines that only
        // send and receive has no unspecified reception (Finkel and Lozes, LMCS 2023, abstract):
        // none at a node that receives only (a message left at a node without edges is an
        // orphan, which that does not exclude). An internal edge is a choice no rendezvous sees,
        // and can lead a machine away from the message it was sent: there the claim does not hold.
        bool internal = std::any_of(e1.begin(), e1.end(), [](const edge_def& e) { return kind_of(e) == ' '; }) ||
                        std::any_of(e2.begin(), e2.end(), [](const edge_def& e) { return kind_of(e) == ' '; });
        if (sync.verdict == sync_verdict::yes && !internal) {
            ++synchronizable_without_internal;
            for (const reception_not_taken& t : verdicts.receptions)
                EXPECT_TRUE(m[t.machine].out[t.node].empty())
                    << "synchronizable, yet machine " << (t.machine == 1 ? 1 : 2) << " at node " << t.node
                    << " does not take " << name_of(t.message);
        }
        if (sync.verdict == sync_verdict::yes) {
            EXPECT_FALSE(differ) << "the capacity-1 system sends " << shortest;
            continue;
        }
        ++not_synchronizable;
        std::string sent;
        for (const sync_step& s : sync.witness)
            if (s.kind == '-') sent += std::string(1, s.machine == 1 ? '1' : '2') + name_of(s.message);
        if (sent.size() > 16) {
            EXPECT_FALSE(differ);
            continue;
        }
        EXPECT_TRUE(differ);
        EXPECT_EQ(sent.size(), shortest.size());
        EXPECT_TRUE(buffered.count(sent));
        EXPECT_FALSE(synchronous.count(sent));
        ASSERT_FALSE(sync.witness.empty());
        EXPECT_EQ(sync.witness.back().kind, '-');
    }
    // the random protocols reach every kind of outcome
    EXPECT_GT(complete, 100);
    EXPECT_GT(with_findings, 30);
    EXPECT_GT(not_synchronizable, 30);
    EXPECT_LT(not_synchronizable, 270);
    EXPECT_GT(synchronizable_without_internal, 0) << "none to hold the ring's claim against";
}

}  // namespace
