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
#include "files/machine_builder.h"
#include "files/machine_file.h"
#include "files/protocol_files.h"
#include "model/protocol.h"
#include "model/startup.h"

using namespace prospex;

namespace {

int window = 30;

// sender: node k has k data messages unacknowledged (the window example's sender)
GRAPH* sender()
{
    GRAPH* m = new_graph(1, 1);
    std::vector<g_node*> nodes(window + 1);
    // created from the last position to the first, so that each goes to the head of the list
    for (int k = window; k >= 0; --k) nodes[k] = build_node(m, 100, 60 * k);
    m->initial_node = nodes[0];
    for (int k = 0; k <= window; ++k) {
        if (k < window) build_edge(m, nodes[k], nodes[k + 1], "-data", {120, 60 * k + 20});
        if (k > 0) build_edge(m, nodes[k], nodes[k - 1], "+ack", {40, 60 * k - 20});
    }
    return m;
}

// receiver: node (r, 0) waits for data number r modulo the counter, node (r, 1) acknowledges it
GRAPH* receiver(int counter)
{
    GRAPH* m = new_graph(1, 2);
    std::vector<g_node*> nodes(2 * counter);
    for (int r = counter - 1; r >= 0; --r)
        for (int phase = 1; phase >= 0; --phase) nodes[2 * r + phase] = build_node(m, 100 * r, 60 * phase);
    m->initial_node = nodes[0];
    for (int r = 0; r < counter; ++r) {
        build_edge(m, nodes[2 * r], nodes[2 * r + 1], "+data", {100 * r + 20, 30});
        build_edge(m, nodes[2 * r + 1], nodes[2 * ((r + 1) % counter)], "-ack", {100 * r + 50, 30});
    }
    return m;
}

bool write_protocol(int counter)
{
    create_graph_records();
    copy_name(P[1].name, "bench.sender");
    copy_name(P[0].name, "bench.receiver");
    GRAPH* s = sender();
    GRAPH* r = receiver(counter);
    std::FILE* devnull = std::fopen("/dev/null", "w");
    std::FILE* saved = stderr;
    stderr = devnull;  // the "Save number" traces
    bool ok = !store_graph_file(s, "bench.sender") && !store_graph_file(r, "bench.receiver") &&
              !write_process_names("bench.process.names");
    stderr = saved;
    std::fclose(devnull);
    return ok;
}

struct result {
    int states, arcs;
    double seconds;
    int stopped;
};

// in the child: load the protocol from its files and explore it to the end
result run(int counter)
{
    create_graph_records();
    set_table_sizes(checker_max_states, checker_max_arcs);
    create_rg_records();
    BB = WS = 64;
    copy_name(protocol_name, "bench");
    std::fflush(stdout);
    int saved = dup(STDOUT_FILENO);
    std::FILE* quiet = std::freopen("/dev/null", "w", stdout);
    (void)quiet;
    auto start = std::chrono::steady_clock::now();
    int failed = load_protocol();
    number = INT_MAX;
    int stopped = failed ? 1 : exploreRG0();
    auto end = std::chrono::steady_clock::now();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    (void)counter;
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
        // the window example has (window + 1)^2 states; the counter multiplies them
        window = target >= 100000 ? 30 : 10;
        int per_counter = (window + 1) * (window + 1);
        int counter = static_cast<int>((target + per_counter / 2) / per_counter);
        if (counter < 1) counter = 1;
        if (counter > 16000) counter = 16000;
        std::fflush(stdout);
        if (!write_protocol(counter)) {
            std::fprintf(stderr, "bench_explore: cannot write the protocol files in %s\n", folder);
            return 1;
        }
        int channel[2];
        if (pipe(channel) != 0) return 1;
        pid_t child = fork();
        if (child == 0) {
            close(channel[0]);
            result r = run(counter);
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
