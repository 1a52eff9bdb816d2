// Stepping through a path of the RG: the system states met going forward and back along a list
// of arcs, the moves of both machines enabled at a state, and taking one of them (free play).
// Invariant: a stepper's arcs are a chain of the tables (each arc leaves the state the one
// before it reaches, the first leaves root) and 0 <= at <= arcs.size(). Used by the window's
// "step through path" and its tests.
#pragma once

#include <string>
#include <vector>

#include "analysis/rg.h"

namespace prospex {

// what both machines and both channels are at one step
struct step_picture {
    short pn[2];           // pn[i]: machine i's node (P[1] machine 1, P[0] machine 2)
    std::string channel[2];  // channel[i]: the abbreviations in the channel machine i sends into, oldest first
    bool operator==(const step_picture&) const = default;
};

// the picture of state k of the tables
step_picture state_picture(int k);

// One transition of one machine that can fire at a state, in the exploration's order.
struct enabled_move {
    int machine;       // 1 for machine 1, 0 for machine 2 (index into P)
    g_link* edge;      // the machine edge
    bool blocked;      // a send into a channel at its capacity or at the flow-control window
    int arcno;         // the arc of the tables that is this move, or -1 (blocked, the state not
                       // expanded, or its expansion cut short)
    step_picture to;   // the picture the move leads to (the state itself when blocked)
};

// The moves of both machines at state k, as the exploration finds them: machine 1's sends and
// internal steps in the order its node's edges leave, then its reception (the first edge
// receiving the message at the head of its input), then machine 2's the same way. A send into a
// channel that holds BB messages, or WS, is listed as blocked. Each move is matched with the
// state's out-arc by the same machine edge whose destination shows the picture the move leads
// to. Empty when k is not a state of the tables.
std::vector<enabled_move> enabled_moves(int k);

struct path_stepper {
    int root = 0;   // the state the path starts from
    arc_list arcs;  // the path's arcs, in firing order
    int at = 0;     // steps taken: the current state is the one arcs[at - 1] reaches (root at 0)
};

// Starts at step 0 of the path of parent arcs to state k. Returns 0, or 1 with a message when k
// is no state or its chain of parent arcs can't be followed.
int start_stepper(path_stepper& s, int k);
// Starts at step 0 of a path given by its arcs from root (a chart's path). 0, or 1 with a
// message when the arcs are not a chain of the tables from root.
int start_stepper_on(path_stepper& s, int root, const arc_list& arcs);

int stepper_state(const path_stepper& s);  // the state of the current step
int stepper_steps(const path_stepper& s);  // the number of arcs of the path
// the arc that fires next, -1 at the end
int stepper_next_arc(const path_stepper& s);

// Moves one step forward or back, or to an end; false when already there.
bool step_forward(path_stepper& s);
bool step_back(path_stepper& s);
bool step_to_start(path_stepper& s);
bool step_to_end(path_stepper& s);

// Free play: takes the arc arcno from the current state instead of the path's next one; the
// path then ends with it. Returns 0, or 1 when arcno does not leave the current state.
int stepper_take(path_stepper& s, int arcno);

// the text of a step for the message line: "P2 +req", the machine and the label of the edge
// that fired (the arc's own label when the machine has no such edge)
std::string step_text_of_arc(int arcno);

// the message names of a channel content of abbreviations, oldest first
std::vector<std::string> channel_message_names(const std::string& content);

}  // namespace prospex
