// Whether the two machines are synchronizable: every sequence of sends the system can perform
// with channels of capacity 1 (a send into a full channel waits) is one it can perform when each
// send happens together with its reception. For two machines this answers the question for
// channels of any size. Reads the machines P[1], P[0] with their abbreviations decided (after an
// exploration from the initial state); touches no table. Used by the checker and the window.
#pragma once

#include <cstddef>
#include <vector>

namespace prospex {

// one step of the capacity-1 system
struct sync_step {
    int machine;   // 1 machine 1, 0 machine 2 (as P)
    char kind;     // '-' a send, '+' a receive, ' ' an internal step
    char message;  // the abbreviation (the edge's first character for an internal step)
    int edge;      // the machine edge's number (g_link.no)
};

enum class sync_verdict {
    yes,
    no,
    undecided,  // the systems were larger than the limit given
};

struct sync_result {
    sync_verdict verdict = sync_verdict::undecided;
    // for no: a run of the capacity-1 system with the fewest sends whose send sequence the
    // synchronous system cannot perform; its last step is the send that only it can do
    std::vector<sync_step> witness;
    size_t configurations = 0;  // pairs (capacity-1 state, synchronous states) looked at
};

// Decides synchronizability, looking at no more than most_configurations pairs; undecided
// beyond that, or when a machine has no initial node.
sync_result check_synchronizable(size_t most_configurations = 4000000);

}  // namespace prospex
