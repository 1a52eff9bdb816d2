// Promela export: the loaded protocol written as a model for the SPIN model checker, whose
// reachable states are the tool's system states one to one.
#pragma once

#include <string>

namespace prospex {

// Builds the model of the loaded protocol (machine 1 P[1], machine 2 P[0]) for channel capacity
// bb and flow-control window ws. Assigns the message abbreviations first, as an exploration from
// the initial state does. Returns 0, or 1 with a message on the put_text line when the protocol
// cannot be explored or the bounds are out of range (text is then unchanged).
int promela_text(std::string& text, int bb, int ws);

// Writes that model to path, replacing the file atomically. Returns 0 when the file holds the
// model, 1 with a message when the protocol is refused or the file cannot be written.
int write_promela(const char* path, int bb, int ws);

}  // namespace prospex
