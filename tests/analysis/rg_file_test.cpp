// RG files: the exact text, the round trip of machines, tables and message table, and the
// reader's refusal of malformed files, which leaves everything as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "analysis/explore.h"
#include "analysis/msg_table.h"
#include "analysis/rg_file.h"
#include "analysis/rg_lists.h"
#include "fixture.h"
#include "model/message_lines.h"
#include "model/protocol.h"
#include "tests/support/bounded_call.h"

using namespace prospex;
using namespace prospex_test;

namespace {

std::string saved_rg()
{
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    EXPECT_EQ(save_rg(out), 0);
    std::fclose(out);
    std::string result(text, size);
    std::free(text);
    return result;
}

int load_text(const std::string& text)
{
    std::string copy = text;
    FILE* in = fmemopen(copy.data(), copy.size(), "r");
    if (!in) return load_rg(std::fopen("/dev/null", "r"), "test.rg");
    ::testing::internal::CaptureStdout();
    int result = load_rg(in, "test.rg");
    ::testing::internal::GetCapturedStdout();
    std::fclose(in);
    return result;
}

void request_ack()
{
    make_machine(1, "ra.S", 2, {{1, 2, "-req"}, {2, 1, "+ack"}});
    make_machine(0, "ra.R", 2, {{1, 2, "+req"}, {2, 1, "-ack"}});
}

void other_protocol()
{
    std::vector<edge_def> m1, m2;
    for (int k = 1; k <= 7; ++k) m1.push_back({k, k % 7 + 1, "-x"});
    for (int k = 1; k <= 9; ++k) m2.push_back({k, k % 9 + 1, "+x"});
    make_machine(1, "big.S", 7, m1);
    make_machine(0, "big.R", 9, m2);
}

TEST(RgFile, WritesTheStatesAndArcsAsLaidOut)
{
    fresh_tool();
    request_ack();
    ASSERT_EQ(exploreRG0(), 0);
    std::string text = saved_rg();
    EXPECT_EQ(text.substr(0, 19), "name of M1 = ra.S\n1");
    size_t states = text.find("No. of states = 4\n");
    ASSERT_NE(states, std::string::npos);
    EXPECT_EQ(text.substr(states),
              "No. of states = 4\n"
              "ss 0:\n1 0 \n1 0 \n-1 0 \n1 3 \n1 0 \n"
              "ss 1:\n1 0 \n2 1 r\n0 0 \n1 0 \n1 1 \n"
              "ss 2:\n2 0 \n2 0 \n1 0 \n1 1 \n1 2 \n"
              "ss 3:\n1 1 a\n2 0 \n2 0 \n1 2 \n1 3 \n"
              "No. of arcs = 4\n"
              "arc 0: 0 1 P1-r 1 1\n"
              "arc 1: 1 2 P2+r 0 1\n"
              "arc 2: 2 3 P2-a 0 2\n"
              "arc 3: 3 -99999 P1+a 1 2\n"
              "***\n"
              "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 "
              "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 \n"
              "2\nr req\na ack\n");
}

TEST(RgFile, ReadsBackWhatItWrites)
{
    struct round_trip_case {
        const char* what;
        void (*protocol)();
        int depth;
    } cases[] = {
        {"return to state 0 (-99999), empty channels", request_ack, 8},
        {"internal labels with a blank in the arc label",
         [] {
             make_machine(1, "i.S", 2, {{1, 2, "t"}, {2, 1, " blank"}});
             make_machine(0, "i.R", 2, {{1, 2, "-m"}});
         },
         8},
        {"gap in node numbers",
         [] {
             make_machine(1, "gap.S", 4, {{1, 3, "-a"}, {3, 4, "+b"}, {4, 1, "t"}});
             make_machine(0, "gap.R", 2, {{1, 2, "+a"}, {2, 1, "-b"}});
             GRAPH* keep = g;
             g = P[1].g;
             g_node* two = search_node(g, 2);
             delete_node(two);
             free_node(two);
             g = keep;
         },
         8},
        {"stopped by the depth", other_protocol, 4},
    };
    for (const round_trip_case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_tool();
        c.protocol();
        number = c.depth;
        exploreRG0();
        std::string text = saved_rg();
        std::string tables = tables_text();
        msg_table_copy table;
        take_msg_table(table);
        int node_counter = P[1].g->node_no;
        std::string names[2] = {P[0].name, P[1].name};

        // something else in the tables and machines, larger
        fresh_tool();
        other_protocol();
        number = 20;
        exploreRG0();
        copy_name(P[1].g->name, "shown.before");  // as the protocol display names the graphs
        copy_name(P[0].g->name, "shown.before");
        ASSERT_EQ(load_text(text), 0) << message_line(txtmsg_line);
        // each machine and its graph carry the loaded name ("Exit to Edit Machine" offers it)
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(P[i].name, names[i]);
            EXPECT_EQ(P[i].g->name, names[i]);
        }
        EXPECT_EQ(tables_text(), tables);
        EXPECT_EQ(saved_rg(), text);
        EXPECT_EQ(msgno, table.msgno);
        EXPECT_EQ(P[1].g->node_no, node_counter);
        // states name the same machine nodes by their own numbers
        for (int k = 0; k <= cssno; ++k) EXPECT_NE(search_node(P[1].g, ss[k].pn[1]), nullptr) << k;
        // a smaller RG after a larger one: no arc of the old one is left in any list
        for (int k = 0; k <= cssno; ++k) {
            if (ss[k].out_count) {
                EXPECT_LE(ss[k].out_first + ss[k].out_count - 1, arc_no);
            }
            for (int a : in_arcs(k)) EXPECT_LE(a, arc_no);
        }
        // and the drawing is rebuilt from them
        show_rg();
    }
}

TEST(RgFile, LoadingWritesTheStateTraces)
{
    fresh_tool();
    request_ack();
    exploreRG0();
    std::string text = saved_rg();
    FILE* in = fmemopen(text.data(), text.size(), "r");
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(load_rg(in, "t.rg"), 0);
    std::string traces = ::testing::internal::GetCapturedStdout();
    std::fclose(in);
    EXPECT_NE(traces.find("ss[1].pn[1] = 2\nss[1].c[1].m = r\nss[1].property = \n"), std::string::npos) << traces;
    EXPECT_NE(traces.find("ss[0].pn[0] = 1\nss[0].c[0].m = \n"), std::string::npos);
}

TEST(RgFile, MalformedFilesAreRefusedAndChangeNothing)
{
    fresh_tool();
    request_ack();
    ASSERT_EQ(exploreRG0(), 0);
    const std::string good = saved_rg();
    struct malformed_case {
        const char* what;
        const char* from;  // first occurrence replaced
        const char* to;
        const char* message;
    } cases[] = {
        {"empty file", nullptr, "", "line 1"},
        {"DOS line ends", "name of M1 = ra.S\n", "name of M1 = ra.S\r\n", "line 1: the line ends in a carriage return"},
        {"bad name line", "name of M1 = ra.S", "name M1 = ra.S", "\"name of M1 = \" expected"},
        {"name with a blank", "name of M2 = ra.R", "name of M2 = ra R", "without blanks"},
        {"machine of kind 2", "name of M2 = ra.R\n1\n", "name of M2 = ra.R\n2\n", "Bad RG file test.rg"},
        {"no states", "No. of states = 4", "No. of states = 0", "at least the initial state"},
        {"more states than the table", "No. of states = 4", "No. of states = 1001", "more states than the state table holds (1000)"},
        {"states fewer than counted", "No. of states = 4", "No. of states = 5", "\"ss <number>:\" expected"},
        {"state out of order", "ss 2:", "ss 7:", "number order"},
        {"channel length", "2 1 r\n", "2 2 r\n", "a channel line"},
        {"channel too long", "2 1 r\n", "2 65 rrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrr\n", "more messages"},
        {"unknown message in a channel", "2 1 r\n", "2 1 q\n", "not in the message table"},
        {"node never created", "ss 1:\n1 0 \n2 1 r", "ss 1:\n1 0 \n9 1 r", "never created"},
        {"unknown property", "-1 0 \n", "-1 4 Dead\n", "unknown property"},
        {"parent arc of state 0", "-1 0 \n", "0 0 \n", "the initial state has no parent arc"},
        {"parent arc not the creator", "ss 2:\n2 0 \n2 0 \n1 0 ", "ss 2:\n2 0 \n2 0 \n0 0 ", "parent arc"},
        {"in-list count", "-1 0 \n1 3 \n", "-1 0 \n2 3 \n", "in-list"},
        {"in-list wrong arc", "-1 0 \n1 3 \n", "-1 0 \n1 2 \n", "in-list"},
        {"in-list number", "-1 0 \n1 3 \n", "-1 0 \n1 x \n", "in-list"},
        {"out-list wrong arc", "0 0 \n1 0 \n1 1 \n", "0 0 \n1 0 \n1 2 \n", "out-list"},
        {"out-list missing", "0 0 \n1 0 \n1 1 \n", "0 0 \n1 0 \n0 \n", "out-lists"},
        {"arc count", "No. of arcs = 4", "No. of arcs = 2001", "more arcs than the arc table holds (2000)"},
        {"arc out of order", "arc 1:", "arc 5:", "number order"},
        {"arc source", "arc 1: 1 2", "arc 1: 9 2", "its source is not a state"},
        {"arc destination", "arc 1: 1 2", "arc 1: 1 9", "its destination is not a state"},
        {"arc destination 0", "arc 1: 1 2", "arc 1: 1 0", "no state reference"},
        {"arc number too big", "arc 1: 1 2", "arc 1: 1 99999999999", "arc <n>"},
        {"arc label", "P2+r 0 1", "Q2+r 0 1", "an arc label"},
        {"arc label kind", "P2+r 0 1", "P2*r 0 1", "an arc label"},
        {"arc machine", "P2+r 0 1", "P2+r 1 1", "does not match its label"},
        {"arc edge 0", "P2+r 0 1", "P2+r 0 0", "edge number is out of range"},
        {"arc edge never created", "P2+r 0 1", "P2+r 0 9", "never created"},
        {"arc message unknown", "P2+r 0 1", "P2+q 0 1", "not in the message table"},
        {"arc line short", "arc 2: 2 3 P2-a 0 2", "arc 2: 2 3 P2-a 0", "arc"},
        {"missing end of arcs", "***\n0 0 0", "**\n0 0 0", "\"***\" expected"},
        {"flag line", "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 ",
         "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 2 ", "flags"},
        {"message count", "\n2\nr req", "\n3\nr req", "message count"},
        {"abbreviation not in use", "r req\na ack", "r req\nb ack", "abbreviation"},
        {"message twice", "r req\na ack", "r req\na req", "appears twice"},
        {"text after the table", "a ack\n", "a ack\nmore\n", "unexpected text"},
        {"truncated table", "r req\na ack\n", "r req\n", "ends inside the message table"},
    };
    std::string before_tables = tables_text();
    GRAPH* machine1 = P[1].g;
    g_node* first_node1 = machine1->first_node;
    for (const malformed_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = good;
        if (c.from) {
            size_t at = text.find(c.from);
            ASSERT_NE(at, std::string::npos);
            text.replace(at, std::strlen(c.from), c.to);
        } else {
            text = c.to;
        }
        clear_msg();
        EXPECT_EQ(load_text(text), 1);
        const std::string& message = message_line(txtmsg_line);
        EXPECT_EQ(message.rfind("Bad ", 0), 0u) << message;
        EXPECT_NE(message.find(" line "), std::string::npos) << message;
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        EXPECT_EQ(tables_text(), before_tables);
        EXPECT_EQ(P[1].g, machine1);
        EXPECT_EQ(P[1].g->first_node, first_node1);
        EXPECT_STREQ(P[1].name, "ra.S");
        EXPECT_EQ(msgno, 2);
    }
    // every truncation of the file is refused too
    for (size_t cut = 0; cut + 1 < good.size(); cut += 7) {
        ASSERT_EQ(load_text(good.substr(0, cut)), 1) << cut;
        ASSERT_EQ(tables_text(), before_tables);
    }
}

TEST(RgFile, AFaultIsReportedAtTheLineOfItsRecord)
{
    fresh_tool();
    request_ack();
    ASSERT_EQ(exploreRG0(), 0);
    const std::string good = saved_rg();
    struct line_case {
        const char* from;
        const char* to;
        const char* line_of;  // the text whose line the message names
    } cases[] = {
        {"arc 1: 1 2", "arc 1: 1 9", "arc 1:"},
        {"ss 2:\n2 0 \n2 0 \n1 0 ", "ss 2:\n2 0 \n2 0 \n0 0 ", "arc 1:"},  // arc 1 creates state 2
        {"ss 2:\n2 0 \n2 0 \n1 0 \n1 1 ", "ss 2:\n2 0 \n2 0 \n1 0 \n1 2 ", "ss 2:"},
        {"2 1 r\n", "2 1 q\n", "ss 1:"},
        {"2 1 r\n", "2 2 r\n", "2 1 r\n"},
        {"P2+r 0 1", "P2+r 0 9", "arc 1:"},
    };
    for (const line_case& c : cases) {
        SCOPED_TRACE(c.to);
        std::string text = good;
        text.replace(text.find(c.from), std::strlen(c.from), c.to);
        size_t at = good.find(c.line_of);
        int line = 1 + static_cast<int>(std::count(good.begin(), good.begin() + at, '\n'));
        EXPECT_EQ(load_text(text), 1);
        EXPECT_NE(message_line(txtmsg_line).find(": line " + std::to_string(line) + ":"), std::string::npos)
            << message_line(txtmsg_line) << " expected line " << line;
    }
}

TEST(RgFile, LoadFromFileAsksAndReportsAFileThatIsNotThere)
{
    fresh_tool();
    request_ack();
    exploreRG0();
    std::string tables = tables_text();
    static int asked = 0;
    rg_load_confirm_hook = [] {
        ++asked;
        return 0;
    };
    EXPECT_EQ(load_rg_from_file("/nonexistent/x.rg"), 1);
    EXPECT_EQ(asked, 1);
    rg_load_confirm_hook = nullptr;
    EXPECT_EQ(load_rg_from_file("/nonexistent/x.rg"), 1);
    EXPECT_EQ(message_line(txtmsg_line), "Sorry, couldn't open /nonexistent/x.rg: No such file or directory");
    EXPECT_EQ(tables_text(), tables);
    // a FIFO is refused at once, and a directory is named as one
    char pattern[] = "/tmp/prospex_rg_odd_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string fifo = std::string(pattern) + "/fifo.rg";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    for (const std::string& odd : {fifo, std::string(pattern)}) {
        bounded_result r = bounded_call([&] { return load_rg_from_file(odd.c_str()); });
        EXPECT_FALSE(r.blocked);
        EXPECT_EQ(r.result, 1);
        EXPECT_EQ(r.message, "Sorry, couldn't open " + odd + ": " +
                                 (odd == fifo ? "it is not a regular file" : "it is a directory"));
    }
    std::remove(fifo.c_str());
    rmdir(pattern);
}

TEST(RgFile, StoreReplacesTheFileAndReportsAFolderItCannotWrite)
{
    fresh_tool();
    request_ack();
    exploreRG0();
    char pattern[] = "/tmp/prospex_rg_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string name = std::string(pattern) + "/t.rg";
    ASSERT_EQ(store_rg_to_file(name.c_str()), 0);
    FILE* in = std::fopen(name.c_str(), "r");
    ASSERT_NE(in, nullptr);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(load_rg(in, name.c_str()), 0);
    ::testing::internal::GetCapturedStdout();
    std::fclose(in);
    std::remove(name.c_str());
    rmdir(pattern);
    EXPECT_EQ(store_rg_to_file("/nonexistent/folder/t.rg"), 1);
    EXPECT_EQ(message_line(txtmsg_line), "Sorry, couldn't open /nonexistent/folder/t.rg: No such file or directory");
}

// An RG belongs to the machines it was explored from (or loaded with): once they are replaced
// (another protocol loaded or created, a machine loaded or created) or edited in what the tables
// name (nodes, edges, labels), "store RG to   file" refuses, saying why, and writes nothing, so
// that no file is written that the loader would refuse. Moving a node changes nothing the
// tables name; exploring again makes the RG the new machines' own. Every file written loads back.
TEST(RgFile, AnRgIsStoredOnlyWithTheMachinesItWasExploredFrom)
{
    struct change_case {
        const char* what;
        void (*change)();
        bool stored;
    } cases[] = {
        {"nothing changed", [] {}, true},
        {"another protocol replaces the machines", [] { other_protocol(); }, false},
        {"a created protocol's empty machines", [] {
             make_machine(1, "new.S", 0, {}, 0);
             make_machine(0, "new.R", 0, {}, 0);
         }, false},
        {"an edge relabelled", [] {
             free_text(P[1].g->first_link->label->name);
             P[1].g->first_link->label->name = copy_text("-other");
         }, false},
        {"a node moved", [] { P[1].g->first_node->x += 50; }, true},
        {"replaced, then explored again", [] {
             other_protocol();
             exploreRG0();
         }, true},
    };
    char pattern[] = "/tmp/prospex_rg_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string name = std::string(pattern) + "/t.rg";
    for (const change_case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_tool();
        request_ack();
        ASSERT_EQ(exploreRG0(), 0);
        c.change();
        clear_msg();
        std::remove(name.c_str());
        EXPECT_EQ(store_rg_to_file(name.c_str()), c.stored ? 0 : 1);
        FILE* in = std::fopen(name.c_str(), "r");
        if (!c.stored) {
            EXPECT_EQ(in, nullptr) << "nothing is written";
            EXPECT_NE(message_line(txtmsg_line).find("were replaced or changed since"), std::string::npos)
                << message_line(txtmsg_line);
            if (in) std::fclose(in);
            continue;
        }
        ASSERT_NE(in, nullptr);
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(load_rg(in, name.c_str()), 0) << message_line(txtmsg_line);
        ::testing::internal::GetCapturedStdout();
        std::fclose(in);
        // the loaded RG is its machines' own: it stores again
        EXPECT_EQ(store_rg_to_file(name.c_str()), 0);
    }
    std::remove(name.c_str());
    rmdir(pattern);
}

TEST(RgFile, TablesBeyondNinetyNineNinetyNineNineRoundTrip)
{
    fresh_tool(200000, 400000);
    std::vector<edge_def> m1, m2;
    for (int k = 1; k <= 400; ++k) m1.push_back({k, k % 400 + 1, "t"});
    for (int k = 1; k <= 300; ++k) m2.push_back({k, k % 300 + 1, "u"});
    make_machine(1, "c.S", 400, m1);
    make_machine(0, "c.R", 300, m2);
    number = INT_MAX;
    ASSERT_EQ(exploreRG0(), 0);
    std::string text = saved_rg();
    EXPECT_NE(text.find(" -2147483648 P"), std::string::npos);
    std::string tables = tables_text();
    fresh_tool(200000, 400000);
    ASSERT_EQ(load_text(text), 0) << message_line(txtmsg_line);
    EXPECT_EQ(tables_text(), tables);
}

}  // namespace
