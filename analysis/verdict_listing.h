// The lines of the window's verdict listing: the further verdicts of the last exploration from
// the initial state, one line each, with the state a line names so that its path can be shown.
// Invariant: built from the verdict record, the tables and the machines as they are; changes
// nothing. Used by the listing view (render/verdict_view).
#pragma once

#include <string>
#include <vector>

namespace prospex {

struct verdict_line {
    std::string text;
    int state;  // the state the line names, or -1
};

// The listing: a heading per verdict with its count ("so far" on an incomplete exploration),
// then a line per stuck state (both machines' nodes and the channels), per reception not taken
// (machine, node, message, first state), per transition never fired (machine, edge number,
// source, label, destination), then synchronizability with the witness's send sequence. Empty
// when the verdict record describes no exploration.
std::vector<verdict_line> verdict_listing();

}  // namespace prospex
