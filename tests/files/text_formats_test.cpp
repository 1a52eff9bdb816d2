// Machines as text: the fsm reader on a table of good and malformed files, the fsm writer's
// refusals and state names, round trips fsm -> graph -> fsm and lines -> graph -> lines, the
// SRC LABEL DST reader's cases, and loading an fsm protocol all or nothing.
#include "file_test_support.h"
#include "files/fsm_file.h"
#include "files/lines_file.h"

using namespace prospex;
using namespace prospex::testing_support;

namespace {

// a machine in one line: "states a b c | a -x b, b +y a"
std::string summary(const text_machine& m)
{
    // Builds the state names in order, then " |", then each transition as "source label
    // destination"; a machine without transitions gives just "states |", as the lone machine in
    // commented does.
    std::string out = "states";
    for (const std::string& s : m.states) out += " " + s;
    out += " |";
    // The first transition follows the bar after a blank and later ones after ", ", so two
    // transitions read "| a -x b, b +y a".
    for (size_t k = 0; k < m.transitions.size(); ++k)
        out += (k ? ", " : " ") + m.transitions[k].source + " " + m.transitions[k].label + " " + m.transitions[k].destination;
    return out;
}

// Wraps the string in a read-only memory stream so that read_fsm reads it as if from a file;
// "p.fsm" is the file name that every message in bad_fsm_files quotes. fmemopen takes a non-const
// buffer, but mode "r" never writes to it.
int read_fsm_text(const std::string& text, text_machine machines[2])
{
    FILE* in = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    text_source source{in, "p.fsm", 0, "fsm"};
    int result = read_fsm(source, machines);
    std::fclose(in);
    return result;
}

// Two blocks: the first machine's lines carry peer number 1 and the second's carry 0; in the
// summaries "!" becomes a "-" label and "?" becomes a "+" label.
const char alternating_bit[] =
    ".outputs\n.state graph\n"
    "s0 1 ! d0 s1\ns1 1 ? a0 s2\ns1 1 ? a1 s1\ns2 1 ! d1 s3\ns3 1 ? a1 s0\ns3 1 ? a0 s3\n"
    ".marking s0\n.end\n\n"
    ".outputs\n.state graph\n"
    "r0 0 ? d0 r1\nr1 0 ! a0 r2\nr2 0 ? d1 r3\nr2 0 ? d0 r1\nr3 0 ! a1 r0\n"
    ".marking r0\n.end\n";

// comments anywhere, a name after .outputs, the marking not the first state mentioned, an
// initial state that no transition names
const char commented[] =
    "-- request and acknowledge\n"
    ".outputs client   -- the client\n"
    "  .state graph\n"
    "\tidle 1 ! req wait -- asks\n"
    "wait 1 ? ack idle\n"
    "--   .end would be a comment here\n"
    ".marking wait\n"
    ".end\n"
    ".outputs\n.state graph\n.marking lone\n.end\n";

// machine1 and machine2 are the expected summaries; name1 is the word after the first block's
// .outputs, empty when there is none.
struct good_fsm {
    const char* name;
    const char* text;
    const char* machine1;
    const char* machine2;
    const char* name1;
};

// The states come out with the .marking state first and then in the order of first mention. In
// "comments" the state wait leads although idle appears first.
const good_fsm good_fsm_files[] = {
    {"alternating bit", alternating_bit,
     "states s0 s1 s2 s3 | s0 -d0 s1, s1 +a0 s2, s1 +a1 s1, s2 -d1 s3, s3 +a1 s0, s3 +a0 s3",
     "states r0 r1 r2 r3 | r0 +d0 r1, r1 -a0 r2, r2 +d1 r3, r2 +d0 r1, r3 -a1 r0", ""},
    {"request and acknowledge",
     ".outputs\n.state graph\nq0 1 ! req q1\nq1 1 ? ack q0\n.marking q0\n.end\n"
     ".outputs\n.state graph\nq0 0 ? req q1\nq1 0 ! ack q0\n.marking q0\n.end\n",
     "states q0 q1 | q0 -req q1, q1 +ack q0", "states q0 q1 | q0 +req q1, q1 -ack q0", ""},
    {"comments", commented, "states wait idle | idle -req wait, wait +ack idle", "states lone |", "client"},
};

TEST(fsm_reader, reads_the_good_files_into_their_machines)
{
    for (const good_fsm& c : good_fsm_files) {
        SCOPED_TRACE(c.name);
        text_machine m[2];
        ASSERT_EQ(read_fsm_text(c.text, m), 0) << message_line(txtmsg_line);
        EXPECT_EQ(summary(m[0]), c.machine1);
        EXPECT_EQ(summary(m[1]), c.machine2);
        EXPECT_EQ(m[0].name, c.name1);
    }
}

const std::string block1 = ".outputs\n.state graph\na 1 ! m b\n.marking a\n.end\n";
const std::string block2 = ".outputs\n.state graph\na 0 ? m b\n.marking a\n.end\n";

struct bad_fsm {
    std::string text;
    std::string message;  // the whole message line
};

const bad_fsm bad_fsm_files[] = {
    {".outputs\n.state graph\na 1 ! m b\n.marking a\n", "Bad fsm file p.fsm: line 1: the block of machine 1 has no .end"},
    {block1 + ".outputs\n.state graph\n" + block2,
     "Bad fsm file p.fsm: line 8: a new block begins, but the block of machine 2 (line 6) has no .end"},
    {block1 + ".outputs\n.state graph\na 1 ? m b\n.marking a\n.end\n",
     "Bad fsm file p.fsm: line 8: the peer number 1 is not machine 2's peer, which is 0"},
    {".outputs\n.state graph\na 2 ! m b\n.marking a\n.end\n" + block2,
     "Bad fsm file p.fsm: line 3: the peer number 2 is not machine 1's peer, which is 1"},
    {block1 + block2 + block2, "Bad fsm file p.fsm: line 11: a third block: the file holds two machines"},
    {block1, "Bad fsm file p.fsm: line 6: the file holds one machine block; two are needed"},
    {"-- nothing\n", "Bad fsm file p.fsm: line 2: the file holds no machine block; two are needed"},
    {".outputs\n.state graph\na 1 ! m " + std::string(39, 's') + "\n.marking a\n.end\n" + block2,
     "Bad fsm file p.fsm: line 3: the state name is longer than 38 characters (" + std::string(39, 's') + ")"},
    {".outputs\n.state graph\na 1 ! " + std::string(98, 'm') + " b\n.marking a\n.end\n" + block2,
     "Bad fsm file p.fsm: line 3: the message name is longer than 97 characters"},
    {".outputs\n.state graph\na 1 ! m\n.marking a\n.end\n" + block2,
     "Bad fsm file p.fsm: line 3: a transition line has five words (state peer ! or ? message state), this one 4"},
    {".outputs\n.state graph\na 1 ! m b\n.end\n" + block2, "Bad fsm file p.fsm: line 4: the block of machine 1 has no .marking"},
    {".outputs\na 1 ! m b\n.marking a\n.end\n" + block2, "Bad fsm file p.fsm: line 2: a transition before \".state graph\""},
    {".outputs\n.state graph\na 1 - m b\n.marking a\n.end\n" + block2,
     "Bad fsm file p.fsm: line 3: \"-\" is neither ! (send) nor ? (receive)"},
    {"a 1 ! m b\n" + block1 + block2, "Bad fsm file p.fsm: line 1: \"a\" outside a block (a block begins with .outputs)"},
    {".outputs\n.state graph\n.inputs x\n" + block1, "Bad fsm file p.fsm: line 3: unknown keyword .inputs"},
    {std::string(".outputs\n.state graph\na 1 ! m\0 b\n", 33) + ".marking a\n.end\n" + block2,
     "Bad fsm file p.fsm: line 3: the line holds a NUL character"},
};

// m[0] is seeded with a state "kept" so each failed read is shown to leave both output machines as
// they were.
TEST(fsm_reader, refuses_each_malformed_file_naming_its_line_and_leaves_the_machines)
{
    for (const bad_fsm& c : bad_fsm_files) {
        SCOPED_TRACE(c.text);
        // Clears the message line so that only this case's message is compared.
        clear_message();
        text_machine m[2];
        m[0].states = {"kept"};
        ASSERT_EQ(read_fsm_text(c.text, m), 1);
        EXPECT_EQ(message_line(txtmsg_line), c.message);
        EXPECT_EQ(summary(m[0]), "states kept |");
        EXPECT_EQ(summary(m[1]), "states |");
    }
}

class text_formats_test : public file_test {};

// Reads the text, builds each machine into its own graph and checks the graph, then writes both
// graphs back as fsm text. EXPECT is used in place of ASSERT because gtest's ASSERT cannot return
// from a function that returns a value.
std::string round_trip_fsm(const std::string& text)
{
    text_machine m[2];
    EXPECT_EQ(read_fsm_text(text, m), 0) << message_line(txtmsg_line);
    GRAPH* graphs[2] = {new_graph(1, 1), new_graph(1, 2)};
    for (int k = 0; k < 2; ++k) {
        build_text_machine(graphs[k], m[k]);
        EXPECT_EQ(check_graph(graphs[k]), nullptr);
    }
    std::string out;
    EXPECT_EQ(fsm_text(graphs[0], graphs[1], out), 0) << message_line(txtmsg_line);
    free_graph(graphs[0]);
    free_graph(graphs[1]);
    return out;
}

// The first trip may change the layout of the text. Writing its result again must give the
// identical text, so the writer's output is a fixed point of read-then-write.
TEST_F(text_formats_test, fsm_round_trip_gives_the_same_text)
{
    std::string first = round_trip_fsm(alternating_bit);
    EXPECT_NE(first.find("s0 1 ! d0 s1\ns1 1 ? a0 s2\n"), std::string::npos) << first;
    EXPECT_NE(first.find("r3 0 ! a1 r0\n.marking r0\n.end\n"), std::string::npos) << first;
    EXPECT_EQ(round_trip_fsm(first), first);
    std::string lone = round_trip_fsm(commented);
    EXPECT_NE(lone.find(".marking wait\n"), std::string::npos) << lone;
    // A machine without transitions is written as its .marking line alone.
    EXPECT_NE(lone.find(".state graph\n.marking lone\n.end\n"), std::string::npos) << lone;
    EXPECT_EQ(round_trip_fsm(lone), lone);
}

// The labels "x y", "x_y" and ".end" show three rules. A blank becomes "_", and the name it then
// shares gets the suffix "_2". A name starting with "." gets a "q" in front, so it cannot be read
// as a keyword.
TEST_F(text_formats_test, fsm_writer_makes_state_names_one_unique_word)
{
    GRAPH* m1 = new_graph(1, 1);
    g_node* a = build_node(m1, 100, 100);
    g_node* b = build_node(m1, 300, 100);
    g_node* c = build_node(m1, 500, 100);
    for (auto [n, text] : {std::pair{a, "x y"}, {b, "x_y"}, {c, ".end"}}) {
        free_text(n->label);
        n->label = copy_text(text);
    }
    build_edge(m1, a, b, "-m", {0, 0});
    build_edge(m1, b, c, "+n", {0, 0});
    // The second machine is only a single node. It is there because fsm_text writes both machines.
    GRAPH* m2 = new_graph(1, 2);
    build_node(m2, 100, 100);
    std::string text;
    ASSERT_EQ(fsm_text(m1, m2, text), 0);
    // "-m" is written as a send "1 ! m" and "+n" as a receive "1 ? n", both with machine 1's peer
    // number 1.
    EXPECT_NE(text.find("x_y 1 ! m x_y_2\nx_y_2 1 ? n q.end\n.marking x_y\n"), std::string::npos) << text;
    text_machine back[2];
    ASSERT_EQ(read_fsm_text(text, back), 0) << message_line(txtmsg_line);
    EXPECT_EQ(summary(back[0]), "states x_y x_y_2 q.end | x_y -m x_y_2, x_y_2 +n q.end");
    free_graph(m1);
    free_graph(m2);
}

// P[1] is machine 1 and P[0] is machine 2. Only machine 2's second transition gets the bad label,
// so each message names "machine 2 edge 2". The folder check confirms that a refusal leaves no
// file behind.
TEST_F(text_formats_test, fsm_writer_refuses_what_the_format_cannot_hold_and_writes_nothing)
{
    struct refusal {
        const char* label;
        const char* message;
    } cases[] = {
        {"tau", "Not written as fsm: machine 2 edge 2 (tau) it is an internal step, which the fsm format has not"},
        {"-", "Not written as fsm: machine 2 edge 2 (-) its message name is empty"},
        {"+a b", "Not written as fsm: machine 2 edge 2 (+a b) its message name holds a blank or a control character"},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.label);
        // Both graphs are emptied so that each case builds its machines from nothing.
        release_objects(P[1].g);
        release_objects(P[0].g);
        text_machine m;
        m.states = {"a", "b"};
        m.transitions = {{"a", "-x", "b"}, {"b", "+y", "a"}};
        build_text_machine(P[1].g, m);
        m.transitions[1].label = c.label;
        build_text_machine(P[0].g, m);
        clear_message();
        EXPECT_EQ(write_fsm_file("out.fsm"), 1);
        EXPECT_EQ(message_line(txtmsg_line), c.message);
        EXPECT_EQ(folder(), std::vector<std::string>{});
    }
    // With machine 2 emptied there is no initial node, and the writer refuses for that before
    // anything else.
    release_objects(P[0].g);
    clear_message();
    EXPECT_EQ(write_fsm_file("out.fsm"), 1);
    EXPECT_EQ(message_line(txtmsg_line), "Not written as fsm: machine 2 has no initial node");
}

// The protocol is named after the file without ".fsm". The machines are named "protocol.m1" and
// "protocol.m2", unless a block names itself after .outputs, as "named.client" does. The one-block
// file fails, and the earlier protocol must come out of fsm_text unchanged.
TEST_F(text_formats_test, an_fsm_protocol_loads_whole_or_not_at_all)
{
    write_text_file("abp.fsm", alternating_bit);
    ASSERT_EQ(load_fsm_protocol("abp.fsm"), 0) << message_line(txtmsg_line);
    EXPECT_STREQ(protocol_name, "abp");
    EXPECT_STREQ(P[1].name, "abp.m1");
    EXPECT_STREQ(P[0].name, "abp.m2");
    EXPECT_STREQ(P[1].g->initial_node->label, "s0");
    EXPECT_EQ(P[1].g->status, 1);
    EXPECT_EQ(check_graph(P[1].g), nullptr);
    std::string before;
    ASSERT_EQ(fsm_text(P[1].g, P[0].g, before), 0);
    write_text_file("bad.fsm", block1);
    EXPECT_EQ(load_fsm_protocol("bad.fsm"), 1);
    EXPECT_STREQ(protocol_name, "abp");
    std::string after;
    ASSERT_EQ(fsm_text(P[1].g, P[0].g, after), 0);
    EXPECT_EQ(after, before);
    write_text_file("named.fsm", commented);
    ASSERT_EQ(load_fsm_protocol("named.fsm"), 0) << message_line(txtmsg_line);
    EXPECT_STREQ(P[1].name, "named.client");
    EXPECT_STREQ(P[0].name, "named.m2");
}

// Passes "edit" as the source name, which appears in each lines-format message as "Bad text file
// edit".
int read_lines_string(const std::string& text, std::vector<text_machine>& machines)
{
    return read_lines_text(text, "edit", machines);
}

// One word declares a state. Two words make an edge without a label, shown as "y  x" with an empty
// label. Otherwise the label is everything between the first and last word, with its inner blanks
// kept. Blank lines are skipped and "---" separates machines. Empty text still gives one machine
// with no states.
TEST(lines_reader, reads_machines_states_unlabelled_edges_and_labels_with_blanks)
{
    std::vector<text_machine> m;
    ASSERT_EQ(read_lines_string("\n a -req  b\nb +ack a\n  c\n---\nx\tsome  words\ty\ny x\n", m), 0)
        << message_line(txtmsg_line);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(summary(m[0]), "states a b c | a -req b, b +ack a");
    EXPECT_EQ(summary(m[1]), "states x y | x some  words y, y  x");
    ASSERT_EQ(read_lines_string("", m), 0);
    EXPECT_EQ(m.size(), 1u);
    EXPECT_EQ(summary(m[0]), "states |");
}

// The vector is preset to three machines so each failure is shown to leave it as it was. The
// limits are 38 characters for a state name and 98 for an edge label.
TEST(lines_reader, refuses_a_bad_line_with_its_number)
{
    struct bad_lines {
        std::string text;
        const char* message;
    } cases[] = {
        {"a -x b\n" + std::string(39, 'n') + " -y a\n",
         "Bad text file edit: line 2: the state name is longer than 38 characters (nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn)"},
        {"a " + std::string(99, 'x') + " b\n", "Bad text file edit: line 1: the edge label is longer than 98 characters"},
        {"---\na b\n", "Bad text file edit: line 1: a machine without states before ---"},
        {"a -x b\n---\n", "Bad text file edit: line 2: a --- with no machine after it"},
        {"a -x b\nb \x01 a\n", "Bad text file edit: line 2: the edge label holds a control character"},
    };
    for (const bad_lines& c : cases) {
        SCOPED_TRACE(c.text);
        clear_message();
        std::vector<text_machine> m(3);
        ASSERT_EQ(read_lines_string(c.text, m), 1);
        EXPECT_EQ(message_line(txtmsg_line), c.message);
        EXPECT_EQ(m.size(), 3u);
    }
}

// machine_lines must give back exactly the input text. The first state mentioned is the initial
// node and leads the output, even when, as z does, it only has incoming edges.
TEST_F(text_formats_test, lines_round_trip_keeps_the_initial_node_first)
{
    const char* texts[] = {
        "a -req b\nb +ack a\nb tau c\nc c\n",
        "z\nq -x z\n",        // the initial node has only incoming edges
        "s\nt\n",             // nodes without edges
        "a b\nb -m a\n",      // an edge without a label
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        std::vector<text_machine> m;
        ASSERT_EQ(read_lines_string(text, m), 0) << message_line(txtmsg_line);
        GRAPH* graph = new_graph(1, 1);
        build_text_machine(graph, m[0]);
        EXPECT_EQ(check_graph(graph), nullptr);
        EXPECT_EQ(machine_lines(graph), text);
        free_graph(graph);
    }
}

// A self-loop is built with exactly two rest points. The built graph's machine-file text must read
// back to the same lines.
TEST_F(text_formats_test, a_built_machine_is_a_machine_file_that_reads_back)
{
    std::vector<text_machine> m;
    ASSERT_EQ(read_lines_string("a -x b\nb +y b\nb z a\n", m), 0);
    GRAPH* graph = new_graph(1, 1);
    build_text_machine(graph, m[0]);
    ASSERT_NE(graph->initial_node, nullptr);
    EXPECT_STREQ(graph->initial_node->label, "a");
    for (const g_link* e = graph->first_link; e; e = e->next)
        if (e->src_port.node == e->dst_port.node) {
            int points = 0;
            for (const g_rspt* r = e->rest_points; r; r = r->next_inlink) ++points;
            EXPECT_EQ(points, 2);
        }
    std::string text = graph_text(graph);
    GRAPH* back = new_graph(1, 2);
    ASSERT_EQ(read_graph_text(back, text), 0) << message_line(txtmsg_line);
    EXPECT_EQ(machine_lines(back), machine_lines(graph));
    free_graph(graph);
    free_graph(back);
}

// The new text names only "a" from the old machine. That node must keep its object and position,
// while b and c go and d is added. d comes first in the text and so becomes the initial node. The
// new links are numbered above the old link count, and the comment survives the replacement.
TEST_F(text_formats_test, a_machine_replaced_by_text_keeps_the_nodes_it_still_names)
{
    std::vector<text_machine> m;
    ASSERT_EQ(read_lines_string("a -x b\nb +y c\n", m), 0);
    GRAPH* graph = new_graph(1, 1);
    build_text_machine(graph, m[0]);
    build_comment(graph, 5, 5, "a note");
    g_node* a = graph->initial_node;
    int a_x = a->x, a_y = a->y, links = graph->link_no;
    ASSERT_EQ(read_lines_string("d -z a\na +y d\n", m), 0);
    std::vector<const g_node*> kept;
    replace_keeping_nodes(graph, m[0], kept);
    EXPECT_EQ(check_graph(graph), nullptr);
    ASSERT_EQ(kept, std::vector<const g_node*>{a});
    EXPECT_EQ(a->x, a_x);
    EXPECT_EQ(a->y, a_y);
    EXPECT_STREQ(graph->initial_node->label, "d");
    EXPECT_EQ(machine_lines(graph), "d -z a\na +y d\n");
    EXPECT_GT(graph->first_link->no, links);  // numbered after the edges that went
    int comments = 0;
    for (const g_label* l = graph->first_label; l; l = l->next)
        if (!l->link) comments += std::string(l->name) == "a note";
    EXPECT_EQ(comments, 1);
    free_graph(graph);
}

}  // namespace
