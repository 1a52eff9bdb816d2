// Words a findings record for people: the checker's text report and the window's lines. Names
// are used as the record holds them.
#include "analysis/findings_text.h"

namespace prospex {

namespace {

// Names are separated by single spaces; an empty list gives the `empty` word instead, such as
// "(empty)".
std::string joined(const std::vector<std::string>& names, const char* empty)
{
    if (names.empty()) return empty;
    std::string out;
    for (size_t k = 0; k < names.size(); ++k) out += (k ? " " : "") + names[k];
    return out;
}

// One line a step, numbered from 1 and indented four spaces, such as "    1. machine 2 send ack".
std::string steps_lines(const std::vector<finding_step>& steps)
{
    std::string out;
    for (size_t n = 0; n < steps.size(); ++n)
        out += "    " + std::to_string(n + 1) + ". machine " + std::to_string(steps[n].machine) + " " + steps[n].kind +
               " " + steps[n].message + "\n";
    return out;
}

// A heading with the number of transitions, then the steps; an empty path adds the words about the
// initial state to the heading.
std::string path_lines(const std::vector<finding_step>& steps)
{
    std::string out = "  path from the initial state (" + std::to_string(steps.size()) + " transitions):";
    if (steps.empty()) out += " none, it is the initial state";
    return out + "\n" + steps_lines(steps);
}

// The kind and state number, the state's nodes and channels with an empty channel shown as
// "(empty)", then its path.
std::string state_lines(const char* kind, const finding_state& s)
{
    return std::string(kind) + ": state " + std::to_string(s.state) + ": " + state_words(s, "(empty)") + "\n" +
           path_lines(s.path);
}

// Only sends count, each as P, the machine number, a dash and the message: "P1-req P2-ack".
std::string send_sequence(const std::vector<finding_step>& steps)
{
    std::string out;
    for (const finding_step& s : steps)
        if (s.kind == "send") out += (out.empty() ? "P" : " P") + std::to_string(s.machine) + "-" + s.message;
    return out;
}

// "1 deadlock", "2 deadlocks"; nothing for none
void count_item(std::string& out, size_t count, const char* one, const char* many)
{
    if (!count) return;
    if (!out.empty()) out += ", ";
    // Items are separated by commas; a count of one takes the singular word.
    out += std::to_string(count) + " " + (count == 1 ? one : many);
}

// 1000000 as "10^6"; a size that is no power of ten as it is
std::string table_size_text(long long size)
{
    // Strips trailing zeros while counting them: 1000000 leaves rest 1 and power 6, giving "10^6";
    // 2000000 leaves rest 2 and 10 has power 1, so both print as plain numbers; 0 skips the loop
    // and prints "0".
    int power = 0;
    long long rest = size;
    while (rest >= 10 && rest % 10 == 0) {
        rest /= 10;
        ++power;
    }
    return rest == 1 && power > 1 ? "10^" + std::to_string(power) : std::to_string(size);
}

const char* stop_words(const std::string& stop)
{
    // "state_table" and any word not listed fall to plain "stopped"; the summary words a full
    // state table itself.
    if (stop == "overflow") return "stopped at a channel overflow";
    if (stop == "window") return "stopped at the flow-control window";
    if (stop == "arc_table") return "stopped: the arc table is full";
    if (stop == "memory") return "stopped: out of memory";
    if (stop == "depth") return "stopped at the depth limit";
    return "stopped";
}

}  // namespace

std::string count_heading(const char* what, size_t count, bool so_far)
{
    // A count of 2 with so_far gives "stuck states: 2 so far".
    return std::string(what) + ": " + std::to_string(count) + (so_far ? " so far" : "");
}

std::string state_words(const finding_state& s, const char* empty_channel)
{
    return "machine 1 at " + s.machine1 + ", machine 2 at " + s.machine2 +
           "; channel 1->2: " + joined(s.channel_1_to_2, empty_channel) +
           "; channel 2->1: " + joined(s.channel_2_to_1, empty_channel);
}

std::string reception_words(const finding_reception& r, bool with_node_number)
{
    // With with_node_number the node's place is added, as in "machine 1 at idle (node 3) has no
    // reception for ack".
    return "machine " + std::to_string(r.machine) + " at " + r.node +
           (with_node_number ? " (node " + std::to_string(r.node_number) + ")" : std::string()) +
           " has no reception for " + r.message;
}

std::string dead_transition_words(const finding_dead_edge& d)
{
    return "machine " + std::to_string(d.machine) + " edge " + std::to_string(d.edge) + ": " + d.source + " " + d.label +
           " " + d.destination;
}

std::string reception_mark_words(const finding_reception& r)
{
    return "machine " + std::to_string(r.machine) + " at " + r.node + " does not take " + r.message;
}

std::string state_mark_words(const char* kind, const finding_state& s)
{
    return std::string(kind) + " " + std::to_string(s.state) + ": machine 1 at " + s.machine1 + ", machine 2 at " + s.machine2;
}

std::string synchronizable_words(const findings& f, bool detailed)
{
    if (f.synchronizable == 1) return "yes";
    if (f.synchronizable == 0) return "no (send sequence: " + send_sequence(f.witness) + ")";
    // Only the detailed form says how many configurations the undecided search looked at.
    if (!detailed) return "undecided";
    return "undecided (more than " + std::to_string(f.sync_configurations) + " configurations)";
}

std::string findings_text(const findings& f)
{
    std::string out = "protocol " + f.protocol + ": machine 1 " + f.machine1 + ", machine 2 " + f.machine2 + "\n";
    // A negative depth, -1 when unlimited, prints as "unlimited".
    out += "channel capacity " + std::to_string(f.capacity) + ", window " + std::to_string(f.window) + ", depth " +
           (f.depth >= 0 ? std::to_string(f.depth) + " levels" : std::string("unlimited")) + "\n";
    out += "states: " + std::to_string(f.states) + ", arcs: " + std::to_string(f.arcs) +
           ", levels: " + std::to_string(f.levels) + "\n";
    out += "exploration: " + f.stop_reason + "\n";
    out += "deadlocks: " + std::to_string(f.deadlocks.size()) +
           ", unspecified receptions: " + std::to_string(f.unspecified_receptions.size()) +
           ", proper terminations: " + std::to_string(f.proper_terminations) + "\n";
    out += count_heading("stuck states", f.stuck_states.size(), f.verdicts_so_far) + "\n";
    out += count_heading("receptions not taken", f.receptions_not_taken.size(), f.verdicts_so_far) + "\n";
    out += count_heading("transitions never fired", f.dead_transitions.size(), f.verdicts_so_far) + "\n";
    out += "synchronizable: " + synchronizable_words(f, true) + "\n";
    if (f.every_capacity_checked) out += every_capacity_line(f.every_capacity);
    for (const finding_state& s : f.deadlocks) out += state_lines("deadlock", s);
    for (const finding_state& s : f.unspecified_receptions) out += state_lines("unspecified reception", s);
    for (const finding_state& s : f.stuck_states) out += state_lines("stuck state", s);
    for (const finding_reception& r : f.receptions_not_taken)
        out += "reception not taken: " + reception_words(r, true) + ": state " + std::to_string(r.state) + "\n" +
               path_lines(r.path);
    for (const finding_dead_edge& d : f.dead_transitions) out += "transition never fired: " + dead_transition_words(d) + "\n";
    // The witness is listed only for a protocol found not synchronizable; undecided prints none.
    if (f.synchronizable == 0)
        out += "not synchronizable: with channels of capacity 1 (" + std::to_string(f.witness.size()) +
               " transitions):\n" + steps_lines(f.witness);
    if (f.every_capacity_checked) out += every_capacity_details(f.every_capacity);
    // The verdict line comes last, with the words the caller set on the record.
    return out + "verdict: " + f.verdict + "\n";
}

std::string every_capacity_mark_words(const every_capacity_result& r)
{
    // not_applicable and any other verdict fall to the default wording.
    switch (r.verdict) {
    case every_capacity_verdict::safe: return "safe for every channel capacity: " + r.reason;
    case every_capacity_verdict::not_shown: return "not shown for every capacity: " + r.reason;
    default: return "not applicable: " + r.reason;
    }
}

std::vector<finding_step> every_capacity_path(const every_capacity_result& r)
{
    std::vector<finding_step> path;
    // Only a not-shown verdict has a run to draw; '-' becomes a send and any other kind a receive.
    if (r.verdict != every_capacity_verdict::not_shown) return path;
    for (const every_capacity_step& s : r.witness.run)
        path.push_back({s.machine, s.kind == '-' ? "send" : "receive", s.message, s.edge});
    return path;
}

namespace {

// the every-capacity verdict at the end of the summary line
std::string every_capacity_ending(const findings& f)
{
    // Empty when the every-capacity check was not asked for, so the summary ends with the other
    // findings.
    if (!f.every_capacity_checked) return "";
    switch (f.every_capacity.verdict) {
    case every_capacity_verdict::safe: return "; safe for every capacity (" + f.every_capacity.reason + ")";
    case every_capacity_verdict::not_shown: return "; capacity-bound";
    default: return "; not applicable";
    }
}

std::string summary_before_every_capacity(const findings& f, long long table_states)
{
    std::string found;
    count_item(found, f.deadlocks.size(), "deadlock", "deadlocks");
    count_item(found, f.unspecified_receptions.size(), "unspecified reception", "unspecified receptions");
    count_item(found, f.stuck_states.size(), "stuck state", "stuck states");
    count_item(found, f.receptions_not_taken.size(), "reception not taken", "receptions not taken");
    count_item(found, f.dead_transitions.size(), "transition never fires", "transitions never fire");
    // problems is fixed before the synchronizability word is added, so a lone "synchronizable" is
    // no problem, while "not synchronizable" is one through synchronizable == 0.
    bool problems = !found.empty() || f.synchronizable == 0;
    if (f.synchronizable >= 0) {
        if (!found.empty()) found += ", ";
        found += f.synchronizable ? "synchronizable" : "not synchronizable";
    }
    std::string states = std::to_string(f.states) + (f.states == 1 ? " state" : " states");
    // A complete run with nothing found gives "no problem found (12 states)"; one deadlock with
    // undecided synchronizability gives "12 states, complete: 1 deadlock"; a full table with
    // table_states 1000000 and nothing found gives "stopped at 10^6 states: no problem so far".
    if (f.complete) {
        if (!problems) return "no problem found (" + states + ")";
        return states + ", complete: " + found;
    }
    std::string head = f.stop == "state_table" ? "stopped at " + table_size_text(table_states) + " states"
                                                : states + ", " + stop_words(f.stop);
    return head + ": " + (problems ? found : std::string("no problem")) + " so far";
}

}  // namespace

std::string check_summary(const findings& f, long long table_states)
{
    // The summary with the every-capacity ending appended, empty when that check was not run.
    return summary_before_every_capacity(f, table_states) + every_capacity_ending(f);
}

std::string path_text(const std::vector<finding_step>& path)
{
    if (path.empty()) return "the initial state";
    std::string out;
    for (const finding_step& s : path) {
        if (!out.empty()) out += ", ";
        // Sends are marked "-", receives "+", and internal steps have no sign: "P1 -req, P2 +req,
        // P2 x".
        const char* sign = s.kind == "send" ? "-" : s.kind == "receive" ? "+" : "";
        out += "P" + std::to_string(s.machine) + " " + sign + s.message;
    }
    return out;
}

}  // namespace prospex
