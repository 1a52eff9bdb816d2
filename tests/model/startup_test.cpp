// The command line (option string "db:w:", the -b/-w rules, the usage lines, the window check,
// the protocol name) and the start-up graph records.
#include "model/startup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/protocol.h"

using namespace prospex;

namespace {

// Holds one parse: its return status, whether a protocol name was taken, and the captured stdout
// and stderr.
struct run_result {
    int status;
    bool name_given;
    std::string out, err;
};

// Resets BB and WS to 10, debug to 0 and protocol_name to "temp" before each parse, so no case
// inherits another's settings.
run_result run(std::vector<std::string> args)
{
    BB = WS = 10;
    debug = 0;
    copy_name(protocol_name, "temp");
    // Adds the program name as argv[0] and ends argv with null, as main would receive it; data()
    // gives the mutable char pointers that the parser's signature takes.
    args.insert(args.begin(), "prospex");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    run_result r{};
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    r.status = parse_command_line(static_cast<int>(args.size()), argv.data(), &r.name_given);
    // Flushes both streams so buffered output is in the capture before it is read back.
    std::fflush(stdout);
    std::fflush(stderr);
    r.out = testing::internal::GetCapturedStdout();
    r.err = testing::internal::GetCapturedStderr();
    return r;
}

// This is the exact stdout text of a rejected option, and it is compared byte for byte.
const std::string usage =
    "command syntax: prospex -b <size of bouned FIFO>\n"
    "                       -d /* turn on debuggin mode */\n"
    "                       -w <size of flow control window>\n"
    "                       protocol_name \n";

// Holds the arguments after the program name, the expected status, and the BB and WS that are
// checked only when the status is 0.
struct option_case {
    std::vector<std::string> args;
    int status, bb, ws;
};

class channel_options : public ::testing::TestWithParam<option_case> {};

TEST_P(channel_options, set_the_channel_bounds)
{
    const option_case& c = GetParam();
    run_result r = run(c.args);
    EXPECT_EQ(r.status, c.status);
    // Only successful parses have their sizes checked, and they must print nothing.
    if (c.status == 0) {
        EXPECT_EQ(BB, c.bb);
        EXPECT_EQ(WS, c.ws);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
    }
}

// The defaults are 10 and 10. A -b below 2 (0, 1, -5, or "abc", which reads as 0) keeps 10, and so
// does -w 1, while -w 3 is taken; "12x" reads as 12 from its leading digits.
INSTANTIATE_TEST_SUITE_P(
    table, channel_options,
    ::testing::Values(option_case{{}, 0, 10, 10}, option_case{{"-b", "0"}, 0, 10, 10},
                      option_case{{"-b", "1"}, 0, 10, 10}, option_case{{"-b", "-5"}, 0, 10, 10},
                      option_case{{"-b", "abc"}, 0, 10, 10}, option_case{{"-b", "2", "-w", "2"}, 0, 2, 2},
                      option_case{{"-b", "12x", "-w", "3"}, 0, 12, 3},  // leading digits, as atoi reads them
                      option_case{{"-b5", "-w5"}, 0, 5, 5},            // values joined to the option
                      option_case{{"-b", "5", "-w", "5"}, 0, 5, 5},     // equal values are accepted
                      option_case{{"-b", "64", "-w", "64"}, 0, 64, 64},
                      option_case{{"-w", "1"}, 0, 10, 10}, option_case{{"-w", "3"}, 0, 10, 3}));

TEST(command_line, window_bigger_than_buffer_is_refused)
{
    // -b 5 alone leaves WS at its default of 10, which is above 5, so the pair is refused on
    // stdout with status 1.
    run_result r = run({"-b", "5"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "window size should not be bigger than buffer\n");
    r = run({"-b", "20", "-w", "21"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "window size should not be bigger than buffer\n");
}

// A missing value is reported like an unknown option: the usage goes to stdout and the offending
// argument to stderr. In the second case the -d before -q is accepted first.
TEST(command_line, unknown_options_and_missing_values_print_the_usage)
{
    struct {
        std::vector<std::string> args;
        const char* err;
    } cases[] = {
        {{"-x"}, "unrecognized arg >-x<\n"},
        {{"-d", "-q", "p"}, "unrecognized arg >-q<\n"},
        {{"-b"}, "unrecognized arg >-b<\n"},
        {{"-w"}, "unrecognized arg >-w<\n"},
    };
    for (auto& c : cases) {
        run_result r = run(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, usage);
        EXPECT_EQ(r.err, c.err);
    }
}

TEST(command_line, sizes_above_64_are_refused)
{
    // An overflowing text is refused like 65, on stderr only; -w 100 is refused even with no -b.
    for (const char* value : {"65", "99999999999999999999"}) {
        run_result r = run({"-b", value, "-w", "2"});
        EXPECT_EQ(r.status, 1) << value;
        EXPECT_NE(r.err.find("too large (at most 64)"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    run_result r = run({"-w", "100"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("window size (-w) 100 is too large"), std::string::npos) << r.err;
}

// With -d the chosen name is echoed on stdout. Without a name, protocol_name keeps the "temp" that
// run set.
TEST(command_line, protocol_name_and_debug_trace)
{
    run_result r = run({"reqack"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.name_given);
    EXPECT_STREQ(protocol_name, "reqack");
    EXPECT_EQ(r.out, "");
    r = run({"-d", "-b", "4", "-w", "4", "conn"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(debug, 1);
    EXPECT_EQ(r.out, "protocol name = conn\n");
    r = run({"-d"});
    EXPECT_FALSE(r.name_given);
    EXPECT_STREQ(protocol_name, "temp");
    EXPECT_EQ(r.out, "");
    // options after the name are still taken
    r = run({"window", "-b", "3", "-w", "3"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(BB, 3);
    EXPECT_STREQ(protocol_name, "window");
}

TEST(command_line, a_protocol_name_longer_than_59_is_refused)
{
    // 59 characters are taken; at 60 the parse fails and leaves both the name and name_given
    // untouched.
    run_result r = run({std::string(59, 'p')});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(std::string(protocol_name), std::string(59, 'p'));
    r = run({std::string(60, 'p')});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(r.name_given);
    EXPECT_NE(r.err.find("too long (at most 59 characters)"), std::string::npos);
    EXPECT_STREQ(protocol_name, "temp");
}

// Index 1 holds M1, numbered 1, and index 0 holds M2, numbered 2; both machines start empty,
// unmoved and unmodified, and g and g1 are distinct records.
TEST(startup, graph_records_for_the_current_graph_the_staging_graph_and_both_machines)
{
    create_graph_records();
    create_graph_records();  // a second start-up replaces the records
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g1, nullptr);
    EXPECT_NE(g, g1);
    EXPECT_EQ(g->type, 1);
    EXPECT_EQ(g1->type, 1);
    EXPECT_STREQ(P[1].name, "M1");
    EXPECT_STREQ(P[0].name, "M2");
    EXPECT_EQ(P[1].g->no, 1);
    EXPECT_EQ(P[0].g->no, 2);
    EXPECT_STREQ(P[1].g->name, "M1");
    EXPECT_STREQ(P[0].g->name, "M2");
    for (GRAPH* m : {P[0].g, P[1].g}) {
        EXPECT_EQ(m->type, 1);
        EXPECT_EQ(m->DX, 0);
        EXPECT_EQ(m->DY, 0);
        EXPECT_EQ(m->first_node, nullptr);
        EXPECT_EQ(m->status, 0);
    }
}

// --help gives the usage and the resources, the liveChecks resource among them, without the old
// "command syntax" block (which a wrong option still shows).
TEST(command_line, help_names_the_resources_without_the_old_usage_block)
{
    // --help goes through print_help_or_version, not parse_command_line, so argv is built here;
    // rfind at position 0 tests the prefix.
    std::vector<std::string> args = {"prospex", "--help"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(print_help_or_version(static_cast<int>(args.size()), argv.data()), 0);
    std::string help = testing::internal::GetCapturedStdout();
    EXPECT_EQ(help.rfind("usage: prospex [toolkit options]", 0), 0u) << help;
    EXPECT_EQ(help.find("command syntax"), std::string::npos) << help;
    EXPECT_NE(help.find("liveChecks (true or false"), std::string::npos) << help;
}

}  // namespace
