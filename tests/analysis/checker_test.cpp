// prospex-check as a program on protocols written to a scratch folder: exit statuses, the
// report, bad usage, no stray files, and an RG file byte for byte the one the window's
// "store RG to file" writes after "RG from initial state" with depth 8. Skipped, and said so,
// in a build without the checker.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/explore.h"
#include "analysis/rg_file.h"
#include "files/machine_file.h"
#include "files/protocol_files.h"
#include "fixture.h"
#include "model/protocol.h"

using namespace prospex;
using namespace prospex_test;

namespace {

#ifdef PROSPEX_CHECK
const char* const checker_program = PROSPEX_CHECK;
#else
const char* const checker_program = nullptr;  // this build makes no prospex-check
#endif

std::string read_all(const std::string& name)
{
    std::ifstream in(name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct run_result {
    int status;
    std::string out, err;
};

class CheckerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!checker_program) GTEST_SKIP() << "prospex-check is not built in this configuration";
        char work[] = "/tmp/prospex_check_XXXXXX";
        char logs[] = "/tmp/prospex_check_logs_XXXXXX";
        ASSERT_NE(mkdtemp(work), nullptr);
        ASSERT_NE(mkdtemp(logs), nullptr);
        folder = work;
        log_folder = logs;
        ASSERT_NE(getcwd(home, sizeof home), nullptr);
    }
    void TearDown() override
    {
        if (folder.empty()) return;  // skipped or failed before the folders were made
        ASSERT_EQ(chdir(home), 0);
        for (const std::string& dir : {folder, log_folder}) {
            std::string command = "rm -rf '" + dir + "'";
            ASSERT_EQ(std::system(command.c_str()), 0);
        }
    }
    // writes the protocol built by make_machine under the given name into the scratch folder
    void write_protocol(const char* protocol)
    {
        ASSERT_EQ(chdir(folder.c_str()), 0);
        ASSERT_EQ(store_graph_file(P[1].g, P[1].name), 0);
        ASSERT_EQ(store_graph_file(P[0].g, P[0].name), 0);
        ASSERT_EQ(write_process_names((std::string(protocol) + ".process.names").c_str()), 0);
        ASSERT_EQ(chdir(home), 0);
    }
    run_result run(std::vector<std::string> args)
    {
        std::string out = log_folder + "/out", err = log_folder + "/err";
        std::vector<char*> argv;
        std::string program = checker_program;
        argv.push_back(program.data());
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t child = 0;
        EXPECT_EQ(posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        waitpid(child, &status, 0);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_all(out), read_all(err)};
    }
    std::set<std::string> files() const
    {
        std::set<std::string> names;
        DIR* dir = opendir(folder.c_str());
        while (dirent* e = readdir(dir))
            if (e->d_name[0] != '.') names.insert(e->d_name);
        closedir(dir);
        return names;
    }
    std::string folder, log_folder;
    char home[4096];
};

void request_ack()
{
    fresh_tool();
    make_machine(1, "ra.S", 2, {{1, 2, "-req"}, {2, 1, "+ack"}});
    make_machine(0, "ra.R", 2, {{1, 2, "+req"}, {2, 1, "-ack"}});
}

void deadlocking()
{
    fresh_tool();
    make_machine(1, "dl.S", 3, {{1, 2, "-x"}, {2, 3, "+a"}});
    make_machine(0, "dl.R", 3, {{1, 2, "+x"}, {2, 3, "+b"}});
}

TEST_F(CheckerTest, ExitStatusFollowsTheVerdict)
{
    request_ack();
    write_protocol("ra");
    deadlocking();
    write_protocol("dl");
    fresh_tool();
    make_machine(1, "ov.S", 1, {{1, 1, "-a"}});
    make_machine(0, "ov.R", 1, {});
    write_protocol("ov");
    struct status_case {
        std::vector<std::string> args;
        int status;
        const char* expected;  // part of standard output
    } cases[] = {
        {{"ra"}, 0, "exploration: complete\n"},
        {{"-n", "3", "ra"}, 3, "stopped at the depth limit (3 levels; raise -n)"},
        {{"-n", "30", "ra"}, 0, "verdict: no deadlock or unspecified reception"},
        {{"dl"}, 1,
         "deadlock: state 2: machine 1 at 2, machine 2 at 2; channel 1->2: (empty); channel 2->1: (empty)\n"
         "  path from the initial state (2 transitions):\n"
         "    1. machine 1 send x\n"
         "    2. machine 2 receive x\n"},
        {{"-b", "2", "-w", "2", "ov"}, 3, "stopped: channel overflow (a send into a channel holding 2 messages)"},
        {{"-w", "2", "ov"}, 3, "stopped at the flow-control window"},
        {{"--max-states", "2", "ov"}, 3, "the state table is full (2 states"},
        {{"--max-arcs", "1", "ov"}, 3, "the arc table is full (1 arcs"},
    };
    for (const status_case& c : cases) {
        std::vector<std::string> args = {"-C", folder};
        args.insert(args.end(), c.args.begin(), c.args.end());
        run_result r = run(args);
        SCOPED_TRACE(c.args.back() + " " + r.out + r.err);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.out.find(c.expected), std::string::npos);
    }
    EXPECT_EQ(files(), (std::set<std::string>{"ra.S", "ra.R", "ra.process.names", "dl.S", "dl.R", "dl.process.names",
                                              "ov.S", "ov.R", "ov.process.names"}));
}

TEST_F(CheckerTest, BadUsageAndUnreadableInputsExitWithTwo)
{
    request_ack();
    write_protocol("ra");
    fresh_tool();
    make_machine(1, "nl.S", 2, {{1, 2, nullptr}});
    make_machine(0, "nl.R", 1, {});
    write_protocol("nl");
    struct usage_case {
        std::vector<std::string> args;
        const char* expected;  // part of standard error
    } cases[] = {
        {{}, "no protocol name given"},
        {{"-b", "65", "ra"}, "-b 65: at most 64 messages"},
        {{"-w", "70", "ra"}, "-w 70: at most 64"},
        {{"-b", "3", "ra"}, "window size should not be bigger than buffer"},
        {{"-n"}, "-n needs a value"},
        {{"-n", "x", "ra"}, "whole number"},
        {{"--max-states", "0", "ra"}, "positive whole number"},
        {{"--frobnicate", "ra"}, "unknown option --frobnicate"},
        {{"ra", "other"}, "only one protocol name"},
        {{"-C", "/nonexistent/folder", "ra"}, "cannot enter the folder"},
        {{"missing"}, "cannot read missing.process.names"},
        {{"nl"}, "edge 1 from node 1 has no label"},
    };
    for (const usage_case& c : cases) {
        std::vector<std::string> args = {"-C", folder};
        args.insert(args.end(), c.args.begin(), c.args.end());
        run_result r = run(args);
        SCOPED_TRACE(r.err);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.expected), std::string::npos);
        EXPECT_EQ(r.out, "");
    }
    // a machine file that is missing
    ASSERT_EQ(std::remove((folder + "/ra.R").c_str()), 0);
    run_result r = run({"-C", folder, "ra"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("cannot read the machine file ra.R"), std::string::npos) << r.err;
    // usage text on bad usage, and on request on standard output
    EXPECT_NE(run({}).err.find("usage: prospex-check"), std::string::npos);
    run_result help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("exit status: 0 complete"), std::string::npos);
}

TEST_F(CheckerTest, WritesTheRGFileTheWindowWouldStore)
{
    deadlocking();
    write_protocol("dl");
    std::string rg_file = log_folder + "/dl.rg";
    std::string dot_file = log_folder + "/dl.dot";
    run_result r = run({"--max-states", "1000", "--max-arcs", "2000", "-n", "8", "--rg", rg_file, "--dot", dot_file,
                        "-C", folder, "dl"});
    EXPECT_EQ(r.status, 1);
    // the window's way: load the protocol, "RG from initial state" with depth 8, "store RG to file"
    fresh_tool();
    ASSERT_EQ(chdir(folder.c_str()), 0);
    copy_name(protocol_name, "dl");
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(load_protocol(), 0);
    number = 8;
    exploreRG0();
    ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(store_rg_to_file((log_folder + "/window.rg").c_str()), 0);
    ASSERT_EQ(chdir(home), 0);
    std::string expected = read_all(log_folder + "/window.rg");
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(read_all(rg_file), expected);
    std::string dot = read_all(dot_file);
    EXPECT_EQ(dot.rfind("digraph rg {", 0), 0u);
    EXPECT_NE(dot.find("fillcolor=red, xlabel=\"deadlock\""), std::string::npos) << dot;
    EXPECT_NE(dot.find("s1 -> s2 [label=\"P2+x\"];"), std::string::npos) << dot;
    EXPECT_EQ(files(), (std::set<std::string>{"dl.S", "dl.R", "dl.process.names"}));
}

TEST_F(CheckerTest, JsonReportHoldsTheSameFacts)
{
    deadlocking();
    write_protocol("dl");
    run_result r = run({"--json", "-C", folder, "dl"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.front(), '{');
    for (const char* part : {"\"states\": 3", "\"arcs\": 2", "\"complete\": true", "\"stop\": \"none\"",
                             "{\"state\": 2, \"machine1\": \"2\", \"machine2\": \"2\", \"channel_1_to_2\": [], "
                             "\"channel_2_to_1\": [], \"path\": [{\"machine\": 1, \"kind\": \"send\", \"message\": \"x\"}, "
                             "{\"machine\": 2, \"kind\": \"receive\", \"message\": \"x\"}]}",
                             "\"unspecified_receptions\": []", "\"exit_status\": 1}"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part << "\n" << r.out;
}

}  // namespace
