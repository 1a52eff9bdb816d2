// prospex-check --msc and --sweep as a program: the charts of the bundled examples' error
// states (kept as PNG under the build folder), bad usage, failed writes, and the sweep of the
// bundled examples, each capacity's row against a lone run of the checker at that capacity.
#ifdef PROSPEX_CHECK
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "chart_picture.h"

using namespace prospex_test;

namespace {

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct checker_run {
    int status;
    std::string out, err;
};

class ChartChecker : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/prospex_msc_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        scratch = pattern;
    }
    void TearDown() override
    {
        std::string command = "rm -rf '" + scratch + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    // runs the checker on the bundled examples with the arguments (none holds a quote)
    checker_run check(const std::string& args)
    {
        std::string command = std::string("'") + PROSPEX_CHECK + "' -C '" + PROSPEX_EXAMPLES + "' " + args + " >'" +
                              scratch + "/out' 2>'" + scratch + "/err'";
        int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(scratch + "/out"), read_file(scratch + "/err")};
    }
    std::set<std::string> scratch_files() const
    {
        std::set<std::string> names;
        DIR* dir = opendir(scratch.c_str());
        while (dirent* e = readdir(dir))
            if (e->d_name[0] != '.') names.insert(e->d_name);
        closedir(dir);
        return names;
    }
    std::string scratch;
};

std::string step_events(const chart_picture& p)
{
    std::string out;
    for (const picture_event& e : p.events)
        if (e.kind == "send" || e.kind == "receive" || e.kind == "internal" || e.kind == "in-flight" || e.kind == "property")
            out += e.kind + " " + std::to_string(e.machine) + " " + e.text + "\n";
    return out;
}

TEST_F(ChartChecker, ChartsOfTheExamplesAreKeptAsPng)
{
    struct Case {
        const char* name;
        const char* args;
        int status;
        const char* steps;  // "" where only the rendering is checked
    } cases[] = {
        {"connect_deadlock", "connect", 1,
         "send 1 cr\nsend 2 cr\nreceive 1 cr\nreceive 2 cr\nproperty 0 Deadlock\n"},
        {"connect_unspecified_reception", "--state 16 connect", 1,
         "send 1 cr\nreceive 2 cr\nsend 2 cc\nreceive 1 cc\nsend 1 dr\nsend 2 dr\nin-flight 1 dr\nin-flight 2 dr\n"
         "property 0 Unspecified_reception\n"},
        {"reqack_termination", "--state 6 reqack", 0, ""},
        {"window_in_flight", "--state 20 window", 0, ""},
    };
    std::string shots = PROSPEX_SHOTS;
    ASSERT_EQ(std::system(("mkdir -p '" + shots + "'").c_str()), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string svg = scratch + "/" + c.name + ".svg";
        checker_run r = check(std::string("--msc '") + svg + "' " + c.args);
        ASSERT_EQ(r.status, c.status) << r.err;
        chart_picture picture;
        std::string error;
        ASSERT_TRUE(read_svg_picture(read_file(svg), picture, error)) << error;
        if (*c.steps) {
            EXPECT_EQ(step_events(picture), c.steps);
        }
        std::string png = shots + "/" + c.name + ".png";
        std::string render = "rsvg-convert '" + svg + "' -o '" + png + "'";
        ASSERT_EQ(std::system(render.c_str()), 0) << render;
        struct stat info;
        ASSERT_EQ(stat(png.c_str(), &info), 0);
        EXPECT_GT(info.st_size, 1000);
        std::string copy = "cp '" + svg + "' '" + shots + "/'";
        ASSERT_EQ(std::system(copy.c_str()), 0);
    }
}

TEST_F(ChartChecker, ChartNeedsAStateOfTheRg)
{
    struct Case {
        const char* args;
        const char* complaint;
    } cases[] = {
        {"--msc chart.svg reqack", "no deadlock or unspecified reception was found; name the end state with --state"},
        {"--msc chart.svg --state 7 reqack", "--state 7: the RG has states 0 to 6"},
        {"--state 2 reqack", "--state names the end state of the --msc chart"},
        {"--msc chart.svg --state -1 reqack", "--state -1: a state number is needed"},
        {"--msc chart.svg --promela model.pml reqack", "--promela writes only the model: it takes no --msc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        std::string args = c.args;
        for (const char* name : {"chart.svg", "model.pml"})
            if (size_t at = args.find(name); at != std::string::npos) args.replace(at, std::strlen(name), scratch + "/" + name);
        checker_run r = check(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.complaint), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
        EXPECT_TRUE(scratch_files().count("chart.svg") == 0);
    }
}

TEST_F(ChartChecker, FailedWriteIsReportedAndReplacesNothing)
{
    checker_run r = check("--msc '" + scratch + "/missing/chart.svg' connect");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("Sorry, couldn't open " + scratch + "/missing/chart.svg"), std::string::npos) << r.err;

    // a folder in the chart's place: the rename fails and the folder stays
    ASSERT_EQ(mkdir((scratch + "/taken.svg").c_str(), 0755), 0);
    r = check("--msc '" + scratch + "/taken.svg' connect");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("Sorry, couldn't write " + scratch + "/taken.svg"), std::string::npos) << r.err;
    struct stat info;
    ASSERT_EQ(stat((scratch + "/taken.svg").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(scratch_files(), (std::set<std::string>{"err", "out", "taken.svg"})) << "a temporary file was left";

    // a good write replaces the old chart whole
    std::string chart = scratch + "/chart.svg";
    std::ofstream(chart) << "old";
    EXPECT_EQ(check("--msc '" + chart + "' connect").status, 1);
    EXPECT_EQ(read_file(chart).rfind("<?xml", 0), 0u);
    EXPECT_EQ(scratch_files(), (std::set<std::string>{"chart.svg", "err", "out", "taken.svg"}));
}

// the number after "key": in a JSON text, from position at on
int json_number(const std::string& json, const std::string& key, size_t at = 0)
{
    size_t found = json.find("\"" + key + "\": ", at);
    return found == std::string::npos ? -1 : std::atoi(json.c_str() + found + key.size() + 4);
}

TEST_F(ChartChecker, SweepOfTheExamplesMatchesLoneRuns)
{
    struct Case {
        const char* protocol;
        int least_safe;
        int status;
    } cases[] = {{"connect", 2, 1}, {"reqack", 1, 0}, {"window", 4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.protocol);
        checker_run text = check(std::string("--sweep ") + c.protocol);
        EXPECT_EQ(text.status, c.status) << text.err;
        EXPECT_NE(text.out.find("\nleast safe capacity: " + std::to_string(c.least_safe) + "\n"), std::string::npos)
            << text.out;
        checker_run json = check(std::string("--sweep 64 --json ") + c.protocol);
        EXPECT_EQ(json.status, c.status);
        EXPECT_EQ(json_number(json.out, "least_safe_capacity"), c.least_safe);
        size_t row = json.out.find("\"rows\"");
        for (int b = 1; b <= c.least_safe; ++b) {
            SCOPED_TRACE(b);
            row = json.out.find("{\"capacity\": " + std::to_string(b) + ",", row);
            ASSERT_NE(row, std::string::npos);
            if (b == 1) continue;  // -b 1 means the default capacity on the command line
            checker_run lone = check("--json -b " + std::to_string(b) + " -w " + std::to_string(b) + " " + c.protocol);
            EXPECT_EQ(json_number(json.out, "states", row), json_number(lone.out, "states"));
            EXPECT_EQ(json_number(json.out, "arcs", row), json_number(lone.out, "arcs"));
            bool complete = json.out.compare(json.out.find("\"ended\": ", row) + 10, 8, "complete") == 0;
            EXPECT_EQ(complete, lone.out.find("\"complete\": true") != std::string::npos);
        }
    }
}

TEST_F(ChartChecker, SweepUsage)
{
    struct Case {
        const char* args;
        int status;
        const char* expected;  // in standard error for status 2, else in standard output
    } cases[] = {
        {"--sweep 0 connect", 2, "--sweep 0: the capacities go from 1 to 64"},
        {"--sweep 65 connect", 2, "--sweep 65: the capacities go from 1 to 64"},
        {"--sweep --rg x.rg connect", 2, "--sweep explores to the end and writes no file"},
        {"--sweep -n 4 connect", 2, "--sweep explores to the end and writes no file"},
        {"connect --sweep 1", 3, "capacities 1 to 1, window equal to the capacity\n"},
        {"--sweep -w 3 window", 3, "the window of 3 messages stops every exploration\n"},
        {"--sweep -w 4 window", 0, "capacities 1 to 64, window fixed at 4\n"},
        {"--sweep --json reqack", 0, "\"max_capacity\": 64"},
        {"--sweep 3 nosuch", 2, "couldn't open nosuch.process.names"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        checker_run r = check(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        const std::string& where = c.status == 2 ? r.err : r.out;
        EXPECT_NE(where.find(c.expected), std::string::npos) << where;
    }
}

// Without graph output the checker keeps only the arcs that made states; its reports, paths and
// exit statuses are those of a run that keeps every arc (here: one writing --dot), at the limits
// too (a full arc table, a full state table, the depth, the window).
TEST_F(ChartChecker, ReportsAreTheSameWhetherOrNotEveryArcIsKept)
{
    const char* limits[] = {"", "--json", "-b 2 -w 2", "--max-arcs 20", "--json --max-arcs 7", "--max-states 30", "-n 5"};
    for (const char* protocol : {"connect", "reqack", "window"}) {
        for (const char* limit : limits) {
            SCOPED_TRACE(std::string(protocol) + " " + limit);
            checker_run lean = check(std::string(limit) + " " + protocol);
            checker_run kept = check(std::string(limit) + " --dot '" + scratch + "/rg.dot' " + protocol);
            EXPECT_EQ(lean.status, kept.status);
            EXPECT_EQ(lean.out, kept.out);
            EXPECT_EQ(lean.err, kept.err);
        }
    }
}

}  // namespace
#endif
