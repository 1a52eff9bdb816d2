// The live check's soak: 1,000 seeded random edits of a bundled protocol with checks on, on a
// machine made slow by two busy loops. Each edit arrives after a short random pause of the user
// (none for a burst), during which the loop starts the check the last edit asked for and reads
// answers as they arrive; an edit's time runs from its arrival to its drawing done (XSync), so
// it includes any work the loop had not finished. Prints median, p99, max and the count over
// 200 ms, and the checks started, cancelled and answered. At the end it waits for the last
// answer, stores the protocol, runs prospex-check on it and compares its report with the marks
// and summary the window shows: "final marks agree", or the differences and exit status 1.
// Usage: live_check_soak [seed [edits [protocol]]]   (DISPLAY set; protocol reqack or connect)
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "bench/live_editing.h"

using namespace prospex;

namespace {

double now_ms()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// the time this program has spent ready to run but waiting for a CPU (the kernel's schedstat)
double cpu_wait_ms()
{
    unsigned long long running = 0, waiting = 0;
    std::FILE* in = std::fopen("/proc/self/schedstat", "r");
    if (!in) return 0;
    int got = std::fscanf(in, "%llu %llu", &running, &waiting);
    std::fclose(in);
    return got == 2 ? static_cast<double>(waiting) / 1e6 : 0;
}

pid_t busy_loops[2] = {0, 0};

void stop_busy_loops()
{
    for (pid_t& pid : busy_loops)
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            pid = 0;
        }
}

void stop_on_signal(int signal_number)
{
    stop_busy_loops();
    _exit(128 + signal_number);
}

// two children that spin until killed (and die with this program whatever ends it)
bool start_busy_loops()
{
    for (pid_t& pid : busy_loops) {
        pid = fork();
        if (pid < 0) return false;
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            volatile unsigned long spin = 0;
            for (;;) spin = spin + 1;
        }
    }
    std::atexit(stop_busy_loops);
    signal(SIGINT, stop_on_signal);
    signal(SIGTERM, stop_on_signal);
    return true;
}

// where the time of an edit went, for the slowest
struct edit_time {
    double total = 0;  // from its arrival to its drawing done
    double late = 0;   // of it, the loop still busy when it arrived
    double start = 0;  // the check started in the pause before it
    double edit = 0;   // the edit with its hook and drawing requests
    double hook = 0;   // of it, the hook ending the check in flight
    double sync = 0;   // the server drawing them
    double cpu_wait = 0;  // this program waiting for a CPU, from the pause before it to its drawing
    const char* kind = "";
    int number = 0;
};

// the user's pause before an edit: the loop meanwhile starts the check asked for and reads
// answers; the time the start took goes to *start
void idle_until(double deadline, double* start)
{
    double begun = now_ms();
    live_editing::start_due_check();
    *start = now_ms() - begun;
    for (double left = deadline - now_ms(); left > 0; left = deadline - now_ms()) {
        if (!live_editing::read_check_answer(static_cast<int>(left) + 1))
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(deadline - now_ms()));
    }
    live_editing::read_check_answer(0);
}

double percentile(const std::vector<double>& sorted, double p)
{
    size_t k = static_cast<size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(k, sorted.size() - 1)];
}

}  // namespace

// a whole non-negative decimal number of up to 9 digits, else -1
long number_argument(const char* text)
{
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(text, &end, 10);
    if (end == text || *end || errno || value < 0 || value > 999999999) return -1;
    return value;
}

int main(int argc, char** argv)
{
    long seed = argc > 1 ? number_argument(argv[1]) : 1;
    long edits = argc > 2 ? number_argument(argv[2]) : 1000;
    const char* protocol = argc > 3 ? argv[3] : "reqack";
    if (seed < 0 || edits < 1 || argc > 4) {
        std::fprintf(stderr, "usage: live_check_soak [seed [edits [protocol]]]   (numbers; protocol reqack or connect)\n");
        return 2;
    }
    if (!live_editing::open_canvas_window(1000, 700)) {
        std::fprintf(stderr, "live_check_soak: no X display (set DISPLAY)\n");
        return 1;
    }
    BB = WS = 2;
    if (chdir(PROSPEX_EXAMPLES) != 0 || !live_editing::show_protocol(protocol)) {
        std::fprintf(stderr, "live_check_soak: cannot load %s from %s\n", protocol, PROSPEX_EXAMPLES);
        return 1;
    }
    std::FILE* quiet = std::freopen("/dev/null", "w", stderr);  // the live check's traces
    (void)quiet;
    live_editing::editing_ground ground{std::mt19937(static_cast<unsigned>(seed)), live_editing::protocol_messages()};
    live_editing::start_live_checks(PROSPEX_CHECK);
    if (!start_busy_loops()) {
        std::printf("live_check_soak: cannot start the busy loops\n");
        return 1;
    }

    std::vector<edit_time> times;
    double arrival = now_ms();
    std::mt19937 pauses(static_cast<unsigned>(seed) * 7919u + 1);
    for (int k = 0; k < edits; ++k) {
        // a third of the edits come in bursts, the others after 5 to 80 ms
        arrival += pauses() % 3 == 0 ? 0 : 5 + static_cast<double>(pauses() % 76);
        edit_time t;
        t.number = k + 1;
        double waited = cpu_wait_ms();
        idle_until(arrival, &t.start);
        double begun = now_ms();
        t.late = std::max(0.0, begun - arrival);
        double hook_before = live_editing::counts.hook_ms;
        t.kind = live_editing::random_edit(ground);
        t.hook = live_editing::counts.hook_ms - hook_before;
        double edited = now_ms();
        XSync(display, False);
        double drawn = now_ms();
        t.edit = edited - begun;
        t.sync = drawn - edited;
        t.total = drawn - arrival;
        t.cpu_wait = cpu_wait_ms() - waited;
        times.push_back(t);
        arrival = drawn;
    }
    live_editing::start_due_check();
    bool answered = !live_editing::read_check_answer(60000);
    stop_busy_loops();

    std::vector<double> sorted;
    for (const edit_time& t : times) sorted.push_back(t.total);
    std::sort(sorted.begin(), sorted.end());
    long over = std::count_if(sorted.begin(), sorted.end(), [](double t) { return t > 200; });
    const live_editing::check_counts& c = live_editing::counts;
    std::printf("live check soak: %s, seed %ld, %ld edits (%d steps), two busy loops\n", protocol, seed, edits, c.steps);
    std::printf("edit to drawn: median %.2f ms, p99 %.2f ms, max %.2f ms, over 200 ms: %ld\n", percentile(sorted, 0.5),
                percentile(sorted, 0.99), sorted.back(), over);
    std::sort(times.begin(), times.end(), [](const edit_time& a, const edit_time& b) { return a.total > b.total; });
    std::printf("slowest edits (ms): total = loop still busy + edit (of it the hook) + drawing; check start\n"
                "before it; this program waiting for a CPU from the pause before it to its drawing\n");
    for (size_t k = 0; k < std::min<size_t>(5, times.size()); ++k) {
        const edit_time& t = times[k];
        std::printf("  #%-4d %-12s %7.2f = %6.2f + %6.2f (%5.2f) + %6.2f; start %6.2f; CPU wait %6.2f\n", t.number,
                    t.kind, t.total, t.late, t.edit, t.hook, t.sync, t.start, t.cpu_wait);
    }
    std::printf("checks: %d started, %d cancelled, %d answered\n", c.started, c.cancelled, c.answered);
    std::printf("machines at the end: %d and %d nodes, %d and %d edges\n", live_editing::node_count(P[1].g),
                live_editing::node_count(P[0].g), live_editing::edge_count(P[1].g), live_editing::edge_count(P[0].g));
    if (!answered) {
        std::printf("the last check did not answer in 60 s\n");
        return 1;
    }
    std::printf("window: %s\n", message_line(highertxtmsg_line).c_str());

    char scratch[] = "/tmp/prospex_soak_XXXXXX";
    if (!mkdtemp(scratch) || chdir(scratch) != 0) return 1;
    std::string json = live_editing::store_and_check(PROSPEX_CHECK, "soak");
    live_editing::remove_stored("soak");
    rmdir(scratch);
    findings checked;
    std::string why;
    if (json.empty() || read_findings_json(json, &checked, &why)) {
        std::printf("prospex-check gave no report on the stored protocol %s\n", why.c_str());
        return 1;
    }
    std::printf("prospex-check: %s\n", check_summary(checked, live_check_max_states).c_str());
    std::vector<std::string> differences = live_editing::marks_differences(checked);
    if (differences.empty()) {
        std::printf("final marks agree\n");
        return 0;
    }
    for (const std::string& d : differences) std::printf("difference: %s\n", d.c_str());
    return 1;
}
