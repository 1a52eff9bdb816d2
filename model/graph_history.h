// The editing history of machine graphs: each finished user command is one step that keeps, by
// object number, the objects it changed as they were before and after it (never a copy of the
// machine); undo and redo write those objects back, numbers and list order exactly, so that the
// graph is again the one before (after) the step. One history per graph record; init_g starts it
// afresh. Called by the editor's canvas operations (begin, finish, cancel) and the undo commands.
#pragma once

#include <cstddef>

#include "model/graph.h"

namespace prospex {

// the history keeps the newest steps up to both bounds (always at least the newest step)
constexpr int history_max_steps = 1000;
constexpr std::size_t history_max_bytes = std::size_t{16} << 20;

// Before a user command changes graph: remembers the graph as it is now. Only machine graphs
// (type 1) keep steps; a command on another drawing (an RG's) is begun for cancel_editing_step
// alone. A step already begun stays begun (the changes of both commands then make one step).
void begin_editing_step(GRAPH* graph);

// After the command: what changed since begin_editing_step becomes one step named by the text
// ("remove node 4 (and 3 edges)"); the steps undone before are dropped. A command that changed
// no object, no name, no initial node and no offset leaves no step (the object counters alone
// do not count). The graph's modified mark then follows the history: 0 exactly when the graph
// is in the state it was last stored (or loaded) in. Returns 1 when a step was recorded, else 0.
int editing_step_finished(GRAPH* graph, const char* what_format, ...) __attribute__((format(printf, 2, 3)));

// A cancelled command: the graph goes back exactly to what it was at begin_editing_step (object
// counters are not lowered), and no step is left.
void cancel_editing_step(GRAPH* graph);

enum class history_result {
    done,     // the step was undone (redone); `what` holds its text
    nothing,  // no step to undo (redo)
    refused,  // the graph was changed outside the history: nothing done, the history is dropped
};

// Undoes the newest step (redoes the step undone last) of graph and sets its modified mark.
// what (of what_size bytes) receives the step's text. Objects the step created (removed) are
// freed (made anew): pointers to them held elsewhere must be forgotten by the caller.
history_result undo_editing_step(GRAPH* graph, char* what, int what_size);
history_result redo_editing_step(GRAPH* graph, char* what, int what_size);

int undo_steps(const GRAPH* graph);
int redo_steps(const GRAPH* graph);
std::size_t history_bytes(const GRAPH* graph);  // what the steps of graph hold, estimated

// Drops the history of a graph record (init_g does it for every graph it empties).
void forget_graph_history(const GRAPH* graph);

// Called after every step recorded, undone or redone, with the graph that changed; null: no one
// listens. For a check that follows the machine while it is drawn.
extern void (*editing_step_hook)(GRAPH* graph);

}  // namespace prospex
