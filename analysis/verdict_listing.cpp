// Writes the verdict listing's lines from the verdict record (analysis/verdicts.h), naming
// nodes by their labels, messages by their names and edges by their place in the machine's
// edge list, as the machine file numbers them.
#include "analysis/verdict_listing.h"

#include "analysis/msg_table.h"
#include "analysis/node_class.h"
#include "analysis/synchronizability.h"
#include "analysis/verdicts.h"
#include "model/protocol.h"

namespace prospex {

namespace {

const char* node_name(int i, int no)
{
    g_node* n = P[i].g ? search_node(P[i].g, no) : nullptr;
    return n && n->label ? n->label : "?";
}

const char* end_name(const g_port& end) { return end.node && end.node->label ? end.node->label : "?"; }

std::string message_text(char abbreviation)
{
    for (int k = 1; k <= msgno; ++k)
        if (msgtbl[k].msg == abbreviation) return msgtbl[k].mes;
    return std::string(1, abbreviation);
}

std::string channel_words(int k, int j)
{
    std::string out;
    for (const char* c = state_channel(k, j); *c; ++c) out += (out.empty() ? "" : " ") + message_text(*c);
    return out.empty() ? "empty" : out;
}

int machine_number(int i) { return i == 1 ? 1 : 2; }

// the name a send step gives its message: the edge's label without its '-', else the table's
std::string sent_message(const sync_step& s)
{
    for (const g_link* e = P[s.machine].g->first_link; e; e = e->next)
        if (e->no == s.edge && sends(e)) return std::string(label_text(e)).substr(1);
    return message_text(s.message);
}

std::string heading(const char* what, size_t count)
{
    return std::string(what) + ": " + std::to_string(count) + (verdicts.so_far ? " so far" : "");
}

}  // namespace

std::vector<verdict_line> verdict_listing()
{
    std::vector<verdict_line> lines;
    if (!verdicts.valid || !P[1].g || !P[0].g) return lines;
    lines.push_back({heading("stuck states", verdicts.stuck.size()), -1});
    for (int k : verdicts.stuck)
        lines.push_back({"  state " + std::to_string(k) + ": machine 1 at " + node_name(1, ss[k].pn[1]) +
                             ", machine 2 at " + node_name(0, ss[k].pn[0]) + "; channel 1->2: " + channel_words(k, 1) +
                             "; channel 2->1: " + channel_words(k, 0),
                         k});
    lines.push_back({heading("receptions not taken", verdicts.receptions.size()), -1});
    for (const reception_not_taken& r : verdicts.receptions)
        lines.push_back({"  machine " + std::to_string(machine_number(r.machine)) + " at " + node_name(r.machine, r.node) +
                             " has no reception for " + message_text(r.message) + ": first in state " +
                             std::to_string(r.state),
                         r.state});
    std::vector<verdict_line> dead;
    for (int i : {1, 0})
        for (g_link* e : dead_transitions(i))
            dead.push_back({"  machine " + std::to_string(machine_number(i)) + " edge " +
                                std::to_string(list_place(P[i].g->first_link, e)) + ": " + end_name(e->src_port) +
                                " " + label_text(e) + " " + end_name(e->dst_port),
                            -1});
    lines.push_back({heading("transitions never fired", dead.size()), -1});
    lines.insert(lines.end(), dead.begin(), dead.end());
    sync_result sync = check_synchronizable();
    std::string verdict = "synchronizable: ";
    if (sync.verdict == sync_verdict::yes) {
        verdict += "yes";
    } else if (sync.verdict == sync_verdict::no) {
        std::string sends_seen;
        for (const sync_step& s : sync.witness)
            if (s.kind == '-')
                sends_seen += (sends_seen.empty() ? "P" : " P") + std::to_string(machine_number(s.machine)) + "-" + sent_message(s);
        verdict += "no (send sequence: " + sends_seen + ")";
    } else {
        verdict += "undecided";
    }
    lines.push_back({verdict, sync.verdict == sync_verdict::no ? witness_line : -1});
    return lines;
}

bool synchronizability_witness(std::vector<run_step>& run)
{
    run.clear();
    if (!P[1].g || !P[0].g) return false;
    sync_result sync = check_synchronizable();
    if (sync.verdict != sync_verdict::no) return false;
    for (const sync_step& s : sync.witness) {
        const g_link* edge = nullptr;
        for (const g_link* e = P[s.machine].g->first_link; e && !edge; e = e->next)
            if (e->no == s.edge) edge = e;
        run.push_back({s.machine, edge});
    }
    return true;
}

}  // namespace prospex
