// The least safe channel capacity: the protocol explored from its initial state for the
// capacities 1, 2, ... until one completes without a channel overflow, with a row of
// figures per capacity, as a text table or one JSON document.
#pragma once

#include <string>
#include <vector>

namespace prospex {

struct sweep_row {
    int capacity, window;
    int states, arcs, levels;
    const char* ended;  // "complete", "overflow", "window" or "table"
    int deadlocks, unspecified_receptions;
};

struct sweep_result {
    int max_capacity = 0;
    int fixed_window = 0;       // 0: the window equals the capacity
    std::vector<sweep_row> rows;
    int least_safe = -1;        // the least capacity that completes, -1 for none
    std::string verdict;        // the table's last line
    int exit_status = 3;        // as the checker's: 0 safe and sound, 1 safe with error states, 3 no safe capacity
};

// Explores the loaded protocol for capacity b = 1 .. max_capacity, each run from fresh tables
// (to the end, no depth limit), with the window fixed_window (at most b) or b when it is 0.
// Stops at the first capacity that completes, at a full table (no later capacity could be
// judged) or at the fixed window (every larger capacity would stop there the same way). BB and WS are put back afterwards. Returns 0, or 1 when the protocol cannot be
// explored (the message line says why).
int sweep_capacities(int max_capacity, int fixed_window, sweep_result& result);

// the report: the table ending in the verdict line, or one JSON document
std::string sweep_text(const sweep_result& result);
std::string sweep_json(const sweep_result& result);

}  // namespace prospex
