// The every-capacity verdict: protocols from the literature with their published verdicts, every
// reason a machine is not basic, the limit on RS_k, and 300 random basic protocols against a
// brute force written from the definitions alone (RS_k enumerated, then for every configuration
// and every property a search of its own), the witness replayed step by step.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/every_capacity.h"
#include "fixture.h"
#include "model/protocol.h"
#include "tools/random_source.h"

using namespace prospex;
using namespace prospex_test;

namespace {

void make_protocol(int nodes1, const std::vector<edge_def>& e1, int nodes2, const std::vector<edge_def>& e2)
{
    fresh_tool();
    make_machine(1, "p.S", nodes1, e1);
    make_machine(0, "p.R", nodes2, e2);
}

// Published verdicts. The alternating bit protocol (Bartlett, Scantlebury and Wilkinson, CACM
// 1969) over perfect channels is 1-MC: it strictly alternates. A sender of data whose receiver
// acknowledges every one to a sender that never reads the acknowledgements fills channel 2->1
// without bound: an orphan at every bound. Two machines that each send twice before they receive
// wait on each other with channels of one place and are 2-MC (Lange and Yoshida, CAV 2019, show
// such k-but-not-(k-1) families); each sending three times is not 2-exhaustive and is 3-MC.
TEST(EveryCapacity, PublishedProtocols)
{
    struct published_case {
        const char* what;
        int nodes1, nodes2;
        std::vector<edge_def> machine1, machine2;
        int k;                   // the bound checked alone
        const char* reason;      // at that bound
        every_capacity_failures failures;
        const char* verdict;     // up to 4
    } cases[] = {
        {"alternating bit", 4, 6,
         {{1, 2, "-d0"}, {2, 3, "+a0"}, {2, 1, "+a1"}, {3, 4, "-d1"}, {4, 1, "+a1"}, {4, 3, "+a0"}},
         {{1, 2, "+d0"}, {1, 3, "+d1"}, {2, 4, "-a0"}, {3, 1, "-a1"}, {4, 5, "+d1"}, {4, 6, "+d0"}, {5, 1, "-a1"},
          {6, 4, "-a0"}},
         1, "1-MC", {}, "safe for every channel capacity: 1-MC (RS_1 holds 8 configurations)\n"},
        {"acknowledgements never read", 1, 2, {{1, 1, "-data"}}, {{1, 2, "+data"}, {2, 1, "-ack"}}, 1,
         "not 1-exhaustive: machine 2 at 2 cannot send ack after P1-data P2+data P1-data P2-ack P2+data, whatever "
         "machine 1 does",
         {true, true, false}, "not shown for every capacity: not 4-exhaustive: machine 2 at 2 cannot send ack after"},
        {"each sends twice first", 4, 4, {{1, 2, "-a"}, {2, 3, "-b"}, {3, 4, "+c"}, {4, 1, "+d"}},
         {{1, 2, "-c"}, {2, 3, "-d"}, {3, 4, "+a"}, {4, 1, "+b"}}, 1,
         "not 1-exhaustive: machine 1 at 2 cannot send b after P1-a, whatever machine 2 does", {true, true, false},
         "safe for every channel capacity: 2-MC"},
        {"each sends three times first", 4, 4,
         {{1, 2, "-a"}, {2, 3, "-b"}, {3, 4, "-e"}, {4, 5, "+c"}, {5, 6, "+d"}, {6, 1, "+f"}},
         {{1, 2, "-c"}, {2, 3, "-d"}, {3, 4, "-f"}, {4, 5, "+a"}, {5, 6, "+b"}, {6, 1, "+e"}}, 2,
         "not 2-exhaustive: machine 1 at 3 cannot send e after P1-a P1-b, whatever machine 2 does",
         {true, true, false}, "safe for every channel capacity: 3-MC"},
        {"a reception the reader lacks", 2, 2, {{1, 2, "-a"}}, {{1, 2, "+b"}}, 1,
         "not 1-safe: a at the head of channel 1->2 is never received after P1-a", {false, true, true},
         "not shown for every capacity: not 4-safe: a at the head of channel 1->2 is never received after P1-a"},
    };
    for (published_case& c : cases) {
        SCOPED_TRACE(c.what);
        // the fixture's machines have nodes 1..n; six are enough for every case
        make_protocol(std::max(c.nodes1, 6), c.machine1, std::max(c.nodes2, 6), c.machine2);
        every_capacity_result at_k = check_bounded_compatibility(c.k);
        EXPECT_EQ(at_k.reason, c.reason);
        EXPECT_EQ(at_k.failures.exhaustive, c.failures.exhaustive);
        EXPECT_EQ(at_k.failures.eventual_reception, c.failures.eventual_reception);
        EXPECT_EQ(at_k.failures.progress, c.failures.progress);
        std::string line = every_capacity_line(check_every_capacity(4));
        EXPECT_EQ(line.substr(0, std::string(c.verdict).size()), c.verdict);
    }
}

// the witness of the unread acknowledgements: the configuration, the run and the node named
TEST(EveryCapacity, WitnessNamesTheConfigurationAndTheRun)
{
    make_protocol(1, {{1, 1, "-data"}}, 2, {{1, 2, "+data"}, {2, 1, "-ack"}});
    every_capacity_result r = check_every_capacity(1);
    EXPECT_EQ(r.verdict, every_capacity_verdict::not_shown);
    EXPECT_EQ(r.k, 1);
    EXPECT_EQ(every_capacity_details(r),
              "  configuration: machine 1 at 1, machine 2 at 2; channel 1->2: (empty); channel 2->1: ack\n"
              "  run from the initial configuration (5 transitions):\n"
              "    1. machine 1 send data\n"
              "    2. machine 2 receive data\n"
              "    3. machine 1 send data\n"
              "    4. machine 2 send ack\n"
              "    5. machine 2 receive data\n");
    EXPECT_EQ(r.witness.machine, 2);  // the machine that cannot send
    EXPECT_EQ(r.witness.node_place, 2);
    ASSERT_EQ(r.witness.run.size(), 5u);
    EXPECT_EQ(r.witness.run[3].edge, 2);  // machine 2's second edge
    nlohmann::ordered_json report;
    add_every_capacity_json(report, r);
    EXPECT_EQ(report.dump(),
              R"({"every_capacity":{"verdict":"not shown","k":1,"reason":"not 1-exhaustive: machine 2 at 2 cannot send )"
              R"(ack after P1-data P2+data P1-data P2-ack P2+data, whatever machine 1 does","configurations":8,)"
              R"("witness":{"machine":2,"node_number":2,"machine1":"1","machine2":"2","channel_1_to_2":[],"channel_2_to_1":["ack"],"path":[)"
              R"({"machine":1,"kind":"send","message":"data","edge":1},{"machine":2,"kind":"receive","message":"data","edge":1},)"
              R"({"machine":1,"kind":"send","message":"data","edge":1},{"machine":2,"kind":"send","message":"ack","edge":2},)"
              R"({"machine":2,"kind":"receive","message":"data","edge":1}]}}})");
}

TEST(EveryCapacity, MachinesThatAreNotBasicAreNotCovered)
{
    struct basic_case {
        const char* what;
        std::vector<edge_def> machine1, machine2;
        int initial2;
        const char* line;
        int machine, node;
    } cases[] = {
        {"mixed node", {{1, 2, "-a"}}, {{1, 2, "+a"}, {2, 1, "+b"}, {2, 3, "-c"}}, 1,
         "not applicable: machine 2 node 2 mixes sends and receptions\n", 2, 2},
        {"two edges alike", {{1, 2, "-a"}, {1, 3, "-a"}}, {{1, 2, "+a"}}, 1,
         "not applicable: machine 1 node 1 has two edges labelled -a\n", 1, 1},
        {"internal edge", {{1, 2, "-a"}, {2, 3, "tick"}}, {{1, 2, "+a"}}, 1,
         "not applicable: machine 1 node 2 has an internal edge tick\n", 1, 2},
        {"edge without a label", {{1, 2, "-a"}}, {{1, 2, "+a"}, {2, 3, nullptr}}, 1,
         "not applicable: machine 2 node 2 has an edge without a label\n", 2, 2},
        {"no initial node", {{1, 2, "-a"}}, {{1, 2, "+a"}}, 0, "not applicable: machine 2 has no initial node\n", 0, 0},
    };
    for (const basic_case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_tool();
        make_machine(1, "p.S", 3, c.machine1);
        make_machine(0, "p.R", 3, c.machine2, c.initial2);
        every_capacity_result r = check_every_capacity();
        EXPECT_EQ(r.verdict, every_capacity_verdict::not_applicable);
        EXPECT_EQ(every_capacity_line(r), c.line);
        EXPECT_EQ(r.witness.machine, c.machine);
        EXPECT_EQ(r.witness.node_place, c.node);
        EXPECT_EQ(every_capacity_details(r), "");
    }
}

// An RS_k beyond the limit is not judged: alone it says so; after a judged bound, that one stands.
TEST(EveryCapacity, AnRsKBeyondTheLimitIsNotJudged)
{
    make_protocol(1, {{1, 1, "-data"}}, 2, {{1, 2, "+data"}, {2, 1, "-ack"}});
    every_capacity_result alone = check_bounded_compatibility(3, 10);
    EXPECT_TRUE(alone.over_limit);
    EXPECT_EQ(every_capacity_line(alone), "not shown for every capacity: RS_3 has more than 10 configurations\n");
    size_t rs1 = check_bounded_compatibility(1).configurations;
    every_capacity_result r = check_every_capacity(4, rs1);
    EXPECT_FALSE(r.over_limit);
    EXPECT_EQ(r.k, 1);
    EXPECT_EQ(r.verdict, every_capacity_verdict::not_shown);
}

// ---- the brute force, from the definitions, on the edge lists the machines were built from ----

struct bf_config {
    int node[2];
    std::string channel[2];  // channel[i]: sent by machine i (1: machine 1), head first, a letter a message
    auto key() const { return std::tie(node[0], node[1], channel[0], channel[1]); }
    bool operator<(const bf_config& o) const { return key() < o.key(); }
    bool operator==(const bf_config& o) const { return key() == o.key(); }
};

struct bf_move {
    int machine;  // 1 machine 1, 0 machine 2
    char kind;    // '-' or '+'
    char message;
    bf_config to;
};

using bf_machine = std::vector<std::vector<edge_def>>;  // by node: its outgoing edges

bf_machine bf_of(int nodes, const std::vector<edge_def>& edges)
{
    bf_machine m(nodes + 1);
    for (const edge_def& e : edges) m[e.from].push_back(e);
    return m;
}

// the steps of a run in which no channel holds more than k messages
std::vector<bf_move> bf_moves(const bf_machine* m, const bf_config& c, size_t k)
{
    std::vector<bf_move> out;
    for (int i : {1, 0})
        for (const edge_def& e : m[i][c.node[i]]) {
            bf_config t = c;
            t.node[i] = e.to;
            if (e.label[0] == '-') {
                if (c.channel[i].size() >= k) continue;
                t.channel[i] += e.label[1];
            } else {
                if (c.channel[1 - i].empty() || c.channel[1 - i][0] != e.label[1]) continue;
                t.channel[1 - i].erase(0, 1);
            }
            out.push_back({i, e.label[0], e.label[1], t});
        }
    return out;
}

// whether a run from s of the steps `use` allows reaches a configuration where `goal` holds
bool bf_reaches(const bf_machine* m, const bf_config& s, size_t k, const std::function<bool(const bf_move&)>& use,
                const std::function<bool(const bf_config&)>& goal)
{
    std::set<bf_config> seen{s};
    std::deque<bf_config> queue{s};
    while (!queue.empty()) {
        bf_config c = queue.front();
        queue.pop_front();
        if (goal(c)) return true;
        for (const bf_move& mv : bf_moves(m, c, k))
            if (use(mv) && seen.insert(mv.to).second) queue.push_back(mv.to);
    }
    return false;
}

char node_class(const bf_machine& m, int node) { return m[node].empty() ? 'f' : m[node][0].label[0]; }

struct bf_verdict {
    bool too_large = false;
    size_t configurations = 0;
    every_capacity_failures failures;
    // the failing configurations of each part (exhaustivity, eventual reception, progress), each
    // with its distance from the start
    std::map<bf_config, int> failing[3];
    bool safe() const { return failing[0].empty() && failing[1].empty() && failing[2].empty(); }
};

bf_verdict bf_check(const bf_machine* m, size_t k, size_t most)
{
    bf_verdict v;
    bf_config start{{1, 1}, {"", ""}};
    std::map<bf_config, int> distance{{start, 0}};
    std::deque<bf_config> queue{start};
    while (!queue.empty()) {
        bf_config c = queue.front();
        queue.pop_front();
        for (const bf_move& mv : bf_moves(m, c, k))
            if (distance.emplace(mv.to, distance[c] + 1).second) queue.push_back(mv.to);
        if (distance.size() > most) {
            v.too_large = true;
            return v;
        }
    }
    v.configurations = distance.size();
    auto any = [](const bf_move&) { return true; };
    for (const auto& [s, d] : distance) {
        for (int p : {1, 0}) {
            // k-exhaustive: each send of p's sending node fires after a run in which p does not move
            if (node_class(m[p], s.node[p]) == '-')
                for (const edge_def& e : m[p][s.node[p]]) {
                    auto fires = [&](const bf_config& t) {
                        for (const bf_move& mv : bf_moves(m, t, k))
                            if (mv.machine == p && mv.kind == '-' && mv.message == e.label[1] && mv.to.node[p] == e.to) return true;
                        return false;
                    };
                    if (bf_reaches(m, s, k, [p](const bf_move& mv) { return mv.machine != p; }, fires)) continue;
                    v.failures.exhaustive = true;
                    v.failing[0].emplace(s, d);
                }
            // eventual reception: s's head of the channel p sends on is what its reader receives
            // at the end of some run; until the reader receives it stays the head
            if (!s.channel[p].empty()) {
                char head = s.channel[p][0];
                auto received = [&](const bf_config& t) {
                    for (const bf_move& mv : bf_moves(m, t, k))
                        if (mv.machine == 1 - p && mv.kind == '+' && mv.message == head) return true;
                    return false;
                };
                if (!bf_reaches(m, s, k, [p](const bf_move& mv) { return !(mv.machine == 1 - p && mv.kind == '+'); }, received))
                {
                    v.failures.eventual_reception = true;
                    v.failing[1].emplace(s, d);
                }
            }
            // progress: p at a receiving node receives after some run
            if (node_class(m[p], s.node[p]) == '+') {
                auto receives = [&](const bf_config& t) {
                    for (const bf_move& mv : bf_moves(m, t, k))
                        if (mv.machine == p && mv.kind == '+') return true;
                    return false;
                };
                if (!bf_reaches(m, s, k, any, receives)) {
                    v.failures.progress = true;
                    v.failing[2].emplace(s, d);
                }
            }
        }
    }
    return v;
}

// a random basic machine over the messages a, b, c: each node sends, receives or is final, with
// distinct messages on its edges
std::vector<edge_def> random_basic_machine(random_source& r, int nodes)
{
    static const char* const labels[2][3] = {{"-a", "-b", "-c"}, {"+a", "+b", "+c"}};
    std::vector<edge_def> edges;
    for (int n = 1; n <= nodes; ++n) {
        int kind = r.below(5);  // 0 final, 1-2 sends, 3-4 receives
        if (!kind) continue;
        int first = r.below(3), count = 1 + r.below(2);
        for (int c = 0; c < count; ++c) edges.push_back({n, 1 + r.below(nodes), labels[kind > 2][(first + c) % 3]});
    }
    return edges;
}

std::vector<edge_def> mirrored(const std::vector<edge_def>& edges)
{
    static const std::map<std::string, const char*> swapped = {{"-a", "+a"}, {"-b", "+b"}, {"-c", "+c"},
                                                               {"+a", "-a"}, {"+b", "-b"}, {"+c", "-c"}};
    std::vector<edge_def> out;
    for (const edge_def& e : edges) out.push_back({e.from, e.to, swapped.at(e.label)});
    return out;
}

TEST(EveryCapacity, AgreesWithABruteForceOnRandomProtocols)
{
    random_source r{29};
    int compared = 0, safe = 0, not_shown = 0, witnesses = 0;
    int failed[3] = {0, 0, 0};
    for (int n = 0; compared < 300 && n < 2000; ++n) {
        int nodes1 = 2 + r.below(3), nodes2 = 2 + r.below(3);
        std::vector<edge_def> e1 = random_basic_machine(r, nodes1), e2 = random_basic_machine(r, nodes2);
        if (r.below(3) == 0) {  // machine 2 as machine 1 with sends and receptions swapped: likelier safe
            nodes2 = nodes1;
            e2 = mirrored(e1);
        }
        make_protocol(nodes1, e1, nodes2, e2);
        bf_machine m[2] = {bf_of(nodes2, e2), bf_of(nodes1, e1)};
        SCOPED_TRACE("protocol " + std::to_string(n));
        int least = 0;
        bool judged = true;
        for (size_t k = 1; k <= 3 && judged; ++k) {
            bf_verdict bf = bf_check(m, k, 1500);
            if (bf.too_large) {
                judged = false;
                break;
            }
            SCOPED_TRACE("k = " + std::to_string(k));
            every_capacity_result fast = check_bounded_compatibility(static_cast<int>(k));
            ASSERT_NE(fast.verdict, every_capacity_verdict::not_applicable) << fast.reason;
            EXPECT_EQ(fast.configurations, bf.configurations);
            EXPECT_EQ(fast.failures.exhaustive, bf.failures.exhaustive);
            EXPECT_EQ(fast.failures.eventual_reception, bf.failures.eventual_reception);
            EXPECT_EQ(fast.failures.progress, bf.failures.progress);
            failed[0] += bf.failures.exhaustive;
            failed[1] += bf.failures.eventual_reception;
            failed[2] += bf.failures.progress;
            EXPECT_EQ(fast.verdict == every_capacity_verdict::safe, bf.safe());
            if (!least && bf.safe()) least = static_cast<int>(k);
            if (bf.safe()) continue;
            // the witness: a k-bounded run from the start to a configuration where the first part
            // that fails (in the order exhaustivity, eventual reception, progress) fails, at the
            // least distance any such configuration has
            const std::map<bf_config, int>& failing = bf.failing[!bf.failing[0].empty() ? 0 : !bf.failing[1].empty() ? 1 : 2];
            ASSERT_TRUE(fast.witness.present);
            bf_config c{{1, 1}, {"", ""}};
            for (const every_capacity_step& step : fast.witness.run) {
                bool found = false;
                for (const bf_move& mv : bf_moves(m, c, k))
                    if ((mv.machine == 1 ? 1 : 2) == step.machine && mv.kind == step.kind &&
                        std::string(1, mv.message) == step.message && !found) {
                        c = mv.to;
                        found = true;
                    }
                ASSERT_TRUE(found) << "a witness step that cannot be taken";
            }
            ASSERT_TRUE(failing.count(c));
            int nearest = failing.begin()->second;
            for (const auto& [s, d] : failing) nearest = std::min(nearest, d);
            EXPECT_EQ(static_cast<int>(fast.witness.run.size()), nearest);
            for (int i : {1, 0}) {
                EXPECT_EQ(fast.witness.node_label[i], std::to_string(c.node[i]));
                std::string names;
                for (const std::string& name : fast.witness.channel[i]) names += name;
                EXPECT_EQ(names, c.channel[i]);
            }
            ++witnesses;
        }
        if (!judged) continue;
        ++compared;
        every_capacity_result all = check_every_capacity(3);
        EXPECT_EQ(all.verdict == every_capacity_verdict::safe ? all.k : 0, least);
        safe += least > 0;
        not_shown += least == 0;
    }
    EXPECT_EQ(compared, 300);
    // the random protocols reach every outcome and every kind of failure
    EXPECT_GT(safe, 30);
    EXPECT_GT(not_shown, 30);
    EXPECT_GT(witnesses, 100);
    for (int f : failed) EXPECT_GT(f, 20);
}

}  // namespace
