// The mirror of a machine: the other machine of a two-machine protocol, made from the one drawn.
// Invariant: the mirror has the same objects with the same numbers, chains and list order as its
// source, every send label a reception of the same message and every reception a send, internal
// edges and comments as they were, and every position reflected across a vertical line.
// Called by the window's "mirror machine" command; display-free.
#pragma once

#include <string>

#include "model/graph.h"

namespace prospex {

// A label's mirror: "-m" becomes "+m", "+m" becomes "-m", anything else stays.
std::string mirrored_label(const char* text);

// Replaces the objects of `to` by the mirror of `from`, every x reflected across the vertical
// line x = axis (graph coordinates); to keeps its name, takes from's offsets and starts a fresh
// editing history (it is marked modified: it was never stored). from is not changed.
void mirror_machine(const GRAPH* from, GRAPH* to, int axis);

// Why the mirror of a machine can race, or "": the label of a node with both sends and
// receptions ("node 3 both sends and receives"), else of a node with two edges of one label
// ("node 2 has two edges labelled -a"); the first found in node-list order.
std::string mirror_race_reason(const GRAPH* machine);

}  // namespace prospex
