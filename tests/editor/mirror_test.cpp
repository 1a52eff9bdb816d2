// The mirror machine without a display: labels flipped, positions reflected, numbers, chains and
// list order kept, a fresh history, the file text of the mirror read back, mirroring twice giving
// the machine back, and the reasons a mirror can race.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editor/graph_ops.h"
#include "model/graph.h"
#include "model/graph_history.h"
#include "model/machine_mirror.h"
#include "model/message_lines.h"
#include "tests/files/file_test_support.h"

using namespace prospex;
using prospex::testing_support::graph_text;
using prospex::testing_support::read_graph_text;

namespace {

// The mirror axis: a point at x goes to 2 * axis - x and its y is kept. So node a at 100 lands at
// 700, b at 260 at 540 and c at 180 at 620.
constexpr int axis = 400;

// Builds an edge from `from` through the given rest points to `to` and labels it at the anchor
// new_label_anchor gives. The label box is 9 wide per character and 15 high, so "-data" gets a box
// 45 wide.
g_link* edge(GRAPH* graph, g_node* from, g_node* to, std::vector<cd> points, const char* text)
{
    g_link* l = new_link_from(graph, from, 100, 0);
    for (cd p : points) place_restpt(graph, l, p.x, p.y);
    // The edge is only finished if place_link returns 1; otherwise the test fails here and the
    // rest still runs on what was built.
    EXPECT_EQ(place_link(graph, l, to, 100), 1);
    cd at = new_label_anchor(l);
    store_label(graph, l, nullptr, text, at.x, at.y, 9 * static_cast<int>(std::strlen(text)), 15);
    return l;
}

// an edge's number, its source's and destination's numbers and its label
std::string edge_line(const g_link* l)
{
    // An edge without a label still gives its numbers and a trailing space.
    return std::to_string(l->no) + ":" + std::to_string(l->src_port.node->no) + ">" + std::to_string(l->dst_port.node->no) +
           " " + (l->label ? l->label->name : "");
}

// `from` is a three-node machine with four edges and a free comment. `to` already holds a node and
// a finished editing step, so the tests can see that mirroring replaces its contents and history.
struct mirror_fixture : ::testing::Test {
    GRAPH* from = new_graph(1, 1);
    GRAPH* to = new_graph(1, 0);
    void SetUp() override
    {
        // Turned off for every test and turned back on in TearDown.
        console_traces = false;
        std::strcpy(from->name, "p.S");
        std::strcpy(to->name, "p.R");
        g_node* a = new_node_at(from, 100, 100);
        g_node* b = new_node_at(from, 260, 100);
        g_node* c = new_node_at(from, 180, 220);
        // The expected lines show the edge numbers 1 to 4 follow the order the edges are made
        // here. The node numbers 1 to 3 follow a, b and c.
        edge(from, a, b, {}, "-req");
        edge(from, b, c, {{300, 180}}, "+ack");
        edge(from, b, a, {{180, 40}}, "-data");
        edge(from, c, a, {}, "tick");
        // A label with no link, which mirroring carries over unflipped.
        store_label(from, nullptr, nullptr, "a comment", 40, 300, 81, 15);
        from->DX = 30;
        from->DY = 10;
        // the other machine had a history of its own
        begin_editing_step(to);
        new_node_at(to, 500, 500);
        editing_step_finished(to, "place node 1");
    }
    void TearDown() override
    {
        free_graph(from);
        free_graph(to);
        console_traces = true;
    }
};

TEST_F(mirror_fixture, flips_labels_reflects_positions_and_keeps_numbers_and_order)
{
    std::string before = graph_text(from);
    mirror_machine(from, to, axis);
    EXPECT_EQ(graph_text(from), before) << "the source is not changed";
    EXPECT_EQ(check_graph(to), nullptr);
    EXPECT_STREQ(to->name, "p.R");
    EXPECT_EQ(to->DX, 30);
    EXPECT_EQ(to->DY, 10);
    EXPECT_EQ(undo_steps(to), 0) << "a fresh history";
    EXPECT_EQ(to->status, 1);
    ASSERT_NE(to->initial_node, nullptr);
    EXPECT_EQ(to->initial_node->no, from->initial_node->no);

    std::vector<std::string> edges;
    for (const g_link* l = to->first_link; l; l = l->next) edges.push_back(edge_line(l));
    // Signs swap, so "-req" becomes "+req" and "+ack" becomes "-ack". "tick" has no sign and stays
    // as it is.
    EXPECT_EQ(edges, (std::vector<std::string>{"1:1>2 +req", "2:2>3 -ack", "3:2>1 +data", "4:3>1 tick"}));

    for (const g_node* n = from->first_node; n; n = n->next) {
        const g_node* m = search_node(to, n->no);
        ASSERT_NE(m, nullptr);
        // For example, b at x 260 must sit at 540 in the mirror.
        EXPECT_EQ(m->x, 2 * axis - n->x);
        EXPECT_EQ(m->y, n->y);
        EXPECT_STREQ(m->label, n->label);
        // the outgoing chain in the same order: the first edge in it fires first
        std::string out_from, out_to;
        for (const g_link* l = n->outlink; l; l = l->outlink) out_from += std::to_string(l->no) + " ";
        for (const g_link* l = m->outlink; l; l = l->outlink) out_to += std::to_string(l->no) + " ";
        EXPECT_EQ(out_to, out_from) << "node " << n->no;
    }
    // The second edge in the list, b to c through (300,180); its mirrored rest point is at
    // (500,180).
    const g_link* l = from->first_link->next;  // the edge with a rest point
    const g_link* k = to->first_link->next;
    EXPECT_EQ(k->src_port.x, 2 * axis - l->src_port.x);
    EXPECT_EQ(k->dst_port.x, 2 * axis - l->dst_port.x);
    ASSERT_NE(k->rest_points, nullptr);
    EXPECT_EQ(k->rest_points->x, 2 * axis - 300);
    EXPECT_EQ(k->rest_points->y, 180);
    // The right side of the mirrored box equals the reflected left side of the original, so the
    // box keeps its width and flips over the axis.
    EXPECT_EQ(k->label->x + k->label->w, 2 * axis - l->label->x) << "the label's box is reflected";

    std::vector<std::string> labels;
    for (const g_label* lb = to->first_label; lb; lb = lb->next) labels.push_back(lb->name);
    // The expected order puts the comment, stored last, first and the first edge's label last,
    // matching the order the source's labels were stored in reverse.
    EXPECT_EQ(labels, (std::vector<std::string>{"a comment", "tick", "+data", "-ack", "+req"}));
}

TEST_F(mirror_fixture, the_file_text_reads_back_and_mirroring_twice_gives_the_machine)
{
    mirror_machine(from, to, axis);
    std::string text = graph_text(to);
    GRAPH* read = new_graph(1, 2);
    ASSERT_EQ(read_graph_text(read, text), 0);
    EXPECT_EQ(check_graph(read), nullptr);
    // Writing the machine read back gives the same text, so the mirror's text survives a read and
    // write unchanged.
    EXPECT_EQ(graph_text(read), text);
    free_graph(read);

    GRAPH* back = new_graph(1, 3);
    // The mirror keeps the destination's name, as `to` kept "p.R", so `back` needs the source's
    // name for the texts to match.
    std::strcpy(back->name, from->name);
    // Mirroring twice maps x to 2 * axis - (2 * axis - x) = x and swaps each sign back.
    mirror_machine(to, back, axis);
    EXPECT_EQ(check_graph(back), nullptr);
    EXPECT_EQ(graph_text(back), graph_text(from));
    free_graph(back);
}

TEST(mirror_race, names_a_mixed_node_or_two_edges_of_one_label)
{
    struct race_case {
        const char* what;
        std::vector<const char*> labels_from_node_1;  // edges from node 1 to nodes 2, 3, ...
        std::string reason;
    } cases[] = {
        {"sends only", {"-a", "-b"}, ""},
        {"receives only", {"+a", "+b"}, ""},
        {"internal beside a send", {"-a", "tau"}, ""},
        {"a send and a reception", {"-a", "+b"}, "node 1 both sends and receives"},
        {"two sends of one message", {"-a", "-a"}, "node 1 has two edges labelled -a"},
        {"two receptions of one message", {"+a", "+a"}, "node 1 has two edges labelled +a"},
    };
    console_traces = false;
    for (const race_case& c : cases) {
        SCOPED_TRACE(c.what);
        GRAPH* graph = new_graph(1, 1);
        g_node* first = new_node_at(graph, 100, 100);
        int x = 100;
        // x += 100 places the destinations at 200, 300 and onward, so each edge ends at a node of
        // its own.
        for (const char* label : c.labels_from_node_1) edge(graph, first, new_node_at(graph, x += 100, 200), {}, label);
        // An empty reason means no race; otherwise the reason names node 1 and, for duplicate
        // edges, their label.
        EXPECT_EQ(mirror_race_reason(graph), c.reason);
        free_graph(graph);
    }
    console_traces = true;
}

}  // namespace
