// The findings record's JSON and text forms: a report exactly as prospex-check prints it reads
// into the record and writes back byte for byte, and the record words the same text report the
// checker printed for that run, so that the format other tools read is pinned here. The node
// numbers of a state read back are found on the machines by its path, also where two nodes
// share a label.
#include <gtest/gtest.h>

#include <string>

#include "analysis/every_capacity.h"
#include "analysis/findings.h"
#include "analysis/findings_json.h"
#include "analysis/findings_text.h"
#include "fixture.h"
#include "model/protocol.h"

using namespace prospex;
using namespace prospex_test;

namespace {

// prospex-check -n 3 --json, on a protocol with a finding of every kind (a deadlock added by hand)
const char pinned_json[] = R"({
 "protocol": "rnd15",
 "machine1": "rnd15.S",
 "machine2": "rnd15.R",
 "capacity": 10,
 "window": 10,
 "depth": 3,
 "states": 3,
 "arcs": 2,
 "levels": 2,
 "complete": true,
 "stop": "none",
 "stop_reason": "complete",
 "proper_terminations": 0,
 "deadlocks": [
  {"state":2,"machine1":"1","machine2":"2","channel_1_to_2":["req","ack"],"channel_2_to_1":[],"path":[{"machine":2,"kind":"internal","message":"t","edge":1}]}
 ],
 "unspecified_receptions": [
  {"state":1,"machine1":"1","machine2":"2","channel_1_to_2":[],"channel_2_to_1":["rel"],"path":[{"machine":2,"kind":"send","message":"rel","edge":2}]}
 ],
 "stuck_states": [
  {"state":2,"machine1":"1","machine2":"2","channel_1_to_2":[],"channel_2_to_1":[],"path":[]}
 ],
 "receptions_not_taken": [
  {"machine":1,"node":"1","node_number":1,"message":"rel","state":1,"path":[{"machine":2,"kind":"send","message":"rel","edge":2}]}
 ],
 "dead_transitions": [
  {"machine":1,"edge":1,"source":"1","label":"+ack","destination":"1"},
  {"machine":2,"edge":3,"source":"3","label":"-rel","destination":"2"}
 ],
 "synchronizable": {"verdict":false,"witness":[{"machine":2,"kind":"send","message":"rel","edge":2}]},
 "verdicts_so_far": false,
 "verdict": "error states found",
 "exit_status": 1
}
)";

// prospex-check -n 3 on the same run
const char pinned_text[] = R"(protocol rnd15: machine 1 rnd15.S, machine 2 rnd15.R
channel capacity 10, window 10, depth 3 levels
states: 3, arcs: 2, levels: 2
exploration: complete
deadlocks: 1, unspecified receptions: 1, proper terminations: 0
stuck states: 1
receptions not taken: 1
transitions never fired: 2
synchronizable: no (send sequence: P2-rel)
deadlock: state 2: machine 1 at 1, machine 2 at 2; channel 1->2: req ack; channel 2->1: (empty)
  path from the initial state (1 transitions):
    1. machine 2 internal t
unspecified reception: state 1: machine 1 at 1, machine 2 at 2; channel 1->2: (empty); channel 2->1: rel
  path from the initial state (1 transitions):
    1. machine 2 send rel
stuck state: state 2: machine 1 at 1, machine 2 at 2; channel 1->2: (empty); channel 2->1: (empty)
  path from the initial state (0 transitions): none, it is the initial state
reception not taken: machine 1 at 1 (node 1) has no reception for rel: state 1
  path from the initial state (1 transitions):
    1. machine 2 send rel
transition never fired: machine 1 edge 1: 1 +ack 1
transition never fired: machine 2 edge 3: 3 -rel 2
not synchronizable: with channels of capacity 1 (1 transitions):
    1. machine 2 send rel
verdict: error states found
)";

TEST(Findings, TheCheckersJsonReadsAndWritesBackByteForByte)
{
    findings f;
    std::string why;
    ASSERT_EQ(read_findings_json(pinned_json, &f, &why), 0) << why;
    EXPECT_EQ(findings_json_text(f), pinned_json);
    // what the window uses of it
    EXPECT_EQ(f.depth, 3);
    EXPECT_EQ(f.synchronizable, 0);
    ASSERT_EQ(f.deadlocks.size(), 1u);
    EXPECT_EQ(f.deadlocks[0].channel_1_to_2, (std::vector<std::string>{"req", "ack"}));
    ASSERT_EQ(f.receptions_not_taken.size(), 1u);
    EXPECT_EQ(f.receptions_not_taken[0].node_number, 1);
    EXPECT_EQ(f.dead_transitions[1].destination, "2");
    EXPECT_EQ(findings_text(f), pinned_text);
}

TEST(Findings, AbsentDepthAndUndecidedSynchronizabilityAreNull)
{
    findings f;
    std::string why;
    ASSERT_EQ(read_findings_json(pinned_json, &f, &why), 0) << why;
    f.depth = -1;
    f.synchronizable = -1;  // the witness is written only for "not synchronizable"
    std::string text = findings_json_text(f);
    EXPECT_NE(text.find("\n \"depth\": null,\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n \"synchronizable\": {\"verdict\":null},\n"), std::string::npos) << text;
    findings back;
    ASSERT_EQ(read_findings_json(text, &back, &why), 0) << why;
    EXPECT_EQ(back.depth, -1);
    EXPECT_EQ(back.synchronizable, -1);
    EXPECT_TRUE(back.witness.empty());
    EXPECT_EQ(findings_json_text(back), text);
}

TEST(Findings, NamesAreWrittenAsUtf8)
{
    findings f;
    f.receptions_not_taken.push_back({1, 2, "w\xe4it", "r\xe9q", 4, {{1, "send", "r\xe9q", 1}}});
    std::string text = findings_json_text(f);
    EXPECT_NE(text.find(R"("node":"w)" "\xc3\xa4" R"(it")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("message":"r)" "\xc3\xa9" R"(q","edge":1)"), std::string::npos) << text;
}

// Machine 1 goes 1 -a-> 2 and 1 -b-> 3, and nodes 2 and 3 share the label "w": the state reached
// by -b is at node 3, whatever its label says.
TEST(Findings, StateNodesAreFoundByThePathNotByTheLabel)
{
    fresh_tool();
    make_machine(1, "p.S", 3, {{1, 2, "-a"}, {1, 3, "-b"}});
    make_machine(0, "p.R", 2, {{1, 2, "+b"}});
    for (g_node* n = P[1].g->first_node; n; n = n->next)
        if (n != P[1].g->initial_node) {
            free_text(n->label);
            n->label = copy_text("w");
        }
    findings f;
    f.deadlocks.push_back({5, "w", "2", 0, 0, {}, {}, {{1, "send", "b", 2}, {2, "receive", "b", 1}}});
    f.stuck_states.push_back({0, "1", "1", 0, 0, {}, {}, {}});
    f.unspecified_receptions.push_back({7, "w", "1", 0, 0, {}, {}, {{1, "send", "a", 9}}});  // no edge 9
    number_state_nodes(f);
    EXPECT_EQ(f.deadlocks[0].node1, 3);
    EXPECT_EQ(f.deadlocks[0].node2, 2);
    EXPECT_EQ(f.stuck_states[0].node1, 1);
    EXPECT_EQ(f.stuck_states[0].node2, 1);
    EXPECT_EQ(f.unspecified_receptions[0].node1, 0);
    EXPECT_EQ(f.unspecified_receptions[0].node2, 1);
}

// The every_capacity member as the checker writes it, for each verdict: read back into the
// record it gives what the window uses (the verdict, the reason, the node to mark, the witness
// run) and writes back byte for byte. The verdicts are the analysis's own on small protocols.
TEST(Findings, TheEveryCapacityMemberReadsAndWritesBack)
{
    struct every_case {
        const char* what;
        std::vector<edge_def> machine1, machine2;
        every_capacity_verdict verdict;
        int k, machine, node;   // the node the witness names (0 none)
        size_t run;             // the witness run's steps
    } cases[] = {
        {"a request and its reply: safe", {{1, 2, "-req"}, {2, 1, "+ack"}}, {{1, 2, "+req"}, {2, 1, "-ack"}},
         every_capacity_verdict::safe, 1, 0, -1, 0},
        {"data sent for ever, acknowledgements never read: not shown", {{1, 1, "-data"}},
         {{1, 2, "+data"}, {2, 1, "-ack"}}, every_capacity_verdict::not_shown, 4, 2, 2, 14},
        {"a mixed node: not applicable", {{1, 2, "-a"}}, {{1, 2, "+a"}, {2, 1, "+b"}, {2, 3, "-c"}},
         every_capacity_verdict::not_applicable, 0, 2, 2, 0},
    };
    for (const every_case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_tool();
        make_machine(1, "p.S", 3, c.machine1);
        make_machine(0, "p.R", 3, c.machine2);
        findings f;
        f.every_capacity_checked = true;
        f.every_capacity = check_every_capacity();
        ASSERT_EQ(f.every_capacity.verdict, c.verdict) << f.every_capacity.reason;
        std::string text = findings_json_text(f);
        findings back;
        std::string why;
        ASSERT_EQ(read_findings_json(text, &back, &why), 0) << why << text;
        EXPECT_TRUE(back.every_capacity_checked);
        const every_capacity_result& r = back.every_capacity;
        EXPECT_EQ(r.verdict, c.verdict);
        EXPECT_EQ(r.k, c.k);
        EXPECT_EQ(r.reason, f.every_capacity.reason);
        EXPECT_EQ(r.configurations, f.every_capacity.configurations);
        EXPECT_EQ(r.witness.machine, c.machine);
        EXPECT_EQ(r.witness.node_place, c.node > 0 ? c.node : 0);
        ASSERT_EQ(r.witness.run.size(), c.run);
        std::vector<finding_step> path = every_capacity_path(r);
        ASSERT_EQ(path.size(), c.run);
        for (size_t n = 0; n < c.run; ++n) {
            EXPECT_EQ(path[n].edge, f.every_capacity.witness.run[n].edge);
            EXPECT_EQ(path[n].kind, f.every_capacity.witness.run[n].kind == '-' ? "send" : "receive");
        }
        EXPECT_EQ(findings_json_text(back), text);
        EXPECT_EQ(findings_text(back), findings_text(f)) << "the checker's words from either record";
    }
    // a member that is not one of the verdicts is refused, and says so
    findings f;
    std::string why;
    std::string bad = std::string(pinned_json);
    bad.insert(bad.rfind("\n \"verdict\""), "\n \"every_capacity\": {\"verdict\":\"maybe\"},");
    EXPECT_NE(read_findings_json(bad, &f, &why), 0);
    EXPECT_FALSE(why.empty());
}

}  // namespace
