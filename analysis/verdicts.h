// The verdicts beyond the three classes, recorded while the exploration creates states and
// arcs: stuck states no class names, receptions no node takes, and the machine edges that fire.
// Invariant: while valid, the record describes exactly the states and arcs that explorations
// put in the tables since the last exploration from the initial state. Filled by
// analysis/explore.cpp; read by the checker and the window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/rg.h"

namespace prospex {

// a machine at a node that only receives (or has no edge at all) while the head of its input
// channel is a message it has no reception for there; the first such state breadth-first
struct reception_not_taken {
    int machine;   // 1 machine 1, 0 machine 2 (as P)
    short node;    // the node's number (g_node.no)
    char message;  // the abbreviation at the channel's head
    int state;     // the first state where it happens
};

struct verdict_record {
    bool valid = false;   // an exploration from the initial state filled it
    bool so_far = false;  // some state of the tables could still move but was not expanded
    std::vector<int> stuck;                       // state numbers, in the order created
    std::vector<reception_not_taken> receptions;  // each (machine, node, message) once
    std::vector<uint8_t> fired[2];                // fired[i][edge no]: an arc used the edge
    std::vector<uint8_t> reported[2];             // reported[i][node no * 128 + message]
};

extern verdict_record verdicts;

// Empties the record for an exploration from the initial state, sized for the machines' node
// and edge numbers, and judges state 0, which no class is ever given to.
void start_verdicts();
// Marks the record as not describing the tables (they were replaced by an RG file).
void forget_verdicts();
// Sets so_far after an exploration of RG r that stopped (1) or ran to its end (0).
void finish_verdicts(int stopped, int r);

// True when something can happen in state k: an internal step, a send (even into a full
// channel) or the reception of a channel's head by either machine.
bool state_can_move(int k);

// ---- for the exploration, on every new state and arc ----
inline void note_fired(int i, int edge_no)
{
    std::vector<uint8_t>& f = verdicts.fired[i];
    if (edge_no >= 0 && static_cast<size_t>(edge_no) < f.size()) f[edge_no] = 1;
}
void note_unreceived(int i, int node_no, char message, int t);
inline void note_stuck(int t) { verdicts.stuck.push_back(t); }
// takes back what states above `states` and receptions past `receptions` entered
void take_back_verdicts(int states, size_t receptions);

// the machine edges no arc used, machine i, in edge-list order
std::vector<g_link*> dead_transitions(int i);

// The window's line after an exploration: "Verdicts: stuck states 0, receptions not taken 2,
// transitions never fired 4 (so far); synchronizable: no"; "" when the record is not valid.
// Decides synchronizability to write it.
std::string verdict_counts_text();

}  // namespace prospex
