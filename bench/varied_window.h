// The benchmarks' second protocol: a sliding-window sender that may send any of `kinds` data
// messages for each sequence number (modulo `modulus`), with at most `window` unacknowledged,
// and a receiver that takes the next data in order, delivers it internally and acknowledges
// it. The data channel's contents vary widely (kinds^length), unlike scaled_window's. Written
// to bench.process.names, bench.sender and bench.receiver. Used by spin_side_by_side.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "bench/scaled_window.h"

namespace prospex::bench {

struct varied_window_size {
    int window;
    int kinds;
    int modulus;  // window + 1
    long states;  // the exact state count, measured
};

// the size whose state count is nearest the target (by ratio); the counts were measured with
// prospex-check at capacity and window window + 1
inline varied_window_size varied_size_for(long target)
{
    const varied_window_size sizes[] = {
        {8, 2, 9, 18153},
        {8, 3, 9, 221301},
        {8, 4, 9, 1572777},
        {8, 5, 9, 7690365},
    };
    const varied_window_size* best = &sizes[0];
    for (const varied_window_size& s : sizes)
        if (std::fabs(std::log(static_cast<double>(s.states) / target)) <
            std::fabs(std::log(static_cast<double>(best->states) / target)))
            best = &s;
    return *best;
}

inline std::string data_name(int seq, int kind) { return "d" + std::to_string(seq) + static_cast<char>('a' + kind); }

// sender: node (base, k) has k data messages unacknowledged, the oldest numbered base
inline GRAPH* varied_sender(varied_window_size size)
{
    GRAPH* m = new_graph(1, 1);
    int w = size.window, n = size.modulus;
    std::vector<g_node*> nodes(n * (w + 1));
    auto at = [&](int base, int k) -> g_node*& { return nodes[base * (w + 1) + k]; };
    for (int base = n - 1; base >= 0; --base)
        for (int k = w; k >= 0; --k) at(base, k) = build_node(m, 200 * base, 60 * k);
    m->initial_node = at(0, 0);
    for (int base = 0; base < n; ++base)
        for (int k = 0; k <= w; ++k) {
            if (k < w)
                for (int j = 0; j < size.kinds; ++j)
                    build_edge(m, at(base, k), at(base, k + 1), ("-" + data_name((base + k) % n, j)).c_str(),
                               {200 * base + 20 + 10 * j, 60 * k + 20});
            if (k > 0)
                build_edge(m, at(base, k), at((base + 1) % n, k - 1), ("+a" + std::to_string(base)).c_str(),
                           {200 * base - 40, 60 * k - 20});
        }
    return m;
}

// receiver: node (r, 0) waits for data number r, (r, 1) delivers it, (r, 2) acknowledges it
inline GRAPH* varied_receiver(varied_window_size size)
{
    GRAPH* m = new_graph(1, 2);
    int n = size.modulus;
    std::vector<g_node*> nodes(3 * n);
    for (int r = n - 1; r >= 0; --r)
        for (int phase = 2; phase >= 0; --phase) nodes[3 * r + phase] = build_node(m, 100 * r, 60 * phase);
    m->initial_node = nodes[0];
    for (int r = 0; r < n; ++r) {
        for (int j = 0; j < size.kinds; ++j)
            build_edge(m, nodes[3 * r], nodes[3 * r + 1], ("+" + data_name(r, j)).c_str(), {100 * r + 20, 30 + 5 * j});
        build_edge(m, nodes[3 * r + 1], nodes[3 * r + 2], "deliver", {100 * r + 20, 90});
        build_edge(m, nodes[3 * r + 2], nodes[3 * ((r + 1) % n)], ("-a" + std::to_string(r)).c_str(),
                   {100 * r + 50, 150});
    }
    return m;
}

// writes the protocol files; false when one cannot be written
inline bool write_varied_window(varied_window_size size)
{
    return write_bench_protocol(varied_sender(size), varied_receiver(size));
}

}  // namespace prospex::bench
