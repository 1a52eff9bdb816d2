// The Promela export on small protocols built in code: each fixture's states and verdicts are
// known by hand and checked against the tool's own exploration and against SPIN running the
// exported model; then the model's names, the refusals and the atomic write.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/explore.h"
#include "analysis/msg_table.h"
#include "analysis/promela_export.h"
#include "analysis/rg.h"
#include "files/machine_builder.h"
#include "model/message_lines.h"
#include "model/protocol.h"
#include "model/startup.h"
#include "spin_run.h"

using namespace prospex;
using namespace prospex_test;

namespace {

struct edge {
    int from, to;
    const char* label;  // null for an edge without a label
};

struct machine_spec {
    int nodes;
    std::vector<edge> edges;  // in each node's chain order
};

// Fresh records and tables; machine i gets nodes 1..nodes (node 1 initial) and the edges, each
// node's chain in the order listed.
void make_protocol(const machine_spec& m1, const machine_spec& m2, int bb = 10, int ws = 10)
{
    static GRAPH* startup_g = nullptr;  // the exploration makes RG 0's graph current
    g = startup_g;
    create_graph_records();
    startup_g = g;
    set_table_sizes(100000, 400000);
    create_rg_records();
    forget_state_index();
    clear_msg_table();
    clear_msg();
    BB = bb;
    WS = ws;
    copy_name(protocol_name, "fixture");
    const machine_spec* specs[2] = {&m2, &m1};
    for (int i = 1; i >= 0; --i) {
        copy_name(P[i].name, i == 1 ? "fixture.one" : "fixture.two");
        std::vector<g_node*> nodes(specs[i]->nodes + 1);
        for (int k = 1; k <= specs[i]->nodes; ++k) nodes[k] = build_node(P[i].g, 100 * k, 100);
        P[i].g->initial_node = nodes[1];
        // build_edge puts each new edge at the head of its node's chain: add them last first
        const std::vector<edge>& edges = specs[i]->edges;
        for (auto e = edges.rbegin(); e != edges.rend(); ++e)
            build_edge(P[i].g, nodes[e->from], nodes[e->to], e->label, {100 * e->from + 20, 80});
    }
}

struct verdict {
    long long states;
    bool deadlock, unspecified;
    stop_reason stop;
};

// the tool's exploration from the initial state, to the end
verdict explore_here()
{
    number = INT_MAX;
    exploreRG0();
    return {cssno + 1, !rg[0]->deadlock.empty(), !rg[0]->unspecified_reception.empty(), last_stop};
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct fixture_case {
    const char* name;
    machine_spec m1, m2;
    int bb, ws;
    verdict expected;      // the tool's
    bool spin_deadlock;    // SPIN's, where it differs from the tool's (see the last case)
};

const fixture_case fixture_cases[] = {
    {"request_and_answer",
     {2, {{1, 2, "-req"}, {2, 1, "+ack"}}},
     {2, {{1, 2, "+req"}, {2, 1, "-ack"}}},
     10, 10, {4, false, false, stop_reason::none}, false},
    {"deadlock_both_waiting",
     {3, {{1, 2, "-a"}, {2, 3, "+b"}}},
     {2, {{1, 2, "+a"}, {2, 1, "+c"}}},
     10, 10, {3, true, false, stop_reason::none}, true},
    // one machine finished, the other waiting with both channels empty: no property in the tool,
    // so no invalid end state in SPIN either
    {"finished_and_waiting",
     {2, {{1, 2, "-a"}}},
     {2, {{1, 2, "+a"}, {2, 1, "+b"}}},
     10, 10, {3, false, false, stop_reason::none}, false},
    {"unspecified_reception",
     {2, {{1, 2, "-a"}}},
     {1, {{1, 1, "+b"}}},
     10, 10, {2, false, true, stop_reason::none}, false},
    // only the head of a channel can be received: "ab" with a receiver of b alone is stuck
    {"head_of_channel_only",
     {3, {{1, 2, "-a"}, {2, 3, "-b"}}},
     {2, {{1, 2, "+b"}}},
     10, 10, {3, false, true, stop_reason::none}, false},
    // two edges receive a; only the first in the chain fires
    {"first_matching_receive_only",
     {2, {{1, 2, "-a"}}},
     {3, {{1, 2, "+a"}, {1, 3, "+a"}}},
     10, 10, {3, false, false, stop_reason::none}, false},
    {"internal_moves_and_self_loop",
     {3, {{1, 1, "t"}, {1, 2, "go"}, {2, 3, "-a"}}},
     {2, {{1, 2, "+a"}}},
     10, 10, {4, false, false, stop_reason::none}, false},
    // nodes that both send and receive; one run ends with both machines stuck on their input
    {"mixed_nodes_send_and_receive",
     {3, {{1, 2, "-a"}, {1, 3, "+b"}, {2, 1, "+c"}}},
     {3, {{1, 2, "-b"}, {1, 3, "+a"}, {3, 1, "-c"}}},
     3, 3, {8, false, true, stop_reason::none}, false},
    {"channel_overflow",
     {1, {{1, 1, "-a"}}},
     {1, {{1, 1, "+b"}}},
     2, 2, {0, false, false, stop_reason::overflow}, false},
    {"window",
     {1, {{1, 1, "-a"}}},
     {1, {{1, 1, "+b"}}},
     3, 2, {0, false, false, stop_reason::window}, false},
    // Both initial nodes only receive: the initial state is a deadlock. The tool never
    // classifies the initial state, SPIN reports it as an invalid end state.
    {"initial_state_deadlocked",
     {1, {{1, 1, "+a"}}},
     {1, {{1, 1, "+b"}}},
     10, 10, {1, false, false, stop_reason::none}, true},
};

void PrintTo(const fixture_case& c, std::ostream* out) { *out << c.name; }

class export_fixture : public testing::TestWithParam<fixture_case> {};

TEST_P(export_fixture, tool_and_spin_agree_with_the_expected_verdict)
{
    const fixture_case& c = GetParam();
    make_protocol(c.m1, c.m2, c.bb, c.ws);
    verdict here = explore_here();
    EXPECT_EQ(here.stop, c.expected.stop);
    if (c.expected.stop == stop_reason::none) {
        EXPECT_EQ(here.states, c.expected.states);
    }
    EXPECT_EQ(here.deadlock, c.expected.deadlock);
    EXPECT_EQ(here.unspecified, c.expected.unspecified);

    if (!spin_available()) GTEST_SKIP() << "spin or cc is not installed";
    std::string folder = make_folder();
    ASSERT_FALSE(folder.empty());
    ASSERT_EQ(write_promela((folder + "/model.pml").c_str(), c.bb, c.ws), 0) << message_line(txtmsg_line);
    spin_result spin = run_spin(folder, "model.pml");
    ASSERT_TRUE(spin.ran) << spin.output;
    SCOPED_TRACE(spin.output);
    if (c.expected.stop == stop_reason::none) {
        EXPECT_EQ(spin.states, c.expected.states);
    }
    EXPECT_EQ(spin.deadlock, c.spin_deadlock);
    EXPECT_EQ(spin.unspecified, c.expected.unspecified);
    EXPECT_EQ(spin.overflow, c.expected.stop == stop_reason::overflow);
    EXPECT_EQ(spin.window, c.expected.stop == stop_reason::window);
    EXPECT_FALSE(spin.other_error);
    EXPECT_EQ(spin.atomic_steps, 0);
    remove_folder(folder);
}

INSTANTIATE_TEST_SUITE_P(fixtures, export_fixture, testing::ValuesIn(fixture_cases),
                         [](const testing::TestParamInfo<fixture_case>& test) { return test.param.name; });

// Message names that Promela cannot take as they stand are renamed, each kept in a comment,
// and a user's text never ends a comment early; SPIN reads the result.
TEST(promela_export, names_that_promela_cannot_take_are_renamed)
{
    make_protocol({2, {{1, 2, "-do"}, {2, 1, "-s1"}, {1, 1, "-a*/b"}, {2, 2, "-m_do"}, {1, 2, "-req"}}},
                  {1, {{1, 1, "+do"}, {1, 1, "+s1"}, {1, 1, "+a*/b"}, {1, 1, "+m_do"}, {1, 1, "+req"}}}, 3, 3);
    g_node* first = search_node(P[1].g, 1);
    free_text(first->label);
    first->label = copy_text("idle*/");
    std::string text;
    ASSERT_EQ(promela_text(text, 3, 3), 0);
    EXPECT_NE(text.find("mtype = { m_do, m_a__b, req, m_s1, m_m_do };"), std::string::npos) << text;
    EXPECT_NE(text.find("'d'  do  (as m_do)"), std::string::npos);
    EXPECT_NE(text.find("node 1 \"idle* /\""), std::string::npos);
    EXPECT_NE(text.find("edge 3 \"-a* /b\""), std::string::npos);

    if (!spin_available()) GTEST_SKIP() << "spin or cc is not installed";
    std::string folder = make_folder();
    ASSERT_EQ(write_promela((folder + "/names.pml").c_str(), 3, 3), 0);
    spin_result spin = run_spin(folder, "names.pml");
    EXPECT_TRUE(spin.ran) << spin.output;
    EXPECT_TRUE(spin.overflow) << spin.output;
    remove_folder(folder);
}

TEST(promela_export, internal_labels_are_printed_safely)
{
    make_protocol({2, {{1, 2, "say\"%s\\n\""}}}, {1, {}});
    std::string text;
    ASSERT_EQ(promela_text(text, 10, 10), 0);
    EXPECT_NE(text.find("atomic { printf(\"P1 say??s?n?\\n\"); P1_class = 1 }; goto end_s2"), std::string::npos) << text;
}

// A protocol the exploration would refuse is refused here too, with the same message, and an
// existing file keeps its content.
TEST(promela_export, refuses_what_the_exploration_refuses)
{
    std::string folder = make_folder();
    std::string path = folder + "/kept.pml";
    {
        std::ofstream(path) << "old model\n";
    }
    struct refusal {
        machine_spec m1, m2;
        int bb, ws;
        const char* message_part;
    } refusals[] = {
        {{2, {{1, 2, nullptr}}}, {1, {}}, 10, 10, "has no label"},
        {{2, {{1, 2, "-"}}}, {1, {}}, 10, 10, "names no message"},
        {{2, {{1, 2, "-a"}}}, {1, {}}, 2, 3, "window size should not be bigger than buffer"},
        {{2, {{1, 2, "-a"}}}, {1, {}}, 65, 65, "Channel capacity and window must be 1 to 64"},
    };
    for (const refusal& r : refusals) {
        make_protocol(r.m1, r.m2);
        EXPECT_EQ(write_promela(path.c_str(), r.bb, r.ws), 1);
        EXPECT_NE(message_line(txtmsg_line).find(r.message_part), std::string::npos) << message_line(txtmsg_line);
        EXPECT_EQ(read_file(path), "old model\n");
    }
    make_protocol({2, {{1, 2, "-a"}}}, {1, {}});
    P[0].g->initial_node = nullptr;
    EXPECT_EQ(write_promela(path.c_str(), 10, 10), 1);
    EXPECT_NE(message_line(txtmsg_line).find("has no initial node"), std::string::npos);
    EXPECT_EQ(read_file(path), "old model\n");
    remove_folder(folder);
}

TEST(promela_export, a_file_that_cannot_be_written_is_reported_and_leaves_nothing_behind)
{
    make_protocol({2, {{1, 2, "-a"}}}, {2, {{1, 2, "+a"}}});
    std::string folder = make_folder();
    std::string missing = folder + "/no/such/folder/model.pml";
    EXPECT_EQ(write_promela(missing.c_str(), 10, 10), 1);
    EXPECT_EQ(message_line(txtmsg_line), "Sorry, couldn't open " + missing + ": No such file or directory");

    // a successful write replaces the file whole and leaves no temporary file beside it
    std::string path = folder + "/model.pml";
    {
        std::ofstream(path) << "old model\n";
    }
    ASSERT_EQ(write_promela(path.c_str(), 10, 10), 0);
    std::string text;
    ASSERT_EQ(promela_text(text, 10, 10), 0);
    EXPECT_EQ(read_file(path), text);
    std::string listing;
    run_command("ls -A " + shell_quoted(folder), listing);
    EXPECT_EQ(listing, "model.pml\n");
    remove_folder(folder);
}

}  // namespace
