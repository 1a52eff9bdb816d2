// State exploration: builds reachability graphs breadth-first into the state and arc tables
// and classifies each new state. RG 0 starts from the initial state, RG 1 from a chosen state.
#pragma once

#include "analysis/rg.h"

namespace prospex {

// "RG from initial state": builds RG 0 to depth `number`. Returns 0 when the exploration ran
// to its depth or ran dry, 1 when the protocol was refused or the exploration stopped early
// (a message says why, except at the flow-control window).
int exploreRG0();
// "RG from specific state": builds RG 1 from the state of the picked node `node`, its root
// at the graph point (x, y) of the click.
int exploreRGn(int x, int y);

void init_rg(int r);
int explore(int start, int maxdepth, int r);
int explore1level(const state_list& list, int r);
int explore1state(int ref, int r);
int newssarc(g_link* e, int i, int s, int r);
int createss(g_link* e, int i, int s);
void copy(int t, int s);
// 1 with the lowest number of a state among 0..n-1 equal to state n in found, else 0; a state
// not found is entered in the duplicate index as state n (the exploration keeps it)
int existeq(int& found, int n);
void checkproperty(int ref, int r);
int rcvnode(const g_node* n);
int finalnode(const g_node* n);
int insertarc(int i, g_link* e, int ref, int s);
void insertunexpl(state_list& list, int r);

// why the last exploration ended
enum class stop_reason {
    none,            // ran to its depth or until a level added no state
    overflow,        // a send into a full channel
    window,          // a send at the flow-control window
    state_table,     // the state table is full
    arc_table,       // the arc table is full
    memory,          // the memory ran out (the expansion under way was taken back)
    refused,         // the protocol cannot be explored (a message says why)
};
extern stop_reason last_stop;
// depth reached by the last exploration: the number of levels drawn (the start is level 0)
extern int last_levels;

// Drops the duplicate-detection index; call after writing states other than through the
// exploration (loading a table, tests that fill ss by hand).
void forget_state_index();

// sets up state 0 from the initial nodes of both machines
void set_initial_state();

}  // namespace prospex
