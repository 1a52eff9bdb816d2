// The two-machine fsm format of the communicating-automata tools: per machine a block of
// ".outputs", ".state graph", transition lines "q0 1 ! req q1" / "q1 1 ? ack q2" (the number
// names the peer: 1 in machine 1's block, 0 in machine 2's), ".marking q0" and ".end"; "--"
// starts a comment. Read into text machines, written from machine graphs. Callers: the checker,
// prospex-import, the window's "load protocol".
#pragma once

#include <string>

#include "files/machine_file.h"
#include "files/text_machine.h"

namespace prospex {

// Reads a whole fsm file from source: machines[0] gets the first block (machine 1), machines[1]
// the second. Every fault ("Bad fsm file <name>: line <n>: <what>", reported) leaves machines as
// they were. 0 go on, 1 stop.
int read_fsm(text_source& source, text_machine machines[2]);

// Opens the named file (only a regular file; "Sorry, couldn't open <file>: <why>") and reads it
// as read_fsm does.
int read_fsm_file(const char* path, text_machine machines[2]);

// The fsm text of two machine graphs: node labels as state names (state_names), send edges "!"
// and receive edges "?". An edge that the format cannot hold (an internal step, a message that is
// empty or holds a blank, an edge without both nodes) or a machine without an initial node
// refuses the whole text with a message naming the first such edge; out is then untouched.
// 0 go on, 1 stop.
int fsm_text(const GRAPH* machine1, const GRAPH* machine2, std::string& out);

// Writes the protocol in memory (P[1], P[0]) as an fsm file, replacing path atomically; nothing
// is written when fsm_text refuses. 0 go on, 1 stop (reported).
int write_fsm_file(const char* path);

// The protocol name an fsm file gives: its file name without the folder and without ".fsm".
std::string fsm_protocol_name(const char* path);

// Loads the protocol of an fsm file into memory: protocol_name from fsm_protocol_name, machine
// names "<protocol>.<name>" (the name after ".outputs" or "m1", "m2"), both graphs built and then
// given to lay_out when there is one, marked modified, and shown as load_protocol shows them.
// On any fault (reported) everything stays as it was. 0 go on, 1 stop.
int load_fsm_protocol(const char* path, void (*lay_out)(GRAPH* machine) = nullptr);

}  // namespace prospex
