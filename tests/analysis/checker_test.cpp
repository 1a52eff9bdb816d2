// prospex-check as a program on protocols written to a scratch folder: exit statuses, the
// report, bad usage, no stray files, and an RG file byte for byte the one the window's
// "store RG to file" writes after "RG from initial state" with depth 8. Skipped, and said so,
// in a build without the checker.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/findings_json.h"
#include "analysis/findings_text.h"
#include "analysis/explore.h"
#include "analysis/rg_file.h"
#include "files/machine_file.h"
#include "files/protocol_files.h"
#include "fixture.h"
#include "model/message_lines.h"
#include "model/protocol.h"

using namespace prospex;
using namespace prospex_test;

namespace {

#ifdef PROSPEX_CHECK
const char* const checker_program = PROSPEX_CHECK;
#else
const char* const checker_program = nullptr;  // this build makes no prospex-check
#endif
#ifdef PROSPEX_IMPORT
const char* const import_program = PROSPEX_IMPORT;
#else
const char* const import_program = nullptr;  // this build makes no prospex-import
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
    run_result run(std::vector<std::string> args) { return run_program(checker_program, std::move(args)); }
    run_result run_program(std::string program, std::vector<std::string> args)
    {
        std::string out = log_folder + "/out", err = log_folder + "/err";
        std::vector<char*> argv;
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
        {{"--max-states", "2147483648", "ra"}, "--max-states 2147483648: at most 1073741823 states"},
        {{"--max-arcs", "2147483648", "ra"}, "--max-arcs 2147483648: at most 1073741823 arcs"},
        {{"--rg", "", "ra"}, "--rg needs a name, not an empty one"},
        {{"--dot", "", "ra"}, "--dot needs a name, not an empty one"},
        {{"--promela", "", "ra"}, "--promela needs a name, not an empty one"},
        {{"ra", "-C", ""}, "-C needs a name, not an empty one"},
        {{"--frobnicate", "ra"}, "unknown option --frobnicate"},
        {{"ra", "other"}, "only one protocol name"},
        {{"-C", "/nonexistent/folder", "ra"}, "cannot enter the folder"},
        {{"missing"}, "Sorry, couldn't open missing.process.names: No such file or directory"},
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
    EXPECT_NE(r.err.find("prospex-check: Sorry, couldn't open ra.R: No such file or directory"), std::string::npos)
        << r.err;
    // usage text on bad usage, and on request on standard output
    EXPECT_NE(run({}).err.find("usage: prospex-check"), std::string::npos);
    run_result help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("exit status: 0 complete"), std::string::npos);
}

// fsm files: the machines and verdicts they give, their refusals, and the way out and back in
// through --to-fsm and prospex-import
const char alternating_bit_fsm[] =
    "-- the alternating bit protocol over reliable channels\n"
    ".outputs sender\n.state graph\n"
    "s0 1 ! d0 s1\ns1 1 ? a0 s2\ns1 1 ? a1 s1\ns2 1 ! d1 s3\ns3 1 ? a1 s0\ns3 1 ? a0 s3\n"
    ".marking s0\n.end\n"
    ".outputs receiver\n.state graph\n"
    "r0 0 ? d0 r1\nr1 0 ! a0 r2\nr2 0 ? d1 r3\nr2 0 ? d0 r1\nr3 0 ! a1 r0\nr0 0 ? d1 r3\n"
    ".marking r0\n.end\n";

struct fsm_case {
    const char* file;
    std::string text;
    int status;
    std::vector<std::string> lines;  // in the report, or (status 2) on standard error
};

const fsm_case fsm_cases[] = {
    {"abp.fsm", alternating_bit_fsm, 0,
     {"protocol abp.fsm: machine 1 abp.sender, machine 2 abp.receiver\n", "exploration: complete\n",
      "deadlocks: 0, unspecified receptions: 0, proper terminations: 0\n", "transitions never fired: 4\n"}},
    {"ra.fsm",
     ".outputs\n.state graph\nq0 1 ! req q1\nq1 1 ? ack q0\n.marking q0\n.end\n"
     ".outputs\n.state graph\nq0 0 ? req q1\nq1 0 ! ack q0\n.marking q0\n.end\n",
     0, {"machine 1 ra.m1, machine 2 ra.m2\n", "states: 4, arcs: 4, levels: 5\n", "synchronizable: yes\n"}},
    // comments everywhere; machine 2 waits for an answer that never comes
    {"commented.fsm",
     "-- a request nobody answers\n.outputs   -- the asker\n.state graph\nask 1 ! q wait  -- asks\n"
     "wait 1 ? a done\n.marking ask -- starts here\n.end\n\n"
     ".outputs\n.state graph\nidle 0 ? q busy\nbusy 0 ? z idle\n.marking idle\n.end\n",
     1, {"deadlocks: 1, unspecified receptions: 0", "deadlock: state 2: machine 1 at wait, machine 2 at busy"}},
    {"unended.fsm", ".outputs\n.state graph\na 1 ! m b\n.marking a\n", 2,
     {"prospex-check: Bad fsm file unended.fsm: line 1: the block of machine 1 has no .end\n"}},
    {"peer.fsm",
     ".outputs\n.state graph\na 1 ! m b\n.marking a\n.end\n.outputs\n.state graph\na 1 ? m b\n.marking a\n.end\n", 2,
     {"prospex-check: Bad fsm file peer.fsm: line 8: the peer number 1 is not machine 2's peer, which is 0\n"}},
    {"three.fsm", std::string(3, ' ') + "\n" + [] {
         std::string block = ".outputs\n.state graph\n.marking a\n.end\n";
         return block + block + block;
     }(),
     2, {"prospex-check: Bad fsm file three.fsm: line 10: a third block: the file holds two machines\n"}},
    {"long.fsm",
     ".outputs\n.state graph\na 1 ! " + std::string(98, 'm') + " b\n.marking a\n.end\n"
     ".outputs\n.state graph\n.marking a\n.end\n",
     2, {"prospex-check: Bad fsm file long.fsm: line 3: the message name is longer than 97 characters\n"}},
    {"name.fsm",
     ".outputs\n.state graph\na 1 ! m " + std::string(39, 'b') + "\n.marking a\n.end\n"
     ".outputs\n.state graph\n.marking a\n.end\n",
     2, {"line 3: the state name is longer than 38 characters"}},
};

TEST_F(CheckerTest, FsmFilesGiveTheirVerdictsOrAreRefusedByLine)
{
    for (const fsm_case& c : fsm_cases) {
        SCOPED_TRACE(c.file);
        std::ofstream(folder + "/" + c.file) << c.text;
        run_result r = run({"-C", folder, c.file});
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        const std::string& where = c.status == 2 ? r.err : r.out;
        for (const std::string& line : c.lines) EXPECT_NE(where.find(line), std::string::npos) << line << "\nin:\n" << where;
        if (c.status == 2) {
            EXPECT_EQ(r.out, "");
        }
    }
    // --fsm reads a file of any name as fsm
    std::ofstream(folder + "/abp.txt") << alternating_bit_fsm;
    run_result any = run({"-C", folder, "--fsm", "abp.txt"});
    EXPECT_EQ(any.status, 0) << any.err;
    EXPECT_NE(any.out.find("machine 1 abp.txt.sender"), std::string::npos) << any.out;
}

TEST_F(CheckerTest, ToFsmWritesTheProtocolThatReadsBackWithTheSameVerdicts)
{
    std::ofstream(folder + "/abp.fsm") << alternating_bit_fsm;
    ASSERT_EQ(chdir(folder.c_str()), 0);
    run_result written = run({"--to-fsm", "again.fsm", "abp.fsm"});
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(written.out, "");
    std::string again = read_all("again.fsm");
    EXPECT_NE(again.find("s0 1 ! d0 s1\ns1 1 ? a0 s2\n"), std::string::npos) << again;
    // the report past its first line (the file's name) is the same
    auto report = [&](const char* file) {
        std::string out = run({file}).out;
        return out.substr(out.find('\n'));
    };
    EXPECT_EQ(report("again.fsm"), report("abp.fsm"));

    // machine files out through the importer, back in through the checker, out again as fsm
    if (!import_program) GTEST_SKIP() << "prospex-import is not built in this configuration";
    run_result imported = run_program(import_program, {"abp.fsm", "abp"});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.out, "wrote abp.process.names, abp.sender and abp.receiver\n");
    EXPECT_EQ(report("abp"), report("abp.fsm"));
    ASSERT_EQ(run({"--to-fsm", "third.fsm", "abp"}).status, 0);
    EXPECT_EQ(read_all("third.fsm"), again);
    // a second import leaves the files it would replace, unless told
    run_result twice = run_program(import_program, {"abp.fsm", "abp"});
    EXPECT_EQ(twice.status, 2);
    EXPECT_EQ(twice.err, "prospex-import: abp.process.names exists; nothing was written (-f replaces it)\n");
    EXPECT_EQ(run_program(import_program, {"-f", "abp.fsm", "abp"}).status, 0);

    // an internal step: refused, naming the edge, nothing written
    request_ack();
    make_machine(0, "tau.R", 2, {{1, 2, "+req"}, {2, 1, "think"}});
    write_protocol("tau");
    ASSERT_EQ(chdir(folder.c_str()), 0);
    run_result refused = run({"--to-fsm", "tau.fsm", "tau"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "prospex-check: Not written as fsm: machine 2 edge 2 (think) it is an internal step, which the fsm format has not\n");
    EXPECT_EQ(files().count("tau.fsm"), 0u);
}

TEST_F(CheckerTest, ImportReadsLinesAndRefusesBadInputByLine)
{
    if (!import_program) GTEST_SKIP() << "prospex-import is not built in this configuration";
    ASSERT_EQ(chdir(folder.c_str()), 0);
    std::ofstream("ra.txt") << "a -req b\nb +ack a\n---\nx +req y\ny -ack x\n";
    run_result r = run_program(import_program, {"--lines", "ra.txt", "ra"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "wrote ra.process.names, ra.m1 and ra.m2\n");
    run_result checked = run({"ra"});
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    EXPECT_NE(checked.out.find("states: 4, arcs: 4"), std::string::npos) << checked.out;
    struct bad_input {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--lines", "one.txt", "one"}, "prospex-import: Bad lines file one.txt: it holds 1 machine; two are needed, separated by a line ---\n"},
        {{"--lines", "long.txt", "long"}, "prospex-import: Bad lines file long.txt: line 2: the state name is longer than 38 characters"},
        {{"missing.fsm", "m"}, "prospex-import: Sorry, couldn't open missing.fsm: No such file or directory\n"},
        {{"ra.txt"}, "prospex-import: a file and a protocol name are needed\n"},
        {{"ra.txt", "a/b"}, "prospex-import: protocol name a/b:"},
    };
    std::ofstream("one.txt") << "a -x b\n";
    std::ofstream("long.txt") << "a -x b\nb -y " << std::string(39, 'c') << "\n---\nz\n";
    for (const bad_input& c : cases) {
        std::set<std::string> before = files();
        run_result bad = run_program(import_program, c.args);
        EXPECT_EQ(bad.status, 2);
        EXPECT_EQ(bad.err.substr(0, c.message.size()), c.message);
        EXPECT_EQ(files(), before);
    }
}

// Running out of memory stops the exploration like a full table: said, reported with what was
// found, exit status 3. The protocol floods a 64-message channel with two messages in any order,
// so every state brings a new channel content; the tables keep their default sizes and grow
// under the memory limit until it stops them.
TEST_F(CheckerTest, RunningOutOfMemoryIsAStopLikeAFullTable)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' shadow memory does not fit under an address-space limit";
#endif
    fresh_tool();
    make_machine(1, "fl.S", 1, {{1, 1, "-a"}, {1, 1, "-b"}});
    make_machine(0, "fl.R", 1, {{1, 1, "+a"}, {1, 1, "+b"}});
    write_protocol("fl");
    struct memory_case {
        const char* format;
        std::vector<std::string> expected;  // parts of standard output
    } cases[] = {
        {"text",
         {"exploration: stopped: out of memory (the report holds what was found until then)\n",
          "verdict: incomplete: no error state found so far\n"}},
        {"--json", {"\"complete\": false", "\"stop\": \"memory\"", "\"exit_status\": 3"}},
    };
    for (const memory_case& c : cases) {
        SCOPED_TRACE(c.format);
        std::vector<std::string> args = {"-c", "ulimit -v 200000 && exec \"$0\" \"$@\"", PROSPEX_CHECK, "-b", "64", "-w",
                                         "64", "-C", folder, "fl"};
        if (std::string(c.format) == "--json") args.push_back("--json");
        std::string rg_file = log_folder + "/fl.rg";
        if (std::string(c.format) == "text") args.insert(args.end(), {"--rg", rg_file});
        run_result r = run_program("/bin/sh", args);
        EXPECT_EQ(r.status, 3) << r.err;
        for (const std::string& part : c.expected) EXPECT_NE(r.out.find(part), std::string::npos) << part << "\n" << r.out;
        // some states were found, fewer than the table holds
        size_t at = r.out.find("states");
        ASSERT_NE(at, std::string::npos);
        long states = std::atol(r.out.c_str() + r.out.find_first_of("0123456789", at));
        EXPECT_GT(states, 1000);
        EXPECT_LT(states, checker_max_states);
        if (std::string(c.format) != "text") continue;
        // the expansion cut short was taken back whole: the tables written are an RG that the
        // reader's checks of every state, arc and list accept
        fresh_tool(checker_max_states, checker_max_arcs);
        FILE* in = std::fopen(rg_file.c_str(), "r");
        ASSERT_NE(in, nullptr);
        ::testing::internal::CaptureStdout();
        int loaded = load_rg(in, rg_file.c_str());
        ::testing::internal::GetCapturedStdout();
        std::fclose(in);
        EXPECT_EQ(loaded, 0) << message_line(txtmsg_line);
        EXPECT_EQ(cssno + 1, states);
        fresh_tool();
    }
}

// Under an address-space limit (ulimit -v, as on shared machines) the default tables of ten
// million states and forty million arcs do not fit: the checker reserves what the run needs and
// grows the tables as they fill. Two rings of 400 internal steps make 160000 states and 320000
// arcs, more than the first part of either table.
TEST_F(CheckerTest, DefaultTablesWorkUnderAnAddressSpaceLimit)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' shadow memory does not fit under an address-space limit";
#endif
    fresh_tool();
    make_rings("ring", 400);
    write_protocol("ring");
    request_ack();
    write_protocol("ra");
    struct limited_case {
        const char* protocol;
        std::vector<std::string> options;
        const char* counts;
    } cases[] = {
        {"ra", {}, "states: 4, arcs: 4, "},
        {"ring", {}, "states: 160000, arcs: 320000, "},
        {"ring", {"--rg", log_folder + "/ring.rg"}, "states: 160000, arcs: 320000, "},
    };
    for (const limited_case& c : cases) {
        SCOPED_TRACE(c.protocol);
        std::vector<std::string> args = {"-c", "ulimit -v 400000 && exec \"$0\" \"$@\"", PROSPEX_CHECK, "-C", folder};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(c.protocol);
        run_result r = run_program("/bin/sh", args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_NE(r.out.find(c.counts), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("verdict: no deadlock or unspecified reception\n"), std::string::npos) << r.out;
    }
}

// When not even the first part of the tables fits, the checker says how large a table does fit
// and which options set it; tables of that size can then be reserved.
TEST_F(CheckerTest, TablesThatDoNotFitAreRefusedWithTheSizeThatFits)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' shadow memory does not fit under an address-space limit";
#endif
    fresh_tool(1000, 2000);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // a limit 3 MiB above what the process uses now: less than the first part of the tables
        long pages = 0;
        FILE* statm = std::fopen("/proc/self/statm", "r");
        if (!statm || std::fscanf(statm, "%ld", &pages) != 1) _exit(10);
        std::fclose(statm);
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (3u << 20);
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(11);
        if (set_table_sizes(checker_max_states, checker_max_arcs) == 0) _exit(12);
        if (max_states != 1000 || max_arcs != 2000) _exit(13);  // the old tables stay
        int states = 0, arcs = 0;
        if (largest_tables_that_fit(states, arcs) || states < 1000 || arcs != 4 * states) _exit(14);
        if (set_table_sizes(states, arcs) != 0) _exit(15);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10 statm, 11 setrlimit, 12 reserved anyway, 13 tables changed, "
                                         "14 no size that fits, 15 that size not reserved";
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
    nlohmann::json report = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << r.out;
    EXPECT_EQ(report["states"], 3);
    EXPECT_EQ(report["arcs"], 2);
    EXPECT_EQ(report["complete"], true);
    EXPECT_EQ(report["stop"], "none");
    EXPECT_EQ(report["deadlocks"], nlohmann::json::parse(R"([{"state": 2, "machine1": "2", "machine2": "2",
        "channel_1_to_2": [], "channel_2_to_1": [], "path": [{"machine": 1, "kind": "send", "message": "x", "edge": 1},
        {"machine": 2, "kind": "receive", "message": "x", "edge": 1}]}])"));
    EXPECT_EQ(report["unspecified_receptions"], nlohmann::json::array());
    EXPECT_EQ(report["exit_status"], 1);
}

// Names are Latin-1 (the window's fonts): JSON and DOT get them as UTF-8, and DOT draws every
// name as it is, a backslash or a quote included.
TEST_F(CheckerTest, NamesReachOtherToolsAsUtf8AndAsTheyAre)
{
    fresh_tool();
    make_machine(1, "u.S", 2, {{1, 2, "-nak\xe9"}});
    make_machine(0, "u.R", 2, {{1, 2, "+other"}});
    struct named_node {
        int machine, node;
        const char* label;
    } labels[] = {{1, 1, "a\\nb"}, {0, 1, "say \"hi\""}, {1, 2, "\xe9t\xe9"}};  // a real backslash, quotes
    for (const named_node& n : labels) {
        g_node* node = search_node(P[n.machine].g, n.node);
        free_text(node->label);
        node->label = copy_text(n.label);
    }
    write_protocol("u");
    std::string dot_file = log_folder + "/u.dot";
    run_result r = run({"--json", "--dot", dot_file, "-C", folder, "u"});
    EXPECT_EQ(r.status, 1);
    nlohmann::json report = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << "not a JSON document (invalid UTF-8?):\n" << r.out;
    const nlohmann::json& reception = report["unspecified_receptions"][0];
    EXPECT_EQ(reception["channel_1_to_2"], nlohmann::json::array({"nak\u00e9"}));
    EXPECT_EQ(reception["path"][0]["message"], "nak\u00e9");
    std::string dot = read_all(dot_file);
    // state 0: both machines at their first node; the backslash and the quotes escaped
    EXPECT_NE(dot.find("  s0 [label=\"0\\na\\\\nb | say \\\"hi\\\"\\n | \"];"), std::string::npos) << dot;
    // state 1: machine 1 at "\xe9t\xe9" in UTF-8, the message's abbreviation 'n' in the channel
    EXPECT_NE(dot.find("  s1 [label=\"1\\n\xc3\xa9t\xc3\xa9 | say \\\"hi\\\"\\nn | \""), std::string::npos) << dot;
    EXPECT_NE(dot.find("s0 -> s1 [label=\"P1-n\"];"), std::string::npos) << dot;
}

// The further verdicts, each shown by a small protocol and kept away by one that only looks
// like it, in the text report and in the JSON members; --strict turns any finding into status 1.
struct verdict_case {
    const char* name;  // also the protocol's name
    std::vector<edge_def> machine1, machine2;
    int nodes1, nodes2;
    std::vector<std::string> options;  // before the protocol name
    int status, strict_status;
    std::vector<std::string> lines;  // lines of the text report, in this order
    const char* members;             // JSON members that must be exactly these
};

const verdict_case verdict_cases[] = {
    // machine 1 ends while machine 2 still waits for b: no class names the state
    {"stuck", {{1, 2, "-a"}}, {{1, 2, "+a"}, {2, 3, "+b"}}, 2, 3, {}, 0, 1,
     {"stuck states: 1\n", "receptions not taken: 0\n", "transitions never fired: 1\n", "synchronizable: yes\n",
      "stuck state: state 2: machine 1 at 2, machine 2 at 2; channel 1->2: (empty); channel 2->1: (empty)\n"
      "  path from the initial state (2 transitions):\n    1. machine 1 send a\n    2. machine 2 receive a\n",
      "transition never fired: machine 2 edge 2: 2 +b 3\n"},
     R"({"stuck_states": [{"state": 2, "machine1": "2", "machine2": "2", "channel_1_to_2": [], "channel_2_to_1": [],
         "path": [{"machine": 1, "kind": "send", "message": "a", "edge": 1},
                  {"machine": 2, "kind": "receive", "message": "a", "edge": 1}]}],
         "receptions_not_taken": [],
         "dead_transitions": [{"machine": 2, "edge": 2, "source": "2", "label": "+b", "destination": "3"}],
         "synchronizable": {"verdict": true}, "verdicts_so_far": false})"},
    // a final node with an unread message: the class names it, it is no stuck state; the
    // message is a reception no node takes
    {"unread", {{1, 2, "-a"}}, {}, 2, 1, {}, 1, 1,
     {"stuck states: 0\n", "receptions not taken: 1\n", "transitions never fired: 0\n", "synchronizable: no (send sequence: P1-a)\n",
      "reception not taken: machine 2 at 1 (node 1) has no reception for a: state 1\n"
      "  path from the initial state (1 transitions):\n    1. machine 1 send a\n"},
     R"({"stuck_states": [], "receptions_not_taken": [{"machine": 2, "node": "1", "node_number": 1, "message": "a",
         "state": 1, "path": [{"machine": 1, "kind": "send", "message": "a", "edge": 1}]}], "dead_transitions": [],
         "synchronizable": {"verdict": false, "witness": [{"machine": 1, "kind": "send", "message": "a", "edge": 1}]}})"},
    // machine 2 waits for b with a at the head while machine 1 still sends: the class waits for
    // machine 1 to end; the verdict names the node at once, once however often it recurs
    {"early", {{1, 2, "-a"}, {2, 3, "-b"}}, {{1, 2, "+b"}}, 3, 2, {}, 1, 1,
     {"stuck states: 0\n", "receptions not taken: 1\n", "transitions never fired: 1\n",
      "reception not taken: machine 2 at 1 (node 1) has no reception for a: state 1\n"},
     R"({"stuck_states": []})"},
    // a node that sends before it would receive is no reception left untaken (b is never sent:
    // its reception never fires); neither machine can wait for the other to receive, so the
    // sends cannot happen as rendezvous
    {"mixed", {{1, 2, "-a"}, {2, 3, "+c"}}, {{1, 2, "-c"}, {1, 2, "+b"}, {2, 3, "+a"}}, 3, 3, {}, 0, 1,
     {"stuck states: 0\n", "receptions not taken: 0\n", "transitions never fired: 1\n",
      "synchronizable: no (send sequence: P1-a)\n",
      "transition never fired: machine 2 edge 2: 1 +b 2\n",
      "not synchronizable: with channels of capacity 1 (1 transitions):\n    1. machine 1 send a\n"},
     R"({"receptions_not_taken": [], "synchronizable": {"verdict": false, "witness": [{"machine": 1, "kind": "send",
         "message": "a", "edge": 1}]}})"},
    // the last reception is reached only past the depth: never fired so far
    {"deep", {{1, 2, "-a"}, {2, 3, "-b"}, {3, 4, "-c"}}, {{1, 2, "+a"}, {2, 3, "+b"}, {3, 4, "+c"}}, 4, 4, {"-n", "3"}, 3, 1,
     {"stuck states: 0 so far\n", "receptions not taken: 0 so far\n", "transitions never fired: 3 so far\n",
      "synchronizable: yes\n"},
     R"({"verdicts_so_far": true})"},
    {"deep_all", {{1, 2, "-a"}, {2, 3, "-b"}, {3, 4, "-c"}}, {{1, 2, "+a"}, {2, 3, "+b"}, {3, 4, "+c"}}, 4, 4, {}, 0, 0,
     {"stuck states: 0\n", "receptions not taken: 0\n", "transitions never fired: 0\n", "synchronizable: yes\n"},
     R"({"stuck_states": [], "receptions_not_taken": [], "dead_transitions": [], "synchronizable": {"verdict": true},
         "verdicts_so_far": false})"},
    // the channel grows without end, yet every send can be a rendezvous
    {"flood", {{1, 1, "-a"}}, {{1, 1, "+a"}}, 1, 1, {}, 3, 3,
     {"exploration: stopped: channel overflow", "transitions never fired: 0 so far\n", "synchronizable: yes\n"},
     R"({"synchronizable": {"verdict": true}, "verdicts_so_far": true})"},
    // both send first: fine with channels, impossible as rendezvous
    {"cross", {{1, 2, "-a"}, {2, 3, "+b"}}, {{1, 2, "-b"}, {2, 3, "+a"}}, 3, 3, {}, 0, 1,
     {"stuck states: 0\n", "receptions not taken: 0\n", "transitions never fired: 0\n",
      "synchronizable: no (send sequence: P1-a)\n"},
     R"({"stuck_states": [], "receptions_not_taken": [], "dead_transitions": []})"},
};

TEST_F(CheckerTest, FurtherVerdictsInTextAndJson)
{
    for (const verdict_case& c : verdict_cases) {
        fresh_tool();
        make_machine(1, (std::string(c.name) + ".A").c_str(), c.nodes1, c.machine1);
        make_machine(0, (std::string(c.name) + ".B").c_str(), c.nodes2, c.machine2);
        write_protocol(c.name);
    }
    for (const verdict_case& c : verdict_cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"-C", folder};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(c.name);
        run_result text = run(args);
        EXPECT_EQ(text.status, c.status) << text.out << text.err;
        size_t at = 0;
        for (const std::string& line : c.lines) {
            size_t found = text.out.find(line, at);
            EXPECT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << text.out;
            if (found != std::string::npos) at = found + line.size();
        }
        // the further verdicts come after the counts, before the details
        EXPECT_LT(text.out.find("proper terminations:"), text.out.find("stuck states:"));
        args.insert(args.end() - 1, "--strict");
        EXPECT_EQ(run(args).status, c.strict_status);
        args.insert(args.end() - 1, "--json");
        run_result js = run(args);
        nlohmann::ordered_json report = nlohmann::ordered_json::parse(js.out, nullptr, false);
        ASSERT_FALSE(report.is_discarded()) << js.out;
        EXPECT_EQ(report["exit_status"], c.strict_status);
        nlohmann::ordered_json members = nlohmann::ordered_json::parse(c.members);
        for (const auto& [key, value] : members.items()) EXPECT_EQ(report[key], value) << key;
        // the members sit between the classes' lists and the verdict
        std::vector<std::string> keys;
        for (const auto& [key, value] : report.items()) keys.push_back(key);
        std::vector<std::string> tail(keys.end() - 8, keys.end());
        EXPECT_EQ(tail, (std::vector<std::string>{"unspecified_receptions", "stuck_states", "receptions_not_taken",
                                                  "dead_transitions", "synchronizable", "verdicts_so_far", "verdict",
                                                  "exit_status"}));
    }
}


// The window's live check reads the checker's report through read_findings_json and shows
// check_summary on its status line: each protocol drawn to show one kind of finding, run through
// the real checker with the options the window gives it.
struct live_summary_case {
    const char* name;
    int nodes1, nodes2;
    std::vector<edge_def> machine1, machine2;
    std::vector<std::string> options;
    const char* summary;
    size_t ghosts, dead;  // receptions not taken, transitions never fired
};

const live_summary_case live_summary_cases[] = {
    {"ra", 2, 2, {{1, 2, "-req"}, {2, 1, "+ack"}}, {{1, 2, "+req"}, {2, 1, "-ack"}}, {},
     "no problem found (4 states)", 0, 0},
    // the client's "+ack" edge is missing: its node 2 never takes the ack the server sends, and
    // the send of ack has no rendezvous
    {"noack", 2, 2, {{1, 2, "-req"}}, {{1, 2, "+req"}, {2, 1, "-ack"}}, {},
     "4 states, complete: 1 unspecified reception, 1 reception not taken, not synchronizable", 1, 0},
    // the server's "+nak" edge can never fire: nobody sends nak
    {"dead", 2, 2, {{1, 2, "-req"}, {2, 1, "+ack"}}, {{1, 2, "+req"}, {2, 1, "-ack"}, {1, 1, "+nak"}}, {},
     "4 states, complete: 1 transition never fires, synchronizable", 0, 1},
    {"dl", 3, 3, {{1, 2, "-x"}, {2, 3, "+a"}}, {{1, 2, "+x"}, {2, 3, "+b"}}, {},
     "3 states, complete: 1 deadlock, 2 transitions never fire, synchronizable", 0, 2},
    // an endless sender stopped by a table of 10 states: the findings so far
    {"flood", 1, 1, {{1, 1, "-m"}}, {{1, 1, "+m"}}, {"-b", "64", "-w", "64", "--max-states", "10"},
     "stopped at 10 states: no problem so far", 0, 0},
};

TEST_F(CheckerTest, LiveCheckReadsTheReportAndSumsItUp)
{
    for (const live_summary_case& c : live_summary_cases) {
        fresh_tool();
        make_machine(1, (std::string(c.name) + ".A").c_str(), c.nodes1, c.machine1);
        make_machine(0, (std::string(c.name) + ".B").c_str(), c.nodes2, c.machine2);
        write_protocol(c.name);
    }
    for (const live_summary_case& c : live_summary_cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"--json", "-q", "-C", folder};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(c.name);
        run_result r = run(args);
        findings report;
        std::string why;
        ASSERT_EQ(read_findings_json(r.out, &report, &why), 0) << why << "\n" << r.out;
        long long max_states = c.options.empty() ? 1000000 : 10;
        EXPECT_EQ(check_summary(report, max_states), c.summary) << r.out;
        EXPECT_EQ(report.receptions_not_taken.size(), c.ghosts);
        EXPECT_EQ(report.dead_transitions.size(), c.dead) << r.out;
    }
    // the reception's place and the path to where it shows, as the window words it
    fresh_tool();
    run_result r = run({"--json", "-q", "-C", folder, "noack"});
    findings report;
    std::string why;
    ASSERT_EQ(read_findings_json(r.out, &report, &why), 0) << why;
    ASSERT_EQ(report.receptions_not_taken.size(), 1u);
    const finding_reception& ghost = report.receptions_not_taken[0];
    EXPECT_EQ(ghost.machine, 1);
    EXPECT_EQ(ghost.node_number, 2);
    EXPECT_EQ(ghost.message, "ack");
    EXPECT_EQ(path_text(ghost.path), "P1 -req, P2 +req, P2 -ack");
}

TEST(CheckReport, AnswersThatAreNoReportLeaveTheRecordAlone)
{
    const char* const answers[] = {
        "",
        "prospex-check: cannot load the protocol",
        "[1, 2]",
        R"({"states": 3})",
        // a member of the wrong type
        R"({"states": "3", "complete": true, "stop": "none", "stop_reason": "complete", "deadlocks": [],
            "unspecified_receptions": [], "stuck_states": [], "receptions_not_taken": [], "dead_transitions": [],
            "synchronizable": {"verdict": true}})",
        // a step without its message
        R"({"states": 3, "complete": true, "stop": "none", "stop_reason": "complete", "deadlocks": [{"state": 2,
            "machine1": "2", "machine2": "2", "path": [{"machine": 1, "kind": "send"}]}],
            "unspecified_receptions": [], "stuck_states": [], "receptions_not_taken": [], "dead_transitions": [],
            "synchronizable": {"verdict": true}})",
        // a step whose edge is no number
        R"({"states": 3, "complete": true, "stop": "none", "stop_reason": "complete", "deadlocks": [{"state": 2,
            "machine1": "2", "machine2": "2", "path": [{"machine": 1, "kind": "send", "message": "a", "edge": "1"}]}],
            "unspecified_receptions": [], "stuck_states": [], "receptions_not_taken": [], "dead_transitions": [],
            "synchronizable": {"verdict": true}})",
    };
    for (const char* answer : answers) {
        SCOPED_TRACE(answer);
        findings report;
        report.states = 77;
        std::string why;
        EXPECT_EQ(read_findings_json(answer, &report, &why), 1);
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(report.states, 77);
    }
}

TEST(CheckReport, SummaryWordsCountsAndStops)
{
    findings r;
    r.states = 1;
    r.complete = true;
    r.stop = "none";
    EXPECT_EQ(check_summary(r, 1000000), "no problem found (1 state)");
    r.synchronizable = 0;
    EXPECT_EQ(check_summary(r, 1000000), "1 state, complete: not synchronizable");
    r.states = 412;
    r.synchronizable = 1;
    r.deadlocks.resize(1);
    r.receptions_not_taken.resize(2);
    r.dead_transitions.resize(3);
    EXPECT_EQ(check_summary(r, 1000000),
              "412 states, complete: 1 deadlock, 2 receptions not taken, 3 transitions never fire, synchronizable");
    r.complete = false;
    r.stop = "state_table";
    r.synchronizable = -1;
    EXPECT_EQ(check_summary(r, 1000000),
              "stopped at 10^6 states: 1 deadlock, 2 receptions not taken, 3 transitions never fire so far");
    r.stop = "window";
    r.deadlocks.clear();
    r.receptions_not_taken.clear();
    r.dead_transitions.clear();
    EXPECT_EQ(check_summary(r, 1000000), "412 states, stopped at the flow-control window: no problem so far");
    EXPECT_EQ(path_text({}), "the initial state");
    EXPECT_EQ(path_text({{1, "send", "req"}, {2, "internal", "tick"}}), "P1 -req, P2 tick");
}

// The every-capacity verdict, when the check asked for it, ends the summary whatever came before;
// a record without it keeps the summary as it was.
TEST(CheckReport, SummaryEndsWithTheEveryCapacityVerdict)
{
    struct ending_case {
        bool checked;
        every_capacity_verdict verdict;
        const char* reason;
        bool complete;
        const char* summary;
    } cases[] = {
        {true, every_capacity_verdict::safe, "2-MC", true, "no problem found (7 states); safe for every capacity (2-MC)"},
        {true, every_capacity_verdict::not_shown, "not 4-safe: machine 2 at 1 never receives", true,
         "no problem found (7 states); capacity-bound"},
        {true, every_capacity_verdict::not_applicable, "machine 1 node 2 mixes sends and receptions", false,
         "7 states, stopped at the flow-control window: no problem so far; not applicable"},
        {false, every_capacity_verdict::safe, "1-MC", true, "no problem found (7 states)"},
    };
    for (const ending_case& c : cases) {
        SCOPED_TRACE(c.summary);
        findings r;
        r.states = 7;
        r.complete = c.complete;
        r.stop = c.complete ? "none" : "window";
        r.every_capacity_checked = c.checked;
        r.every_capacity.verdict = c.verdict;
        r.every_capacity.reason = c.reason;
        EXPECT_EQ(check_summary(r, 1000000), c.summary);
    }
}

// --every-capacity: its line among the verdicts and its witness among the details, the JSON
// member, --strict counting "not shown" only, the exit status otherwise unchanged, the sweep's
// last line, and bad values of K.
TEST_F(CheckerTest, EveryCapacityVerdictInTextJsonStrictAndSweep)
{
    // each machine sends three times before it receives: sound at capacity 10, 3-MC, not 2-MC
    fresh_tool();
    make_machine(1, "three.A", 6, {{1, 2, "-a"}, {2, 3, "-b"}, {3, 4, "-e"}, {4, 5, "+c"}, {5, 6, "+d"}, {6, 1, "+f"}});
    make_machine(0, "three.B", 6, {{1, 2, "-c"}, {2, 3, "-d"}, {3, 4, "-f"}, {4, 5, "+a"}, {5, 6, "+b"}, {6, 1, "+e"}});
    write_protocol("three");
    fresh_tool();
    make_machine(1, "mixed.A", 3, {{1, 2, "-a"}, {2, 3, "+b"}, {2, 3, "-c"}});
    make_machine(0, "mixed.B", 3, {{1, 2, "+a"}, {2, 3, "-b"}});
    write_protocol("mixed");
    // a request and its acknowledgement, once plainly and once with an internal step after it
    request_ack();
    write_protocol("ra");
    fresh_tool();
    make_machine(1, "tick.A", 3, {{1, 2, "-req"}, {2, 3, "+ack"}, {3, 1, "tick"}});
    make_machine(0, "tick.B", 2, {{1, 2, "+req"}, {2, 1, "-ack"}});
    write_protocol("tick");
    struct every_case {
        std::vector<std::string> args;
        int status, strict_status;
        std::vector<std::string> lines;  // in this order in standard output; "" none of the verdict
    } cases[] = {
        // "three" is not synchronizable: --strict gives 1 whatever the verdict; the request and
        // its acknowledgement are sound, and neither "safe" nor "not applicable" is a finding
        {{"--every-capacity", "ra"}, 0, 0, {"safe for every channel capacity: 1-MC (RS_1 holds 4 configurations)\n"}},
        {{"--every-capacity", "tick"}, 0, 0, {"not applicable: machine 1 node 3 has an internal edge tick\n"}},
        {{"--every-capacity", "three"}, 0, 1,
         {"synchronizable: no", "safe for every channel capacity: 3-MC (RS_3 holds ", "verdict: no deadlock"}},
        {{"--every-capacity=2", "three"}, 0, 1,
         {"synchronizable: no",
          "not shown for every capacity: not 2-exhaustive: machine 1 at 3 cannot send e after P1-a P1-b, whatever "
          "machine 2 does (RS_2 holds ",
          "not synchronizable:",
          "  configuration: machine 1 at 3, machine 2 at 1; channel 1->2: a b; channel 2->1: (empty)\n"
          "  run from the initial configuration (2 transitions):\n"
          "    1. machine 1 send a\n"
          "    2. machine 1 send b\n",
          "verdict: no deadlock"}},
        {{"--every-capacity", "mixed"}, 1, 1, {"not applicable: machine 1 node 2 mixes sends and receptions\n"}},
        {{"three"}, 0, 1, {""}},
        {{"--sweep", "--every-capacity=3", "three"}, 0, 0,
         {"least safe capacity: 6\nsafe for every channel capacity: 3-MC (RS_3 holds "}},
        {{"--sweep", "mixed"}, 1, 1, {"least safe capacity: 2\nnot applicable: machine 1 node 2 mixes"}},
    };
    for (every_case& c : cases) {
        std::vector<std::string> args = {"-C", folder};
        args.insert(args.end(), c.args.begin(), c.args.end());
        run_result text = run(args);
        SCOPED_TRACE(c.args.front() + " " + c.args.back() + "\n" + text.out + text.err);
        EXPECT_EQ(text.status, c.status);
        size_t at = 0;
        for (const std::string& line : c.lines) {
            size_t found = text.out.find(line, at);
            ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line;
            at = found + line.size();
        }
        if (c.lines[0].empty()) {
            EXPECT_EQ(text.out.find("every channel capacity"), std::string::npos);
        }
        args.insert(args.end() - 1, "--strict");
        EXPECT_EQ(run(args).status, c.strict_status);
        args.insert(args.end() - 1, "--json");
        run_result js = run(args);
        nlohmann::json report = nlohmann::json::parse(js.out, nullptr, false);
        ASSERT_FALSE(report.is_discarded()) << js.out;
        if (c.lines[0].empty()) {
            EXPECT_FALSE(report.contains("every_capacity"));
            continue;
        }
        const nlohmann::json& every = report["every_capacity"];
        std::string verdict = every["verdict"];
        EXPECT_EQ(text.out.find(verdict == "safe" ? "safe for every" : verdict == "not shown" ? "not shown for" : "not applicable:") !=
                      std::string::npos,
                  true)
            << verdict;
        EXPECT_NE(text.out.find(every["reason"].get<std::string>()), std::string::npos);
        if (verdict == "not shown") {
            EXPECT_EQ(every["k"], 2);
            EXPECT_EQ(every["witness"]["channel_1_to_2"], nlohmann::json::parse(R"(["a", "b"])"));
            EXPECT_EQ(every["witness"]["path"].size(), 2u);
        }
        if (verdict == "not applicable") {
            EXPECT_EQ(every["k"], nullptr);
            // the node the reason names, by label and by its number in the machine file
            const nlohmann::json& node = every["witness"];
            EXPECT_EQ(node["machine"], 1);
            EXPECT_EQ(node["node"].get<std::string>(), std::to_string(node["node_number"].get<int>()));
            EXPECT_NE(every["reason"].get<std::string>().find("machine 1 node " + node["node"].get<std::string>() + " "),
                      std::string::npos);
        }
    }
    for (const char* bad : {"--every-capacity=0", "--every-capacity=9", "--every-capacity=x", "--every-capacity="}) {
        run_result r = run({"-C", folder, bad, "three"});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(std::string(bad) + ": K goes from 1 to 8"), std::string::npos) << r.err;
    }
}

}  // namespace

// A protocol whose name begins with '-' (stored before the window refused such names) is
// checked after "--", the end of the options; without it the name is an unknown option.
TEST_F(CheckerTest, DoubleDashEndsTheOptions)
{
    request_ack();
    write_protocol("-1");
    struct dash_case {
        std::vector<std::string> args;
        int status;
        const char* expected;  // part of standard error ("" when it is empty)
    } cases[] = {
        {{"--", "-1"}, 0, ""},
        {{"-n", "3", "--", "-1"}, 3, ""},
        {{"-1"}, 2, "unknown option -1"},
        {{"--", "-1", "--json"}, 2, "only one protocol name"},
        {{"--"}, 2, "no protocol name given"},
    };
    for (const dash_case& c : cases) {
        std::vector<std::string> args = {"-C", folder};
        args.insert(args.end(), c.args.begin(), c.args.end());
        run_result r = run(args);
        SCOPED_TRACE(r.err);
        EXPECT_EQ(r.status, c.status);
        if (*c.expected) {
            EXPECT_NE(r.err.find(c.expected), std::string::npos);
        } else {
            EXPECT_EQ(r.err, "");
        }
    }
}

// Machines without an initial node: the window loads them (to draw on) saying that the protocol
// cannot be explored yet, and the checker refuses them; with the initial nodes both take them.
TEST_F(CheckerTest, TheWindowAndTheCheckerAgreeOnMachinesWithoutAnInitialNode)
{
    fresh_tool();
    make_machine(1, "e.S", 0, {}, 0);
    make_machine(0, "e.R", 0, {}, 0);
    write_protocol("e");
    request_ack();
    write_protocol("ra");
    for (const char* protocol : {"e", "ra"}) {
        SCOPED_TRACE(protocol);
        bool explorable = std::string(protocol) == "ra";
        fresh_tool();
        ASSERT_EQ(chdir(folder.c_str()), 0);
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(load_protocol(protocol), 0);
        ::testing::internal::GetCapturedStdout();
        ASSERT_EQ(chdir(home), 0);
        std::string line = message_line(txtmsg_line);
        EXPECT_EQ(line.find("cannot be explored until both machines have an initial node") != std::string::npos,
                  !explorable) << line;
        run_result r = run({"-C", folder, protocol});
        EXPECT_EQ(r.status, explorable ? 0 : 2) << r.err;
        if (!explorable) {
            EXPECT_NE(r.err.find("has no initial node"), std::string::npos) << r.err;
        }
    }
}
