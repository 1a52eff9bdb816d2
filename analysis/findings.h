// What an exploration from the initial state found, as one plain record: the error states with
// their paths, the stuck states, the receptions no node takes, the transitions that never fire,
// synchronizability with its witness and how the exploration ended. Gathered from the tables by
// gather_findings (the checker, the verdict listing), written and read as JSON by findings_json
// (the checker, the window's live check), worded by findings_text, drawn by render/live_marks.
// Invariant: the record names machines 1 and 2 (not P's indexes), nodes and edges by their place
// in the machine file (from 1), so it means the same in the checker and in the window.
#pragma once

#include <string>
#include <vector>

#include "analysis/every_capacity.h"
#include "analysis/explore.h"

namespace prospex {

// one transition of a path: a machine's edge that fires
struct finding_step {
    int machine = 0;    // 1 or 2
    std::string kind;   // "send", "receive", "internal"
    std::string message;
    int edge = 0;       // the machine edge that fires, 1..count in the machine file's order; 0 unknown
};

// a state of the RG: a deadlock, an unspecified reception or a stuck state
struct finding_state {
    int state = 0;
    std::string machine1, machine2;  // the labels of the two machines' nodes
    int node1 = 0, node2 = 0;        // the same nodes by their place in the machine file; 0 unknown
    std::vector<std::string> channel_1_to_2, channel_2_to_1;  // message names, head first
    std::vector<finding_step> path;  // from the initial state
};

// a machine at a node that has no reception for the message at its channel's head
struct finding_reception {
    int machine = 0;      // 1 or 2
    int node_number = 0;  // 1..count in the machine file's node order
    std::string node;     // its label
    std::string message;
    int state = 0;  // the first state where it happens
    std::vector<finding_step> path;
};

// a machine edge no run of the protocol fires
struct finding_dead_edge {
    int machine = 0;  // 1 or 2
    int edge = 0;     // 1..count in the machine file's edge order
    std::string source, label, destination;
};

struct findings {
    // what was explored
    std::string protocol, machine1, machine2;  // the protocol's name and the machines' names
    int capacity = 0, window = 0;
    int depth = -1;  // the levels asked for; -1 unlimited
    long long states = 0, arcs = 0;
    int levels = 0;
    // how the exploration ended
    bool complete = false;
    std::string stop;         // "none", "overflow", "window", "state_table", "arc_table", "memory", "depth"
    std::string stop_reason;  // for people
    long long proper_terminations = 0;
    // what it found
    std::vector<finding_state> deadlocks, unspecified_receptions, stuck_states;
    std::vector<finding_reception> receptions_not_taken;
    std::vector<finding_dead_edge> dead_transitions;  // machine 1's first
    int synchronizable = -1;           // 1 yes, 0 no, -1 not decided
    long long sync_configurations = 0;  // how many the undecided search looked at
    std::vector<finding_step> witness;  // when not synchronizable: the run with capacity 1
    bool verdicts_so_far = false;       // the further verdicts cover only what was explored
    // whether the protocol is safe for every channel capacity, when that was asked
    bool every_capacity_checked = false;
    every_capacity_result every_capacity;
    // the checker's conclusion
    std::string verdict;
    int exit_status = 0;

    bool any_error() const { return !deadlocks.empty() || !unspecified_receptions.empty(); }
    // a finding of the further verdicts (what --strict fails on)
    bool any_further() const
    {
        return !stuck_states.empty() || !receptions_not_taken.empty() || !dead_transitions.empty() || synchronizable == 0 ||
               (every_capacity_checked && every_capacity.verdict == every_capacity_verdict::not_shown);
    }
};

// Gathers the record from the tables after an exploration from the initial state of `levels`
// levels (INT_MAX: unlimited) that ended as `explored` says; the names, the checker's verdict
// and the exit status are left to the caller.
findings gather_findings(const exploration_result& explored, int levels);
// The further verdicts alone (stuck states, receptions not taken, transitions never fired,
// synchronizability, so far), without paths: what the window's verdict listing shows.
void gather_further_verdicts(findings& f, bool with_paths);

// The nodes of every state of a record read back from JSON, by their place in the machine file,
// found on the machines loaded by following each state's path (a machine's node is where its
// last step ends, else its initial node); 0 where a step names no edge of them.
void number_state_nodes(findings& f);

// ---- the names the record is made of, for the checker's other outputs ----
// the label of node `no` of machine index i (as P), "?" for none
const char* node_label(int i, int no);
// the number the machine file gives node `no` of machine index i: its place in the node list, from 1
int node_number_in_file(int i, int no);
// a step of machine index i by its edge number, of a kind ('-', '+', ' ') with an abbreviation
finding_step describe_step(int i, char kind, char abbreviation, int edge_no);
// the arcs from the initial state to state k (none when the chain cannot be followed)
std::vector<int> path_to(int k);
// the same path as steps of the machines
std::vector<finding_step> path_steps(int k);
// the state numbers of an RG state list, in its order
std::vector<int> numbers_of(const state_list& list);

}  // namespace prospex
