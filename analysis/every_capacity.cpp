// The k-multiparty-compatibility check: RS_k is explored breadth-first into a compact store of
// its own (a configuration is 24 bytes, found again through an open-addressing index), with its
// transition graph kept as arrays; then each property is one backward fixpoint over the reversed
// arcs, so a k costs time linear in RS_k's arcs. Invariant: configurations are numbered in
// breadth-first order, so the lowest-numbered failure has the shortest run from the start.
#include "analysis/every_capacity.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "analysis/node_class.h"
#include "model/graph.h"
#include "model/protocol.h"
#include "model/text_encoding.h"

namespace prospex {

namespace {

struct machine_edge {
    int message;  // the message's number, from 1
    int to;       // destination node's index
    int place;    // the edge's place in the machine's edge list, from 1
};

enum class node_kind : uint8_t { final_node, sending, receiving };

// one machine's nodes by index (their order in the node list), each with its outgoing edges
struct indexed_machine {
    const GRAPH* graph = nullptr;
    std::vector<const g_node*> nodes;
    std::vector<node_kind> kind;
    std::vector<std::vector<machine_edge>> edges;
    int initial = -1;
};

// the message names of both machines, numbered from 1 as first met
struct message_names {
    std::map<std::string, int> number;
    std::vector<std::string> name{""};
    int of(const std::string& text)
    {
        auto [at, added] = number.emplace(text, static_cast<int>(name.size()));
        if (added) name.push_back(text);
        return at->second;
    }
};

const char* node_name(const g_node* n) { return n && n->label ? n->label : "?"; }

int machine_number(int i) { return i == 1 ? 1 : 2; }

indexed_machine index_machine(int i, message_names& names)
{
    indexed_machine m;
    m.graph = P[i].g;
    if (!m.graph) return m;
    std::unordered_map<const g_node*, int> at;
    for (const g_node* n = m.graph->first_node; n; n = n->next) {
        at.emplace(n, static_cast<int>(m.nodes.size()));
        m.nodes.push_back(n);
    }
    m.edges.resize(m.nodes.size());
    m.kind.assign(m.nodes.size(), node_kind::final_node);
    for (size_t k = 0; k < m.nodes.size(); ++k) {
        for (const g_link* e = m.nodes[k]->outlink; e; e = e->outlink) {
            auto to = at.find(e->dst_port.node);
            if (to == at.end()) continue;
            m.kind[k] = sends(e) ? node_kind::sending : node_kind::receiving;
            const char* text = label_text(e);  // a send or a reception: its first character is the kind
            m.edges[k].push_back({names.of(*text ? text + 1 : text), to->second, list_place(m.graph->first_link, e)});
        }
    }
    if (m.graph->initial_node && at.count(m.graph->initial_node)) m.initial = at[m.graph->initial_node];
    return m;
}

void name_node(every_capacity_witness& w, int i, const g_node* n)
{
    w.machine = machine_number(i);
    w.node_number = n->no;
    w.node_place = list_place(P[i].g->first_node, n);
    w.node_label[i] = node_name(n);
}

// ---- the store of RS_k ----------------------------------------------------------------

// one configuration: channel[i] holds what machine i sent, its head in the lowest bits, one
// message number in `bits` bits each; node[i] is machine i's node index
struct configuration {
    uint64_t channel[2];
    uint16_t node[2];
    uint8_t length[2];
    bool operator==(const configuration& o) const
    {
        return channel[0] == o.channel[0] && channel[1] == o.channel[1] && node[0] == o.node[0] &&
               node[1] == o.node[1] && length[0] == o.length[0] && length[1] == o.length[1];
    }
};

uint64_t hash_of(const configuration& c)
{
    uint64_t h = c.channel[0] * 0x9E3779B97F4A7C15ull ^ (c.channel[1] + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
    h ^= (static_cast<uint64_t>(c.node[0]) << 32 | static_cast<uint64_t>(c.node[1]) << 16 | c.length[0] << 8 | c.length[1]) *
         0x165667B19E3779F9ull;
    return h ^ (h >> 29);
}

// an arc's label: the machine index (bit 31), whether it is a reception (bit 30), the edge's
// index among its node's edges
constexpr uint32_t by_machine1 = 1u << 31;
constexpr uint32_t is_reception = 1u << 30;

struct bounded_graph {
    std::vector<configuration> configs;
    std::vector<int> index;  // open addressing: configuration number + 1, 0 empty
    std::vector<int> first;  // the arcs of s are first[s] .. first[s + 1] - 1
    std::vector<int> target;
    std::vector<uint32_t> label;
    std::vector<int> parent;        // the configuration that first reached s; -1 for the start
    std::vector<uint32_t> parent_label;
    bool over_limit = false;

    // the number of c, entered when new (with its parent); -1 beyond the limit
    int find_or_add(const configuration& c, int from, uint32_t by, size_t most)
    {
        if (configs.size() * 2 >= index.size()) grow();
        size_t mask = index.size() - 1;
        for (size_t at = hash_of(c) & mask;; at = (at + 1) & mask) {
            int k = index[at];
            if (!k) {
                if (configs.size() >= most) {
                    over_limit = true;
                    return -1;
                }
                index[at] = static_cast<int>(configs.size()) + 1;
                configs.push_back(c);
                parent.push_back(from);
                parent_label.push_back(by);
                return static_cast<int>(configs.size()) - 1;
            }
            if (configs[k - 1] == c) return k - 1;
        }
    }
    void grow()
    {
        std::vector<int> bigger(std::max<size_t>(1024, index.size() * 2), 0);
        size_t mask = bigger.size() - 1;
        for (size_t k = 0; k < configs.size(); ++k) {
            size_t at = hash_of(configs[k]) & mask;
            while (bigger[at]) at = (at + 1) & mask;
            bigger[at] = static_cast<int>(k) + 1;
        }
        index.swap(bigger);
    }
};

struct system_model {
    indexed_machine m[2];
    message_names names;
    int bits = 1;  // bits of a message number in a channel word
};

// RS_k and its transition graph, breadth-first from the initial configuration
void explore_bounded(const system_model& sys, int k, size_t most, bounded_graph& rs)
{
    const uint64_t mask = (uint64_t{1} << sys.bits) - 1;
    configuration start{{0, 0}, {static_cast<uint16_t>(sys.m[0].initial), static_cast<uint16_t>(sys.m[1].initial)}, {0, 0}};
    rs.find_or_add(start, -1, 0, most);
    for (size_t s = 0; s < rs.configs.size(); ++s) {
        rs.first.push_back(static_cast<int>(rs.target.size()));
        const configuration c = rs.configs[s];
        for (int i : {1, 0}) {
            const indexed_machine& m = sys.m[i];
            const std::vector<machine_edge>& out = m.edges[c.node[i]];
            uint32_t machine_bit = i == 1 ? by_machine1 : 0;
            if (m.kind[c.node[i]] == node_kind::sending) {
                if (c.length[i] >= k) continue;  // the channel is full: the sends wait
                for (size_t e = 0; e < out.size(); ++e) {
                    configuration t = c;
                    t.node[i] = static_cast<uint16_t>(out[e].to);
                    t.channel[i] |= static_cast<uint64_t>(out[e].message) << (sys.bits * c.length[i]);
                    ++t.length[i];
                    uint32_t by = machine_bit | static_cast<uint32_t>(e);
                    int to = rs.find_or_add(t, static_cast<int>(s), by, most);
                    if (to < 0) return;
                    rs.target.push_back(to);
                    rs.label.push_back(by);
                }
            } else if (m.kind[c.node[i]] == node_kind::receiving && c.length[1 - i]) {
                int head = static_cast<int>(c.channel[1 - i] & mask);
                for (size_t e = 0; e < out.size(); ++e) {
                    if (out[e].message != head) continue;
                    configuration t = c;
                    t.node[i] = static_cast<uint16_t>(out[e].to);
                    t.channel[1 - i] >>= sys.bits;
                    --t.length[1 - i];
                    uint32_t by = machine_bit | is_reception | static_cast<uint32_t>(e);
                    int to = rs.find_or_add(t, static_cast<int>(s), by, most);
                    if (to < 0) return;
                    rs.target.push_back(to);
                    rs.label.push_back(by);
                    break;  // deterministic: one edge receives a message
                }
            }
        }
    }
    rs.first.push_back(static_cast<int>(rs.target.size()));
}

// The configurations from which some configuration in `seed` is reached by arcs that pass
// `use`: a backward breadth-first fixpoint over the reversed arcs (rfirst, rsource, rlabel).
template <typename Use>
std::vector<char> backward_closure(std::vector<char> seed, const std::vector<int>& rfirst, const std::vector<int>& rsource,
                                   const std::vector<uint32_t>& rlabel, Use use)
{
    std::vector<int> work;
    for (size_t s = 0; s < seed.size(); ++s)
        if (seed[s]) work.push_back(static_cast<int>(s));
    while (!work.empty()) {
        int t = work.back();
        work.pop_back();
        for (int a = rfirst[t]; a < rfirst[t + 1]; ++a) {
            int s = rsource[a];
            if (seed[s] || !use(rlabel[a])) continue;
            seed[s] = 1;
            work.push_back(s);
        }
    }
    return seed;
}

std::string run_text(const std::vector<every_capacity_step>& run)
{
    if (run.empty()) return "in the initial configuration";
    std::string out = "after";
    for (const every_capacity_step& s : run) out += " P" + std::to_string(s.machine) + s.kind + s.message;
    return out;
}

std::string channel_name(int i) { return i == 1 ? "channel 1->2" : "channel 2->1"; }

// the witness of a failure at configuration s: the configuration and the run to it
void fill_witness(const system_model& sys, const bounded_graph& rs, int s, every_capacity_witness& w)
{
    w.present = true;
    const configuration& c = rs.configs[s];
    const uint64_t mask = (uint64_t{1} << sys.bits) - 1;
    for (int i : {1, 0}) {
        w.node_label[i] = node_name(sys.m[i].nodes[c.node[i]]);
        uint64_t word = c.channel[i];
        for (int n = 0; n < c.length[i]; ++n, word >>= sys.bits) w.channel[i].push_back(sys.names.name[word & mask]);
    }
    for (int t = s; rs.parent[t] >= 0; t = rs.parent[t]) {
        uint32_t by = rs.parent_label[t];
        int i = by & by_machine1 ? 1 : 0;
        const configuration& from = rs.configs[rs.parent[t]];
        const machine_edge& e = sys.m[i].edges[from.node[i]][by & 0xffffff];
        w.run.push_back({machine_number(i), by & is_reception ? '+' : '-', sys.names.name[e.message], e.place});
    }
    std::reverse(w.run.begin(), w.run.end());
}

int bits_for(int largest)
{
    int bits = 1;
    while ((1 << bits) <= largest) ++bits;
    return bits;
}

}  // namespace

std::string every_capacity_basic_fault(every_capacity_witness& witness)
{
    for (int i : {1, 0}) {
        const GRAPH* graph = P[i].g;
        std::string machine = "machine " + std::to_string(machine_number(i));
        if (!graph || !graph->initial_node) return machine + " has no initial node";
        for (const g_node* n = graph->first_node; n; n = n->next) {
            std::string at = machine + " node " + node_name(n);
            bool send = false, receive = false;
            for (const g_link* e = n->outlink; e; e = e->outlink) {
                if (!sends(e) && !receives(e)) {
                    name_node(witness, i, n);
                    return at + (*label_text(e) ? " has an internal edge " + std::string(label_text(e))
                                                : std::string(" has an edge without a label"));
                }
                send |= sends(e);
                receive |= receives(e);
                for (const g_link* f = e->outlink; f; f = f->outlink) {
                    if (std::string(label_text(e)) != label_text(f)) continue;
                    name_node(witness, i, n);
                    return at + " has two edges labelled " + label_text(e);
                }
            }
            if (send && receive) {
                name_node(witness, i, n);
                return at + " mixes sends and receptions";
            }
        }
    }
    return "";
}

every_capacity_result check_bounded_compatibility(int k, size_t most_configurations)
{
    every_capacity_result r;
    r.reason = every_capacity_basic_fault(r.witness);
    if (!r.reason.empty()) return r;
    r.k = k;
    r.verdict = every_capacity_verdict::not_shown;
    system_model sys;
    sys.m[1] = index_machine(1, sys.names);
    sys.m[0] = index_machine(0, sys.names);
    sys.bits = bits_for(static_cast<int>(sys.names.name.size()) - 1);
    if (k < 1 || k > every_capacity_most_k || sys.bits * k > 64 || sys.m[1].nodes.size() > 65535 ||
        sys.m[0].nodes.size() > 65535) {
        r.reason = "the configurations of RS_" + std::to_string(k) + " do not fit the store";
        r.over_limit = true;
        return r;
    }
    bounded_graph rs;
    explore_bounded(sys, k, most_configurations, rs);
    r.configurations = rs.configs.size();
    r.arcs = rs.target.size();
    if (rs.over_limit) {
        r.over_limit = true;
        r.reason = "RS_" + std::to_string(k) + " has more than " + std::to_string(most_configurations) + " configurations";
        return r;
    }

    // the reversed arcs
    const size_t n = rs.configs.size();
    std::vector<int> rfirst(n + 1, 0), rsource(rs.target.size());
    std::vector<uint32_t> rlabel(rs.target.size());
    for (int t : rs.target) ++rfirst[t + 1];
    for (size_t s = 0; s < n; ++s) rfirst[s + 1] += rfirst[s];
    std::vector<int> fill(rfirst.begin(), rfirst.end() - 1);
    for (size_t s = 0; s < n; ++s)
        for (int a = rs.first[s]; a < rs.first[s + 1]; ++a) {
            int at = fill[rs.target[a]]++;
            rsource[at] = static_cast<int>(s);
            rlabel[at] = rs.label[a];
        }

    // receives[i]: some reception by machine i can be reached (progress of i, and eventual
    // reception on the channel i reads); can_send[i]: the other machine's moves alone reach a
    // configuration where the channel machine i sends on has room
    std::vector<char> receives[2], can_send[2];
    for (int i : {1, 0}) {
        uint32_t machine_bit = i == 1 ? by_machine1 : 0;
        std::vector<char> seed(n, 0);
        for (size_t s = 0; s < n; ++s)
            for (int a = rs.first[s]; a < rs.first[s + 1] && !seed[s]; ++a)
                seed[s] = (rs.label[a] & by_machine1) == machine_bit && (rs.label[a] & is_reception);
        receives[i] = backward_closure(std::move(seed), rfirst, rsource, rlabel, [](uint32_t) { return true; });
        std::vector<char> room(n, 0);
        for (size_t s = 0; s < n; ++s) room[s] = rs.configs[s].length[i] < k;
        can_send[i] = backward_closure(std::move(room), rfirst, rsource, rlabel,
                                       [machine_bit](uint32_t by) { return (by & by_machine1) != machine_bit; });
    }

    // the failures: each part's flag and its first configuration (the nearest to the start);
    // the reason names the first of exhaustivity, eventual reception and progress that fails,
    // as a channel bound too small shows first as a send that cannot be made
    const std::string bound = std::to_string(k);
    struct first_failure {
        int at = -1;
        int machine = 0;  // the machine index the reason names
    } first[3];
    auto note = [&](size_t s, bool& part, first_failure& f, int i) {
        part = true;
        if (f.at < 0) f = {static_cast<int>(s), i};
    };
    for (size_t s = 0; s < n; ++s) {
        const configuration& c = rs.configs[s];
        for (int i : {1, 0}) {
            if (sys.m[i].kind[c.node[i]] == node_kind::sending && !can_send[i][s]) note(s, r.failures.exhaustive, first[0], i);
            if (c.length[1 - i] && !receives[i][s]) note(s, r.failures.eventual_reception, first[1], i);
            if (sys.m[i].kind[c.node[i]] == node_kind::receiving && !receives[i][s]) note(s, r.failures.progress, first[2], i);
        }
    }
    int witness_at = -1;
    for (int part = 0; part < 3 && witness_at < 0; ++part) {
        if (first[part].at < 0) continue;
        witness_at = first[part].at;
        int i = first[part].machine;
        const configuration& c = rs.configs[witness_at];
        fill_witness(sys, rs, witness_at, r.witness);
        name_node(r.witness, i, sys.m[i].nodes[c.node[i]]);
        std::string at = "machine " + std::to_string(machine_number(i)) + " at " + node_name(sys.m[i].nodes[c.node[i]]);
        std::string run = run_text(r.witness.run);
        if (part == 0)
            r.reason = "not " + bound + "-exhaustive: " + at + " cannot send " +
                       sys.names.name[sys.m[i].edges[c.node[i]][0].message] + " " + run + ", whatever machine " +
                       std::to_string(machine_number(1 - i)) + " does";
        else if (part == 1)
            r.reason = "not " + bound + "-safe: " + sys.names.name[c.channel[1 - i] & ((uint64_t{1} << sys.bits) - 1)] +
                       " at the head of " + channel_name(1 - i) + " is never received " + run;
        else
            r.reason = "not " + bound + "-safe: " + at + " never receives " + run;
    }
    if (witness_at < 0) {
        r.verdict = every_capacity_verdict::safe;
        r.reason = bound + "-MC";
    }
    return r;
}

every_capacity_result check_every_capacity(int most_k, size_t most_configurations)
{
    every_capacity_result r;
    most_k = std::clamp(most_k, 1, every_capacity_most_k);
    for (int k = 1; k <= most_k; ++k) {
        every_capacity_result at_k = check_bounded_compatibility(k, most_configurations);
        // an RS_k too large ends the search; a failure judged at a smaller k is the better word
        if (at_k.over_limit && k > 1) break;
        r = std::move(at_k);
        if (r.verdict != every_capacity_verdict::not_shown || r.over_limit) break;
    }
    return r;
}

const char* every_capacity_verdict_text(every_capacity_verdict v)
{
    switch (v) {
    case every_capacity_verdict::safe:
        return "safe";
    case every_capacity_verdict::not_shown:
        return "not shown";
    default:
        return "not applicable";
    }
}

std::string every_capacity_line(const every_capacity_result& r)
{
    std::string size = " (RS_" + std::to_string(r.k) + " holds " + std::to_string(r.configurations) + " configurations)\n";
    switch (r.verdict) {
    case every_capacity_verdict::safe:
        return "safe for every channel capacity: " + r.reason + size;
    case every_capacity_verdict::not_shown:
        return "not shown for every capacity: " + r.reason + (r.over_limit ? "\n" : size);
    default:
        return "not applicable: " + r.reason + "\n";
    }
}

namespace {

std::string names_text(const std::vector<std::string>& names)
{
    if (names.empty()) return "(empty)";
    std::string out;
    for (const std::string& name : names) out += (out.empty() ? "" : " ") + name;
    return out;
}

nlohmann::ordered_json names_json(const std::vector<std::string>& names)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const std::string& name : names) list.push_back(utf8_from_latin1(name));
    return list;
}

}  // namespace

std::string every_capacity_details(const every_capacity_result& r)
{
    const every_capacity_witness& w = r.witness;
    if (r.verdict != every_capacity_verdict::not_shown || !w.present) return "";
    std::string out = "  configuration: machine 1 at " + w.node_label[1] + ", machine 2 at " + w.node_label[0] +
                      "; channel 1->2: " + names_text(w.channel[1]) + "; channel 2->1: " + names_text(w.channel[0]) + "\n";
    out += "  run from the initial configuration (" + std::to_string(w.run.size()) + " transitions):";
    out += w.run.empty() ? " none\n" : "\n";
    for (size_t n = 0; n < w.run.size(); ++n)
        out += "    " + std::to_string(n + 1) + ". machine " + std::to_string(w.run[n].machine) +
               (w.run[n].kind == '-' ? " send " : " receive ") + w.run[n].message + "\n";
    return out;
}

void add_every_capacity_json(nlohmann::ordered_json& report, const every_capacity_result& r)
{
    using json = nlohmann::ordered_json;
    const every_capacity_witness& w = r.witness;
    json witness = nullptr;
    if (r.verdict == every_capacity_verdict::not_applicable && w.machine) {
        int i = w.machine == 1 ? 1 : 0;
        witness = {{"machine", w.machine}, {"node", utf8_from_latin1(w.node_label[i])}, {"node_number", w.node_place}};
    } else if (r.verdict == every_capacity_verdict::not_shown && w.present) {
        json run = json::array();
        for (const every_capacity_step& s : w.run)
            run.push_back({{"machine", s.machine},
                           {"kind", s.kind == '-' ? "send" : "receive"},
                           {"message", utf8_from_latin1(s.message)},
                           {"edge", s.edge}});
        // the machine and node the reason names first, as for not applicable, for the window's mark
        witness = {{"machine", w.machine},
                   {"node_number", w.node_place},
                   {"machine1", utf8_from_latin1(w.node_label[1])},
                   {"machine2", utf8_from_latin1(w.node_label[0])},
                   {"channel_1_to_2", names_json(w.channel[1])},
                   {"channel_2_to_1", names_json(w.channel[0])},
                   {"path", run}};
    }
    report["every_capacity"] = {{"verdict", every_capacity_verdict_text(r.verdict)},
                                {"k", r.verdict == every_capacity_verdict::not_applicable ? json(nullptr) : json(r.k)},
                                {"reason", utf8_from_latin1(r.reason)},
                                {"configurations", r.configurations},
                                {"witness", witness}};
}

std::string every_capacity_json_text(const every_capacity_result& r)
{
    nlohmann::ordered_json member;
    add_every_capacity_json(member, r);
    return member["every_capacity"].dump();
}

}  // namespace prospex
