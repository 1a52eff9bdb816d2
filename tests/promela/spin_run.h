// Runs SPIN on a Promela model and reads what pan reports: the stored states and the kinds of
// error it found. Shared by the export tests and the cross-check of the checker against SPIN.
#pragma once

#include <string>

namespace prospex_test {

struct spin_result {
    bool ran = false;           // spin, the C compiler and pan all ran and pan printed its statistics
    long long states = -1;      // "states, stored"
    long long atomic_steps = -1;  // steps inside atomic sequences: 0 when each is one transition
    bool deadlock = false;      // "invalid end state"
    bool unspecified = false;   // assertion !(unspecified_reception)
    bool overflow = false;      // assertion !(channel_overflow_...)
    bool window = false;        // assertion !(window_...)
    bool other_error = false;   // any other error pan reported
    std::string output;         // everything the commands printed, for failure messages
};

// true when the spin program can be run
bool spin_available();

// Runs a shell command line, returning its exit status and putting its output (standard output
// and standard error) into output.
int run_command(const std::string& command, std::string& output);

// In folder: spin -a model, compile pan with -O2 -DNOREDUCE (and -DBFS when breadth_first),
// run it exhaustively without stopping at errors, and parse its report.
spin_result run_spin(const std::string& folder, const std::string& model, bool breadth_first = true);

// a fresh folder under the temporary directory, removed with remove_folder
std::string make_folder();
void remove_folder(const std::string& folder);

// a text quoted for the shell
std::string shell_quoted(const std::string& text);

}  // namespace prospex_test
