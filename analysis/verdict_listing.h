// The lines of the window's verdict listing: the further verdicts of the last exploration from
// the initial state, one line each, with the state a line names so that its path can be shown.
// Invariant: built from the verdict record, the tables and the machines as they are; changes
// nothing. Used by the listing view (render/verdict_view).
#pragma once

#include <string>
#include <vector>

#include "analysis/msc.h"

namespace prospex {

// the state of the line with the send sequence only the channels allow (it names no state)
constexpr int witness_line = -2;
// the state of the every-capacity line when it has a witness run (it names no state either)
constexpr int capacity_witness_line = -3;

struct verdict_line {
    std::string text;
    int state;  // the state the line names, witness_line, or -1
};

// The listing: a heading per verdict with its count ("so far" on an incomplete exploration),
// then a line per stuck state (both machines' nodes and the channels), per reception not taken
// (machine, node, message, first state), per transition never fired (machine, edge number,
// source, label, destination), then synchronizability with the witness's send sequence, then
// whether the machines are safe for every channel capacity, with the reason. Empty when the
// verdict record describes no exploration.
std::vector<verdict_line> verdict_listing();

// The run of the capacity-1 system with the fewest sends that the synchronous system can't
// follow, as machine edges; false (run empty) when the machines are synchronizable or it is
// not decided.
bool synchronizability_witness(std::vector<run_step>& run);

// The run to where the machines are not shown safe for every capacity, as machine edges; false
// (run empty) when they are safe, not judged, fail in the initial configuration, or the run names
// an edge they do not have.
bool every_capacity_witness_run(std::vector<run_step>& run);

}  // namespace prospex
