// Writes the verdict listing's lines from the findings record of the tables (analysis/findings.h),
// worded by analysis/findings_text, naming nodes by their labels, messages by their names and
// edges by their place in the machine's edge list, as the machine file numbers them.
#include "analysis/verdict_listing.h"

#include "analysis/every_capacity.h"
#include "analysis/findings.h"
#include "analysis/findings_text.h"
#include "analysis/synchronizability.h"
#include "analysis/verdicts.h"
#include "model/protocol.h"

namespace prospex {

std::vector<verdict_line> verdict_listing()
{
    std::vector<verdict_line> lines;
    if (!verdicts.valid || !P[1].g || !P[0].g) return lines;
    findings f;
    gather_further_verdicts(f, false);
    bool so_far = f.verdicts_so_far;
    lines.push_back({count_heading("stuck states", f.stuck_states.size(), so_far), -1});
    for (const finding_state& s : f.stuck_states)
        lines.push_back({"  state " + std::to_string(s.state) + ": " + state_words(s, "empty"), s.state});
    lines.push_back({count_heading("receptions not taken", f.receptions_not_taken.size(), so_far), -1});
    for (const finding_reception& r : f.receptions_not_taken)
        lines.push_back({"  " + reception_words(r, false) + ": first in state " + std::to_string(r.state), r.state});
    lines.push_back({count_heading("transitions never fired", f.dead_transitions.size(), so_far), -1});
    for (const finding_dead_edge& d : f.dead_transitions) lines.push_back({"  " + dead_transition_words(d), -1});
    lines.push_back({"synchronizable: " + synchronizable_words(f, false), f.synchronizable == 0 ? witness_line : -1});
    // judged on the machines alone, whatever the exploration was
    every_capacity_result every = check_every_capacity();
    bool run = every.verdict == every_capacity_verdict::not_shown && !every.witness.run.empty();
    lines.push_back({every_capacity_mark_words(every), run ? capacity_witness_line : -1});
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

bool every_capacity_witness_run(std::vector<run_step>& run)
{
    run.clear();
    if (!P[1].g || !P[0].g) return false;
    every_capacity_result every = check_every_capacity();
    if (every.verdict != every_capacity_verdict::not_shown || every.witness.run.empty()) return false;
    for (const every_capacity_step& s : every.witness.run) {
        int i = s.machine == 1 ? 1 : 0;
        const g_link* edge = at_list_place(P[i].g->first_link, s.edge);
        if (!edge) {
            run.clear();
            return false;
        }
        run.push_back({i, edge});
    }
    return true;
}

}  // namespace prospex
