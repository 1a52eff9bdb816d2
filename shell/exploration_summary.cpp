// The offered depth and the exploration's counts. Invariant: the counts are read from the tables
// and lists of the exploration just made, never kept apart from them.
#include "shell/exploration_summary.h"

#include "analysis/explore.h"
#include "analysis/rg.h"
#include "shell/live_check.h"

namespace prospex {

namespace {

// The singular word goes with a count of exactly 1 only, so 0 reads "0 deadlocks".
std::string counted(long long count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

int offered_depth()
{
    constexpr int default_depth = 8;
    const findings* report = live_checks_on ? live_check_report() : nullptr;
    // The report's levels are offered only when the live checks are on and the report exists, is
    // complete and counts at least one level; every other case falls back to 8.
    if (!report || !report->complete || report->levels <= 0) return default_depth;
    return report->levels;
}

std::string exploration_counts_text(int r, int depth)
{
    // Empty when the last exploration stopped for a reason, r is not 0 or 1, or RG r does not
    // exist.
    if (last_stop != stop_reason::none || r < 0 || r > 1 || !rg[r]) return "";
    const Rg& explored = *rg[r];
    // States are numbered 0 to cssno, hence the count cssno + 1.
    std::string text = counted(cssno + 1, "state", "states") + ": " +
                       counted(static_cast<long long>(explored.deadlock.size()), "deadlock", "deadlocks") + ", " +
                       counted(static_cast<long long>(explored.unspecified_reception.size()), "unspecified reception",
                               "unspecified receptions") +
                       ", " +
                       counted(static_cast<long long>(explored.proper_termination.size()), "proper termination",
                               "proper terminations");
    int left = states_left_unexplored(r);
    // No state left unexplored marks the exploration complete; 3 left after depth 8 give "stopped
    // at depth 8: 3 states not explored".
    if (left == 0) return text + "; complete";
    return text + "; stopped at depth " + std::to_string(depth) + ": " + counted(left, "state", "states") +
           " not explored; explore deeper to finish";
}

}  // namespace prospex
