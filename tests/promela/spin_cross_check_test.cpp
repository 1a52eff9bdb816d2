// prospex-check against SPIN: for each bundled example and for generated protocols with fixed
// seeds, the checker's report and SPIN's exhaustive search of the exported model must agree:
// the same number of states when the exploration completes, the same verdicts (deadlock,
// unspecified reception), and SPIN naming the stop where the exploration stopped.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>
#include <vector>

#include "spin_run.h"

using namespace prospex_test;

namespace {

#if defined(PROSPEX_CHECK) && defined(GEN_RANDOM_PROTOCOL)

struct check_report {
    bool read = false;
    long long states = -1, arcs = -1;
    bool complete = false;
    std::string stop;
    bool deadlock = false, unspecified = false;
};

check_report parse_report(const std::string& json)
{
    check_report r;
    nlohmann::json report = nlohmann::json::parse(json, nullptr, false);
    if (report.is_discarded() || !report.is_object()) return r;
    r.states = report.value("states", -1LL);
    r.arcs = report.value("arcs", -1LL);
    r.complete = report.value("complete", false);
    r.stop = report.value("stop", "");
    r.deadlock = report.contains("deadlocks") && !report["deadlocks"].empty();
    r.unspecified = report.contains("unspecified_receptions") && !report["unspecified_receptions"].empty();
    r.read = report.contains("deadlocks") && report.contains("unspecified_receptions") && r.states >= 0;
    return r;
}

struct cross_case {
    const char* name;
    const char* example;    // a bundled example, or null for a generated protocol
    const char* generator;  // gen_random_protocol's options (seed, sizes, shape)
    int bb, ws;             // 0: prospex-check's defaults
    bool breadth_first;     // how pan searches
};

const cross_case cross_cases[] = {
    {"reqack", "reqack", nullptr, 0, 0, true},
    {"connect", "connect", nullptr, 0, 0, false},
    {"window", "window", nullptr, 0, 0, true},
    {"window_overflow", "window", nullptr, 3, 3, true},
    {"window_at_the_window", "window", nullptr, 6, 3, false},
    // generated protocols whose exploration completes, with and without error states
    {"random_263", nullptr, "-s 263 -n 16 -m 4 -e 4", 4, 4, true},
    {"random_347", nullptr, "-s 347 -n 10 -m 3 -e 4", 4, 4, true},
    {"random_463", nullptr, "-s 463 -n 16 -m 4 -e 4", 8, 8, false},
    {"random_5", nullptr, "-s 5 -n 7 -m 3 -e 3", 4, 4, true},
    {"random_11", nullptr, "-s 11 -n 6 -m 2 -e 2", 4, 3, false},
    {"random_dual_23", nullptr, "-s 23 -n 10 -m 4 -e 3 -d", 6, 5, true},
    {"random_dual_28", nullptr, "-s 28 -n 7 -m 4 -e 2 -d", 6, 5, true},
    {"random_dual_47", nullptr, "-s 47 -n 10 -m 3 -e 3 -d", 6, 5, true},
    {"random_dual_104", nullptr, "-s 104 -n 12 -m 2 -e 3 -d", 6, 5, true},
    // generated protocols whose exploration stops at a full channel or at the window, some
    // after finding error states
    {"random_dual_16", nullptr, "-s 16 -n 3 -m 1 -e 2 -d", 3, 2, true},
    {"random_dual_25", nullptr, "-s 25 -n 4 -m 1 -e 2 -d", 3, 3, true},
    {"random_dual_11", nullptr, "-s 11 -n 12 -m 5 -e 3 -d", 6, 5, true},
    {"random_dual_80", nullptr, "-s 80 -n 12 -m 2 -e 3 -d", 6, 5, false},
};

std::string bounds(const cross_case& c)
{
    if (!c.bb) return "";
    return " -b " + std::to_string(c.bb) + " -w " + std::to_string(c.ws);
}

void PrintTo(const cross_case& c, std::ostream* out) { *out << c.name; }

class spin_cross_check : public testing::TestWithParam<cross_case> {};

TEST_P(spin_cross_check, checker_and_spin_agree)
{
    if (!spin_available()) GTEST_SKIP() << "spin or cc is not installed";
    const cross_case& c = GetParam();
    std::string folder = make_folder();
    ASSERT_FALSE(folder.empty());
    std::string output;
    std::string protocol = c.example ? c.example : "random";
    std::string source = c.example ? EXAMPLES_DIR : folder;
    if (!c.example) {
        ASSERT_EQ(run_command(shell_quoted(GEN_RANDOM_PROTOCOL) + " " + c.generator + " -C " + shell_quoted(folder) + " random", output), 0)
            << output;
    }
    std::string check = shell_quoted(PROSPEX_CHECK) + bounds(c) + " -C " + shell_quoted(source) + " ";

    // the checker's own exploration (the loading traces go to standard error, left out here)
    std::string json;
    int status = run_command(check + "--json " + protocol + " 2>/dev/null", json);
    check_report report = parse_report(json);
    ASSERT_TRUE(report.read) << json;
    EXPECT_EQ(status, report.deadlock || report.unspecified ? 1 : report.complete ? 0 : 3);

    ASSERT_EQ(run_command(check + "--promela " + shell_quoted(folder + "/model.pml") + " " + protocol, output), 0) << output;
    spin_result spin = run_spin(folder, "model.pml", c.breadth_first);
    ASSERT_TRUE(spin.ran) << spin.output;
    SCOPED_TRACE("prospex-check: " + json + "\nSPIN: " + spin.output);
    EXPECT_FALSE(spin.other_error);
    EXPECT_EQ(spin.atomic_steps, 0);

    if (report.complete) {
        EXPECT_EQ(spin.states, report.states);
        EXPECT_EQ(spin.unspecified, report.unspecified);
        EXPECT_FALSE(spin.overflow);
        EXPECT_FALSE(spin.window);
        // With no transition at all the initial state is the only state, and the checker never
        // classifies the initial state: SPIN's verdict on it is not the checker's to compare.
        if (report.arcs > 0) {
            EXPECT_EQ(spin.deadlock, report.deadlock);
        }
    } else {
        // SPIN goes on past the point where the exploration stopped: it reaches every state the
        // checker found, names the stop, and finds at least the errors found before it.
        ASSERT_TRUE(report.stop == "overflow" || report.stop == "window") << report.stop;
        EXPECT_EQ(spin.overflow, report.stop == "overflow");
        EXPECT_EQ(spin.window, report.stop == "window");
        EXPECT_GE(spin.states, report.states);
        if (report.deadlock) {
            EXPECT_TRUE(spin.deadlock);
        }
        if (report.unspecified) {
            EXPECT_TRUE(spin.unspecified);
        }
    }
    remove_folder(folder);
}

INSTANTIATE_TEST_SUITE_P(protocols, spin_cross_check, testing::ValuesIn(cross_cases),
                         [](const testing::TestParamInfo<cross_case>& test) { return test.param.name; });

// The generator is deterministic: a seed always gives the same files.
TEST(gen_random_protocol, the_same_seed_gives_the_same_protocol)
{
    std::string one = make_folder(), two = make_folder();
    std::string output;
    for (const std::string& folder : {one, two})
        ASSERT_EQ(run_command(shell_quoted(GEN_RANDOM_PROTOCOL) + " -s 99 -n 8 -d -C " + shell_quoted(folder) + " p", output), 0) << output;
    EXPECT_EQ(run_command("diff -r " + shell_quoted(one) + " " + shell_quoted(two), output), 0) << output;
    EXPECT_EQ(run_command("ls " + shell_quoted(one), output), 0);
    EXPECT_EQ(output, "p.R\np.S\np.process.names\n");
    EXPECT_NE(run_command(shell_quoted(GEN_RANDOM_PROTOCOL) + " -n 41 -C " + shell_quoted(one) + " p", output), 0);
    EXPECT_NE(output.find("usage: gen_random_protocol"), std::string::npos);
    remove_folder(one);
    remove_folder(two);
}

#endif

}  // namespace
