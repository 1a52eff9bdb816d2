// Times the figures: the RG of the windowed protocol scaled to about 1,000 states, laid out as the
// window lays it out, written as PDF (target under 0.5 s), and the protocol's two machines
// written as PDF (target under 50 ms). Each is the median of five runs, scene and file included;
// the files go to a scratch folder that is removed. Exit status 1 when a target is missed.
// Usage: bench_figures
#include <unistd.h>

#include <algorithm>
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
#include "render/figure.h"
#include "render/rg_layout.h"

using namespace prospex;

namespace {

template <typename Work>
double median_seconds(Work work)
{
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i) {
        auto start = std::chrono::steady_clock::now();
        work();
        runs.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(runs.begin(), runs.end());
    return runs[2];
}

bool report(const char* what, double seconds, double target)
{
    bool ok = seconds < target;
    std::printf("%-40s %8.1f ms  (target %.0f ms) %s\n", what, seconds * 1000, target * 1000, ok ? "ok" : "MISSED");
    return ok;
}

}  // namespace

int main()
{
    char folder[] = "/tmp/prospex_bench_figures_XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0) {
        std::fprintf(stderr, "bench_figures: no scratch folder\n");
        return 2;
    }
    if (!bench::write_scaled_window({10, 9})) {
        std::fprintf(stderr, "bench_figures: cannot write the protocol\n");
        return 2;
    }
    int failed = bench::quietly_on_bench_protocol(100000, 400000, [] {
        int not_loaded = load_protocol();
        install_rg_layout();
        return not_loaded ? 1 : explore_from_initial(INT_MAX).stopped;
    });
    if (failed) {
        std::fprintf(stderr, "bench_figures: the protocol did not load or explore\n");
        return 2;
    }
    int states = 0;
    for (const g_node* n = rg[0]->g->first_node; n; n = n->next) ++states;
    std::printf("RG of %d states (%d drawn as boxes)\n", cssno + 1, states);

    int write_failures = 0;
    double rg_pdf = median_seconds([&] {
        figure_scene scene;
        add_graph_to_scene(rg[0]->g, rg[0]->g->DX, rg[0]->g->DY, 1, 0, scene);
        frame_scene(scene);
        write_failures += write_figure("rg.pdf", scene, {});
    });
    double machines_pdf = median_seconds([&] {
        figure_scene scene = machines_scene(1, 0);
        frame_scene(scene);
        write_failures += write_figure("machines.pdf", scene, {});
    });
    bool ok = report("RG of about 1,000 states as PDF", rg_pdf, 0.5);
    ok = report("the machines as PDF", machines_pdf, 0.05) && ok;
    for (const char* f : {"rg.pdf", "machines.pdf", "bench.sender", "bench.receiver", "bench.process.names"})
        unlink(f);
    rmdir(folder);
    if (write_failures) std::fprintf(stderr, "bench_figures: a figure was not written\n");
    return ok && !write_failures ? 0 : 1;
}
