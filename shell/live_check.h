// The live check: after every editing step, undo and redo, prospex-check checks the two machines
// in a child process whose JSON answer, read through the toolkit's input callback, becomes marks
// on the machines (render/live_marks) and a summary on the last message line. Invariant: at most
// one check runs, a new edit kills it (its process group) at once, and an answer is shown only
// for the drawing it was computed from; the window's exploration tables are never touched.
// Bound by the window.
#pragma once

#include <string>
#include <vector>

#include "analysis/findings.h"
#include "model/graph.h"

namespace prospex {

// the state table size the live check gives the checker
constexpr long long live_check_max_states = 1000000;

extern bool live_checks_on;  // the "live checks" toggle; the X resource liveChecks sets it

// Binds the check to the editing history (editing_step_hook) and to protocol loading
// (protocol_replaced_hook); reads the liveChecks resource.
void install_live_check();

// The history's hook: kills a running check, says "checking..." and asks the main loop to start
// the next check (live_check_now) as soon as the editing command has returned.
void live_check_edit(GRAPH* graph);
// Clears the marks, writes both machines to the check's private folder and starts the checker.
void live_check_now();
// Kills a running check (no answer of it will be shown).
void live_check_cancel();
bool live_check_running();
// Shows a checker answer: the marks on the machines and the summary line; a document that is no
// report clears the marks and says why.
void live_check_show(const std::string& json_text);
// The report last shown, or null.
const findings* live_check_report();
// "live checks": turns the checks off (marks cleared) or on (a check started).
void LIVE_CHECKS_proc();

// The drawing's generation: one more at every edit; a path shown by a click on a mark is good
// for the generation it was shown in (editor/live_mark_editing).
unsigned live_check_generation();
// A machine was loaded or created in place of the one edited: its marks go, and a check starts
// when both machines can be checked.
void live_check_machine_replaced();

// For tests without the toolkit's loop: the checker program to run, and waiting (polling, up to
// the given milliseconds) until the running check has answered. 0 answered, 1 not in time.
void live_check_set_program(const char* path);
int live_check_wait(int milliseconds);

}  // namespace prospex
