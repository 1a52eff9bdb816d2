// The editing history without a display: its bounds, the modified mark, cancelled commands, a
// graph changed behind the history's back, fresh histories and one history per machine. The
// seeded walk in graph_ops_test undoes and redoes every kind of operation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/graph_ops.h"
#include "editor/subgraph_ops.h"
#include "model/graph.h"
#include "model/graph_history.h"
#include "model/message_lines.h"
#include "tests/files/file_test_support.h"

using namespace prospex;
using prospex::testing_support::graph_text;

namespace {

struct history_fixture : ::testing::Test {
    GRAPH* graph = new_graph(1, 1);
    char what[160] = "";
    void SetUp() override { console_traces = false; }
    void TearDown() override
    {
        EXPECT_EQ(check_graph(graph), nullptr);
        free_graph(graph);
        console_traces = true;
    }
    g_node* place(int x, int y)
    {
        begin_editing_step(graph);
        g_node* n = new_node_at(graph, x, y);
        EXPECT_EQ(editing_step_finished(graph, "place node %d", n->no), 1);
        return n;
    }
    g_link* edge(g_node* from, g_node* to, std::vector<cd> points, const char* text)
    {
        begin_editing_step(graph);
        g_link* l = new_link_from(graph, from, 100, 0);
        for (cd p : points) place_restpt(graph, l, p.x, p.y);
        EXPECT_EQ(place_link(graph, l, to, 100), 1);
        cd at = new_label_anchor(l);
        store_label(graph, l, nullptr, text, at.x, at.y, 18, 15);
        EXPECT_EQ(editing_step_finished(graph, "place edge %d", l->no), 1);
        return l;
    }
};

TEST_F(history_fixture, a_thousand_steps_are_kept_and_the_oldest_go_first)
{
    for (int k = 0; k < history_max_steps + 100; ++k) place(10 + k, 10);
    EXPECT_EQ(undo_steps(graph), history_max_steps);
    for (int k = 0; k < history_max_steps; ++k)
        ASSERT_EQ(undo_editing_step(graph, what, sizeof what), history_result::done) << k;
    EXPECT_STREQ(what, "place node 101");
    EXPECT_EQ(undo_editing_step(graph, what, sizeof what), history_result::nothing);
    int left = 0;
    for (g_node* n = graph->first_node; n; n = n->next) ++left;
    EXPECT_EQ(left, 100);
    EXPECT_EQ(graph->node_no, 100);
}

// Steps that each change every object of a 300-node machine: the history keeps the newest within
// its byte bound, and what it holds is the changes, not copies of the machine for every step.
TEST_F(history_fixture, the_memory_of_the_history_stays_bounded)
{
    std::vector<g_node*> nodes;
    for (int k = 0; k < 300; ++k) nodes.push_back(place(20 * (k % 30), 20 * (k / 30)));
    for (int k = 0; k + 1 < 300; ++k) edge(nodes[k], nodes[k + 1], {}, "-m");
    std::size_t small_steps = history_bytes(graph);
    EXPECT_LT(small_steps, std::size_t{599} * 2000) << "a step of one node or edge holds a few objects";
    for (int k = 0; k < 400; ++k) {
        begin_editing_step(graph);
        move_sub_topology(graph, select_for_move(graph, rect_between(-10000, -10000, 10000, 10000)), 1, 0);
        ASSERT_EQ(editing_step_finished(graph, "move everything"), 1);
        ASSERT_LE(history_bytes(graph), history_max_bytes);
    }
    EXPECT_LT(undo_steps(graph), history_max_steps);
    EXPECT_GT(undo_steps(graph), 10);
    std::string now = graph_text(graph);
    ASSERT_EQ(undo_editing_step(graph, what, sizeof what), history_result::done);
    EXPECT_EQ(nodes[0]->x, 399);  // kept objects keep their addresses
    ASSERT_EQ(redo_editing_step(graph, what, sizeof what), history_result::done);
    EXPECT_EQ(graph_text(graph), now);
}

TEST_F(history_fixture, the_modified_mark_follows_the_history)
{
    EXPECT_EQ(graph->status, 0);
    place(100, 100);
    EXPECT_EQ(graph->status, 1);
    ASSERT_EQ(undo_editing_step(graph, what, sizeof what), history_result::done);
    EXPECT_EQ(graph->status, 0) << "back in the state it was loaded in";
    ASSERT_EQ(redo_editing_step(graph, what, sizeof what), history_result::done);
    EXPECT_EQ(graph->status, 1);
    graph->status = 0;  // stored
    place(300, 100);
    EXPECT_EQ(graph->status, 1);
    ASSERT_EQ(undo_editing_step(graph, what, sizeof what), history_result::done);
    EXPECT_EQ(graph->status, 0) << "back in the stored state";
    ASSERT_EQ(undo_editing_step(graph, what, sizeof what), history_result::done);
    EXPECT_EQ(graph->status, 1) << "before the stored state";
    ASSERT_EQ(redo_editing_step(graph, what, sizeof what), history_result::done);
    EXPECT_EQ(graph->status, 0);
    // a command that changes nothing leaves no step and no mark
    begin_editing_step(graph);
    EXPECT_EQ(change_initial_node(graph, graph->initial_node), 0);
    EXPECT_EQ(editing_step_finished(graph, "nothing"), 0);
    EXPECT_EQ(graph->status, 0);
    // stored, undone, and a new step drops the stored state: no state of the history is stored now
    place(500, 100);
    graph->status = 0;
    ASSERT_EQ(undo_editing_step(graph, what, sizeof what), history_result::done);
    EXPECT_EQ(graph->status, 1);
    place(700, 100);
    ASSERT_EQ(undo_editing_step(graph, what, sizeof what), history_result::done);
    EXPECT_EQ(graph->status, 1);
    // a graph marked modified outside the history stays marked until it is stored
    graph->status = 1;
    place(900, 100);
    ASSERT_EQ(undo_editing_step(graph, what, sizeof what), history_result::done);
    EXPECT_EQ(graph->status, 1);
}

// A node move cancelled with Ctrl-C: the move re-routes the edges and carries their labels to the
// middle, so putting the node back is not enough; the cancel restores every object exactly.
TEST_F(history_fixture, a_cancelled_command_leaves_the_graph_exact_and_no_step)
{
    g_node* a = place(100, 100);
    g_node* b = place(300, 100);
    g_link* l = edge(a, b, {}, "-req");
    begin_editing_step(graph);
    store_label(graph, l, l->label, "-req", 150, 300, 36, 15);  // the label dragged away
    editing_step_finished(graph, "change label");
    graph->status = 0;
    std::string before = graph_text(graph);
    int steps = undo_steps(graph);

    begin_editing_step(graph);
    relocate_node(graph, a, 400, 400);
    relocate_node(graph, a, 100, 100);
    EXPECT_NE(graph_text(graph), before) << "the label went to the middle of the edge";
    cancel_editing_step(graph);
    EXPECT_EQ(graph_text(graph), before);
    EXPECT_EQ(undo_steps(graph), steps);
    EXPECT_EQ(graph->status, 0);

    // an edge abandoned while placed takes a number and leaves no step
    begin_editing_step(graph);
    g_link* dropped = new_link_from(graph, a, 100, 0);
    abandon_link(dropped);
    EXPECT_EQ(editing_step_finished(graph, "place edge"), 0);
    EXPECT_EQ(undo_steps(graph), steps);
    EXPECT_EQ(graph->status, 0);
}

TEST_F(history_fixture, a_graph_changed_behind_the_history_is_left_alone)
{
    g_node* a = place(100, 100);
    g_node* b = place(300, 100);
    edge(a, b, {{200, 200}}, "-m");
    rm_node(graph, b);  // not a step
    std::string now = graph_text(graph);
    EXPECT_EQ(undo_editing_step(graph, what, sizeof what), history_result::refused);
    EXPECT_EQ(graph_text(graph), now);
    EXPECT_EQ(undo_steps(graph), 0);
    EXPECT_EQ(undo_editing_step(graph, what, sizeof what), history_result::nothing);
}

TEST_F(history_fixture, each_machine_keeps_its_history_and_a_new_drawing_starts_afresh)
{
    GRAPH* other = new_graph(1, 2);
    std::vector<int> hook_calls;
    static std::vector<int>* calls;
    calls = &hook_calls;
    editing_step_hook = [](GRAPH* changed) { calls->push_back(changed->no); };
    place(100, 100);
    begin_editing_step(other);
    new_node_at(other, 50, 50);
    editing_step_finished(other, "place node 1");
    place(200, 100);
    EXPECT_EQ(undo_steps(graph), 2);
    EXPECT_EQ(undo_steps(other), 1);
    ASSERT_EQ(undo_editing_step(other, what, sizeof what), history_result::done);
    EXPECT_STREQ(what, "place node 1");
    EXPECT_EQ(other->first_node, nullptr);
    EXPECT_EQ(undo_steps(graph), 2);
    EXPECT_EQ(hook_calls, (std::vector<int>{1, 2, 1, 2}));
    editing_step_hook = nullptr;

    release_objects(graph);  // as a load or "create machine" does
    EXPECT_EQ(undo_steps(graph), 0);
    EXPECT_EQ(undo_editing_step(graph, what, sizeof what), history_result::nothing);
    free_graph(other);

    // an RG drawing keeps no steps, yet a node move cancelled there puts the node back
    GRAPH* rg_drawing = new_graph(0, 0);
    begin_editing_step(rg_drawing);
    g_node* state = new_node_at(rg_drawing, 10, 10);
    EXPECT_EQ(editing_step_finished(rg_drawing, "place node 1"), 0);
    EXPECT_EQ(undo_steps(rg_drawing), 0);
    begin_editing_step(rg_drawing);
    relocate_node(rg_drawing, state, 50, 60);
    cancel_editing_step(rg_drawing);
    EXPECT_EQ(state->x, 10);
    EXPECT_EQ(state->y, 10);
    free_graph(rg_drawing);
}

}  // namespace
