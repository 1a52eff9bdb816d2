// Reachability graph files: both machines, the state and arc tables and the message table in
// one text file, with the "store RG to file" and "load RG from file" commands built on them.
#pragma once

#include <cstdio>

#include "files/machine_file.h"
#include "model/graph.h"

namespace prospex {

// The confirmation asked before a load replaces the current RG ("Have you stored the current
// RG?"): returns 1 to proceed, 0 to cancel. Null means proceed (no window to ask in).
extern int (*rg_load_confirm_hook)();

// Whether the RG in the tables was explored and neither stored nor loaded since: only then does
// a load ask first. Set by the explorations, cleared by store_rg_to_file and a load.
extern bool rg_not_stored;

// Writes the whole RG file to an open stream (left open). 0 go on, 1 when a machine cannot be
// written faithfully (reported) or the stream failed.
int save_rg(FILE* file);
// "store RG to file": writes the RG file under name, replacing it atomically; reports a file
// that cannot be written, and refuses (saying why) an RG whose machines were replaced or changed
// since it was explored or loaded (rg_machines_changed). 0 go on, 1 stop.
int store_rg_to_file(const char* name);
// one machine section of an RG file (the objects' own numbers, counters and exact counts)
int save_machine_to_RG_file(const GRAPH* graph, FILE* file);

// Reads one machine section into graph (graph unchanged on failure, reported). 0 go on, 1 stop.
int load_machine_from_RG_file(GRAPH* graph, text_source& source);

// Reads a whole RG file from an open stream (left open; name for messages) and, when every
// count, number and reference checks out, replaces both machines, the state and arc tables and
// the message table. On a fault it reports "Bad RG file <name>: line <n>: <what>" and changes
// nothing. Writes the state trace lines to standard output. 0 loaded, 1 not.
int load_rg(FILE* file, const char* name);

// Empties the arc lists of the states in use.
void release_arclst_in_ss();

// "load RG from file": asks the confirmation, opens the file (only a regular file; "Sorry,
// couldn't open <name>: <why>"), loads it and rebuilds RG 0's drawing (show_rg). 0 loaded, 1
// cancelled or failed.
int load_rg_from_file(const char* name);

}  // namespace prospex
