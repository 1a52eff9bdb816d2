// The seeded random source of the protocol generator, the benchmarks and the random tests:
// splitmix64, small, fast and the same on every platform, so a seed names the same protocol
// everywhere. Invariant: the sequence depends on the seed alone.
#pragma once

#include <cstdint>

namespace prospex {

struct random_source {
    uint64_t state;
    uint64_t next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. n-1
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
    // low .. high
    int between(int low, int high) { return low + below(high - low + 1); }
};

}  // namespace prospex
