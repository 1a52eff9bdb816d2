// Times the exhaustive exploration of the windowed sender/receiver protocol, scaled by a
// receiver that counts the data it takes modulo S (so S times the window example's (W+1)^2
// states), including the loading of its machine files. Each size runs in a child process so
// that its peak resident memory is its own; prints states/s, arcs/s, peak RSS and bytes/state.
// Usage: bench_explore [states ...]   (default 10000 100000 1000000)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/explore.h"
#include "analysis/rg.h"
#include "bench/quiet_bench_run.h"
#include "bench/scaled_window.h"
#include "model/protocol.h"
#include "model/startup.h"

using namespace prospex;

namespace {

struct result {
    int states, arcs;
    double seconds;
    int stopped;
};

// in the child: load the protocol from its files and explore it to the end
result run()
{
    std::chrono::steady_clock::time_point start, end;
    int failed = 0;
    int stopped = bench::quietly_on_bench_protocol(checker_max_states, checker_max_arcs, [&] {
        start = std::chrono::steady_clock::now();
        failed = load_protocol();
        int explored = failed ? 1 : explore_from_initial(INT_MAX).stopped;
        end = std::chrono::steady_clock::now();
        return explored;
    });
    return {cssno + 1, arc_no + 1, std::chrono::duration<double>(end - start).count(), failed ? 2 : stopped};
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<long> targets;
    for (int k = 1; k < argc; ++k) targets.push_back(std::atol(argv[k]));
    if (targets.empty()) targets = {10000, 100000, 1000000};
    char folder[] = "/tmp/prospex_bench_XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0) {
        std::perror("bench_explore");
        return 1;
    }
    // seconds: wall time of loading and exploring; cpu: the child's user and system time, all
    // of it (the child does only the load and the exploration), steadier on a busy machine
    std::printf("%10s %10s %8s %8s %8s %12s %12s %10s %12s\n", "states", "arcs", "counter", "seconds", "cpu s",
                "states/s", "arcs/s", "peak MiB", "bytes/state");
    for (long target : targets) {
        bench::scaled_window_size size = bench::size_for(target);
        int counter = size.counter;
        std::fflush(stdout);
        if (!bench::write_scaled_window(size)) {
            std::fprintf(stderr, "bench_explore: cannot write the protocol files in %s\n", folder);
            return 1;
        }
        int channel[2];
        if (pipe(channel) != 0) return 1;
        pid_t child = fork();
        if (child == 0) {
            close(channel[0]);
            result r = run();
            if (write(channel[1], &r, sizeof r) != sizeof r) _exit(1);
            _exit(0);
        }
        close(channel[1]);
        result r{};
        bool got = read(channel[0], &r, sizeof r) == sizeof r;
        close(channel[0]);
        int status = 0;
        struct rusage usage {};
        wait4(child, &status, 0, &usage);
        if (!got || r.stopped) {
            std::fprintf(stderr, "bench_explore: the exploration of %ld states did not finish (%d)\n", target, r.stopped);
            continue;
        }
        double peak = usage.ru_maxrss * 1024.0;
        double cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                     usage.ru_stime.tv_usec / 1e6;
        std::printf("%10d %10d %8d %8.3f %8.3f %12.0f %12.0f %10.1f %12.1f\n", r.states, r.arcs, counter, r.seconds, cpu,
                    r.states / r.seconds, r.arcs / r.seconds, peak / (1024 * 1024), peak / r.states);
        std::fflush(stdout);
    }
    for (const char* name : {"bench.sender", "bench.receiver", "bench.process.names"}) std::remove(name);
    if (chdir("/") == 0) rmdir(folder);
    return 0;
}
