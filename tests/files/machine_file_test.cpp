// Machine graph files: the exact layout, round trips, the checks of the reader (each bad file gives
// one message and leaves the graph as it was), loading and placing, storing, and the RG sections.
#include <sys/stat.h>

#include <cstring>

#include "file_test_support.h"

using namespace prospex;
using namespace prospex::testing_support;
using namespace std::string_literals;

namespace {

// two nodes, an edge with a rest point and its label, an edge back, and a free comment
const std::string small_file =
    "1\n"
    "2 2 1 3\n"
    "first_node->no = 1\n"
    "initial node no. = 1\n"
    "1 0 100 100 0 2 1 2 1 1\n"
    "2 0 100 300 0 1 2 0 1 2\n"
    "first_link->no = 1, last_link->no = 2\n"
    "1 102 0 0 96 117 1 96 283 2 3 1 0 0 2\n"
    "2 100 0 0 100 283 2 100 117 1 2 0 0 0 0\n"
    "first_rspt->no = 1\n"
    "1 80 200 1 0 0\n"
    "first_label->no = 1\n"
    "1 10 20 54 15 _ 0 2 6 a note\n"
    "2 140 195 36 15 _ 2 3 4 +ack\n"
    "3 60 195 36 15 _ 1 0 4 -msg\n"
    "***\n";

// This is the exact text written for a graph with no objects: the kind, four zero counters, five
// list-head lines and the end line. It serves both as the expected output and as a file to read.
const std::string empty_file =
    "1\n0 0 0 0\nfirst_node->no = 0\ninitial node no. = 0\nfirst_link->no = 0, last_link->no = 0\n"
    "first_rspt->no = 0\nfirst_label->no = 0\n***\n";

// Builds in memory the graph that small_file describes; the layout test checks that they match
// byte for byte. The free comment is built last and is label record 1 of the file, while "-msg" is
// built first and is record 3.
GRAPH* small_graph()
{
    GRAPH* m = new_graph(1, 1);
    g_node* a = build_node(m, 100, 100);
    g_node* b = build_node(m, 100, 300);
    build_edge(m, a, b, "-msg", {60, 195}, {{80, 200}});
    build_edge(m, b, a, "+ack", {140, 195});
    build_comment(m, 10, 20, "a note");
    return m;
}

// getline drops each '\n', so the final newline adds no empty entry. Entries are 0-based: lines[1]
// is the file's second line.
std::vector<std::string> split_lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class machine_file_test : public file_test {};

TEST_F(machine_file_test, empty_graph_is_eight_lines_and_reads_back_empty)
{
    GRAPH* m = new_graph(1, 1);
    // Saving traces its four counters to stderr, so stderr is captured around the write and
    // checked exactly.
    testing::internal::CaptureStderr();
    EXPECT_EQ(graph_text(m), empty_file);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Save number: 0 0 0 0\n");
    // Reading into a graph that already has small_graph's objects shows that the section reader
    // replaces the contents instead of adding to them.
    GRAPH* back = small_graph();
    ASSERT_EQ(read_graph_text(back, empty_file), 0);
    EXPECT_EQ(back->first_node, nullptr);
    EXPECT_EQ(back->first_label, nullptr);
    EXPECT_EQ(back->node_no, 0);
    free_graph(m);
    free_graph(back);
}

TEST_F(machine_file_test, writes_the_exact_layout_with_file_numbers)
{
    GRAPH* m = small_graph();
    EXPECT_EQ(graph_text(m), small_file);
    free_graph(m);
}

// After node 2 is deleted, the memory numbers 1, 3 and 4 are written as the compact file numbers
// 1, 2 and 3. The counter line "3 1 0 1" means 3 nodes, 1 edge, 0 rest points and 1 label.
TEST_F(machine_file_test, numbers_with_gaps_are_written_as_file_numbers_and_kept_in_memory)
{
    GRAPH* m = new_graph(1, 1);
    g_node* n1 = build_node(m, 50, 50);
    g_node* n2 = build_node(m, 60, 50);
    g_node* n3 = build_node(m, 70, 50);
    g_node* n4 = build_node(m, 80, 50);
    // g points at m only around the deletion and is cleared before m is freed, so it never
    // dangles.
    g = m;
    delete_node(n2);
    free_node(n2);
    build_edge(m, n4, n1, "x", {0, 0});
    std::string text = graph_text(m);
    std::vector<std::string> lines = split_lines(text);
    EXPECT_EQ(lines[1], "3 1 0 1");
    EXPECT_EQ(lines[4], "1 0 50 50 0 1 0 2 1 1");  // node 1 keeps file number 1, its incoming edge is 1
    EXPECT_EQ(lines[5], "2 0 70 50 0 0 0 3 1 3");  // node 3 becomes file number 2
    EXPECT_EQ(lines[6], "3 0 80 50 0 0 1 0 1 4");  // node 4 becomes 3
    // The edge runs from node 4, written as file number 3, to node 1; both endpoints appear as
    // file numbers.
    EXPECT_EQ(lines[8], "1 100 0 0 63 50 3 67 50 1 1 0 0 0 0");  // source node 4 -> file number 3
    EXPECT_EQ(n1->no, 1);
    EXPECT_EQ(n3->no, 3);
    EXPECT_EQ(n4->no, 4);
    // Memory keeps its own numbers and counter: node_no stays 4, so the next node built is 5, not
    // 4.
    EXPECT_EQ(m->node_no, 4);
    EXPECT_EQ(build_node(m, 90, 50)->no, 5);
    g = nullptr;
    free_graph(m);
}

// compares two graphs object by object in list order, through their references
void expect_same_graph(const GRAPH* a, const GRAPH* b)
{
    // Comparing the texts alone would miss wrong pointers; the walks below also follow port nodes
    // and label links.
    EXPECT_EQ(graph_text(a), graph_text(b));
    const g_node* m = a->first_node;
    const g_node* n = b->first_node;
    for (; m && n; m = m->next, n = n->next) {
        EXPECT_EQ(m->x, n->x);
        EXPECT_EQ(m->y, n->y);
        // A null label and an empty one count as equal here.
        EXPECT_STREQ(m->label ? m->label : "", n->label ? n->label : "");
    }
    // Only one list ending before the other leaves a non-null pointer here, so different lengths
    // fail.
    EXPECT_EQ(m, nullptr);
    EXPECT_EQ(n, nullptr);
    const g_link* k = a->first_link;
    const g_link* l = b->first_link;
    for (; k && l; k = k->next, l = l->next) {
        EXPECT_EQ(k->src_port.x, l->src_port.x);
        EXPECT_EQ(k->dst_port.y, l->dst_port.y);
        EXPECT_EQ(k->src_port.node->x, l->src_port.node->x);
        EXPECT_EQ(k->dst_port.node->y, l->dst_port.node->y);
        EXPECT_EQ(k->label == nullptr, l->label == nullptr);
        if (k->label && l->label) {
            EXPECT_STREQ(k->label->name, l->label->name);
        }
    }
    EXPECT_EQ(k, nullptr);
    EXPECT_EQ(l, nullptr);
}

TEST_F(machine_file_test, graph_written_and_read_back_is_the_same_graph)
{
    GRAPH* m = small_graph();
    GRAPH* back = new_graph(1, 1);
    ASSERT_EQ(read_graph_text(back, graph_text(m)), 0);
    expect_same_graph(m, back);
    EXPECT_EQ(check_graph(back), nullptr);
    // The reader sets initial_node from the line "initial node no. = 1", which names the first
    // node.
    EXPECT_EQ(back->initial_node, back->first_node);
    // every label read has the abbreviation found in the file, and links start unreached
    for (g_label* l = back->first_label; l; l = l->next) EXPECT_EQ(l->abn, '_');
    for (g_link* l = back->first_link; l; l = l->next) EXPECT_EQ(l->reachable, 0);
    free_graph(m);
    free_graph(back);
}

TEST_F(machine_file_test, canonical_example_files_read_and_written_again_are_byte_identical)
{
    int files = 0;
    // The .process.names files are lists of machine names, not graphs, so they are skipped. Every
    // other example must read and be rewritten byte for byte.
    for (auto& entry : std::filesystem::directory_iterator(PROSPEX_EXAMPLES_DIR)) {
        std::string name = entry.path().filename().string();
        if (name.find(".process.names") != std::string::npos) continue;
        std::string original = file_text(entry.path().string());
        GRAPH* m = new_graph(1, 1);
        ASSERT_EQ(read_graph_text(m, original, section_numbering::file_numbers, name.c_str()), 0) << name;
        EXPECT_EQ(graph_text(m), original) << name;
        EXPECT_EQ(check_graph(m), nullptr) << name;
        free_graph(m);
        ++files;
    }
    // Requiring at least six files makes a wrong or empty examples folder fail instead of passing
    // with nothing checked.
    EXPECT_GE(files, 6);
}

TEST_F(machine_file_test, texts_keep_inner_and_leading_blanks_and_any_length)
{
    GRAPH* m = new_graph(1, 1);
    g_node* a = build_node(m, 10, 10);
    free_text(a->label);
    a->label = copy_text("");
    g_node* b = build_node(m, 10, 100);
    std::string long_text(300, 'x');
    free_text(b->label);
    b->label = copy_text(long_text.c_str());
    build_edge(m, a, b, "  two  words ", {20, 50});
    build_comment(m, 5, 5, std::string(150, 'c').c_str());
    std::string text = graph_text(m);
    // An empty label is written as length 0 followed by its separating blank and nothing after it;
    // the length field is what lets leading, inner and trailing blanks survive.
    EXPECT_NE(text.find("\n1 0 10 10 0 0 1 2 0 \n"), std::string::npos);  // empty label: length 0 and a blank
    GRAPH* back = new_graph(1, 1);
    ASSERT_EQ(read_graph_text(back, text), 0);
    EXPECT_STREQ(back->first_node->label, "");
    EXPECT_EQ(std::string(back->first_node->next->label), long_text);
    EXPECT_STREQ(back->first_link->label->name, "  two  words ");
    EXPECT_EQ(std::string(back->first_label->name), std::string(150, 'c'));
    EXPECT_EQ(back->first_label->link, nullptr);  // the free comment has no edge
    free_graph(m);
    free_graph(back);
}

TEST_F(machine_file_test, a_text_with_a_line_break_is_not_written)
{
    GRAPH* m = small_graph();
    free_text(m->first_label->name);
    m->first_label->name = copy_text("two\nlines");
    FILE* out = std::fopen("x", "w");
    // The format is one record per line, so a text holding '\n' cannot be written: save returns 1
    // and the message names the line break.
    EXPECT_EQ(save_graph_to_file(m, out), 1);
    std::fclose(out);
    EXPECT_NE(message_line(txtmsg_line).find("line break"), std::string::npos);
    free_graph(m);
}

TEST_F(machine_file_test, unsorted_node_and_rest_point_lists_are_read_into_position_order)
{
    // the same graph as small_file with the node list stored as 2, 1
    std::string text = small_file;
    // Each replacement length equals the length of the text it replaces (18 and 19). The eighth
    // field of each node record is changed: node 1 goes from 2 to 0 and node 2 from 0 to 1, so the
    // list runs 2, then 1.
    text.replace(text.find("first_node->no = 1"), 18, "first_node->no = 2");
    text.replace(text.find("1 0 100 100 0 2 1 2"), 19, "1 0 100 100 0 2 1 0");
    text.replace(text.find("2 0 100 300 0 1 2 0"), 19, "2 0 100 300 0 1 2 1");
    GRAPH* m = new_graph(1, 1);
    ASSERT_EQ(read_graph_text(m, text), 0);
    EXPECT_EQ(m->first_node->y, 100);
    EXPECT_EQ(check_graph(m), nullptr);
    // The reader puts the nodes back in position order (y 100 first), so rewriting the graph gives
    // small_file again.
    EXPECT_EQ(graph_text(m), small_file);
    free_graph(m);
}

struct bad_case {
    int line;                 // line of small_file to replace (1-based)
    // With "<cut>", this line and every line after it are dropped.
    std::string replacement;  // "<cut>" ends the file before that line
    int reported_line;
    const char* fragment;
};

class bad_machine_file : public machine_file_test, public ::testing::WithParamInterface<bad_case> {};

TEST_P(bad_machine_file, gives_one_message_and_leaves_the_graph_unchanged)
{
    const bad_case& c = GetParam();
    std::vector<std::string> lines = split_lines(small_file);
    std::string text;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        if (i + 1 == c.line) {
            // The loop ends here, so the replaced line and everything after it are left out.
            if (c.replacement == "<cut>") break;
            text += c.replacement + "\n";
        } else {
            text += lines[i] + "\n";
        }
    }
    // The text, first node, name and type are recorded first and must be unchanged after the
    // failed read. A reader that built the graph in place as it parsed would fail these checks.
    GRAPH* m = new_graph(1, 2);
    build_node(m, 5, 5);
    copy_name(m->name, "keep");
    std::string before = graph_text(m);
    g_node* first = m->first_node;
    EXPECT_EQ(read_graph_text(m, text), 1);
    // "t.M" is the default name that read_graph_text passes to the reader.
    std::string expected_start = "Bad machine file t.M: line " + std::to_string(c.reported_line) + ": ";
    const std::string& message = message_line(txtmsg_line);
    EXPECT_EQ(message.substr(0, expected_start.size()), expected_start) << message;
    EXPECT_NE(message.find(c.fragment), std::string::npos) << message;
    EXPECT_EQ(graph_text(m), before);
    EXPECT_EQ(m->first_node, first);
    EXPECT_STREQ(m->name, "keep");
    EXPECT_EQ(m->type, 1);
    free_graph(m);
}

INSTANTIATE_TEST_SUITE_P(
    table, bad_machine_file,
    ::testing::Values(
        bad_case{1, "2", 1, "It is not a machine graph!"},
        bad_case{1, "x", 1, "the graph kind is missing or not a number"},
        bad_case{2, "2 2 1", 2, "the label count is missing"},
        bad_case{2, "2 2 1 3 9", 2, "unexpected text"},
        bad_case{2, "40000 2 1 3", 2, "out of range"},
        bad_case{2, "3 2 1 3", 7, "expected node record 3 of 3, found \"first_link->no = 1"},
        bad_case{2, "2 2 1 4", 16, "expected label record 4 of 4, found \"***\""},
        bad_case{3, "first_node = 1", 3, "expected \"first_node->no\""},
        bad_case{4, "initial node no. = 5", 4, "initial node no. 5 is out of range (0 to 2)"},
        bad_case{5, "3 0 100 100 0 2 1 2 1 1", 5, "node number 3 is outside 1 to 2"},
        bad_case{6, "1 0 100 300 0 1 2 0 1 2", 6, "node 1 appears twice"},
        bad_case{5, "1 0 10a 100 0 2 1 2 1 1", 5, "x is not a number"},
        bad_case{5, "1 0 2000000 100 0 2 1 2 1 1", 5, "x 2000000 is out of range"},
        bad_case{5, "1 0 99999999999 100 0 2 1 2 1 1", 5, "out of range"},
        bad_case{5, "1 0 100 100 0 2 1 2 5 1", 5, "has 1 characters, its length field says 5"},
        bad_case{5, "1 0 100 100 0 2 1 2 -1 1", 5, "the text length -1 is out of range"},
        bad_case{5, "1 0 100 100 0 2 1 2 0 1", 5, "its length field says 0"},
        bad_case{5, "1 0 100 100 0 2 1 2 1 1\0"s, 5, "NUL"},
        bad_case{5, "1 0 100 100 0 2 1 2 1,1", 5, "expected a blank before the text of node 1"},
        bad_case{7, "<cut>", 7, "the file ends before the first_link line"},
        bad_case{11, "<cut>", 11, "the file ends before rest point record 1 of 1"},
        bad_case{7, "first_link->no = 1, last_link->no = 1", 7, "the last edge is 1, but the edge list ends at 2"},
        bad_case{8, "1 99 0 0 96 117 1 96 283 2 3 1 0 0 2", 8, "edge type 99 is not 100, 101 or 102"},
        bad_case{8, "1 102 0 0 96 117 1 96 283 0 3 1 0 0 2", 8, "edge 1: destination node 0 does not exist"},
        bad_case{8, "1 102 0 0 96 117 0 96 283 2 3 1 0 0 2", 8, "edge 1: source node 0 does not exist"},
        bad_case{8, "1 102 0 0 96 117 1 96 283 2 9 1 0 0 2", 8, "edge 1: label 9 does not exist"},
        bad_case{8, "1 102 0 0 96 117 1 96 283 2 2 1 0 0 2", 8, "label 2 does not belong to it"},
        bad_case{5, "1 0 100 100 0 2 2 2 1 1", 5, "edge 2 is on the outgoing chain of node 1 but starts at node 2"},
        bad_case{8, "1 102 0 0 96 117 1 96 283 2 3 1 0 1 2", 8, "edge 1 is twice on an outgoing chain"},
        bad_case{8, "1 102 0 0 96 117 1 96 283 2 3 0 0 0 2", 11, "rest point 1 is missing from the chain of edge 1"},
        bad_case{11, "1 80 200 2 0 0", 8, "rest point 1 is on the chain of edge 1 but belongs to edge 2"},
        bad_case{5, "1 0 100 100 0 2 1 0 1 1", 6, "node 2 is not on the node list"},
        bad_case{6, "2 0 100 300 0 1 2 1 1 2", 5, "the node list runs in a circle"},
        bad_case{13, "1 10 20 54 15 __ 0 2 6 a note", 13, "abbreviation field is not one character"},
        bad_case{13, "1 10 20 54 15 _ 0 2 70000 " + std::string(70000, 'x'), 13, "the line is too long"},
        bad_case{15, "3 60 195 36 15 _ 0 0 4 -msg", 8, "label 3 does not belong to it"},
        bad_case{16, "**", 16, "expected the end line \"***\""},
        bad_case{16, "<cut>", 16, "the file ends before the end line \"***\""}));

// a whole machine file ends at its end line, as an RG file ends at its message table; both
// readers refuse what follows, and name a carriage return at a line's end
TEST_F(machine_file_test, whole_files_refuse_text_after_the_end_line_and_dos_line_ends)
{
    std::string dos;
    for (char c : small_file) dos += c == '\n' ? std::string("\r\n") : std::string(1, c);
    struct whole_file_case {
        const char* what;
        std::string text;
        const char* message;  // after "Bad machine file <name>: "
    } cases[] = {
        {"a line after the end line", small_file + "more\n", "line 17: unexpected text after the end line \"***\""},
        {"an empty line after it", small_file + "\n", "line 17: unexpected text after the end line \"***\""},
        {"a very long line after it", small_file + std::string(100000, 'x'),
         "line 17: unexpected text after the end line \"***\""},
        {"DOS line ends", dos, "line 1: the line ends in a carriage return (DOS line ends)"},
    };
    // Each case is read twice: from an open stream with load_graph_from_file, and by name with
    // load_file. Both must give the same message, and clear_msg between them keeps the first
    // message from passing for the second.
    for (const whole_file_case& c : cases) {
        SCOPED_TRACE(c.what);
        write_text_file("m.S", c.text);
        GRAPH* m = new_graph(1, 2);
        FILE* stream = std::fopen("m.S", "r");
        ASSERT_NE(stream, nullptr);
        std::string expected = std::string("Bad machine file m.S: ") + c.message;
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(load_graph_from_file(m, stream, "m.S"), 1);
        EXPECT_EQ(message_line(txtmsg_line), expected);
        clear_msg();
        EXPECT_EQ(load_file("m.S", load_placement::replace), 1);
        EXPECT_EQ(message_line(txtmsg_line), expected);
        ::testing::internal::GetCapturedStdout();
        std::fclose(stream);
        EXPECT_EQ(m->first_node, nullptr);
        free_graph(m);
    }
    // No failed load reached the current graph or asked for any drawing.
    EXPECT_EQ(g->first_node, nullptr);
    EXPECT_TRUE(drawn.empty());
    // the end line without its newline is still the end of the file
    write_text_file("m.S", small_file.substr(0, small_file.size() - 1));
    ::testing::internal::CaptureStdout();
    // The last line "***" without its newline still counts as the end line.
    EXPECT_EQ(load_file("m.S", load_placement::replace), 0) << message_line(txtmsg_line);
    ::testing::internal::GetCapturedStdout();
}

TEST_F(machine_file_test, load_graph_from_file_traces_the_link_heads_and_keeps_the_graph_identity)
{
    write_text_file("m", small_file);
    GRAPH* m = P[1].g;
    copy_name(m->name, "M1");
    m->DX = 7;
    FILE* in = std::fopen("m", "r");
    testing::internal::CaptureStdout();
    ASSERT_EQ(load_graph_from_file(m, in, "m"), 0);
    // The flush moves buffered output into the capture before it is read.
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "first_link->no = 1, last_link->no = 2\n");
    std::fclose(in);
    // The file supplies the objects and their counters, while the name, number and DX of the graph
    // passed in are kept.
    EXPECT_STREQ(m->name, "M1");
    EXPECT_EQ(m->no, 1);
    EXPECT_EQ(m->DX, 7);
    EXPECT_EQ(m->node_no, 2);
    EXPECT_EQ(m->label_no, 3);
}

TEST_F(machine_file_test, load_file_replaces_the_current_graph_and_shows_it_at_300_5)
{
    write_text_file("p.S", small_file);
    build_node(g, 500, 500);
    build_node(g, 600, 600);
    build_node(g, 700, 700);
    copy_name(process_name, "S");
    testing::internal::CaptureStdout();
    // The three nodes built above are dropped, and the graph takes its name from process_name.
    ASSERT_EQ(load_file("p.S", load_placement::replace), 0);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Finish loading p.S\n");
    EXPECT_EQ(graph_text(g), small_file);
    EXPECT_EQ(g->node_no, 2);
    EXPECT_EQ(g->first_node->no, 1);
    EXPECT_EQ(g->initial_node, g->first_node);
    EXPECT_STREQ(g->name, "S");
    EXPECT_EQ(g->DX, 300);
    EXPECT_EQ(g->DY, 5);
    EXPECT_EQ(DX, 300);
    EXPECT_EQ(DY, 5);
    // The recording hooks show the old drawing being erased and then the graph being drawn at the
    // new offset, in that order.
    EXPECT_EQ(drawn, (std::vector<std::string>{"erase", "graph S 300,5"}));
}

TEST_F(machine_file_test, placing_a_subgraph_into_an_empty_graph_adopts_its_initial_node)
{
    write_text_file("sub", small_file);
    // Every coordinate is shifted by (10, 20), so file node 1 at (100, 100) lands at (110, 120).
    // The graph was empty, so it takes the file's initial node.
    ASSERT_EQ(load_file("sub", load_placement::add_at_offset, 10, 20), 0);
    ASSERT_NE(g->initial_node, nullptr);
    EXPECT_EQ(g->initial_node->x, 110);
    EXPECT_EQ(g->initial_node->y, 120);
    EXPECT_EQ(check_graph(g), nullptr);
}

TEST_F(machine_file_test, placing_a_subgraph_renumbers_after_existing_objects_and_shifts_everything)
{
    write_text_file("sub", small_file);
    g_node* keep = build_node(g, 0, 0);
    build_node(g, 10, 400);
    build_edge(g, keep, g->first_node->next, "-x", {5, 200});
    // Before this call there are 2 nodes, 1 edge, 0 rest points and 1 label. The file adds 2, 2, 1
    // and 3, so the counters become 4, 3, 1 and 4, and file node n becomes node n + 2.
    ASSERT_EQ(load_file("sub", load_placement::add_at_offset, 30, -10), 0);
    // Because the graph already had nodes, its own initial node is kept.
    EXPECT_EQ(g->initial_node, keep);
    EXPECT_EQ(g->node_no, 4);
    EXPECT_EQ(g->link_no, 3);
    EXPECT_EQ(g->rspt_no, 1);
    EXPECT_EQ(g->label_no, 4);
    EXPECT_EQ(check_graph(g), nullptr);
    g_link* placed = g->first_link->next;  // appended after the existing edge, in file order
    EXPECT_EQ(placed->no, 2);
    EXPECT_EQ(placed->src_port.x, 96 + 30);
    EXPECT_EQ(placed->src_port.y, 117 - 10);
    EXPECT_EQ(placed->dst_port.y, 283 - 10);
    EXPECT_EQ(placed->rest_points->x, 80 + 30);
    EXPECT_EQ(placed->rest_points->y, 200 - 10);
    EXPECT_EQ(placed->src_port.node->no, 3);
    EXPECT_EQ(placed->label->x, 60 + 30);
    // labels were put at the head one by one, so the file's last label is first
    EXPECT_STREQ(g->first_label->name, "-msg");
    // "-msg" is the file's label 3 and is numbered after the one label that existed: 1 + 3 = 4.
    EXPECT_EQ(g->first_label->no, 4);
}

TEST_F(machine_file_test, placing_with_the_middle_button_keeps_stored_coordinates)
{
    write_text_file("sub", small_file);
    // With an offset of (0, 0), every object lands exactly where the file stores it.
    ASSERT_EQ(load_file("sub", load_placement::add_at_offset, 0, 0), 0);
    EXPECT_EQ(g->first_node->x, 100);
    EXPECT_EQ(g->first_node->y, 100);
    EXPECT_EQ(g->first_node->next->y, 300);
    EXPECT_EQ(g->first_rspt->x, 80);
    EXPECT_EQ(g->first_rspt->y, 200);
    EXPECT_EQ(g->first_link->src_port.y, 117);
    EXPECT_EQ(g->first_label->x, 60);  // the file's labels arrive newest first
    // Two steps down from the head is the file's first label, the free comment at y 20.
    EXPECT_EQ(g->first_label->next->next->y, 20);
}

TEST_F(machine_file_test, load_file_failures_leave_the_current_graph_and_draw_nothing)
{
    build_node(g, 1, 1);
    std::string before = graph_text(g);
    EXPECT_EQ(load_file("missing", load_placement::replace), 1);
    EXPECT_EQ(message_line(txtmsg_line), "Sorry, couldn't open missing: No such file or directory");
    write_text_file("bad", "1\n1 0 0 0\n");
    EXPECT_EQ(load_file("bad", load_placement::replace), 1);
    EXPECT_EQ(message_line(txtmsg_line), "Bad machine file bad: line 3: the file ends before first_node->no");
    EXPECT_EQ(graph_text(g), before);
    EXPECT_TRUE(drawn.empty());
}

TEST_F(machine_file_test, store_file_writes_protocol_dot_machine)
{
    g = P[1].g;
    g_node* a = build_node(g, 100, 100);
    build_edge(g, a, build_node(g, 100, 300), "-m", {110, 200});
    copy_name(protocol_name, "p");
    copy_name(process_name, "S");
    ASSERT_EQ(store_file(), 0);
    // The file name is built as protocol, dot, process: "p" and "S" give "p.S".
    EXPECT_STREQ(file_name, "p.S");
    EXPECT_EQ(file_text("p.S"), graph_text(g));
    // Only p.S exists afterwards, so no temporary file was left behind.
    EXPECT_EQ(folder(), (std::vector<std::string>{"p.S"}));
}

TEST_F(machine_file_test, failed_writes_are_reported_and_leave_the_old_file)
{
    write_text_file("p.S", "old contents\n");
    copy_name(protocol_name, "p");
    copy_name(process_name, "S");
    // a text that cannot be written: the old file stays, no temporary file is left
    g_node* a = build_node(g, 1, 1);
    free_text(a->label);
    a->label = copy_text("a\nb");
    EXPECT_EQ(store_file(), 1);
    EXPECT_EQ(file_text("p.S"), "old contents\n");
    EXPECT_EQ(folder(), (std::vector<std::string>{"p.S"}));
    // a folder that cannot be written to
    EXPECT_EQ(store_graph_file(g, "no_such_folder/x.S"), 1);
    EXPECT_EQ(message_line(txtmsg_line), "Sorry, couldn't open no_such_folder/x.S: No such file or directory");
    // a target that cannot be replaced: the rename fails after the write
    free_text(a->label);
    a->label = copy_text("1");
    std::filesystem::create_directory("taken");
    write_text_file("taken/inside", "x");
    // The write to a temporary file succeeds. Replacing the non-empty directory then fails, and
    // the message reports the error from that step.
    EXPECT_EQ(store_graph_file(g, "taken"), 1);
    EXPECT_EQ(message_line(txtmsg_line), "Sorry, couldn't write taken: Is a directory");
    // The failed replace leaves no temporary file next to "taken".
    EXPECT_EQ(folder(), (std::vector<std::string>{"p.S", "taken"}));
}

TEST_F(machine_file_test, a_replaced_file_keeps_its_permissions)
{
    write_text_file("p.S", "old\n");
    chmod("p.S", 0640);
    ASSERT_EQ(store_graph_file(g, "p.S"), 0);
    struct stat info;
    ASSERT_EQ(stat("p.S", &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    // The start-up graph is empty, so the new contents are empty_file, while the 0640 mode of the
    // old file stays.
    EXPECT_EQ(file_text("p.S"), empty_file);
}

TEST_F(machine_file_test, store_protocol_writes_both_machines_under_the_protocol_and_loads_again)
{
    copy_name(P[1].name, "a.S");
    copy_name(P[0].name, "a.R");
    build_node(P[1].g, 100, 100);
    build_node(P[0].g, 200, 200);
    build_node(P[0].g, 200, 300);
    // Each machine is stored under the protocol name plus the part of its name after the dot: a.S
    // becomes p.S and a.R becomes p.R. The names file lists P[1] first, then P[0].
    ASSERT_EQ(store_protocol("p"), 0);
    EXPECT_EQ(folder(), (std::vector<std::string>{"p.R", "p.S", "p.process.names"}));
    EXPECT_EQ(file_text("p.process.names"), "p.S\np.R\n");
    EXPECT_STREQ(P[1].name, "p.S");
    EXPECT_STREQ(P[0].name, "p.R");
    EXPECT_EQ(file_text("p.S"), graph_text(P[1].g));
    EXPECT_EQ(file_text("p.R"), graph_text(P[0].g));
}

TEST_F(machine_file_test, store_protocol_names_without_a_dot_and_refusals)
{
    // the start-up names M1 and M2 have no dot: the whole name is the machine part
    ASSERT_EQ(store_protocol("q"), 0);
    EXPECT_EQ(file_text("q.process.names"), "q.M1\nq.M2\n");
    // two machines that would land in the same file
    copy_name(P[1].name, "a.S");
    copy_name(P[0].name, "b.S");
    // a.S and b.S would both become r.S, so nothing is stored.
    EXPECT_EQ(store_protocol("r"), 1);
    EXPECT_NE(message_line(txtmsg_line).find("Both machines would be stored as r.S"), std::string::npos);
    // a stored name longer than a machine name may be
    copy_name(P[0].name, "b.R");
    // The 38 characters plus ".R" are longer than a machine name may be.
    EXPECT_EQ(store_protocol(std::string(38, 'p').c_str()), 1);
    EXPECT_NE(message_line(txtmsg_line).find("too long"), std::string::npos);
    // the user refuses to overwrite
    file_name_ok_hook = [](const char*) { return 0; };
    EXPECT_EQ(store_protocol("s"), 1);
    EXPECT_EQ(folder(), (std::vector<std::string>{"q.M1", "q.M2", "q.process.names"}));
    EXPECT_STREQ(P[1].name, "a.S");
}

TEST_F(machine_file_test, write_machines_asks_before_each_machine_and_stops_at_a_refusal)
{
    copy_name(P[1].name, "a.S");
    copy_name(P[0].name, "a.R");
    // The hook must be a lambda without captures to convert to a function pointer, so the list it
    // fills is static.
    static std::vector<std::string> asked;
    asked.clear();
    file_name_ok_hook = [](const char* path) {
        asked.push_back(path);
        // The first question is answered yes and every later one no.
        return asked.size() == 1 ? 1 : 0;
    };
    EXPECT_EQ(write_machines("p"), 1);
    // Stopping at the refusal leaves p.S written and only P[1] renamed.
    EXPECT_EQ(asked, (std::vector<std::string>{"p.S", "p.R"}));
    EXPECT_EQ(folder(), (std::vector<std::string>{"p.S"}));
    EXPECT_STREQ(P[1].name, "p.S");
    EXPECT_STREQ(P[0].name, "a.R");
}

TEST_F(machine_file_test, rg_sections_keep_own_numbers_and_counters)
{
    GRAPH* m = new_graph(1, 1);
    g_node* n1 = build_node(m, 50, 50);
    g_node* n2 = build_node(m, 60, 50);
    g_node* n3 = build_node(m, 70, 50);
    g = m;
    delete_node(n2);
    free_node(n2);
    g = nullptr;
    build_edge(m, n3, n1, "-a", {60, 30});
    std::string text = graph_text(m, section_numbering::own_numbers);
    std::vector<std::string> lines = split_lines(text);
    // The counters still say 3, and the exact_ lines give the true counts, 2 nodes and 1 label.
    EXPECT_EQ(lines[1], "3 1 0 1");
    EXPECT_EQ(lines[2], "exact_node_no = 2");
    EXPECT_EQ(lines[5], "exact_label_no = 1");
    // In an RG section, node 3 keeps its own number 3 instead of being renumbered 2.
    EXPECT_EQ(lines[9], "3 0 70 50 0 0 1 0 1 3");
    // read in the middle of a longer file: the next line is the one after "***"
    std::string file = "name of M1 = x\n" + text + "name of M2 = y\n";
    FILE* in = fmemopen(file.data(), file.size(), "r");
    // The fourth field gives the kind of file that messages name, here "Bad RG file".
    text_source source{in, "x.rg", 0, "RG"};
    std::string first;
    const char* error = nullptr;
    // The first line is read by hand, so the section starts at the line after it.
    ASSERT_EQ(read_text_line(source, first, &error), 0);
    GRAPH* back = new_graph(1, 1);
    ASSERT_EQ(read_machine_section(back, source, section_numbering::own_numbers), 0);
    std::string next;
    ASSERT_EQ(read_text_line(source, next, &error), 0);
    EXPECT_EQ(next, "name of M2 = y");
    // source.line counts every line read: 1 before the section, the section's lines, and 1 after
    // it.
    EXPECT_EQ(source.line, static_cast<int>(lines.size()) + 2);
    std::fclose(in);
    EXPECT_EQ(back->node_no, 3);
    EXPECT_EQ(back->first_node->next->no, 3);
    EXPECT_EQ(graph_text(back, section_numbering::own_numbers), text);
    // The counter read back is 3, so the next node built is 4.
    EXPECT_EQ(build_node(back, 90, 90)->no, 4);
    free_graph(m);
    free_graph(back);
}

TEST_F(machine_file_test, rg_section_faults_name_the_rg_file)
{
    GRAPH* m = small_graph();
    std::string text = graph_text(m, section_numbering::own_numbers);
    GRAPH* back = new_graph(1, 1);
    struct {
        const char* from;
        const char* to;
        const char* fragment;
    } cases[] = {
        {"exact_node_no = 2", "exact_node_no = 3", "exact_node_no 3 is out of range (0 to 2)"},
        {"exact_link_no = 2", "exact_link_no = 5", "exact_link_no 5 is out of range (0 to 2)"},
        {"\n2 0 100 300 0 1 2 0 1 2", "\n2 0 100 300 0 1 2 0 1 2\n", "expected \"first_link->no\""},
    };
    for (auto& c : cases) {
        std::string bad = text;
        bad.replace(bad.find(c.from), std::strlen(c.from), c.to);
        FILE* in = fmemopen(bad.data(), bad.size(), "r");
        text_source source{in, "x.rg", 0, "RG"};
        EXPECT_EQ(read_machine_section(back, source, section_numbering::own_numbers), 1) << c.to;
        std::fclose(in);
        EXPECT_EQ(message_line(txtmsg_line).rfind("Bad RG file x.rg: line ", 0), 0u);
        EXPECT_NE(message_line(txtmsg_line).find(c.fragment), std::string::npos) << message_line(txtmsg_line);
        // The same graph is reused for every case, and it stays empty after each failure.
        EXPECT_EQ(back->first_node, nullptr);
    }
    free_graph(m);
    free_graph(back);
}

TEST_F(machine_file_test, an_rg_section_may_not_refer_to_numbers_no_record_carries)
{
    // counters allow number 3, but only records 1 and 2 exist
    GRAPH* m = small_graph();
    std::string text = graph_text(m, section_numbering::own_numbers);
    free_graph(m);
    // Raising the node counter to 3 makes the number 3 legal, but no node record carries it; both
    // replacement lengths equal the lengths of the texts they replace.
    text.replace(text.find("2 2 1 3\n"), 8, "3 2 1 3\n");
    text.replace(text.find("first_node->no = 1"), 18, "first_node->no = 3");
    GRAPH* back = new_graph(1, 1);
    EXPECT_EQ(read_graph_text(back, text, section_numbering::own_numbers), 1);
    EXPECT_NE(message_line(txtmsg_line).find("first node 3 does not exist"), std::string::npos)
        << message_line(txtmsg_line);
    free_graph(back);
}

}  // namespace
