// The benchmarks' protocol: the window example's sender with a receiver that counts the data it
// takes modulo `counter`, so the state space is counter times the window example's
// (window + 1)^2 states. Written to bench.process.names, bench.sender and bench.receiver in the
// working folder. Shared by bench_explore and spin_side_by_side.
#pragma once

#include <algorithm>
#include <cstdio>
#include <vector>

#include "files/machine_builder.h"
#include "files/machine_file.h"
#include "files/protocol_files.h"
#include "model/protocol.h"
#include "model/startup.h"

namespace prospex::bench {

// window and counter that give about `target` states
struct scaled_window_size {
    int window;
    int counter;
};

inline scaled_window_size size_for(long target)
{
    int window = target >= 100000 ? 30 : 10;
    int per_counter = (window + 1) * (window + 1);
    int counter = std::clamp(static_cast<int>((target + per_counter / 2) / per_counter), 1, 16000);
    return {window, counter};
}

// sender: node k has k data messages unacknowledged
inline GRAPH* scaled_sender(int window)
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
inline GRAPH* scaled_receiver(int counter)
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

// writes a sender and a receiver as the protocol "bench", then frees them; false when a file
// cannot be written
inline bool write_bench_protocol(GRAPH* sender, GRAPH* receiver)
{
    create_graph_records();
    copy_name(P[1].name, "bench.sender");
    copy_name(P[0].name, "bench.receiver");
    std::FILE* devnull = std::fopen("/dev/null", "w");
    std::FILE* saved = stderr;
    if (devnull) stderr = devnull;  // the "Save number" traces
    bool ok = !store_graph_file(sender, "bench.sender") && !store_graph_file(receiver, "bench.receiver") &&
              !write_process_names("bench.process.names");
    stderr = saved;
    if (devnull) std::fclose(devnull);
    free_graph(sender);
    free_graph(receiver);
    return ok;
}

// writes the protocol files; false when one cannot be written
inline bool write_scaled_window(scaled_window_size size)
{
    return write_bench_protocol(scaled_sender(size.window), scaled_receiver(size.counter));
}

}  // namespace prospex::bench
