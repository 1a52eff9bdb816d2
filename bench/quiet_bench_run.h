// Running the benchmarks' protocol "bench" in-process with the traces of loading and exploring
// kept off standard output. Shared by bench_explore and bench_figures.
#pragma once

#include <unistd.h>

#include <cstdio>

#include "analysis/rg.h"
#include "model/protocol.h"
#include "model/startup.h"

namespace prospex::bench {

// Fresh records and tables of the given sizes for the protocol "bench" with capacity and window
// 64, then work() with standard output (the loader's and the exploration's traces) sent to
// /dev/null; returns what work returns.
template <typename Work>
auto quietly_on_bench_protocol(int states, int arcs, Work work)
{
    create_graph_records();
    set_table_sizes(states, arcs);
    create_rg_records();
    BB = WS = 64;
    copy_name(protocol_name, "bench");
    std::fflush(stdout);
    int saved = dup(STDOUT_FILENO);
    std::FILE* quiet = std::freopen("/dev/null", "w", stdout);
    (void)quiet;
    auto result = work();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    return result;
}

}  // namespace prospex::bench
