// What the window says about an exploration before and after it: the depth "RG from initial
// state" offers (what the last complete live check needed) and the counts of the exploration's
// classes on the message line. Called by the exploration commands and their completion.
#pragma once

#include <string>

namespace prospex {

// The levels the last complete live check explored, the start included; 8 when there was none,
// it stopped short, or the live checks are off.
int offered_depth();

// "14 states: 0 deadlocks, 0 unspecified receptions, 1 proper termination; complete", or ending
// "stopped at depth 8: 3 states not explored; explore deeper to finish", for RG r explored depth
// levels deep; empty when the exploration stopped for another reason (it said why itself).
std::string exploration_counts_text(int r, int depth);

}  // namespace prospex
