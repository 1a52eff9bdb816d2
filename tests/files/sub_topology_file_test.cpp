// Sub-graph files: what a rectangle puts into the file (the edge cases of the selection as a
// table, checked against the same machine with everything outside removed), the exact layout,
// the failed write, and placing the file with the add-at-an-offset load.
#include <set>

#include "file_test_support.h"
#include "files/sub_topology_file.h"
#include "piece_oracle.h"

using namespace prospex;
using namespace prospex::testing_support;

namespace {

class sub_topology_test : public file_test {};

// A machine around the rectangle (100, 100) to (300, 300): nodes 1, 2, 3 on its border, node 4 one
// past its right side, edges inside, crossing it and looping outside it, and a comment inside.
GRAPH* bordered_machine()
{
    GRAPH* m = new_graph(1, 1);
    g_node* n1 = build_node(m, 100, 100);  // initial
    g_node* n2 = build_node(m, 300, 100);
    g_node* n3 = build_node(m, 300, 300);
    g_node* n4 = build_node(m, 301, 200);
    build_edge(m, n1, n2, "-req", {150, 30}, {{200, 40}});   // rest point and label outside
    build_edge(m, n2, n3, "+ack", {250, 200});
    build_edge(m, n4, n3, "-x", {350, 250});                 // one end outside
    build_edge(m, n3, n1, "-back", {203, 247}, {{200, 250}});
    build_edge(m, n3, n3, "-loop", {383, 377}, {{380, 380}, {330, 390}});  // a self-loop reaching out
    build_edge(m, n3, n4, "+y", {320, 260});                 // leaves the rectangle
    build_comment(m, 150, 200, "note");
    return m;
}

std::set<std::string> node_labels(const GRAPH* m)
{
    std::set<std::string> labels;
    for (const g_node* n = m->first_node; n; n = n->next) labels.insert(n->label);
    return labels;
}

std::set<std::string> edge_labels(const GRAPH* m)
{
    std::set<std::string> labels;
    for (const g_label* b = m->first_label; b; b = b->next) labels.insert(b->name);
    return labels;
}

int rest_points(const GRAPH* m)
{
    int n = 0;
    for (const g_rspt* p = m->first_rspt; p; p = p->next) ++n;
    return n;
}

const std::string empty_file =
    "1\n0 0 0 0\nfirst_node->no = 0\ninitial node no. = 0\nfirst_link->no = 0, last_link->no = 0\n"
    "first_rspt->no = 0\nfirst_label->no = 0\n***\n";

TEST_F(sub_topology_test, a_rectangle_saves_its_nodes_the_edges_among_them_whole_and_no_comment)
{
    struct {
        const char* what;
        int ax, ay, bx, by;  // the pressed corner, then the opposite one
        std::set<std::string> nodes, labels;
        int rest_points;
        const char* initial;  // label of the file's initial node; null for none
    } cases[] = {
        {"nodes on all four sides of the border are inside; an edge with one end outside is left out; "
         "rest points and labels outside of kept edges are saved; the comment inside is not",
         100, 100, 300, 300, {"1", "2", "3"}, {"-req", "+ack", "-back", "-loop"}, 4, "1"},
        {"dragged from lower right to upper left", 300, 300, 100, 100, {"1", "2", "3"},
         {"-req", "+ack", "-back", "-loop"}, 4, "1"},
        {"dragged from lower left to upper right", 100, 300, 300, 100, {"1", "2", "3"},
         {"-req", "+ack", "-back", "-loop"}, 4, "1"},
        {"one unit short of the right border", 100, 100, 299, 300, {"1"}, {}, 0, "1"},
        {"the initial node outside: the file names none", 200, 50, 400, 400, {"2", "3", "4"},
         {"+ack", "-x", "-loop", "+y"}, 2, nullptr},
        {"a rectangle around the comment alone", 140, 190, 160, 210, {}, {}, 0, nullptr},
        {"a rectangle of one point", 500, 500, 500, 500, {}, {}, 0, nullptr},
    };
    GRAPH* m = bordered_machine();
    const std::string machine_before = graph_text(m);
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        graph_rect r = rect_between(c.ax, c.ay, c.bx, c.by);
        ASSERT_EQ(store_sub_topology(m, r, "piece.S"), 0);
        const std::string text = file_text("piece.S");
        EXPECT_EQ(content_of(text), content_of(machine_without_outside(m, r)));
        GRAPH* back = new_graph(1, 2);
        ASSERT_EQ(read_graph_text(back, text), 0) << text;
        EXPECT_EQ(check_graph(back), nullptr);
        EXPECT_EQ(node_labels(back), c.nodes);
        EXPECT_EQ(edge_labels(back), c.labels);
        EXPECT_EQ(rest_points(back), c.rest_points);
        if (c.initial) {
            ASSERT_NE(back->initial_node, nullptr);
            EXPECT_STREQ(back->initial_node->label, c.initial);
        } else {
            EXPECT_EQ(back->initial_node, nullptr);
        }
        if (c.nodes.empty()) {
            EXPECT_EQ(text, empty_file);
        }
        free_graph(back);
    }
    EXPECT_EQ(graph_text(m), machine_before);  // saving changes nothing in the machine
    free_graph(m);
}

// Two states inside joined by a transition and a third state outside with a transition to one of
// them: two nodes (the later in the machine's node list first, as the selection finds them) and
// one link, and the inside node's incoming chain names only the kept link although the left-out
// edge stands first in it.
TEST_F(sub_topology_test, the_file_of_two_states_of_three_is_exact)
{
    GRAPH* m = new_graph(1, 1);
    g_node* a = build_node(m, 100, 100);
    g_node* b = build_node(m, 100, 300);
    g_node* c = build_node(m, 400, 300);
    build_edge(m, a, b, "-m", {103, 197});
    build_edge(m, c, b, "-n", {250, 297});
    ASSERT_EQ(store_sub_topology(m, rect_between(0, 0, 200, 400), "two.S"), 0);
    EXPECT_EQ(file_text("two.S"),
              "1\n"
              "2 1 0 1\n"
              "first_node->no = 1\n"
              "initial node no. = 2\n"
              "1 0 100 300 0 1 0 2 1 2\n"
              "2 0 100 100 0 0 1 0 1 1\n"
              "first_link->no = 1, last_link->no = 1\n"
              "1 100 0 0 100 117 2 100 283 1 1 0 0 0 0\n"
              "first_rspt->no = 0\n"
              "first_label->no = 1\n"
              "1 103 197 18 15 _ 1 0 2 -m\n"
              "***\n");
    free_graph(m);
}

// The records of a sub-graph file come in the order of the selection lists that pick them, each
// object found going to the front of its list: the nodes inside in the reverse of the machine's
// node order; the edges between them found along those nodes' incoming chains, reversed; then,
// edge by edge in that order, their rest points along each edge and their labels, reversed.
// Here nodes 1 (100, 100, initial), 2 (300, 100) and 3 (200, 300) are inside, 4 (500, 300) is
// not; edge 1 (1 to 2, one rest point), 2 (2 to 3), 3 (3 to 1, two rest points) and 4 (3 to 4,
// leaving) each carry a label; a comment lies inside. The machine's node list (in position
// order) is 1, 3, 2, so node_list is 2, 3, 1 (file numbers 1, 2, 3); their incoming chains give
// edges 1, 2, 3, so link_list is 3, 2, 1; rest points along edge 3 (its points 2, 3) then edge 1
// (point 1) give rspt_list 1, 3, 2, and the labels of edges 3, 2, 1 give label_list 1, 2, 3.
TEST_F(sub_topology_test, the_records_come_in_the_order_of_the_selection_lists)
{
    GRAPH* m = new_graph(1, 1);
    g_node* n1 = build_node(m, 100, 100);
    g_node* n2 = build_node(m, 300, 100);
    g_node* n3 = build_node(m, 200, 300);
    g_node* n4 = build_node(m, 500, 300);
    build_edge(m, n1, n2, "-a", {200, 80}, {{200, 60}});
    build_edge(m, n2, n3, "+b", {270, 200});
    build_edge(m, n3, n1, "-c", {130, 200}, {{150, 330}, {80, 250}});
    build_edge(m, n3, n4, "-d", {350, 310});
    build_comment(m, 200, 200, "note");
    ASSERT_EQ(store_sub_topology(m, rect_between(0, 0, 400, 400), "order.S"), 0);
    EXPECT_EQ(file_text("order.S"),
              "1\n"
              "3 3 3 3\n"
              "first_node->no = 1\n"
              "initial node no. = 3\n"
              "1 0 300 100 0 3 2 2 1 2\n"
              "2 0 200 300 0 2 1 3 1 3\n"
              "3 0 100 100 0 1 3 0 1 1\n"
              "first_link->no = 1, last_link->no = 3\n"
              "1 102 0 0 183 310 2 97 117 3 3 3 0 0 2\n"
              "2 100 0 0 291 117 1 208 283 2 2 0 0 0 3\n"
              "3 102 0 0 117 93 3 283 93 1 1 1 0 0 0\n"
              "first_rspt->no = 1\n"
              "1 200 60 3 0 2\n"
              "2 80 250 1 0 3\n"
              "3 150 330 1 2 0\n"
              "first_label->no = 1\n"
              "1 200 80 18 15 _ 3 2 2 -a\n"
              "2 270 200 18 15 _ 2 3 2 +b\n"
              "3 130 200 18 15 _ 1 0 2 -c\n"
              "***\n");
    free_graph(m);
}

// a rectangle around a whole machine without comments writes what its machine file holds
TEST_F(sub_topology_test, a_rectangle_around_a_bundled_machine_writes_its_machine_file)
{
    for (const char* example : {"reqack.client", "reqack.server", "connect.A", "window.sender"}) {
        SCOPED_TRACE(example);
        std::string stored = file_text(std::string(PROSPEX_EXAMPLES_DIR) + "/" + example);
        GRAPH* m = new_graph(1, 1);
        ASSERT_EQ(read_graph_text(m, stored), 0);
        ASSERT_EQ(store_sub_topology(m, rect_between(-1000, -1000, 5000, 5000), "whole.S"), 0);
        EXPECT_EQ(content_of(file_text("whole.S")),
                  content_of(machine_without_outside(m, rect_between(-1000, -1000, 5000, 5000))));
        bool has_comment = false;
        for (g_label* b = m->first_label; b; b = b->next) has_comment = has_comment || !b->link;
        if (!has_comment) {
            EXPECT_EQ(content_of(file_text("whole.S")), content_of(stored));
        }
        free_graph(m);
    }
}

TEST_F(sub_topology_test, a_file_that_cannot_be_written_is_reported_and_nothing_is_left)
{
    GRAPH* m = bordered_machine();
    EXPECT_EQ(store_sub_topology(m, rect_between(100, 100, 300, 300), "no_such_folder/x.S"), 1);
    EXPECT_EQ(message_line(txtmsg_line), "Sorry, couldn't open no_such_folder/x.S: No such file or directory");
    EXPECT_TRUE(folder().empty());
    free_graph(m);
}

// Placing reads the piece with the add-at-an-offset load: renumbered after the machine's objects,
// shifted, and its initial node taken only by a machine without an initial node.
TEST_F(sub_topology_test, placing_a_piece_renumbers_shifts_and_takes_the_initial_node_only_where_there_is_none)
{
    GRAPH* source = bordered_machine();
    ASSERT_EQ(store_sub_topology(source, rect_between(100, 100, 300, 300), "piece.S"), 0);
    ASSERT_EQ(store_sub_topology(source, rect_between(200, 50, 400, 400), "no_initial.S"), 0);
    free_graph(source);
    struct {
        const char* what;
        const char* file;
        int nodes_before;     // nodes placed first (at 1000 + 100 k, 1000)
        bool initial_before;  // whether the machine has an initial node before placing
        const char* initial_after;  // label of its initial node after placing; null for none
    } cases[] = {
        {"an empty machine takes the piece's initial node", "piece.S", 0, false, "1"},
        {"a machine with an initial node keeps it", "piece.S", 2, true, "A"},
        {"a machine with nodes but no initial node takes the piece's", "piece.S", 2, false, "1"},
        {"a piece without an initial node leaves a machine without one", "no_initial.S", 2, false, nullptr},
        {"and an empty machine too", "no_initial.S", 0, false, nullptr},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        release_objects(g);
        for (int k = 0; k < c.nodes_before; ++k) {
            g_node* n = build_node(g, 1000 + 100 * k, 1000);
            free_text(n->label);
            n->label = copy_text(k ? "B" : "A");
        }
        if (!c.initial_before) g->initial_node = nullptr;
        copy_name(g->name, "machine.M");
        copy_name(process_name, "part");  // the piece's machine name, as the entry leaves it
        int nodes_file = 0;
        {
            GRAPH* piece = new_graph(1, 2);
            ASSERT_EQ(read_graph_text(piece, file_text(c.file)), 0);
            for (g_node* n = piece->first_node; n; n = n->next) ++nodes_file;
            free_graph(piece);
        }
        ASSERT_EQ(load_file(c.file, load_placement::add_at_offset, 10, -20), 0);
        EXPECT_EQ(check_graph(g), nullptr);
        EXPECT_STREQ(g->name, "machine.M");  // the machine keeps its name
        EXPECT_EQ(g->node_no, c.nodes_before + nodes_file);
        if (c.initial_after) {
            ASSERT_NE(g->initial_node, nullptr);
            EXPECT_STREQ(g->initial_node->label, c.initial_after);
        } else {
            EXPECT_EQ(g->initial_node, nullptr);
        }
        // the placed nodes carry the numbers after the machine's own, at the shifted places
        std::set<int> numbers;
        for (g_node* n = g->first_node; n; n = n->next) {
            numbers.insert(n->no);
            if (n->x < 1000) {
                EXPECT_GT(n->no, c.nodes_before);
            }
        }
        EXPECT_EQ(static_cast<int>(numbers.size()), c.nodes_before + nodes_file);
        if (std::string(c.file) == "piece.S") {
            EXPECT_NE(node_search(g, 110, 80, 0), nullptr);
        }
    }
}

}  // namespace
