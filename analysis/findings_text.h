// The words for a findings record: the checker's text report, the lines of the window's verdict
// listing, the live check's summary line and a path as message names. Invariant: every wording
// of a finding is made here, from the record alone. Called by the checker, the verdict listing,
// the window's live check and its marks.
#pragma once

#include <string>
#include <vector>

#include "analysis/findings.h"

namespace prospex {

// The checker's text report, line by line as prospex-check prints it.
std::string findings_text(const findings& f);

// "stuck states: 2", "stuck states: 2 so far"
std::string count_heading(const char* what, size_t count, bool so_far);
// "machine 1 at idle, machine 2 at wait; channel 1->2: req; channel 2->1: (empty)", the empty
// channel given in the words asked for
std::string state_words(const finding_state& s, const char* empty_channel);
// "machine 1 at wait has no reception for ack"; with the node's number "machine 1 at wait
// (node 2) has no reception for ack"
std::string reception_words(const finding_reception& r, bool with_node_number);
// "machine 2 edge 4: wait +nak idle"
std::string dead_transition_words(const finding_dead_edge& d);
// "yes", "no (send sequence: P1-req P2-ack)", "undecided" (with how many configurations were
// looked at when `detailed`)
std::string synchronizable_words(const findings& f, bool detailed);

// what a click on a mark of the live check names: "machine 1 at wait does not take ack",
// "deadlock 5: machine 1 at idle, machine 2 at wait"
std::string reception_mark_words(const finding_reception& r);
std::string state_mark_words(const char* kind, const finding_state& s);

// what a click on the every-capacity mark names: "not shown for every capacity: not 2-exhaustive:
// ...", "not applicable: machine 2 node IDLE mixes sends and receptions"
std::string every_capacity_mark_words(const every_capacity_result& r);
// the witness run of a verdict "not shown" as a path (empty for the others)
std::vector<finding_step> every_capacity_path(const every_capacity_result& r);

// "412 states, complete: 1 deadlock, 2 receptions not taken, synchronizable", "no problem found
// (412 states)", or for an exploration that stopped "stopped at 10^6 states: ... so far"; when the
// every-capacity verdict was asked, followed by "; safe for every capacity (2-MC)",
// "; capacity-bound" (not shown) or "; not applicable". table_states is the state table's size the
// check ran with (for the "stopped at" wording).
std::string check_summary(const findings& f, long long table_states);

// a path as message names: "P1 -req, P2 +req, P2 -nak" ("the initial state" for no step)
std::string path_text(const std::vector<finding_step>& path);

}  // namespace prospex
