// The synchronizability check: the capacity-1 system is explored together with the set of
// synchronous states that can have performed the same sends (the synchronous system made
// deterministic on its sends, internal steps followed at once), breadth-first on the number of
// sends, so the first send the synchronous states cannot match ends the search with a witness
// of the fewest sends. Invariant: a pair is expanded once, in order of its sends.
#include "analysis/synchronizability.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <unordered_map>

#include "analysis/node_class.h"
#include "model/protocol.h"

namespace prospex {

namespace {

struct machine_edge {
    char kind;     // '-', '+' or ' '
    char message;  // abbreviation
    int to;        // destination node's index
    int no;        // the edge's number
};

// one machine's nodes by index, each with its outgoing edges in chain order
struct indexed_machine {
    std::vector<std::vector<machine_edge>> edges;
    int initial = -1;
};

indexed_machine index_machine(const GRAPH* graph)
{
    indexed_machine m;
    if (!graph) return m;
    std::unordered_map<const g_node*, int> at;
    for (const g_node* n = graph->first_node; n; n = n->next) at.emplace(n, static_cast<int>(at.size()));
    m.edges.resize(at.size());
    for (const g_node* n = graph->first_node; n; n = n->next) {
        std::vector<machine_edge>& out = m.edges[at[n]];
        for (const g_link* e = n->outlink; e; e = e->outlink) {
            auto to = at.find(e->dst_port.node);
            if (to == at.end()) continue;
            char kind = sends(e) ? '-' : receives(e) ? '+' : ' ';
            out.push_back({kind, e->label ? e->label->abn : '\0', to->second, e->no});
        }
    }
    if (graph->initial_node) m.initial = at.count(graph->initial_node) ? at[graph->initial_node] : -1;
    return m;
}

// the first edge of a node, in chain order, that receives the message; -1 for none
int first_reception(const std::vector<machine_edge>& edges, char message)
{
    for (size_t k = 0; k < edges.size(); ++k)
        if (edges[k].kind == '+' && edges[k].message == message) return static_cast<int>(k);
    return -1;
}

struct checker {
    indexed_machine m[2];  // by machine index: m[1] machine 1, m[0] machine 2
    size_t nodes0 = 0;

    // ---- the synchronous system: a state is a pair of nodes, a * nodes0 + b ----
    std::map<std::vector<int>, int> subset_ids;
    std::vector<std::vector<int>> subsets;
    std::unordered_map<uint64_t, int> subset_moves;  // (subset, machine, message) -> subset, -1 none

    int node_of(int pair, int i) const { return i == 1 ? static_cast<int>(pair / nodes0) : static_cast<int>(pair % nodes0); }
    int pair_of(int a, int b) const { return a * static_cast<int>(nodes0) + b; }

    // the pairs reachable from these by internal steps, sorted, each once
    std::vector<int> closure(std::vector<int> pairs) const
    {
        std::vector<int> todo = pairs;
        std::sort(pairs.begin(), pairs.end());
        pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
        while (!todo.empty()) {
            int p = todo.back();
            todo.pop_back();
            for (int i : {1, 0}) {
                for (const machine_edge& e : m[i].edges[node_of(p, i)]) {
                    if (e.kind != ' ') continue;
                    int q = i == 1 ? pair_of(e.to, node_of(p, 0)) : pair_of(node_of(p, 1), e.to);
                    auto at = std::lower_bound(pairs.begin(), pairs.end(), q);
                    if (at != pairs.end() && *at == q) continue;
                    pairs.insert(at, q);
                    todo.push_back(q);
                }
            }
        }
        return pairs;
    }
    int subset_id(std::vector<int> pairs)
    {
        if (pairs.empty()) return -1;
        auto [at, added] = subset_ids.emplace(std::move(pairs), static_cast<int>(subsets.size()));
        if (added) subsets.push_back(at->first);
        return at->second;
    }
    // the synchronous states after machine i sends the message together with its reception
    int after_send(int subset, int i, char message)
    {
        uint64_t key = (static_cast<uint64_t>(subset) << 9) | (static_cast<uint64_t>(i) << 8) |
                       static_cast<unsigned char>(message);
        auto known = subset_moves.find(key);
        if (known != subset_moves.end()) return known->second;
        std::vector<int> next;
        for (int p : subsets[subset]) {
            int own = node_of(p, i), other = node_of(p, 1 - i);
            int taken = first_reception(m[1 - i].edges[other], message);
            if (taken < 0) continue;
            int other_to = m[1 - i].edges[other][taken].to;
            for (const machine_edge& e : m[i].edges[own])
                if (e.kind == '-' && e.message == message)
                    next.push_back(i == 1 ? pair_of(e.to, other_to) : pair_of(other_to, e.to));
        }
        int id = next.empty() ? -1 : subset_id(closure(std::move(next)));
        subset_moves.emplace(key, id);
        return id;
    }
};

// a state of the capacity-1 system: both nodes and both channels' one message (0: empty)
struct buffered_state {
    int node[2];
    char channel[2];  // channel[i]: what machine i sent and the other has not received
};

uint64_t key_of(const buffered_state& s, int subset)
{
    return (static_cast<uint64_t>(s.node[1]) << 46) ^ (static_cast<uint64_t>(s.node[0]) << 30) ^
           (static_cast<uint64_t>(static_cast<unsigned char>(s.channel[1])) << 23) ^
           (static_cast<uint64_t>(static_cast<unsigned char>(s.channel[0])) << 16) ^ (static_cast<uint64_t>(subset) & 0xffff) ^
           (static_cast<uint64_t>(subset >> 16) << 58);
}

struct pair_entry {
    buffered_state state;
    int subset;
    int sends;
    int parent;    // -1 for the start
    sync_step by;  // the step from the parent
    bool done;
};

}  // namespace

sync_result check_synchronizable(size_t most_configurations)
{
    sync_result result;
    checker c;
    c.m[1] = index_machine(P[1].g);
    c.m[0] = index_machine(P[0].g);
    if (c.m[1].initial < 0 || c.m[0].initial < 0) return result;
    c.nodes0 = c.m[0].edges.size();

    std::vector<pair_entry> entries;
    std::unordered_map<uint64_t, std::vector<int>> by_key;  // keys may collide: the entries are compared
    auto find_or_add = [&](const buffered_state& s, int subset, int sends, int parent, const sync_step& by,
                           bool& better) -> int {
        std::vector<int>& bucket = by_key[key_of(s, subset)];
        for (int k : bucket) {
            pair_entry& e = entries[k];
            if (e.subset == subset && e.state.node[0] == s.node[0] && e.state.node[1] == s.node[1] &&
                e.state.channel[0] == s.channel[0] && e.state.channel[1] == s.channel[1]) {
                better = !e.done && sends < e.sends;
                if (better) {
                    e.sends = sends;
                    e.parent = parent;
                    e.by = by;
                }
                return k;
            }
        }
        better = true;
        bucket.push_back(static_cast<int>(entries.size()));
        entries.push_back({s, subset, sends, parent, by, false});
        return static_cast<int>(entries.size()) - 1;
    };

    buffered_state start{{c.m[0].initial, c.m[1].initial}, {0, 0}};
    int start_subset = c.subset_id(c.closure({c.pair_of(c.m[1].initial, c.m[0].initial)}));
    bool better = false;
    std::deque<int> queue{find_or_add(start, start_subset, 0, -1, {}, better)};
    auto witness_to = [&](int k, const sync_step& last) {
        std::vector<sync_step> steps{last};
        for (; entries[k].parent >= 0; k = entries[k].parent) steps.push_back(entries[k].by);
        std::reverse(steps.begin(), steps.end());
        return steps;
    };
    while (!queue.empty()) {
        int k = queue.front();
        queue.pop_front();
        if (entries[k].done) continue;
        entries[k].done = true;
        if (entries.size() > most_configurations) {
            result.configurations = entries.size();
            return result;
        }
        const buffered_state s = entries[k].state;
        const int subset = entries[k].subset, sends = entries[k].sends;
        for (int i : {1, 0}) {
            const std::vector<machine_edge>& out = c.m[i].edges[s.node[i]];
            for (const machine_edge& e : out) {
                if (e.kind == '+') continue;
                if (e.kind == '-' && s.channel[i]) continue;  // the channel is full: the send waits
                buffered_state t = s;
                t.node[i] = e.to;
                sync_step step{i, e.kind, e.message, e.no};
                if (e.kind == ' ') {
                    int added = find_or_add(t, subset, sends, k, step, better);
                    if (better) queue.push_front(added);
                    continue;
                }
                t.channel[i] = e.message;
                int next = c.after_send(subset, i, e.message);
                if (next < 0) {
                    result.verdict = sync_verdict::no;
                    result.witness = witness_to(k, step);
                    result.configurations = entries.size();
                    return result;
                }
                int added = find_or_add(t, next, sends + 1, k, step, better);
                if (better) queue.push_back(added);
            }
            char head = s.channel[1 - i];
            if (!head) continue;
            int taken = first_reception(out, head);
            if (taken < 0) continue;
            buffered_state t = s;
            t.node[i] = out[taken].to;
            t.channel[1 - i] = 0;
            int added = find_or_add(t, subset, sends, k, {i, '+', head, out[taken].no}, better);
            if (better) queue.push_front(added);
        }
    }
    result.verdict = sync_verdict::yes;
    result.configurations = entries.size();
    return result;
}

}  // namespace prospex
