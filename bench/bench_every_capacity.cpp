// Times the every-capacity verdict (k = 1 .. 4) against one ordinary exploration of the same
// protocol: R rounds in which each machine sends four messages (machine 1 one of three data
// messages each time, machine 2 an ack) before it receives the other's four, so that it is 4-MC
// and not 3-MC. Its channels hold up to eight messages (a machine may start its next round before
// the other has received the last), so the exploration at capacity 10 is run on as many rounds as
// make about as many states as RS_4 has configurations. Prints, per size, RS_4's configurations,
// the time of the verdict and of the exploration (each the least of three runs) and the ratio of
// the times per configuration and per state. The target: at most 3.
// Usage: bench_every_capacity [configurations ...]   (default 10000 100000)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/every_capacity.h"
#include "analysis/explore.h"
#include "analysis/rg.h"
#include "files/machine_builder.h"
#include "model/protocol.h"
#include "model/startup.h"

using namespace prospex;

namespace {

// machine 1 (sends data first) or machine 2 (sends acks first), `rounds` rounds of eight nodes
void build_rounds(GRAPH* graph, int rounds, bool data_first)
{
    release_objects(graph);
    std::vector<g_node*> made;
    for (int n = 0; n < 8 * rounds; ++n) made.push_back(build_node(graph, 80 + 110 * (n % 64), 60 + 110 * (n / 64)));
    graph->initial_node = made[0];
    static const char* const sends_data[] = {"-a", "-b", "-c"};
    static const char* const receives_data[] = {"+a", "+b", "+c"};
    for (int n = 0; n < 8 * rounds; ++n) {
        g_node* to = made[(n + 1) % made.size()];
        bool sending = n % 8 < 4;
        std::vector<const char*> labels;
        if (sending == data_first)
            labels.assign(data_first ? sends_data : receives_data, (data_first ? sends_data : receives_data) + 3);
        else
            labels.push_back(data_first ? "+ack" : "-ack");
        for (const char* label : labels) build_edge(graph, made[n], to, label, {made[n]->x + 20, made[n]->y});
    }
}

double least_of_three(auto run)
{
    double least = 1e9;
    for (int k = 0; k < 3; ++k) {
        auto start = std::chrono::steady_clock::now();
        run();
        least = std::min(least, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return least;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<long> targets;
    for (int k = 1; k < argc; ++k) targets.push_back(std::atol(argv[k]));
    if (targets.empty()) targets = {10000, 100000};
    create_graph_records();
    set_table_sizes(checker_max_states, checker_max_arcs);
    create_rg_records();
    keep_all_arcs = false;  // as the checker explores when it writes no graph file
    copy_name(P[1].name, "bench.A");
    copy_name(P[0].name, "bench.B");
    copy_name(protocol_name, "bench");
    // the size of one round's share, from a protocol of 8 rounds
    build_rounds(P[1].g, 8, true);
    build_rounds(P[0].g, 8, false);
    double per_round = check_bounded_compatibility(4).configurations / 8.0;
    BB = WS = 10;
    std::fflush(stdout);
    int saved = dup(STDOUT_FILENO);  // the exploration's traces go nowhere
    std::FILE* quiet = std::freopen("/dev/null", "w", stdout);
    (void)quiet;
    explore_from_initial(INT_MAX);
    double states_per_round = (cssno + 1) / 8.0;
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    int failed = 0;
    for (long target : targets) {
        int rounds = std::max(2, static_cast<int>(target / per_round));
        build_rounds(P[1].g, rounds, true);
        build_rounds(P[0].g, rounds, false);
        every_capacity_result verdict;
        double every = least_of_three([&] { verdict = check_every_capacity(4); });
        int explored_rounds = std::max(2, static_cast<int>(verdict.configurations / states_per_round + 0.5));
        build_rounds(P[1].g, explored_rounds, true);
        build_rounds(P[0].g, explored_rounds, false);
        int states = 0, stopped = 0;
        std::fflush(stdout);
        saved = dup(STDOUT_FILENO);
        quiet = std::freopen("/dev/null", "w", stdout);
        (void)quiet;
        double ordinary = least_of_three([&] {
            stopped = explore_from_initial(INT_MAX).stopped;
            states = cssno + 1;
        });
        std::fflush(stdout);
        dup2(saved, STDOUT_FILENO);
        close(saved);
        double ratio = (every / static_cast<double>(verdict.configurations)) / (ordinary / states);
        std::string line = every_capacity_line(verdict);
        line.pop_back();
        std::printf("%d rounds: RS_4 %zu configurations, %zu arcs; k = 1..4 in %.3f s (%s)\n"
                    "  exploration of %d rounds at capacity 10: %d states%s in %.3f s; time ratio per state %.2f\n",
                    rounds, verdict.configurations, verdict.arcs, every, line.c_str(), explored_rounds, states,
                    stopped ? " (stopped)" : "", ordinary, ratio);
        failed |= ratio > 3.0 || verdict.k != 4 || stopped;
    }
    return failed;
}
