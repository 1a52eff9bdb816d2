// Reads prospex-check's JSON report and words its verdicts for the window's status line.
// Invariant: nothing here throws to the caller; a malformed document is one reason string.
#include "analysis/check_report.h"

#include <nlohmann/json.hpp>

namespace prospex {

namespace {

using json = nlohmann::json;

// the members read below, each checked for its type before use: a document of another shape
// gives a reason instead of a half-filled record
bool read_int(const json& object, const char* key, long long* out)
{
    // A missing key or a value that is not an integer, such as 3.5 or "3", returns false and
    // leaves *out as it was.
    auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) return false;
    *out = it->get<long long>();
    return true;
}

// Narrows to int only inside ±2147483647, so a value such as 3000000000 is rejected rather than
// truncated.
bool read_int(const json& object, const char* key, int* out)
{
    long long value = 0;
    if (!read_int(object, key, &value) || value < -2147483647LL || value > 2147483647LL) return false;
    *out = static_cast<int>(value);
    return true;
}

bool read_string(const json& object, const char* key, std::string* out)
{
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return false;
    *out = it->get<std::string>();
    return true;
}

// The pointer refers into object and lives only as long as it does. Nullptr for a missing key or a
// non-array lets each caller treat both cases as one failure.
const json* array_member(const json& object, const char* key)
{
    auto it = object.find(key);
    return it != object.end() && it->is_array() ? &*it : nullptr;
}

bool read_path(const json& object, const char* key, std::vector<report_step>* out)
{
    const json* steps = array_member(object, key);
    if (!steps) return false;
    // An empty array is accepted and adds no steps. A bad step returns false with the earlier
    // steps already appended; that does no harm because parse_check_report fills a local record
    // and copies it out only on success.
    for (const json& s : *steps) {
        report_step step;
        if (!s.is_object() || !read_int(s, "machine", &step.machine) || !read_string(s, "kind", &step.kind) ||
            !read_string(s, "message", &step.message))
            return false;
        // the edge that fires: optional, but a number when given
        if (s.contains("edge") && !read_int(s, "edge", &step.edge)) return false;
        out->push_back(step);
    }
    return true;
}

bool read_states(const json& object, const char* key, std::vector<report_state>* out)
{
    const json* list = array_member(object, key);
    if (!list) return false;
    // Every entry needs state, machine1, machine2 and a path that passes read_path; one bad entry
    // fails the whole list.
    for (const json& e : *list) {
        report_state s;
        if (!e.is_object() || !read_int(e, "state", &s.state) || !read_string(e, "machine1", &s.machine1) ||
            !read_string(e, "machine2", &s.machine2) || !read_path(e, "path", &s.path))
            return false;
        out->push_back(s);
    }
    return true;
}

bool read_receptions(const json& object, std::vector<report_reception>* out)
{
    const json* list = array_member(object, "receptions_not_taken");
    if (!list) return false;
    // Unlike the other lists, a reception carries both a machine number and a node number, and all
    // six members are required.
    for (const json& e : *list) {
        report_reception r;
        if (!e.is_object() || !read_int(e, "machine", &r.machine) || !read_int(e, "node_number", &r.node_number) ||
            !read_string(e, "node", &r.node) || !read_string(e, "message", &r.message) ||
            !read_int(e, "state", &r.state) || !read_path(e, "path", &r.path))
            return false;
        out->push_back(r);
    }
    return true;
}

bool read_dead(const json& object, std::vector<report_dead_edge>* out)
{
    const json* list = array_member(object, "dead_transitions");
    if (!list) return false;
    for (const json& e : *list) {
        report_dead_edge d;
        if (!e.is_object() || !read_int(e, "machine", &d.machine) || !read_int(e, "edge", &d.edge) ||
            !read_string(e, "label", &d.label))
            return false;
        out->push_back(d);
    }
    return true;
}

// "1 deadlock", "2 deadlocks"; nothing for none
void count_item(std::string& out, size_t count, const char* one, const char* many)
{
    // A zero count adds nothing, so the separator appears only between items that are present. For
    // example, 1 deadlock and 2 stuck states give "1 deadlock, 2 stuck states".
    if (!count) return;
    if (!out.empty()) out += ", ";
    out += std::to_string(count) + " " + (count == 1 ? one : many);
}

// 1000000 as "10^6"; a size that is no power of ten as it is
std::string table_size_text(long long size)
{
    // Strips trailing zeros while counting them. 1000000 leaves rest 1 and power 6, giving "10^6".
    // 10 has power 1 and stays "10", 2000 leaves rest 2 and stays "2000", and 0 never enters the
    // loop.
    int power = 0;
    long long rest = size;
    while (rest >= 10 && rest % 10 == 0) {
        rest /= 10;
        ++power;
    }
    return rest == 1 && power > 1 ? "10^" + std::to_string(power) : std::to_string(size);
}

// An unlisted stop, "none" included, falls through to plain "stopped". "state_table" is worded in
// check_summary before this is reached.
const char* stop_words(const std::string& stop)
{
    if (stop == "overflow") return "stopped at a channel overflow";
    if (stop == "window") return "stopped at the flow-control window";
    if (stop == "arc_table") return "stopped: the arc table is full";
    if (stop == "memory") return "stopped: out of memory";
    if (stop == "depth") return "stopped at the depth limit";
    return "stopped";
}

}  // namespace

int parse_check_report(const std::string& json_text, check_report* report, std::string* why)
{
    // Parsing with exceptions off turns malformed text into a discarded value instead of a throw,
    // which keeps the no-throw invariant. A valid array or number still fails the object test.
    json document = json::parse(json_text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        *why = "the checker's answer is no JSON document";
        return 1;
    }
    // The record is built in a local, so every early return below leaves *report unchanged.
    check_report r;
    auto complete = document.find("complete");
    auto sync = document.find("synchronizable");
    // The chain stops at the first missing or mistyped member. complete and synchronizable are
    // only type-checked here, and their values are read after ok holds.
    bool ok = read_int(document, "states", &r.states) && complete != document.end() && complete->is_boolean() &&
              read_string(document, "stop", &r.stop) && read_string(document, "stop_reason", &r.stop_reason) &&
              read_states(document, "deadlocks", &r.deadlocks) &&
              read_states(document, "unspecified_receptions", &r.unspecified_receptions) &&
              read_states(document, "stuck_states", &r.stuck_states) && read_receptions(document, &r.receptions_not_taken) &&
              read_dead(document, &r.dead_transitions) && sync != document.end() && sync->is_object();
    if (!ok) {
        *why = "the checker's answer lacks a member of its report";
        return 1;
    }
    r.complete = complete->get<bool>();
    // levels is optional: when absent it stays 0, but when present it must be an in-range integer.
    if (document.contains("levels") && !read_int(document, "levels", &r.levels)) {
        *why = "the checker's answer has a bad number of levels";
        return 1;
    }
    auto verdict = sync->find("verdict");
    // A synchronizable object without a boolean verdict reads as -1 (not decided) and is not an
    // error. true gives 1, false gives 0.
    r.synchronizable = verdict == sync->end() || !verdict->is_boolean() ? -1 : verdict->get<bool>() ? 1 : 0;
    *report = std::move(r);
    return 0;
}

std::string check_summary(const check_report& r, long long max_states)
{
    std::string findings;
    count_item(findings, r.deadlocks.size(), "deadlock", "deadlocks");
    count_item(findings, r.unspecified_receptions.size(), "unspecified reception", "unspecified receptions");
    count_item(findings, r.stuck_states.size(), "stuck state", "stuck states");
    count_item(findings, r.receptions_not_taken.size(), "reception not taken", "receptions not taken");
    count_item(findings, r.dead_transitions.size(), "transition never fires", "transitions never fire");
    // This is computed before the synchronizable word is appended, so "synchronizable" alone is no
    // problem but "not synchronizable" is. A complete report with no findings and verdict 1
    // therefore gives "no problem found (412 states)".
    bool problems = !findings.empty() || r.synchronizable == 0;
    if (r.synchronizable >= 0) {
        if (!findings.empty()) findings += ", ";
        findings += r.synchronizable ? "synchronizable" : "not synchronizable";
    }
    std::string states = std::to_string(r.states) + (r.states == 1 ? " state" : " states");
    if (r.complete) {
        if (!problems) return "no problem found (" + states + ")";
        return states + ", complete: " + findings;
    }
    // A full state table is worded by the limit, not the count: max_states 1000000 gives "stopped
    // at 10^6 states: 1 deadlock so far". Other stops give, for example, "412 states, stopped at
    // the depth limit: no problem so far".
    std::string head = r.stop == "state_table" ? "stopped at " + table_size_text(max_states) + " states"
                                                : states + ", " + stop_words(r.stop);
    return head + ": " + (problems ? findings : std::string("no problem")) + " so far";
}

std::string path_text(const std::vector<report_step>& path)
{
    if (path.empty()) return "the initial state";
    std::string out;
    for (const report_step& s : path) {
        if (!out.empty()) out += ", ";
        // A send shows as "-", a reception as "+", and any other kind with no sign. For example,
        // machine 1 sending req gives "P1 -req".
        const char* sign = s.kind == "send" ? "-" : s.kind == "receive" ? "+" : "";
        out += "P" + std::to_string(s.machine) + " " + sign + s.message;
    }
    return out;
}

}  // namespace prospex
