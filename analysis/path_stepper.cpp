// The path stepper and the moves enabled at a system state. The moves are worked out from the
// machines with the exploration's rules and then looked up among the state's out-arcs, so that
// free play only ever reaches states of the tables, by arcs of the tables.
// Called by the window's "step through path" (render/step_view) and the tests.
#include "analysis/path_stepper.h"

#include "analysis/explore.h"
#include "analysis/msc.h"
#include "analysis/msg_table.h"
#include "analysis/node_class.h"
#include "model/protocol.h"

namespace prospex {

namespace {

// cssno is the highest state index and is included in the range.
bool is_state(int k) { return ss && k >= 0 && k <= cssno; }
bool is_arc(int a) { return arc && a >= 0 && a <= arc_no; }

int node_number(const g_link* e) { return e->dst_port.node ? e->dst_port.node->no : 0; }

// the out-arc of state k by machine i's edge e that reaches a state showing picture, or -1
int matching_arc(int k, int i, const g_link* e, const step_picture& picture)
{
    const STATE& s = ss[k];
    if (!keep_all_arcs) return -1;  // out_first means nothing then
    // The state's out-arcs form one contiguous range starting at out_first; the scan stops at the
    // first index past the arc table.
    for (int a = s.out_first; a < s.out_first + s.out_count; ++a) {
        if (!is_arc(a)) break;
        const ARC& candidate = arc[a];
        // Several out-arcs can carry the same machine and edge number, so the reached state's
        // picture decides which arc is the move.
        if (arc_processno(candidate) != i || candidate.edgeno != e->no) continue;
        int reached = decode_ref(candidate.dstssno);
        if (is_state(reached) && state_picture(reached) == picture) return a;
    }
    return -1;
}

}  // namespace

step_picture state_picture(int k)
{
    step_picture p{};
    if (!is_state(k)) return p;
    for (int i : {0, 1}) {
        p.pn[i] = ss[k].pn[i];
        p.channel[i] = state_channel(k, i);
    }
    return p;
}

std::vector<enabled_move> enabled_moves(int k)
{
    std::vector<enabled_move> moves;
    if (!is_state(k)) return moves;
    const step_picture from = state_picture(k);
    // Machine 1 (P[1]) goes first, the exploration's order.
    for (int i : {1, 0}) {
        g_node* n = P[i].g ? search_node(P[i].g, from.pn[i]) : nullptr;
        if (!n) continue;
        for (g_link* e = n->outlink; e; e = e->outlink) {
            // Receptions are skipped in this pass and handled below, where only the head of the
            // input channel can fire one.
            if (receives(e)) continue;
            enabled_move m{i, e, false, -1, from};
            int length = static_cast<int>(from.channel[i].size());
            // A send is blocked when its channel already holds BB messages or WS messages; it is
            // still listed, with to left equal to from.
            if (sends(e) && (length >= BB || length >= WS)) {
                m.blocked = true;
            } else {
                m.to.pn[i] = static_cast<short>(node_number(e));
                // The abbreviation is appended at the end because the channel is kept oldest
                // first.
                if (sends(e)) m.to.channel[i] += e->label->abn;
            }
            moves.push_back(m);
        }
        // Machine i receives from the other machine's channel, 1 - i.
        const std::string& input = from.channel[1 - i];
        if (input.empty()) continue;
        for (g_link* e = n->outlink; e; e = e->outlink) {
            if (!receives(e) || e->label->abn != input[0]) continue;
            enabled_move m{i, e, false, -1, from};
            m.to.pn[i] = static_cast<short>(node_number(e));
            m.to.channel[1 - i].erase(0, 1);
            moves.push_back(m);
            break;  // only the first edge receiving the head fires
        }
    }
    // Arcs are matched only after every move is built; blocked moves keep arcno -1.
    for (enabled_move& m : moves)
        if (!m.blocked) m.arcno = matching_arc(k, m.machine, m.edge, m.to);
    return moves;
}

int start_stepper(path_stepper& s, int k)
{
    int root = k;
    arc_list arcs;
    // path_to_state sets root to the start of the path of parent arcs.
    if (path_to_state(k, root, arcs)) return 1;
    return start_stepper_on(s, root, arcs);
}

int start_stepper_on(path_stepper& s, int root, const arc_list& arcs)
{
    int end = root;
    // The chain is checked before anything is stored, so the stepper is left unchanged on failure.
    if (follow_path(root, arcs, end)) return 1;
    s.root = root;
    s.arcs = arcs;
    s.at = 0;
    return 0;
}

int stepper_state(const path_stepper& s)
{
    // At step 0 the current state is root; otherwise it is the decoded destination of the arc
    // taken last, arcs[at - 1].
    return s.at == 0 ? s.root : decode_ref(arc[s.arcs[static_cast<size_t>(s.at) - 1]].dstssno);
}

int stepper_steps(const path_stepper& s) { return static_cast<int>(s.arcs.size()); }

int stepper_next_arc(const path_stepper& s) { return s.at < stepper_steps(s) ? s.arcs[static_cast<size_t>(s.at)] : -1; }

bool step_forward(path_stepper& s)
{
    if (s.at >= stepper_steps(s)) return false;
    ++s.at;
    return true;
}

bool step_back(path_stepper& s)
{
    if (s.at <= 0) return false;
    --s.at;
    return true;
}

bool step_to_start(path_stepper& s)
{
    if (s.at == 0) return false;
    s.at = 0;
    return true;
}

bool step_to_end(path_stepper& s)
{
    if (s.at == stepper_steps(s)) return false;
    s.at = stepper_steps(s);
    return true;
}

int stepper_take(path_stepper& s, int arcno)
{
    if (!is_arc(arcno) || arc[arcno].srcssno != stepper_state(s)) return 1;
    // The rest of the path is dropped; for example, at 2 of 5 arcs, the path becomes a0, a1, arcno
    // with at set to 3.
    s.arcs.resize(static_cast<size_t>(s.at));
    s.arcs.push_back(arcno);
    ++s.at;
    return 0;
}

std::string step_text_of_arc(int arcno)
{
    if (!is_arc(arcno)) return "";
    const ARC& a = arc[arcno];
    int i = arc_processno(a);
    std::string text = i == 1 ? "P1 " : "P2 ";
    // The label of the machine edge with the arc's edge number is used when that edge exists.
    for (const g_link* e = P[i].g ? P[i].g->first_link : nullptr; e; e = e->next)
        if (e->no == a.edgeno) return text + label_text(e);
    // Otherwise the text is built from the arc's kind character (when it is not blank) and the
    // name of its message.
    if (a.kind != ' ') text += a.kind;
    return text + (a.abn ? message_name(a.abn) : "");
}

std::vector<std::string> channel_message_names(const std::string& content)
{
    std::vector<std::string> names;
    for (char c : content) names.push_back(message_name(c));
    return names;
}

}  // namespace prospex
