// The live check's marks built from a findings record: every mark lands on the object the record
// numbers (its place in the machine file), and the ring goes round the node the first deadlock's
// path ends at, also where another node carries the same label.
#include <gtest/gtest.h>

#include "analysis/findings.h"
#include "fixture.h"
#include "model/protocol.h"
#include "render/live_marks.h"

using namespace prospex;
using namespace prospex_test;

namespace {

const g_node* node_at(int i, int place) { return at_list_place(P[i].g->first_node, place); }

// machine 1 goes 1 -a-> 2 and 1 -b-> 3, nodes 2 and 3 both labelled "w"; machine 2 takes b
void two_nodes_one_label()
{
    fresh_tool();
    make_machine(1, "p.S", 3, {{1, 2, "-a"}, {1, 3, "-b"}});
    make_machine(0, "p.R", 2, {{1, 2, "+b"}, {2, 1, "+c"}});
    for (g_node* n = P[1].g->first_node; n; n = n->next)
        if (n != P[1].g->initial_node) {
            free_text(n->label);
            n->label = copy_text("w");
        }
}

TEST(LiveMarks, MarksLandOnTheObjectsTheRecordNumbers)
{
    struct ring_case {
        const char* what;
        bool deadlock;  // else the stuck state rings
        std::vector<finding_step> path;
        int ring1, ring2;  // places of the ringed nodes; 0 none
    } cases[] = {
        {"the deadlock after -b is at node 3, not at node 2 of the same label", true,
         {{1, "send", "b", 2}, {2, "receive", "b", 1}}, 3, 2},
        {"the deadlock after -a is at node 2", true, {{1, "send", "a", 1}}, 2, 1},
        {"without a deadlock the first stuck state rings", false, {{1, "send", "b", 2}}, 3, 1},
        {"a path naming no edge of the machine rings nothing there", true, {{1, "send", "b", 9}}, 0, 1},
    };
    for (const ring_case& c : cases) {
        SCOPED_TRACE(c.what);
        two_nodes_one_label();
        findings f;
        finding_state s;
        s.machine1 = "w";
        s.path = c.path;
        (c.deadlock ? f.deadlocks : f.stuck_states).push_back(s);
        f.receptions_not_taken.push_back({2, 2, "2", "a", 1, {}});
        f.dead_transitions.push_back({2, 2, "2", "+c", "1"});
        number_state_nodes(f);
        set_live_marks(f);
        EXPECT_EQ(live_marks.machine[1].ringed, c.ring1 ? node_at(1, c.ring1) : nullptr);
        EXPECT_EQ(live_marks.machine[0].ringed, c.ring2 ? node_at(0, c.ring2) : nullptr);
        ASSERT_EQ(live_marks.machine[0].ghosts.size(), 1u);
        EXPECT_EQ(live_marks.machine[0].ghosts[0].node, node_at(0, 2));
        ASSERT_EQ(live_marks.machine[0].dead_edges.size(), 1u);
        EXPECT_EQ(live_marks.machine[0].dead_edges[0], at_list_place(P[0].g->first_link, 2));
        EXPECT_TRUE(live_marks.machine[1].ghosts.empty());
        EXPECT_TRUE(live_marks.has_report);
    }
    live_marks = {};
}

// The every-capacity square goes on the node the verdict names, by its place in the machine
// file, for "not shown" and "not applicable" only; a verdict not asked for marks nothing.
TEST(LiveMarks, EveryCapacitySquareIsOnTheNodeTheVerdictNames)
{
    struct square_case {
        const char* what;
        bool checked;
        every_capacity_verdict verdict;
        int machine, node;  // what the witness names
        int square1, square2;  // places of the squared nodes; 0 none
    } cases[] = {
        {"not shown: machine 1's node 3, not node 2 of the same label", true, every_capacity_verdict::not_shown, 1, 3, 3, 0},
        {"not applicable: machine 2's node 2", true, every_capacity_verdict::not_applicable, 2, 2, 0, 2},
        {"safe: no square", true, every_capacity_verdict::safe, 1, 1, 0, 0},
        {"not asked for: no square", false, every_capacity_verdict::not_shown, 1, 1, 0, 0},
        {"a node the machine does not have", true, every_capacity_verdict::not_shown, 2, 7, 0, 0},
        {"no node named (RS_k too large)", true, every_capacity_verdict::not_shown, 0, 0, 0, 0},
    };
    for (const square_case& c : cases) {
        SCOPED_TRACE(c.what);
        two_nodes_one_label();
        findings f;
        f.every_capacity_checked = c.checked;
        f.every_capacity.verdict = c.verdict;
        f.every_capacity.witness.machine = c.machine;
        f.every_capacity.witness.node_place = c.node;
        set_live_marks(f);
        EXPECT_EQ(live_marks.machine[1].capacity_node, c.square1 ? node_at(1, c.square1) : nullptr);
        EXPECT_EQ(live_marks.machine[0].capacity_node, c.square2 ? node_at(0, c.square2) : nullptr);
        EXPECT_EQ(live_marks.any(), c.square1 || c.square2);
    }
    live_marks = {};
}

}  // namespace
