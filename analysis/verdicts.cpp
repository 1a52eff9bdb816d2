// The record of stuck states, receptions no node takes and fired edges that the exploration
// keeps beside the classes, and the questions asked of it afterwards (what never fired, whether
// the tables are the whole story). Invariant: see analysis/verdicts.h.
#include "analysis/verdicts.h"

#include <cstddef>

#include "analysis/node_class.h"
#include "analysis/synchronizability.h"
#include "model/protocol.h"

namespace prospex {

verdict_record verdicts;

namespace {

constexpr int message_slots = 128;  // abbreviations are 7-bit characters

int largest_number(const GRAPH* graph, bool edges)
{
    int most = 0;
    if (!graph) return 0;
    if (edges) {
        for (const g_link* e = graph->first_link; e; e = e->next) most = e->no > most ? e->no : most;
    } else {
        for (const g_node* n = graph->first_node; n; n = n->next) most = n->no > most ? n->no : most;
    }
    return most;
}

}  // namespace

bool state_can_move(int k)
{
    for (int i : {1, 0}) {
        g_node* n = search_node(P[i].g, ss[k].pn[i]);
        if (!n) continue;
        char head = channel_head(ss[k].c[1 - i]);
        for (g_link* e = n->outlink; e; e = e->outlink) {
            if (!receives(e)) return true;
            if (head && e->label->abn == head) return true;
        }
    }
    return false;
}

void start_verdicts()
{
    verdicts.valid = true;
    verdicts.so_far = false;
    verdicts.stuck.clear();
    verdicts.receptions.clear();
    for (int i : {1, 0}) {
        verdicts.fired[i].assign(static_cast<size_t>(largest_number(P[i].g, true)) + 1, 0);
        verdicts.reported[i].assign((static_cast<size_t>(largest_number(P[i].g, false)) + 1) * message_slots, 0);
    }
    // state 0: nothing can happen and it is not both machines done with empty channels
    const STATE& s0 = ss[0];
    bool done = s0.c[0] == 0 && s0.c[1] == 0 && finalnode(search_node(P[1].g, s0.pn[1])) &&
                finalnode(search_node(P[0].g, s0.pn[0]));
    if (!done && !state_can_move(0)) note_stuck(0);
}

void forget_verdicts()
{
    verdicts.valid = false;
    verdicts.so_far = false;
    verdicts.stuck.clear();
    verdicts.receptions.clear();
    for (int i : {1, 0}) {
        verdicts.fired[i].clear();
        verdicts.reported[i].clear();
    }
}

void finish_verdicts(int stopped, int r)
{
    if (stopped) {
        verdicts.so_far = true;
        return;
    }
    if (r == 0) {
        // every level but the last was expanded whole: only the last can hold states left over
        for (const STATELST& entry : rg[0]->unexpstatelst)
            if (state_can_move(decode_ref(entry.ssno))) {
                verdicts.so_far = true;
                return;
            }
        verdicts.so_far = false;
        return;
    }
    // after an exploration from a chosen state, any state of the tables may be unexpanded
    verdicts.so_far = false;
    for (int k = 0; k <= cssno; ++k)
        if (ss[k].out_count == 0 && ss[k].property != deadlock_property && ss[k].property != proper_termination_property &&
            state_can_move(k)) {
            verdicts.so_far = true;
            return;
        }
}

void note_unreceived(int i, int node_no, char message, int t)
{
    std::vector<uint8_t>& seen = verdicts.reported[i];
    size_t at = static_cast<size_t>(node_no) * message_slots + (static_cast<unsigned char>(message) & (message_slots - 1));
    if (node_no < 0 || at >= seen.size() || seen[at]) return;
    seen[at] = 1;
    verdicts.receptions.push_back({i, static_cast<short>(node_no), message, t});
}

void take_back_verdicts(int states, size_t receptions)
{
    while (!verdicts.stuck.empty() && verdicts.stuck.back() > states) verdicts.stuck.pop_back();
    while (verdicts.receptions.size() > receptions) {
        const reception_not_taken& r = verdicts.receptions.back();
        size_t at = static_cast<size_t>(r.node) * message_slots + (static_cast<unsigned char>(r.message) & (message_slots - 1));
        verdicts.reported[r.machine][at] = 0;
        verdicts.receptions.pop_back();
    }
}

std::string verdict_counts_text()
{
    if (!verdicts.valid) return "";
    sync_verdict sync = check_synchronizable().verdict;
    return "Verdicts: stuck states " + std::to_string(verdicts.stuck.size()) + ", receptions not taken " +
           std::to_string(verdicts.receptions.size()) + ", transitions never fired " +
           std::to_string(dead_transitions(1).size() + dead_transitions(0).size()) + (verdicts.so_far ? " (so far)" : "") +
           "; synchronizable: " + (sync == sync_verdict::yes ? "yes" : sync == sync_verdict::no ? "no" : "undecided");
}

std::vector<g_link*> dead_transitions(int i)
{
    std::vector<g_link*> dead;
    if (!P[i].g) return dead;
    const std::vector<uint8_t>& f = verdicts.fired[i];
    for (g_link* e = P[i].g->first_link; e; e = e->next)
        if (e->no < 0 || static_cast<size_t>(e->no) >= f.size() || !f[e->no]) dead.push_back(e);
    return dead;
}

}  // namespace prospex
