// Times the synchronizability check on random protocols of up to 8 nodes per machine (dense:
// up to 4 edges a node over 4 messages and an internal step, machine 2 drawn anew or as machine 1
// with sends and receptions swapped), and prints the slowest and the median check with the
// verdicts found; each check is timed as the least of three runs. The target: every such check under 10 ms.
// Usage: bench_synchronizability [protocols] [seed]   (default 2000 1)
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/msg_table.h"
#include "analysis/synchronizability.h"
#include "files/machine_builder.h"
#include "model/protocol.h"
#include "model/startup.h"
#include "tools/random_source.h"

using namespace prospex;

namespace {

struct edge_plan {
    int from, to;
    std::string label;
};

std::vector<edge_plan> random_edges(random_source& r, int nodes)
{
    static const char* const labels[] = {"-a", "-b", "-c", "-d", "+a", "+b", "+c", "+d", "t"};
    std::vector<edge_plan> edges;
    for (int n = 0; n < nodes; ++n) {
        int count = r.below(5);
        for (int k = 0; k < count; ++k) edges.push_back({n, r.below(nodes), labels[r.below(9)]});
    }
    return edges;
}

void build(GRAPH* graph, int nodes, const std::vector<edge_plan>& edges)
{
    release_objects(graph);
    std::vector<g_node*> made;
    for (int n = 0; n < nodes; ++n) made.push_back(build_node(graph, 80 + 110 * (n % 4), 60 + 110 * (n / 4)));
    for (const edge_plan& e : edges)
        build_edge(graph, made[e.from], made[e.to], e.label.c_str(), {made[e.from]->x + 20, made[e.from]->y});
}

}  // namespace

int main(int argc, char** argv)
{
    int protocols = argc > 1 ? std::atoi(argv[1]) : 2000;
    random_source r{argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1};
    create_graph_records();
    std::vector<double> ms;
    int no = 0, undecided = 0;
    size_t most_configurations = 0;
    for (int k = 0; k < protocols; ++k) {
        int nodes1 = 2 + r.below(7), nodes2 = 2 + r.below(7);
        std::vector<edge_plan> e1 = random_edges(r, nodes1), e2;
        if (r.below(2)) {
            nodes2 = nodes1;
            for (edge_plan e : e1) {
                if (e.label[0] == '-' || e.label[0] == '+') e.label[0] = e.label[0] == '-' ? '+' : '-';
                e2.push_back(e);
            }
        } else {
            e2 = random_edges(r, nodes2);
        }
        build(P[1].g, nodes1, e1);
        build(P[0].g, nodes2, e2);
        clear_msg_table();
        if (decide_abb_name_of_msg()) continue;
        // the least of three runs, so that a run put aside by a busy machine does not count
        sync_result result;
        double least = 1e9;
        for (int run = 0; run < 3; ++run) {
            auto start = std::chrono::steady_clock::now();
            result = check_synchronizable();
            least = std::min(least, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        ms.push_back(least);
        no += result.verdict == sync_verdict::no;
        undecided += result.verdict == sync_verdict::undecided;
        most_configurations = std::max(most_configurations, result.configurations);
    }
    if (ms.empty()) return 1;
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    std::printf("%zu protocols of 2 to 8 nodes a machine: median %.3f ms, slowest %.3f ms; not synchronizable %d, "
                "undecided %d; most configurations %zu\n",
                ms.size(), sorted[sorted.size() / 2], sorted.back(), no, undecided, most_configurations);
    return sorted.back() < 10.0 ? 0 : 1;
}
