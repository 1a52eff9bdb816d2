// The process names file, loading a protocol (machine 2 first, silent stop on a missing machine
// file), creating one from typed names, and the side-by-side display through the drawing seam.
#include "files/protocol_files.h"

#include "file_test_support.h"

using namespace prospex;
using namespace prospex::testing_support;

namespace {

// Fixture for the protocol tests: it adds a copy of the last captured standard output and two
// helpers, one that fills the test folder from the examples and one that runs a load while
// catching what it prints.
class protocol_files_test : public file_test {
protected:
    // Holds everything the last load_capturing call printed, so a test can compare it whole, line
    // order included.
    std::string captured_stdout;

    // Copies each example file whose name starts with the protocol name and a dot. For example,
    // "reqack" takes reqack.process.names, reqack.client and reqack.server, but not a file named
    // "reqackx.client".
    void copy_example(const char* protocol)
    {
        for (auto& entry : std::filesystem::directory_iterator(PROSPEX_EXAMPLES_DIR)) {
            std::string name = entry.path().filename().string();
            // rfind with start position 0 only matches at the very beginning, so this is a prefix
            // test, not a search.
            if (name.rfind(std::string(protocol) + ".", 0) == 0) std::filesystem::copy_file(entry.path(), dir / name);
        }
    }

    // With no argument it calls the no-argument load_protocol, which the tests drive through
    // protocol_name.
    int load_capturing(const char* protocol = nullptr)
    {
        testing::internal::CaptureStdout();
        int result = protocol ? load_protocol(protocol) : load_protocol();
        // Flushes C stdio before the capture ends, so printed output still in the stdout buffer is
        // counted.
        std::fflush(stdout);
        captured_stdout = testing::internal::GetCapturedStdout();
        return result;
    }
};

// One row of the names-file table: the file text, the expected return value, both fields
// afterwards, and a piece of the expected message.
struct names_case {
    const char* text;
    int result;
    const char* machine1;  // expected fields (unchanged "old1"/"old2" on refusal)
    const char* machine2;
    const char* fragment;  // expected in the message, or "" for none
};

class process_names_file : public protocol_files_test, public ::testing::WithParamInterface<names_case> {};

TEST_P(process_names_file, reads_two_words_or_refuses_clearly)
{
    const names_case& c = GetParam();
    write_text_file("p.process.names", c.text);
    // The fields start as "old1"/"old2", so a refused file is shown to leave both untouched.
    char m1[process_name_size] = "old1", m2[process_name_size] = "old2";
    EXPECT_EQ(read_process_names("p.process.names", m1, m2), c.result);
    EXPECT_STREQ(m1, c.machine1);
    EXPECT_STREQ(m2, c.machine2);
    // An empty fragment means success with an empty message line. Otherwise the message must start
    // with the fixed prefix and contain the fragment.
    if (*c.fragment) {
        EXPECT_EQ(message_line(txtmsg_line).rfind("Bad process names file p.process.names: ", 0), 0u);
        EXPECT_NE(message_line(txtmsg_line).find(c.fragment), std::string::npos) << message_line(txtmsg_line);
    } else {
        EXPECT_EQ(message_line(txtmsg_line), "");
    }
}

// These strings live at namespace scope so the c_str pointers stored in the table rows stay valid
// while the tests run. A 39-character name is accepted, and 40 characters are refused.
const std::string name39(39, 'n');
const std::string names_39 = "a.S\n" + name39 + "\n";
const std::string names_40 = "a.S\n" + name39 + "x\n";

INSTANTIATE_TEST_SUITE_P(
    table, process_names_file,
    ::testing::Values(names_case{"a.S\na.R\n", 0, "a.S", "a.R", ""},
                      names_case{"  a.S   a.R", 0, "a.S", "a.R", ""},  // any blanks, no final newline
                      names_case{names_39.c_str(), 0, "a.S", name39.c_str(), ""},
                      names_case{names_40.c_str(), 1, "old1", "old2", "is longer than 39 characters"},
                      names_case{"", 1, "old1", "old2", "it names no machine"},
                      names_case{"a.S\n", 1, "old1", "old2", "it names only one machine"},
                      names_case{"a.S a.R a.X\n", 1, "old1", "old2", "more than two names"},
                      names_case{"../a.S a.R\n", 1, "old1", "old2", "holds '/'"}));

// DX/DY (11,12) are set apart from g1's own offsets (3,4), so the test can tell which pair
// display_protocol puts back.
TEST_F(protocol_files_test, load_protocol_reads_machine_2_then_machine_1_and_shows_both)
{
    copy_example("reqack");
    copy_name(protocol_name, "reqack");
    g = g1;
    DX = 11;
    DY = 12;
    g1->DX = 3;
    g1->DY = 4;
    // The expected output shows machine 2 (reqack.server) read before machine 1 (reqack.client).
    ASSERT_EQ(load_capturing(), 0);
    EXPECT_EQ(captured_stdout,
              "reqack.process.names\n"
              "P1 = reqack.client, P2 = reqack.server\n"
              "loading reqack.server\n"
              "first_link->no = 1, last_link->no = 3\n"
              "loading reqack.client\n"
              "first_link->no = 1, last_link->no = 3\n");
    // P[1] holds machine 1 and P[0] holds machine 2, which is the reverse of their index order.
    EXPECT_STREQ(P[1].name, "reqack.client");
    EXPECT_STREQ(P[0].name, "reqack.server");
    EXPECT_EQ(message_line(msg_item_line), "Reading in the machines of the protocol");
    EXPECT_STREQ(P[1].g->first_link->label->name, "-req");
    EXPECT_STREQ(P[0].g->first_link->label->name, "+req");
    EXPECT_EQ(P[1].g->no, 1);
    EXPECT_EQ(P[0].g->no, 2);
    // machine 1 on the left at -6, 5; machine 2 at 500, 5; then the current graph comes back
    EXPECT_EQ(drawn, (std::vector<std::string>{"clear", "channels", "graph reqack.client -6,5",
                                               "graph reqack.server 500,5"}));
    // Drawing leaves each machine with its display offset: -6 on the left and 500 on the right.
    EXPECT_EQ(P[1].g->DX, -6);
    EXPECT_EQ(P[0].g->DX, 500);
    // The current graph comes back as g1, and DX/DY are taken from g1 (3,4), not from the 11,12
    // set before loading.
    EXPECT_EQ(g, g1);
    EXPECT_EQ(DX, 3);
    EXPECT_EQ(DY, 4);
}

// a protocol that cannot be loaded as a whole leaves the one in memory exactly as it was, so that
// "store protocol" afterwards writes what was loaded before
struct failed_load_case {
    const char* what;
    void (*prepare)();  // writes the protocol "mix" into the test folder
    const char* message;
};

void first_12_lines_of_reqack_client_as_mixc()
{
    std::ifstream in("reqack.client");
    std::string line, text;
    for (int k = 0; k < 12 && std::getline(in, line); ++k) text += line + "\n";
    write_text_file("mixc", text);
}

void mix_names() { write_text_file("mix.process.names", "mixc\nmixs\n"); }
void connect_b_as_mixs() { std::filesystem::copy_file("connect.B", "mixs"); }

// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo(const failed_load_case& c, std::ostream* out) { *out << c.what; }

class failed_load : public protocol_files_test, public ::testing::WithParamInterface<failed_load_case> {};

// Loads reqack first and snapshots its machines, then clears drawn so any drawing by the failed
// load would show.
TEST_P(failed_load, leaves_the_loaded_protocol_as_it_was_and_says_why)
{
    const failed_load_case& c = GetParam();
    copy_example("reqack");
    copy_example("connect");
    copy_name(protocol_name, "reqack");
    ASSERT_EQ(load_capturing(), 0);
    std::string machine1 = graph_text(P[1].g), machine2 = graph_text(P[0].g);
    drawn.clear();
    c.prepare();
    // Each case makes loading "mix" fail at a different step. Every check after this demands the
    // earlier protocol, unchanged.
    EXPECT_EQ(load_capturing("mix"), 1);
    EXPECT_EQ(message_line(txtmsg_line), c.message);
    EXPECT_STREQ(protocol_name, "reqack");
    EXPECT_STREQ(P[1].name, "reqack.client");
    EXPECT_STREQ(P[0].name, "reqack.server");
    EXPECT_EQ(graph_text(P[1].g), machine1);
    EXPECT_EQ(graph_text(P[0].g), machine2);
    EXPECT_TRUE(drawn.empty());
    // what "store protocol" writes now is the protocol that was loaded
    ASSERT_EQ(store_protocol("after"), 0);
    EXPECT_EQ(file_text("after.process.names"), "after.client\nafter.server\n");
    EXPECT_EQ(file_text("after.client"), file_text("reqack.client"));
    EXPECT_EQ(file_text("after.server"), file_text("reqack.server"));
}

// Cases run in the order of reading: the names file, then machine 2, then machine 1. In the last
// two cases mixs is a valid machine read before machine 1 fails, yet still nothing changes.
INSTANTIATE_TEST_SUITE_P(
    table, failed_load,
    ::testing::Values(
        failed_load_case{"no_names_file", [] {}, "Sorry, couldn't open mix.process.names: No such file or directory"},
        failed_load_case{"machine_2_missing", [] { mix_names(); first_12_lines_of_reqack_client_as_mixc(); },
                         "Sorry, couldn't open mixs: No such file or directory"},
        failed_load_case{"machine_1_missing", [] { mix_names(); connect_b_as_mixs(); },
                         "Sorry, couldn't open mixc: No such file or directory"},
        failed_load_case{"machine_1_cut_short",
                         [] {
                             mix_names();
                             first_12_lines_of_reqack_client_as_mixc();
                             connect_b_as_mixs();
                         },
                         "Bad machine file mixc: line 13: the file ends before first_rspt->no"}),
    [](const auto& test_info) { return std::string(test_info.param.what); });

// Machine 1 exists and machine 2 does not. The names file is still written, machine 1 is read, and
// both are drawn, the missing one under its name.
TEST_F(protocol_files_test, create_protocol_writes_the_names_file_and_reads_existing_machines)
{
    copy_example("reqack");
    testing::internal::CaptureStdout();
    ASSERT_EQ(create_protocol("a", "reqack.client", "a.R"), 0);
    std::fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("M1 = reqack.client, M2 = a.R\n"), std::string::npos);
    EXPECT_EQ(file_text("a.process.names"), "reqack.client\na.R\n");
    EXPECT_STREQ(protocol_name, "a");
    EXPECT_EQ(message_line(msg_item_line), "Saving the machines of the protocol");
    EXPECT_EQ(message_line(hightxtmsg_line),
              "Machine2 a.R not exist, use machine menu to specify it, or specify another machine name.");
    EXPECT_EQ(message_line(highertxtmsg_line), "");
    EXPECT_NE(P[1].g->first_node, nullptr);
    EXPECT_EQ(drawn, (std::vector<std::string>{"clear", "channels", "graph reqack.client -6,5", "graph a.R 500,5"}));
}

// With neither machine file present, the message about Machine1 goes to highertxtmsg_line. Drawing
// still happens, giving 4 entries.
TEST_F(protocol_files_test, create_protocol_with_no_machine_files_reports_both_and_loads_back)
{
    testing::internal::CaptureStdout();
    ASSERT_EQ(create_protocol("a", "a.S", "a.R"), 0);
    std::fflush(stdout);
    // Output is discarded here; only the later load's output is compared.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(file_text("a.process.names"), "a.S\na.R\n");
    EXPECT_EQ(message_line(highertxtmsg_line),
              "Machine1 a.S not exist, use machine menu to specify it, or specify another machine name.");
    EXPECT_EQ(drawn.size(), 4u);
    EXPECT_EQ(machine_exist[0], 0);  // nothing drew the machines in this test
    // loading it again finds the same names in the same order: machine 2, a.R, is opened first
    EXPECT_EQ(load_capturing(), 1);  // the machine files do not exist
    EXPECT_EQ(captured_stdout, "a.process.names\nP1 = a.S, P2 = a.R\n");
    EXPECT_EQ(message_line(txtmsg_line), "Sorry, couldn't open a.R: No such file or directory");
}

// Each refused call leaves the defaults ("temp", "M1") and an empty folder. The refusals cover a
// 40-character machine name, a 60-character protocol name, an embedded blank, an empty name and a
// '/'.
TEST_F(protocol_files_test, create_protocol_refusals)
{
    // a name too long for its field refuses all three, before anything is taken over
    EXPECT_EQ(create_protocol("a", std::string(40, 'm').c_str(), "a.R"), 1);
    EXPECT_NE(message_line(txtmsg_line).find("too long"), std::string::npos);
    EXPECT_EQ(create_protocol(std::string(60, 'p').c_str(), "a.S", "a.R"), 1);
    EXPECT_EQ(create_protocol("a", "two words", "a.R"), 1);
    EXPECT_EQ(create_protocol("", "a.S", "a.R"), 1);
    EXPECT_EQ(create_protocol("a", "a.S", "../a.R"), 1);
    EXPECT_STREQ(protocol_name, "temp");
    EXPECT_STREQ(P[1].name, "M1");
    EXPECT_TRUE(folder().empty());
    // a refused overwrite: the names are taken over, nothing is written or read
    write_text_file("b.process.names", "old\nnames\n");
    // A hook returning 0 makes the overwrite check refuse b.process.names.
    file_name_ok_hook = [](const char*) { return 0; };
    // Here the names are already taken over (P[1] is b.S), but the old file keeps its text and
    // nothing is drawn.
    EXPECT_EQ(create_protocol("b", "b.S", "b.R"), 1);
    EXPECT_EQ(file_text("b.process.names"), "old\nnames\n");
    EXPECT_STREQ(P[1].name, "b.S");
    EXPECT_TRUE(drawn.empty());
}

TEST_F(protocol_files_test, paint_canvas_clears_and_marks_no_machine_drawn)
{
    // Both flags are set first, so the test shows paint_canvas clearing them.
    machine_exist[0] = machine_exist[1] = 1;
    paint_canvas();
    EXPECT_EQ(machine_exist[0], 0);
    EXPECT_EQ(machine_exist[1], 0);
    EXPECT_EQ(drawn, (std::vector<std::string>{"clear"}));
    // With draw_hooks emptied there is no window; paint_canvas must still return without failing.
    draw_hooks = {};
    paint_canvas();  // no window: nothing to draw, nothing fails
}

// With no current graph, display_protocol leaves g null and zeroes DX and DY, even though DX was
// set to 40 before the call.
TEST_F(protocol_files_test, display_protocol_without_a_current_graph_leaves_offsets_zero)
{
    g = nullptr;
    DX = 40;
    display_protocol();
    EXPECT_EQ(g, nullptr);
    EXPECT_EQ(DX, 0);
    EXPECT_EQ(DY, 0);
    // P[1] keeps the default machine named M1, with vertical offset 5 after display.
    EXPECT_STREQ(P[1].g->name, "M1");
    EXPECT_EQ(P[1].g->DY, 5);
}

}  // namespace
