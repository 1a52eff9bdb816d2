// Times the live check's loop as the window runs it, from the end of an edit (the history's hook)
// to the marks drawn: machines written, prospex-check started and read, its report parsed, the
// marks set and the canvas redrawn. Median of 21 rounds on each bundled example and on the small
// members of the windowed bench family at capacity 2, then the same on a member of about 10^5
// states; last, how long a new edit takes to cancel a check in flight. Needs an X display.
// Usage: live_check_latency   (run in the build folder; DISPLAY set)
#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/live_editing.h"
#include "bench/scaled_window.h"
#include "editor/screen.h"
#include "files/protocol_files.h"
#include "model/protocol.h"
#include "model/startup.h"
#include "render/canvas.h"
#include "render/live_marks.h"
#include "shell/live_check.h"

using namespace prospex;

namespace {

double now_ms()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// one round: the hook, the check started as the main loop would, its answer drawn
double round_ms()
{
    double start = now_ms();
    live_check_edit(P[1].g);
    live_check_now();
    if (live_check_wait(30000)) return -1;
    XSync(display, False);
    return now_ms() - start;
}

double median_ms(int rounds)
{
    std::vector<double> times;
    for (int k = 0; k < rounds; ++k) times.push_back(round_ms());
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main()
{
    if (!live_editing::open_canvas_window(1000, 700)) {
        std::fprintf(stderr, "live_check_latency: no X display (set DISPLAY)\n");
        return 1;
    }
    live_check_set_program(PROSPEX_CHECK);
    std::freopen("/dev/null", "w", stderr);  // the traces of every round

    std::printf("%-28s %10s %10s  %s\n", "protocol", "states", "median ms", "status line");
    auto report = [](const std::string& name, double ms) {
        const findings* r = live_check_report();
        std::printf("%-28s %10lld %10.1f  %s\n", name.c_str(), r ? r->states : -1, ms,
                    r ? check_summary(*r, live_check_max_states).c_str() : "(no answer)");
    };

    // the bundled examples, where they lie
    BB = WS = 2;
    if (chdir(PROSPEX_EXAMPLES) != 0) return 1;
    for (const char* example : {"reqack", "connect", "window"})
        if (live_editing::show_protocol(example)) report(example, median_ms(21));

    // the windowed family in a scratch folder: small members at capacity 2, then ~10^5 states
    char scratch[] = "/tmp/prospex_live_bench_XXXXXX";
    if (!mkdtemp(scratch) || chdir(scratch) != 0) return 1;
    for (int window = 1; window <= 4; ++window) {
        BB = WS = 2;
        if (!bench::write_bench_protocol(bench::scaled_sender(window), bench::scaled_receiver(2))) return 1;
        if (live_editing::show_protocol("bench")) report("window " + std::to_string(window) + ", counter 2", median_ms(21));
    }
    bench::scaled_window_size big = bench::size_for(100000);
    BB = WS = 64;
    if (!bench::write_bench_protocol(bench::scaled_sender(big.window), bench::scaled_receiver(big.counter))) return 1;
    if (live_editing::show_protocol("bench")) {
        report("window " + std::to_string(big.window) + ", counter " + std::to_string(big.counter), median_ms(5));
        // a new edit cancels a check in flight: the time the hook takes to end it
        std::vector<double> cancels;
        for (int k = 0; k < 5; ++k) {
            live_check_now();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            double start = now_ms();
            live_check_edit(P[1].g);
            cancels.push_back(now_ms() - start);
        }
        std::sort(cancels.begin(), cancels.end());
        std::printf("cancelling a check in flight: median %.2f ms, worst %.2f ms\n", cancels[2], cancels.back());
    }
    for (const char* f : {"bench.process.names", "bench.sender", "bench.receiver"}) unlink(f);
    rmdir(scratch);
    return 0;
}
