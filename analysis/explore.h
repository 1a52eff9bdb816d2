// State exploration: builds reachability graphs breadth-first into the state and arc tables
// and classifies each new state. RG 0 starts from the initial state, RG 1 from a chosen state.
#pragma once

#include "analysis/node_class.h"
#include "analysis/rg.h"

namespace prospex {

// why an exploration ended
enum class stop_reason {
    none,            // ran to its depth or until a level added no state
    overflow,        // a send into a full channel
    window,          // a send at the flow-control window
    state_table,     // the state table is full
    arc_table,       // the arc table is full
    memory,          // the memory ran out (the expansion under way was taken back)
    refused,         // the protocol cannot be explored (a message says why)
};

// what one exploration came to
struct exploration_result {
    int stopped;        // 0 ran to its depth or ran dry; 1 refused or stopped early
    stop_reason stop;   // why it ended
    int levels;         // the number of levels drawn (the start is level 0)
};

// Builds RG 0 from the initial state, `depth` levels counting the start: assigns the message
// abbreviations, draws the message table when a window shows it, and highlights the error
// states. A message says why it stopped, except at the flow-control window.
exploration_result explore_from_initial(int depth);
// Builds RG 1 from the state with reference start_ref, `depth` levels counting the start, its
// root at the graph point (x, y) (added to the current offsets DX, DY). The states and arcs it
// finds are added to the tables. Refused when start_ref names no state in the tables.
exploration_result explore_from_state(int start_ref, int depth, int x, int y);

// "RG from initial state" as the window runs it: explore_from_initial to the depth `number`.
// Returns the result's `stopped`.
int exploreRG0();
// "RG from specific state" as the window runs it: explore_from_state from the picked state to
// the depth `number`. Returns the result's `stopped`.
int exploreRGn(int start_ref, int x, int y);

// whether state k, left unexpanded at the last level, could still move
bool has_successor(int k);
// the states RG r left unexpanded at its last level that could still move: what exploring
// deeper would find more from
int states_left_unexplored(int r);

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
int insertarc(int i, g_link* e, int ref, int s);
void insertunexpl(state_list& list, int r);

// True (the default): every arc found is stored. False: only the arc that made a state is
// stored (its parent arc, for paths), the others are only counted in arcs_not_kept, and a
// state's out_count counts the arcs found from it while out_first means nothing; for the
// checker when no output needs the arcs. The counts, states and error lists are the same.
extern bool keep_all_arcs;

// why the last exploration ended
extern stop_reason last_stop;
extern int last_levels;

// Called now and then while an exploration runs (every few thousand states taken from a
// level) with the depth of the level being made; null by default. The checker shows progress
// with it; it must not touch the tables.
extern void (*explore_progress)(int depth);

// Drops the duplicate-detection index; call after writing states other than through the
// exploration (loading a table, tests that fill ss by hand).
void forget_state_index();

// sets up state 0 from the initial nodes of both machines
void set_initial_state();

}  // namespace prospex
