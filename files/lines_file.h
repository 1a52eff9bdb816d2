// Machines as plain lines "SRC LABEL DST": the first and last words of a line are the source and
// destination states, the words between them the edge label; a line of one word is a state
// without edges, of two words an edge without a label; a line "---" separates machines; the first
// state named is the initial node. Read by prospex-import --lines and the window's "edit as text",
// written by "edit as text".
#pragma once

#include <string>
#include <vector>

#include "files/machine_file.h"
#include "files/text_machine.h"

namespace prospex {

// Reads the machines of source, in order, into machines. Blank lines are skipped. A fault
// ("Bad <source.kind> file <name>: line <n>: <what>", reported) leaves machines as they were.
// A file with no state at all gives one empty machine. 0 go on, 1 stop.
int read_lines(text_source& source, std::vector<text_machine>& machines);

// Opens the named file (only a regular file) and reads it as read_lines does.
int read_lines_file(const char* path, std::vector<text_machine>& machines);

// Reads text (named name in messages, "text" as its kind) as read_lines does.
int read_lines_text(const std::string& text, const char* name, std::vector<text_machine>& machines);

// The lines of a machine graph: the initial node's outgoing edges first, then the other edges in
// list order, then every node that no edge touches, alone, in the order the nodes were made; state
// names as state_names gives them.
// Edges lacking a node at one end are left out.
std::string machine_lines(const GRAPH* graph);

}  // namespace prospex
