// The editor's graph operations without a display: cases from the editing rules, and a seeded
// random sequence of operations that checks the model's invariants and a file round trip.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editor/graph_ops.h"
#include "editor/subgraph_ops.h"
#include "files/sub_topology_file.h"
#include "model/graph.h"
#include "model/graph_edit.h"
#include "model/graph_history.h"
#include "model/message_lines.h"
#include "tests/files/file_test_support.h"
#include "tests/files/piece_oracle.h"

using namespace prospex;
using prospex::testing_support::graph_text;
using prospex::testing_support::read_graph_text;

namespace {

struct ops_fixture : ::testing::Test {
    GRAPH* graph = new_graph(1, 1);
    void TearDown() override
    {
        EXPECT_EQ(check_graph(graph), nullptr);
        free_graph(graph);
    }
    g_link* edge(g_node* from, g_node* to, std::vector<cd> points = {}, const char* text = "-m")
    {
        g_link* l = new_link_from(graph, from, 100, 0);
        for (cd p : points) EXPECT_EQ(place_restpt(graph, l, p.x, p.y), 1);
        EXPECT_EQ(place_link(graph, l, to, 100), 1);
        if (text) {
            cd at = new_label_anchor(l);
            store_label(graph, l, nullptr, text, at.x, at.y, 9, 15);
        }
        return l;
    }
};

TEST_F(ops_fixture, nodes_are_numbered_labelled_and_the_first_is_initial)
{
    struct {
        int x, y;
        int no;
        const char* label;
    } placed[] = {{100, 100, 1, "1"}, {300, 100, 2, "2"}, {200, 50, 3, "3"}};
    std::vector<g_node*> nodes;
    for (auto& p : placed) {
        g_node* n = new_node_at(graph, p.x, p.y);
        nodes.push_back(n);
        EXPECT_EQ(n->no, p.no);
        EXPECT_STREQ(n->label, p.label);
        EXPECT_EQ(graph->initial_node, nodes[0]);
    }
    // removing node 1 makes the first of the ordered list (smallest x) initial; numbers go on
    rm_node(graph, nodes[0]);
    EXPECT_EQ(graph->initial_node, nodes[2]);
    g_node* fourth = new_node_at(graph, 10, 10);
    EXPECT_EQ(fourth->no, 4);
    EXPECT_EQ(graph->initial_node, nodes[2]);
    // with every node gone, the next node placed is initial again
    rm_node(graph, nodes[1]);
    rm_node(graph, nodes[2]);
    rm_node(graph, fourth);
    EXPECT_EQ(graph->initial_node, nullptr);
    g_node* fifth = new_node_at(graph, 0, 0);
    EXPECT_EQ(fifth->no, 5);
    EXPECT_EQ(graph->initial_node, fifth);
}

TEST_F(ops_fixture, placing_an_edge_follows_the_rules_of_rest_points_and_ends)
{
    g_node* a = new_node_at(graph, 100, 100);
    g_node* b = new_node_at(graph, 300, 100);
    struct {
        const char* what;
        int x, y;
        int added;
    } presses[] = {
        {"on a node", 300, 110, 0},
        {"a free point", 200, 200, 1},
        {"the same point again", 200, 200, 0},
        {"another point", 250, 200, 1},
    };
    g_link* l = new_link_from(graph, a, 102, 0);
    EXPECT_EQ(l->dst_port.x, -1);
    for (auto& p : presses) EXPECT_EQ(place_restpt(graph, l, p.x, p.y), p.added) << p.what;
    // the first rest point fixed the source port on the side facing it
    EXPECT_EQ(l->src_port.y, 117);
    EXPECT_EQ(place_link(graph, l, nullptr, 102), 0);
    EXPECT_EQ(graph->first_link, nullptr);  // not attached before its end is placed
    EXPECT_EQ(place_link(graph, l, b, 100), 1);
    EXPECT_EQ(l->type, 102);  // a straight type chosen meanwhile does not apply
    EXPECT_EQ(l->dst_port.node, b);
    EXPECT_EQ(b->inlink, l);
    EXPECT_EQ(a->outlink, l);
    EXPECT_EQ(graph->last_link, l);

    // a self-loop needs a rest point; without one the end is refused and the edge abandoned
    g_link* loop = new_link_from(graph, a, 100, 0);
    EXPECT_EQ(place_link(graph, loop, a, 100), 0);
    abandon_link(loop);
    g_link* next = new_link_from(graph, a, 100, 0);
    EXPECT_EQ(next->no, 3);  // the abandoned number is not handed out again
    EXPECT_EQ(place_restpt(graph, next, 100, 20), 1);
    EXPECT_EQ(place_link(graph, next, a, 101), 1);
    EXPECT_EQ(next->type, 101);
}

TEST_F(ops_fixture, an_edge_without_rest_points_runs_port_to_port)
{
    g_node* a = new_node_at(graph, 100, 100);
    g_node* b = new_node_at(graph, 300, 100);
    g_link* l = edge(a, b);
    EXPECT_EQ(l->src_port.x, 117);
    EXPECT_EQ(l->src_port.y, 100);
    EXPECT_EQ(l->dst_port.x, 283);
    EXPECT_EQ(l->dst_port.y, 100);
    EXPECT_EQ(l->label->x, 203);
    EXPECT_EQ(l->label->y, 97);
}

TEST_F(ops_fixture, moving_a_node_moves_self_loops_rigidly_and_reroutes_the_rest)
{
    g_node* a = new_node_at(graph, 100, 100);
    g_node* b = new_node_at(graph, 300, 100);
    g_link* straight = edge(a, b);
    g_link* bent = edge(b, a, {{200, 300}}, "+r");
    g_link* loop = edge(a, a, {{60, 20}, {140, 20}}, "x");
    int loop_label_x = loop->label->x;
    int bent_label_x = bent->label->x;

    relocate_node(graph, a, 100, 400);
    EXPECT_EQ(check_graph(graph), nullptr);
    // the self-loop: every point shifted by (0, 300)
    EXPECT_EQ(loop->rest_points->y, 320);
    EXPECT_EQ(loop->rest_points->next_inlink->y, 320);
    EXPECT_EQ(loop->label->x, loop_label_x);
    EXPECT_EQ(loop->label->y, 320 - 3);
    // the edge with a rest point re-aims its end at a and keeps its label
    EXPECT_EQ(bent->rest_points->x, 200);
    EXPECT_EQ(bent->dst_port.y, 383);
    EXPECT_EQ(bent->label->x, bent_label_x);
    // the straight edge is re-routed port to port, its label at the middle
    EXPECT_EQ(straight->src_port.node, a);
    EXPECT_EQ(straight->label->x, (straight->src_port.x + straight->dst_port.x) / 2 + 3);
    EXPECT_EQ(straight->label->y, (straight->src_port.y + straight->dst_port.y) / 2 - 3);

    // moving back (Ctrl-C) puts node and self-loop back where they were
    relocate_node(graph, a, 100, 100);
    EXPECT_EQ(a->x, 100);
    EXPECT_EQ(a->y, 100);
    EXPECT_EQ(loop->rest_points->y, 20);
    EXPECT_EQ(loop->label->y, 17);
    EXPECT_EQ(straight->src_port.x, 117);
    EXPECT_EQ(straight->dst_port.x, 283);
}

TEST_F(ops_fixture, removing_a_node_removes_each_of_its_edges_once)
{
    g_node* a = new_node_at(graph, 100, 100);
    g_node* b = new_node_at(graph, 300, 100);
    g_node* c = new_node_at(graph, 200, 300);
    edge(a, b);
    edge(b, a, {{200, 20}});
    edge(a, a, {{60, 20}});
    edge(a, a, {{140, 20}});
    g_link* kept = edge(b, c);
    rm_node(graph, a);
    EXPECT_EQ(check_graph(graph), nullptr);
    EXPECT_EQ(graph->first_link, kept);
    EXPECT_EQ(graph->last_link, kept);
    EXPECT_EQ(graph->first_rspt, nullptr);
    EXPECT_EQ(graph->first_label, kept->label);
    EXPECT_EQ(kept->label->next, nullptr);
    EXPECT_EQ(graph->initial_node, c);  // the first of the ordered list: x 200 before 300
}

TEST_F(ops_fixture, moving_rest_points_reaims_the_ends_and_carries_the_label_of_the_first)
{
    g_node* a = new_node_at(graph, 100, 100);
    g_node* b = new_node_at(graph, 400, 100);
    g_link* l = edge(a, b, {{200, 300}, {300, 300}});
    g_rspt* first = l->rest_points;
    g_rspt* second = first->next_inlink;
    struct {
        const char* what;
        g_rspt* moved;
        int x, y;
        int label_x, label_y;
        int src_y, dst_y;
    } steps[] = {
        {"first point up", first, 100, -100, 103, -103, 83, 117},
        {"second point up", second, 400, -100, 103, -103, 83, 83},
        {"first point onto a node", first, 400, 100, 403, 97, 100, 83},
    };
    for (auto& s : steps) {
        relocate_rspt(graph, s.moved, s.x, s.y);
        ASSERT_EQ(check_graph(graph), nullptr) << s.what;
        EXPECT_EQ(l->label->x, s.label_x) << s.what;
        EXPECT_EQ(l->label->y, s.label_y) << s.what;
        EXPECT_EQ(l->src_port.y, s.src_y) << s.what;
        EXPECT_EQ(l->dst_port.y, s.dst_y) << s.what;
    }
}

TEST_F(ops_fixture, labels_comments_and_the_initial_node_change_as_asked)
{
    g_node* a = new_node_at(graph, 100, 100);
    g_node* b = new_node_at(graph, 300, 100);
    g_link* l = edge(a, b, {}, nullptr);
    EXPECT_EQ(l->label, nullptr);
    g_label* lab = store_label(graph, l, nullptr, "-req", 10, 20, 36, 15);
    EXPECT_EQ(l->label, lab);
    g_label* comment = store_label(graph, nullptr, nullptr, "a note", 500, 500, 54, 15);
    EXPECT_EQ(graph->first_label, comment);
    store_label(graph, l, lab, "+ack", 30, 40, 36, 15);
    EXPECT_EQ(graph->first_label, lab);  // a changed label goes back at the head
    EXPECT_STREQ(lab->name, "+ack");
    EXPECT_EQ(lab->no, 1);
    remove_label(graph, comment);
    EXPECT_EQ(lab->next, nullptr);

    graph->status = 0;
    EXPECT_EQ(change_initial_node(graph, a), 0);
    EXPECT_EQ(graph->status, 0);  // the initial node made initial again changes nothing
    EXPECT_EQ(change_initial_node(graph, b), 1);
    EXPECT_EQ(graph->initial_node, b);
    EXPECT_EQ(graph->status, 1);
}

TEST(typed_text_checks, refuse_what_cannot_be_a_label_or_a_name)
{
    struct {
        const char* (*check)(const char*);
        const char* text;
        bool accepted;
    } cases[] = {
        {edge_label_fault, "-req", true},
        {edge_label_fault, "+ack", true},
        {edge_label_fault, "timeout", true},
        {edge_label_fault, "", false},
        {edge_label_fault, "-", false},
        {edge_label_fault, "+", false},
        {edge_label_fault, " -req", false},
        {comment_fault, "retry after a loss", true},
        {comment_fault, "", false},
        {node_label_fault, "Wait", true},
        {node_label_fault, "", false},
        {node_label_fault, "123456789012345678901234567890123456789", false},
        {machine_name_fault, "reqack.client", true},
        {machine_name_fault, "", false},
        {machine_name_fault, "../x", false},
        {machine_name_fault, "a b", false},
        {machine_name_fault, "..", false},
    };
    for (auto& c : cases) EXPECT_EQ(c.check(c.text) == nullptr, c.accepted) << '"' << c.text << '"';
}

// The graph as its stored files show it: the machine file, and the machine section of an RG file
// (own numbers, with the object counters on its second line).
struct stored_state {
    std::string file, section;
};

stored_state stored(const GRAPH* graph)
{
    return {graph_text(graph), graph_text(graph, section_numbering::own_numbers) + graph->name};
}

// the RG section without its counters: a redo gives the counters of the step's end, and a placing
// abandoned since (a number handed out, nothing else) is not a step
std::string without_counters(const std::string& section) { return section.substr(section.find('\n', 2)); }

// A seeded random walk over the operations the canvas readers call, the sub-graph operations
// among them (a saved piece must equal the graph without what lies outside, and is placed back
// with the add-at-an-offset load). After every step the model's invariants hold; every 50 steps
// the graph is stored, read back and stored again, byte for byte.
// Each operation is one editing step, and now and then steps are undone and redone: after every
// undo the stored files equal, byte for byte, those before the step, after every redo those after
// it. Midway every step is undone back to the empty graph and redone; at the end the newest 1000
// (what the history keeps) are undone and redone again.
TEST(random_operations, keep_the_graph_sound_and_storable)
{
    console_traces = false;
    char folder[] = "/tmp/prospex_walk_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string piece_file = std::string(folder) + "/piece.S";
    for (unsigned seed : {1u, 2u, 3u}) {
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        auto coord = [&] { return 40 + pick(920); };
        GRAPH* graph = new_graph(1, 1);
        auto nth_node = [&](int k) {
            g_node* n = graph->first_node;
            for (int i = 0; n && i < k; ++i) n = n->next;
            return n;
        };
        auto count = [](auto* head) {
            int n = 0;
            for (; head; head = head->next) ++n;
            return n;
        };
        std::vector<stored_state> states{stored(graph)};  // after each step applied, the empty graph first
        std::vector<stored_state> undone;                 // the states the steps undone led to, last undone at the back
        char what[160];
        auto undo_one = [&](const std::string& where) {
            ASSERT_EQ(undo_editing_step(graph, what, sizeof what), history_result::done) << where;
            undone.push_back(states.back());
            states.pop_back();
            stored_state now = stored(graph);
            ASSERT_EQ(now.file, states.back().file) << where << " undone: " << what;
            ASSERT_EQ(now.section, states.back().section) << where << " undone: " << what;
            ASSERT_EQ(check_graph(graph), nullptr) << where << " undone: " << what;
        };
        auto redo_one = [&](const std::string& where) {
            ASSERT_EQ(redo_editing_step(graph, what, sizeof what), history_result::done) << where;
            states.push_back(undone.back());
            undone.pop_back();
            stored_state now = stored(graph);
            ASSERT_EQ(now.file, states.back().file) << where << " redone: " << what;
            ASSERT_EQ(without_counters(now.section), without_counters(states.back().section)) << where;
            ASSERT_EQ(check_graph(graph), nullptr) << where << " redone: " << what;
        };
        // every step undone (as far as the history reaches) and redone again
        auto undo_all_and_redo = [&](const std::string& where) {
            int steps = undo_steps(graph);
            for (int k = 0; k < steps; ++k) ASSERT_NO_FATAL_FAILURE(undo_one(where));
            EXPECT_EQ(undo_editing_step(graph, what, sizeof what), history_result::nothing) << where;
            for (int k = 0; k < steps; ++k) ASSERT_NO_FATAL_FAILURE(redo_one(where));
            EXPECT_EQ(redo_editing_step(graph, what, sizeof what), history_result::nothing) << where;
        };
        for (int step = 0; step < 3000; ++step) {
            int nodes = count(graph->first_node), links = count(graph->first_link);
            int op = pick(15);
            std::string where = "seed " + std::to_string(seed) + " step " + std::to_string(step) + " op " + std::to_string(op);
            if (step == 700) {
                ASSERT_EQ(states.size(), static_cast<size_t>(undo_steps(graph)) + 1) << "the walk outgrew the history";
                ASSERT_NO_FATAL_FAILURE(undo_all_and_redo(where));
            }
            if (op == 13) {  // a few steps undone
                for (int k = pick(4); k > 0 && undo_steps(graph) > 0; --k) ASSERT_NO_FATAL_FAILURE(undo_one(where));
                continue;
            }
            if (op == 14) {  // a few redone
                for (int k = pick(3); k > 0 && !undone.empty(); --k) ASSERT_NO_FATAL_FAILURE(redo_one(where));
                continue;
            }
            begin_editing_step(graph);
            graph_rect rect = rect_between(coord(), coord(), coord(), coord());
            g_node* some = nodes ? nth_node(pick(nodes)) : nullptr;
            g_link* some_link = graph->first_link;
            for (int i = links ? pick(links) : 0; some_link && i > 0; --i) some_link = some_link->next;
            switch (op) {
            case 0:
            case 1:
                if (nodes < 25) new_node_at(graph, coord(), coord());
                break;
            case 2:
                if (some) relocate_node(graph, some, coord(), coord());
                break;
            case 3:
                if (some && nodes > 3) rm_node(graph, some);
                break;
            case 4:
            case 5: {
                if (!some) break;
                g_link* l = new_link_from(graph, some, 100 + pick(3), 0);
                for (int k = pick(4); k > 0; --k) place_restpt(graph, l, coord(), coord());
                g_node* to = nth_node(pick(nodes));
                if (!place_link(graph, l, to, 100 + pick(3))) {
                    abandon_link(l);
                    break;
                }
                if (pick(5)) {
                    cd at = new_label_anchor(l);
                    store_label(graph, l, nullptr, pick(2) ? "-m" : "+n", at.x, at.y, 18, 15);
                }
                break;
            }
            case 6:
                if (some_link) {
                    if (g_rspt* r = some_link->rest_points; r && pick(2))
                        relocate_rspt(graph, r, coord(), coord());
                    else if (pick(4) == 0)
                        rm_link(graph, some_link);
                }
                break;
            case 7:
                if (some_link)
                    store_label(graph, some_link, some_link->label, "+changed", coord(), coord(), 72, 15);
                break;
            case 8:
                if (pick(2))
                    store_label(graph, nullptr, nullptr, "a comment", coord(), coord(), 81, 15);
                else if (g_label* c = graph->first_label; c && !c->link)
                    remove_label(graph, c);
                break;
            case 9:
                change_initial_node(graph, some);
                break;
            case 10:
                move_sub_topology(graph, select_for_move(graph, rect), pick(201) - 100, pick(201) - 100);
                break;
            case 11:
                if (nodes > 6) remove_sub_topology(graph, rect);
                break;
            case 12: {
                if (nodes >= 25) break;
                ASSERT_EQ(store_sub_topology(graph, rect, piece_file.c_str()), 0);
                ASSERT_EQ(testing_support::file_text(piece_file), testing_support::machine_without_outside(graph, rect))
                    << "seed " << seed << " step " << step;
                current_graph_scope placing(graph);
                ASSERT_EQ(load_file(piece_file.c_str(), load_placement::add_at_offset, pick(201) - 100, pick(201) - 100), 0);
                break;
            }
            }
            stored_state now = stored(graph);
            if (editing_step_finished(graph, "op %d at step %d", op, step)) {
                states.push_back(now);
                undone.clear();
            } else {
                // no step: nothing the files show changed but, perhaps, a counter
                ASSERT_EQ(now.file, states.back().file) << where;
                states.back() = now;
            }
            ASSERT_EQ(redo_steps(graph), static_cast<int>(undone.size())) << where;
            const char* fault = check_graph(graph);
            ASSERT_EQ(fault, nullptr) << "seed " << seed << " step " << step << " op " << op;
            ASSERT_EQ(graph->first_node != nullptr, graph->initial_node != nullptr) << "step " << step;
            if (step % 50 == 49) {
                std::string once = graph_text(graph);
                GRAPH* back = new_graph(1, 1);
                ASSERT_EQ(read_graph_text(back, once), 0) << once;
                EXPECT_EQ(check_graph(back), nullptr);
                ASSERT_EQ(graph_text(back), once) << "seed " << seed << " step " << step;
                free_graph(back);
            }
        }
        while (!undone.empty()) ASSERT_NO_FATAL_FAILURE(redo_one("seed " + std::to_string(seed) + " end"));
        EXPECT_EQ(undo_steps(graph), std::min<int>(history_max_steps, static_cast<int>(states.size()) - 1));
        ASSERT_NO_FATAL_FAILURE(undo_all_and_redo("seed " + std::to_string(seed) + " end"));
        free_graph(graph);
    }
    console_traces = true;
    std::remove(piece_file.c_str());
    rmdir(folder);
}

}  // namespace
