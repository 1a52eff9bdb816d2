// The start-up work that needs no window: the command line after the toolkit has taken its own
// options out, and the creation of the graph records. Called by the program's main and by tests.
#pragma once

namespace prospex {

// Parses [-d] [-b size] [-w size] [protocol_name] with the option string "db:w:", sets debug,
// BB, WS and protocol_name, and prints the messages of a bad command line. Returns 0 to go on,
// otherwise the exit status (1) the program should end with. *name_given tells whether a
// protocol name was on the command line.
int parse_command_line(int argc, char** argv, bool* name_given = nullptr);

// Answers --help (also -help and -h) and --version before the toolkit sees the command line:
// prints the usage or the version to standard output and returns 0, the exit status; returns
// -1 when neither is asked for. Nothing after "--" counts.
int print_help_or_version(int argc, char** argv);

// Creates the graph records of the whole run: g and g1 (empty machine graphs) and the two
// machines P[1] "M1" (graph no 1) and P[0] "M2" (graph no 2), each graph named after its machine
// with offsets 0, 0. Records made by an earlier call are freed first (the graphs of other
// owners, such as an RG drawing that is current, are left to them). The RG records are created
// by the analysis layer's own start-up, after this.
void create_graph_records();

}  // namespace prospex
