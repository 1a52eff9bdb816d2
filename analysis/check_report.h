// Reads the JSON report of prospex-check into a plain record and words it for the window: the
// one-line summary of a live check and a path as message names ("P1 -req, P2 +req"). Invariant:
// a report either parses whole into the record or leaves a reason and the record untouched.
// Called by the window's live check and by the tests; needs no display.
#pragma once

#include <string>
#include <vector>

namespace prospex {

struct report_step {
    int machine = 0;    // 1 or 2
    std::string kind;   // "send", "receive", "internal"
    std::string message;
    int edge = 0;  // the machine edge that fires, 1..count in the machine's edge list order; 0 unknown
};

struct report_state {
    int state = 0;
    std::string machine1, machine2;  // the labels of the two machines' nodes
    std::vector<report_step> path;
};

struct report_reception {
    int machine = 0;      // 1 or 2
    int node_number = 0;  // 1..count in the machine's node list order
    std::string node;
    std::string message;
    int state = 0;
    std::vector<report_step> path;
};

struct report_dead_edge {
    int machine = 0;  // 1 or 2
    int edge = 0;     // 1..count in the machine's edge list order
    std::string label;
};

struct check_report {
    long long states = 0;
    int levels = 0;  // the levels explored, the start included (0 when the answer does not say)
    bool complete = false;
    std::string stop;         // "none", "overflow", "window", "state_table", "arc_table", "memory", "depth"
    std::string stop_reason;  // the checker's own words
    std::vector<report_state> deadlocks, unspecified_receptions, stuck_states;
    std::vector<report_reception> receptions_not_taken;
    std::vector<report_dead_edge> dead_transitions;
    int synchronizable = -1;  // 1 yes, 0 no, -1 not decided
};

// Parses a prospex-check --json document. 0 go on; 1 when it is no such report (why says what
// is wrong; report unchanged).
int parse_check_report(const std::string& json_text, check_report* report, std::string* why);

// "412 states, complete: 1 deadlock, 2 receptions not taken, synchronizable", "no problem found
// (412 states)", or for an exploration that stopped "stopped at 10^6 states: ... so far".
// max_states is the state table's size the check ran with (for the "stopped at" wording).
std::string check_summary(const check_report& report, long long max_states);

// a path as message names: "P1 -req, P2 +req, P2 -nak" ("the initial state" for no step)
std::string path_text(const std::vector<report_step>& path);

}  // namespace prospex
