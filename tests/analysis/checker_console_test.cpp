// What prospex-check writes to standard error: nothing but the errors by default, the file
// loader's traces with -d or --verbose, and on a terminal (a pseudo-terminal here) a progress
// line during a long exploration, erased before the report, which --quiet turns off. Also
// --version and the options in --help.
#ifdef PROSPEX_CHECK
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/machine_file.h"
#include "fixture.h"
#include "model/protocol.h"
#include "model/version.h"

using namespace prospex;
using namespace prospex_test;

namespace {

struct console_run {
    int status = -1;
    std::string out, err;
    double seconds = 0;
};

class CheckerConsoleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char work[] = "/tmp/prospex_console_XXXXXX";
        ASSERT_NE(mkdtemp(work), nullptr);
        folder = work;
    }
    void TearDown() override { ASSERT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0); }

    // writes the machines made by make_machine as protocol `name` into the scratch folder
    void write_protocol(const std::string& name)
    {
        char home[4096];
        ASSERT_NE(getcwd(home, sizeof home), nullptr);
        ASSERT_EQ(chdir(folder.c_str()), 0);
        EXPECT_EQ(store_graph_file(P[1].g, P[1].name), 0);
        EXPECT_EQ(store_graph_file(P[0].g, P[0].name), 0);
        EXPECT_EQ(write_process_names((name + ".process.names").c_str()), 0);
        ASSERT_EQ(chdir(home), 0);
    }

    // Runs the checker in the scratch folder with standard output to a file and standard error
    // to a file, or to a pseudo-terminal whose every byte is collected; extra_environment
    // entries ("NAME=value") are added to the checker's environment.
    console_run run(std::vector<std::string> args, bool error_on_terminal = false,
                    const std::vector<std::string>& extra_environment = {})
    {
        console_run result;
        std::string out = folder + "/.out", err = folder + "/.err";
        std::string program = PROSPEX_CHECK;
        std::vector<char*> argv{program.data()};
        args.insert(args.begin(), {"-C", folder});
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int master = -1, terminal = -1;
        if (error_on_terminal) {
            EXPECT_EQ(openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (error_on_terminal) {
            posix_spawn_file_actions_adddup2(&actions, terminal, 2);
            posix_spawn_file_actions_addclose(&actions, master);
        } else {
            posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        }
        std::vector<std::string> environment(extra_environment);
        std::vector<char*> envp;
        for (std::string& e : environment) envp.push_back(e.data());
        for (char** e = environ; *e; ++e) envp.push_back(*e);
        envp.push_back(nullptr);
        auto start = std::chrono::steady_clock::now();
        pid_t child = 0;
        EXPECT_EQ(posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        if (error_on_terminal) {
            close(terminal);
            // read until the child has closed its side of the terminal
            char buffer[4096];
            for (;;) {
                pollfd p{master, POLLIN, 0};
                if (poll(&p, 1, 60000) <= 0) break;
                ssize_t n = read(master, buffer, sizeof buffer);
                if (n <= 0) break;
                result.err.append(buffer, static_cast<size_t>(n));
            }
            close(master);
        }
        waitpid(child, &status, 0);
        result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        auto read_all = [](const std::string& name) {
            std::ifstream in(name);
            std::stringstream text;
            text << in.rdbuf();
            return text.str();
        };
        result.out = read_all(out);
        if (!error_on_terminal) result.err = read_all(err);
        return result;
    }
    std::string folder;
};

TEST_F(CheckerConsoleTest, LoaderTracesOnlyWhenVerbose)
{
    fresh_tool();
    make_machine(1, "ra.S", 2, {{1, 2, "-req"}, {2, 1, "+ack"}});
    make_machine(0, "ra.R", 2, {{1, 2, "+req"}, {2, 1, "-ack"}});
    write_protocol("ra");
    std::string report = run({"ra"}).out;
    ASSERT_NE(report.find("verdict: no deadlock"), std::string::npos) << report;
    struct verbosity_case {
        std::vector<std::string> args;
        bool traces;
    } cases[] = {
        {{"ra"}, false},
        {{"-q", "ra"}, false},
        {{"-d", "ra"}, true},
        {{"ra", "--verbose"}, true},
        {{"--rg", folder + "/ra.rg", "ra"}, false},  // writing the RG file has its trace too
    };
    for (const verbosity_case& c : cases) {
        console_run r = run(c.args);
        SCOPED_TRACE(c.args.front() + "\n" + r.err);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, report);  // the report never changes
        if (c.traces) {
            EXPECT_NE(r.err.find("P1 = ra.S, P2 = ra.R\n"), std::string::npos);
            EXPECT_NE(r.err.find("loading ra.R\n"), std::string::npos);
            EXPECT_NE(r.err.find("first_link->no = 1, last_link->no = 2\n"), std::string::npos);
        } else {
            EXPECT_EQ(r.err, "");
        }
    }

    // a bad machine file is reported once, with the checker's name
    std::ofstream(folder + "/ra.R") << "garbage\n";
    console_run bad = run({"ra"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err, "prospex-check: Bad machine file ra.R: line 1: the graph kind is missing or not a number\n");
}

TEST_F(CheckerConsoleTest, VersionAndHelp)
{
    console_run version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("prospex-check ") + prospex_version + "\n");
    console_run help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"-d, --verbose", "-q, --quiet", "--version"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

TEST_F(CheckerConsoleTest, ProgressLineOnATerminalOnly)
{
    // two rings of 300 internal transitions: 90000 states in about 600 levels, explored in a
    // fraction of a second; the checker's monotonic clock is made to run fast, so that the
    // half second before the first progress line passes within the run on any machine
    fresh_tool();
    make_rings("ring", 300);
    write_protocol("ring");
    const char* asan_options = std::getenv("ASAN_OPTIONS");
    std::vector<std::string> fast_clock{std::string("LD_PRELOAD=") + PROSPEX_FAST_CLOCK,
                                        // a sanitized checker accepts a library loaded before its runtime
                                        std::string("ASAN_OPTIONS=") + (asan_options ? asan_options : "") +
                                            ":verify_asan_link_order=0"};

    console_run quiet = run({"--quiet", "ring"}, true, fast_clock);
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "") << "--quiet on a terminal";
    EXPECT_NE(quiet.out.find("states: 90000, arcs: 180000"), std::string::npos) << quiet.out;

    console_run shown = run({"ring"}, true, fast_clock);
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.out, quiet.out);
    // "\rlevel L: S states, A arcs, R states/s, M MiB" redrawn in place, then erased
    EXPECT_EQ(shown.err.rfind("\rlevel ", 0), 0u) << shown.err;
    EXPECT_NE(shown.err.find(" states, "), std::string::npos);
    EXPECT_NE(shown.err.find(" arcs, "), std::string::npos);
    EXPECT_NE(shown.err.find(" states/s, "), std::string::npos);
    EXPECT_NE(shown.err.find(" MiB\033[K"), std::string::npos);
    EXPECT_EQ(shown.err.find('\n'), std::string::npos) << "one updating line";
    const std::string erase = "\r\033[K";
    ASSERT_GE(shown.err.size(), erase.size());
    EXPECT_EQ(shown.err.substr(shown.err.size() - erase.size()), erase);
}

}  // namespace
#endif
