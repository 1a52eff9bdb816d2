// What the window costs over a remote X link, counted under the X protocol tracer `xtrace` on a
// private Xvfb: the waits for the server and the replies during start-up on the bundled
// request/acknowledge protocol, and the requests "RG from initial state" sends on a 981-state RG. Both are counts,
// stable from run to run; each is printed beside its bound and checked against it. Runs by hand
// (build/bench/x_round_trips) and as a gui-labelled test; skipped, saying so, without xtrace.
// X_ROUND_TRIPS_PROGRAM names another build of prospex to count instead (to compare two builds).
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/scaled_window.h"
#include "tests/support/x_session.h"

namespace {

constexpr long start_up_wait_bound = 30;
constexpr long start_up_reply_bound = 45;
constexpr long rg_request_bound = 12000;

// what a stretch of an xtrace log holds
struct traffic {
    long requests = 0;
    long replies = 0;
    long waits = 0;  // round trips: replies that follow a request (one batch of replies is one wait)
};

// Counts the requests, replies and waits of every connection in the log from line `from` on;
// `lines` gets the number of lines read. A request line reads "NNN:<:SEQ:...", a reply
// "NNN:>:SEQ:LEN: Reply to ..."; events and errors count for nothing. A reply is a wait when the
// program had sent nothing after its request by then: a batch of requests whose replies come
// together (XInternAtoms, XGetWindowAttributes) is one wait however the tracer interleaves them.
traffic count_traffic(const std::string& path, size_t from, size_t* lines = nullptr)
{
    traffic t;
    std::ifstream in(path);
    std::string line;
    size_t n = 0;
    std::map<std::string, unsigned long> last_request;  // the highest sequence number sent, by connection
    while (std::getline(in, line)) {
        if (n++ < from) continue;
        if (line.size() < 7 || line[3] != ':' || line[5] != ':' || line[6] == ' ') continue;
        unsigned long sequence = std::strtoul(line.c_str() + 6, nullptr, 16);
        unsigned long& sent = last_request[line.substr(0, 3)];
        if (line[4] == '<') {
            ++t.requests;
            sent = sequence;
        } else if (line[4] == '>' && line.find(": Reply to ") != std::string::npos) {
            ++t.replies;
            if (sequence == sent) ++t.waits;
        }
    }
    if (lines) *lines = n;
    return t;
}

bool xtrace_installed() { return access(XTRACE_PROGRAM, X_OK) == 0; }

// a display number no server uses, for xtrace's fake display
std::string free_display()
{
    for (int n = 120; n < 400; ++n) {
        std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        if (access(socket.c_str(), F_OK) != 0 && access(lock.c_str(), F_OK) != 0) return ":" + std::to_string(n);
    }
    return "";
}

// prospex on its own Xvfb, talking to it through xtrace, which logs every request to trace_log
struct traced_session : prospex::x_session {
    std::string trace_log;

    bool start(const std::string& protocol)
    {
        shots_dir = PROSPEX_SCREENSHOT_DIR;
        if (!make_workdir(PROSPEX_EXAMPLES)) return false;
        if (protocol == "bench") {
            // the scaled window family at window 2, counter 109: 981 states, 1526 arcs, 440 levels
            char here[4096];
            if (!getcwd(here, sizeof here) || chdir(workdir.c_str()) != 0) return false;
            bool written = prospex::bench::write_scaled_window({2, 109});
            if (chdir(here) != 0 || !written) return false;
        }
        if (!start_server("/dev/null")) return false;
        std::string fake = free_display();
        if (fake.empty()) return false;
        trace_log = workdir + "/xtrace.log";
        const char* program = std::getenv("X_ROUND_TRIPS_PROGRAM");
        // xtrace serves `fake` and passes it to prospex as DISPLAY
        if (!start_program(XTRACE_PROGRAM, {"-n", "-d", display_name, "-D", fake, "-o", trace_log, "--",
                                            program && *program ? program : PROSPEX_PROGRAM, protocol},
                           "prospex.log", "prospex.log"))
            return false;
        base = top(30000);
        return base != 0 && idle();
    }

    // Ends prospex (xtrace's child) and waits until xtrace has logged all it sent and exited:
    // the tracer may lag behind the program by a socket buffer of requests.
    bool finish()
    {
        std::string children = prospex::file_text("/proc/" + std::to_string(tool) + "/task/" + std::to_string(tool) +
                                                  "/children");
        pid_t program = static_cast<pid_t>(std::atol(children.c_str()));
        if (program <= 0 || kill(program, SIGTERM) != 0) return false;
        return prospex::wait_until([&] { return !running(); }, 60000);
    }

    // chooses an item of the "State Exploration" menu (index among its items)
    void choose(size_t index)
    {
        click_centre(panel_item(10));
        std::vector<prospex::geometry> items = posted_menu_items(20);
        ASSERT_GE(items.size(), 20u) << "the State Exploration menu";
        click_centre(items[index + 2]);
        ASSERT_TRUE(wait_menus_closed());
    }

    // types text into the pop-up's field; then, once the program has handled the typing,
    // notes where the log stands in *mark and presses "DO IT!"
    void popup(const std::string& text, size_t* mark)
    {
        prospex::geometry frame = shell_named("Popup Command Frame");
        ASSERT_TRUE(frame.mapped) << "the pop-up is not shown";
        std::vector<prospex::geometry> fields = frame_fields(frame);
        ASSERT_FALSE(fields.empty());
        prospex::geometry doit = frame_do_it(frame);
        fill_field(fields[0], text);
        ASSERT_TRUE(idle());
        count_traffic(trace_log, 0, mark);
        click_centre(doit);
        ASSERT_TRUE(wait_unmapped(frame.w));
    }
};

void print_count(const char* what, long count, long bound, const traffic& t)
{
    std::printf("%-44s %7ld  (bound %ld; requests %ld, replies %ld, waits %ld)\n", what, count, bound, t.requests,
                t.replies, t.waits);
    std::fflush(stdout);
}

TEST(x_link, start_up_waits_for_the_server_at_most_30_times_and_gets_at_most_45_replies)
{
    if (!xtrace_installed()) GTEST_SKIP() << "xtrace is not installed: the X round trips are not counted";
    traced_session s;
    ASSERT_TRUE(s.start("reqack")) << "prospex did not start under xtrace (workdir " << s.workdir << ")";
    // the window is up and has handled a pointer motion: start-up is over
    ASSERT_TRUE(s.finish()) << "prospex or xtrace did not end";
    traffic t = count_traffic(s.trace_log, 0);
    print_count("start-up on reqack: waits for the server", t.waits, start_up_wait_bound, t);
    print_count("start-up on reqack: replies", t.replies, start_up_reply_bound, t);
    EXPECT_GT(t.requests, 100) << "the log does not hold the start-up";
    EXPECT_LE(t.waits, start_up_wait_bound);
    EXPECT_LE(t.replies, start_up_reply_bound);
}

TEST(x_link, rg_from_initial_state_on_981_states_sends_at_most_12000_requests)
{
    if (!xtrace_installed()) GTEST_SKIP() << "xtrace is not installed: the X requests are not counted";
    traced_session s;
    ASSERT_TRUE(s.start("bench")) << "prospex did not start under xtrace (workdir " << s.workdir << ")";
    size_t mark = 0;
    s.choose(4);  // "RG from initial state"
    s.popup("1000", &mark);
    ASSERT_TRUE(s.idle(120000)) << "the exploration did not end";
    s.screenshot("x_round_trips_rg");
    ASSERT_TRUE(s.finish()) << "prospex or xtrace did not end";
    traffic t = count_traffic(s.trace_log, mark);
    print_count("RG from initial state, 981 states: requests", t.requests, rg_request_bound, t);
    EXPECT_LE(t.requests, rg_request_bound);
    EXPECT_GT(t.requests, 981) << "the RG was not drawn";
}

}  // namespace
