// Runs one complete exploration per channel capacity and judges the capacities. Each run goes
// through exploreRG0, which empties the tables, the duplicate index, the channel pool and the
// message table first, so no capacity sees anything of the run before it.
// Called by the checker's --sweep.
#include "analysis/sweep.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "analysis/explore.h"
#include "analysis/rg.h"
#include "model/message_lines.h"
#include "model/protocol.h"

namespace prospex {

namespace {

// Every stop reason not named here, the state and arc table stops included, is reported as
// "table". A refused run never gets a row.
const char* ended_text(stop_reason stop)
{
    switch (stop) {
    case stop_reason::none: return "complete";
    case stop_reason::overflow: return "overflow";
    case stop_reason::window: return "window";
    default: return "table";
    }
}

// a JSON string; bytes above 127 are Latin-1 characters, written as \u00XX
std::string json_quoted(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        }
    }
    return out + "\"";
}

// A fixed_window of 0 means the window follows the capacity.
std::string window_text(const sweep_result& r)
{
    return r.fixed_window ? "window fixed at " + std::to_string(r.fixed_window) : std::string("window equal to the capacity");
}

}  // namespace

// Capacities are tried from 1 upward with one fresh exploration each. The loop stops at the first
// complete run, a full table, a window stop or a refused run. BB, WS and number are saved before
// the loop and restored after it, so the caller's settings survive. The function returns 1 only
// for a capacity below 1 or a refused run.
int sweep_capacities(int max_capacity, int fixed_window, sweep_result& result)
{
    result = sweep_result{};
    result.max_capacity = max_capacity;
    result.fixed_window = fixed_window;
    if (max_capacity < 1) {
        warning("There is no capacity from 1 to %d to try.", max_capacity);
        return 1;
    }
    int saved_bb = BB, saved_ws = WS, saved_number = number;
    int failed = 0;
    stop_reason last = stop_reason::none;
    for (int b = 1; b <= max_capacity; ++b) {
        BB = b;
        // With a fixed window of 3, capacities 1, 2 and 3 get windows 1, 2 and 3, and capacity 5
        // gets window 3.
        WS = fixed_window ? std::min(fixed_window, b) : b;
        number = INT_MAX;
        clear_msg();
        exploreRG0();
        // A refused run records no row, and the function returns 1 once the globals are restored.
        if (last_stop == stop_reason::refused) {
            failed = 1;
            break;
        }
        last = last_stop;
        // The state count is recorded as cssno + 1.
        result.rows.push_back({b, WS, cssno + 1, arcs_found(), last_levels, ended_text(last_stop),
                               static_cast<int>(rg[0]->deadlock.size()),
                               static_cast<int>(rg[0]->unspecified_reception.size())});
        // The first capacity whose exploration completes is the least safe one, so no larger
        // capacity is tried.
        if (last_stop == stop_reason::none) {
            result.least_safe = b;
            break;
        }
        // A full table gives no verdict about larger capacities either, so the sweep ends here.
        if (last_stop == stop_reason::state_table || last_stop == stop_reason::arc_table) break;
        // with the window below the capacity the window stops first: every larger capacity
        // would repeat this exploration exactly
        if (last_stop == stop_reason::window) break;
    }
    BB = saved_bb;
    WS = saved_ws;
    number = saved_number;
    if (failed) return 1;

    // At least one row exists here: max_capacity is at least 1, and every pass that was not
    // refused pushed a row.
    const sweep_row& final_row = result.rows.back();
    if (result.least_safe > 0) {
        result.verdict = "least safe capacity: " + std::to_string(result.least_safe);
        // The exit status is 1 when the complete run still found deadlocks or unspecified
        // receptions. The other verdicts keep the status from sweep_result{}.
        result.exit_status = final_row.deadlocks || final_row.unspecified_receptions ? 1 : 0;
    } else if (last == stop_reason::state_table || last == stop_reason::arc_table) {
        result.verdict = "no verdict: the " + std::string(last == stop_reason::state_table ? "state" : "arc") +
                         " table is full at capacity " + std::to_string(final_row.capacity) + " (raise " +
                         (last == stop_reason::state_table ? "--max-states" : "--max-arcs") + ")";
    } else if (last == stop_reason::window) {
        result.verdict = "no safe capacity: from capacity " + std::to_string(final_row.capacity) +
                         " on, the window of " + std::to_string(fixed_window) + " messages stops every exploration";
    } else {
        // This verdict is reached only when the loop ran out with every run ending in overflow.
        result.verdict = "every capacity up to " + std::to_string(max_capacity) + " overflows";
    }
    return 0;
}

std::string sweep_text(const sweep_result& r)
{
    // Machine 1 is printed from P[1] and machine 2 from P[0]. The columns have fixed widths, and
    // snprintf cuts off any row longer than the 160-byte buffer.
    std::string out = std::string("protocol ") + protocol_name + ": machine 1 " + P[1].name + ", machine 2 " + P[0].name +
                      "\ncapacities 1 to " + std::to_string(r.max_capacity) + ", " + window_text(r) + "\n";
    char line[160];
    std::snprintf(line, sizeof line, "%8s %6s %10s %10s %7s %-9s %9s %22s\n", "capacity", "window", "states", "arcs",
                  "levels", "ended", "deadlocks", "unspecified receptions");
    out += line;
    for (const sweep_row& row : r.rows) {
        std::snprintf(line, sizeof line, "%8d %6d %10d %10d %7d %-9s %9d %22d\n", row.capacity, row.window, row.states,
                      row.arcs, row.levels, row.ended, row.deadlocks, row.unspecified_receptions);
        out += line;
    }
    return out + r.verdict + "\n";
}

std::string sweep_json(const sweep_result& r)
{
    // The window field is a number or the string "capacity", and least_safe_capacity is null when
    // no capacity was safe. The ended values come from ended_text as plain words, so they are
    // written without json_quoted.
    std::string out = "{\"protocol\": " + json_quoted(protocol_name) + ", \"machine1\": " + json_quoted(P[1].name) +
                      ", \"machine2\": " + json_quoted(P[0].name) +
                      ",\n \"max_capacity\": " + std::to_string(r.max_capacity) + ", \"window\": " +
                      (r.fixed_window ? std::to_string(r.fixed_window) : std::string("\"capacity\"")) + ",\n \"rows\": [";
    for (size_t k = 0; k < r.rows.size(); ++k) {
        const sweep_row& row = r.rows[k];
        out += std::string(k ? "," : "") + "\n  {\"capacity\": " + std::to_string(row.capacity) +
               ", \"window\": " + std::to_string(row.window) + ", \"states\": " + std::to_string(row.states) +
               ", \"arcs\": " + std::to_string(row.arcs) + ", \"levels\": " + std::to_string(row.levels) +
               ", \"ended\": \"" + row.ended + "\", \"deadlocks\": " + std::to_string(row.deadlocks) +
               ", \"unspecified_receptions\": " + std::to_string(row.unspecified_receptions) + "}";
    }
    out += "],\n \"least_safe_capacity\": " + (r.least_safe > 0 ? std::to_string(r.least_safe) : std::string("null")) +
           ", \"verdict\": " + json_quoted(r.verdict) + ", \"exit_status\": " + std::to_string(r.exit_status) + "}\n";
    return out;
}

}  // namespace prospex
