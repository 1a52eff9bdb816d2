// Gathers the findings record from the tables, the verdict record and the machines, naming every
// node, edge and message as the machine files and the message table do. Invariant: reads the
// tables and the machines only; changes nothing.
#include "analysis/findings.h"

#include "analysis/msg_table.h"
#include "analysis/synchronizability.h"
#include "analysis/verdicts.h"
#include "model/protocol.h"

namespace prospex {

namespace {

// Turns each character of state_channel(k, j) into its message name, in the order the string holds
// them; an empty channel gives an empty list.
std::vector<std::string> channel_names(int k, int j)
{
    std::vector<std::string> names;
    for (const char* c = state_channel(k, j); *c; ++c) names.push_back(message_name(*c));
    return names;
}

// Hands the arc's machine index, kind, abbreviation and edge number to describe_step, so path
// steps are worded like the synchronizability witness.
finding_step describe_arc(int a)
{
    const ARC& r = arc[a];
    return describe_step(arc_processno(r), r.kind, r.abn, r.edgeno);
}

// Machine 1 is P's index 1 and machine 2 index 0, so pn[1] and channel 1 fill the machine 1 and
// 1-to-2 members; with_path false leaves the path empty.
finding_state state_found(int k, bool with_path)
{
    finding_state s;
    s.state = k;
    s.machine1 = node_label(1, ss[k].pn[1]);
    s.machine2 = node_label(0, ss[k].pn[0]);
    s.node1 = node_number_in_file(1, ss[k].pn[1]);
    s.node2 = node_number_in_file(0, ss[k].pn[0]);
    s.channel_1_to_2 = channel_names(k, 1);
    s.channel_2_to_1 = channel_names(k, 0);
    if (with_path) s.path = path_steps(k);
    return s;
}

const char* edge_node_label(const g_port& end) { return end.node && end.node->label ? end.node->label : "?"; }

// how the exploration ended, in the words of the checker's report
void judge(findings& f, const exploration_result& explored, int levels)
{
    // Starts incomplete so that every early return below leaves the report incomplete; only the
    // end of the function sets complete.
    f.complete = false;
    switch (explored.stop) {
    case stop_reason::overflow:
        f.stop = "overflow";
        f.stop_reason = "stopped: channel overflow (a send into a channel holding " + std::to_string(BB) + " messages)";
        return;
    case stop_reason::window:
        f.stop = "window";
        f.stop_reason = "stopped at the flow-control window (a send into a channel holding " + std::to_string(WS) + " messages)";
        return;
    case stop_reason::state_table:
        f.stop = "state_table";
        f.stop_reason = "stopped: the state table is full (" + std::to_string(max_states) + " states; raise --max-states)";
        return;
    case stop_reason::arc_table:
        f.stop = "arc_table";
        f.stop_reason = "stopped: the arc table is full (" + std::to_string(max_arcs) + " arcs; raise --max-arcs)";
        return;
    case stop_reason::memory:
        f.stop = "memory";
        f.stop_reason = "stopped: out of memory (the report holds what was found until then)";
        return;
    default:
        break;
    }
    // Stops none and refused reach this check: the run is cut short only if a state RG 0 left
    // unexpanded at its last level could still move, e.g. levels 5 gives "stopped at the depth
    // limit (5 levels; raise -n)"; with no such state the graph ran dry and the report is
    // complete.
    for (const STATELST& entry : rg[0]->unexpstatelst) {
        if (has_successor(decode_ref(entry.ssno))) {
            f.stop = "depth";
            f.stop_reason = "stopped at the depth limit (" + std::to_string(levels) + " levels; raise -n)";
            return;
        }
    }
    f.complete = true;
    f.stop = "none";
    f.stop_reason = "complete";
}

}  // namespace

const char* node_label(int i, int no)
{
    // With no machine loaded no search is made; a missing or unlabelled node gives "?" as well.
    g_node* n = P[i].g ? search_node(P[i].g, no) : nullptr;
    return n && n->label ? n->label : "?";
}

int node_number_in_file(int i, int no)
{
    // Counts places from 1 along the node list, so the third node gives 3; no machine or no node
    // numbered `no` gives 0.
    int place = 0;
    for (g_node* n = P[i].g ? P[i].g->first_node : nullptr; n; n = n->next) {
        ++place;
        if (n->no == no) return place;
    }
    return 0;
}

finding_step describe_step(int i, char kind, char abbreviation, int edge_no)
{
    finding_step s;
    s.machine = i == 1 ? 1 : 2;
    s.kind = kind == '-' ? "send" : kind == '+' ? "receive" : "internal";
    g_link* edge = nullptr;
    // The loop does not stop at a match, so if several edges carry edge_no the last one is used.
    for (g_link* e = P[i].g->first_link; e; e = e->next)
        if (e->no == edge_no) edge = e;
    // No edge with that number gives place 0, the record's unknown edge.
    s.edge = edge ? list_place(P[i].g->first_link, edge) : 0;
    const char* text = edge && edge->label && edge->label->name ? edge->label->name : nullptr;
    // An internal step takes the label whole, or the abbreviation as a one-letter name; a send or
    // receive whose label begins with its own sign, such as "-ack" for a send, drops the sign,
    // else takes the message table's name.
    if (kind == ' ')
        s.message = text ? text : std::string(1, abbreviation);
    else
        s.message = text && text[0] == kind ? std::string(text + 1) : message_name(abbreviation);
    return s;
}

std::vector<int> path_to(int k)
{
    arc_list arcs;
    parent_chain(k, arcs);  // a chain that cannot be followed gives no path
    return arcs;
}

std::vector<finding_step> path_steps(int k)
{
    std::vector<finding_step> steps;
    for (int a : path_to(k)) steps.push_back(describe_arc(a));
    return steps;
}

std::vector<int> numbers_of(const state_list& list)
{
    std::vector<int> out;
    for (const STATELST& entry : list) out.push_back(decode_ref(entry.ssno));
    return out;
}

void gather_further_verdicts(findings& f, bool with_paths)
{
    f.verdicts_so_far = verdicts.so_far;
    // Each list is cleared before filling, so a second call on the same record does not repeat
    // entries.
    f.stuck_states.clear();
    for (int k : verdicts.stuck) f.stuck_states.push_back(state_found(k, with_paths));
    f.receptions_not_taken.clear();
    for (const reception_not_taken& r : verdicts.receptions) {
        finding_reception found;
        found.machine = r.machine == 1 ? 1 : 2;
        found.node = node_label(r.machine, r.node);
        found.node_number = node_number_in_file(r.machine, r.node);
        found.message = message_name(r.message);
        found.state = r.state;
        if (with_paths) found.path = path_steps(r.state);
        f.receptions_not_taken.push_back(found);
    }
    f.dead_transitions.clear();
    // Index 1 (machine 1) runs before index 0, so machine 1's dead edges come first.
    for (int i : {1, 0})
        for (g_link* e : dead_transitions(i))
            f.dead_transitions.push_back({i == 1 ? 1 : 2, list_place(P[i].g->first_link, e), edge_node_label(e->src_port),
                                          label_text(e), edge_node_label(e->dst_port)});
    sync_result sync = check_synchronizable();
    f.synchronizable = sync.verdict == sync_verdict::yes ? 1 : sync.verdict == sync_verdict::no ? 0 : -1;
    f.sync_configurations = static_cast<long long>(sync.configurations);
    f.witness.clear();
    for (const sync_step& s : sync.witness) f.witness.push_back(describe_step(s.machine, s.kind, s.message, s.edge));
}

findings gather_findings(const exploration_result& explored, int levels)
{
    findings f;
    f.capacity = BB;
    f.window = WS;
    // States are numbered from 0, the initial state being 0, hence the + 1.
    f.states = cssno + 1;
    f.arcs = arcs_found();
    f.levels = explored.levels;
    // judge gets the levels asked for, for its depth message, while f.levels keeps the levels
    // drawn.
    judge(f, explored, levels);
    f.proper_terminations = static_cast<long long>(rg[0]->proper_termination.size());
    for (int k : numbers_of(rg[0]->deadlock)) f.deadlocks.push_back(state_found(k, true));
    for (int k : numbers_of(rg[0]->unspecified_reception)) f.unspecified_receptions.push_back(state_found(k, true));
    gather_further_verdicts(f, true);
    return f;
}

void number_state_nodes(findings& f)
{
    // Replays the path on the loaded machine: from its initial node each step of this machine
    // moves to the destination of the edge at that place, other steps skipped; edges 2 then 5 end
    // at edge 5's destination. No graph, no such edge or a null end gives 0.
    auto node_of = [](const finding_state& s, int machine) {
        int i = machine == 1 ? 1 : 0;
        const GRAPH* graph = P[i].g;
        if (!graph) return 0;
        const g_node* at = graph->initial_node;
        for (const finding_step& step : s.path) {
            if (step.machine != machine) continue;
            const g_link* e = at_list_place(graph->first_link, step.edge);
            if (!e) return 0;
            at = e->dst_port.node;
        }
        return at ? list_place(graph->first_node, at) : 0;
    };
    // Only the three state lists are renumbered; receptions not taken keep the node_number read
    // from the document.
    for (std::vector<finding_state>* list : {&f.deadlocks, &f.unspecified_receptions, &f.stuck_states})
        for (finding_state& s : *list) {
            s.node1 = node_of(s, 1);
            s.node2 = node_of(s, 2);
        }
}

}  // namespace prospex
