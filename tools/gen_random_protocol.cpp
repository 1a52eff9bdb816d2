// gen_random_protocol: writes a random protocol (process names file and two machine graph
// files) for tests that compare the checker with other tools. The same seed and options always
// give the same files: the generator draws from its own fixed pseudo-random sequence.
// Usage: gen_random_protocol [-s seed] [-n nodes] [-m messages] [-e edges] [-d] [-C dir] protocol_name
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/machine_builder.h"
#include "files/machine_file.h"
#include "model/message_lines.h"
#include "model/protocol.h"
#include "tools/random_source.h"

namespace {

using namespace prospex;

// Message names: several share a first letter (so abbreviations are contested) and some are
// not usable as they stand in other tools' languages (a keyword, a name like a label).
const char* const message_names[] = {"req", "ack", "rel", "data", "nak", "do", "s1", "reset",
                                     "Ack", "tick", "conn", "disc"};
constexpr int message_name_count = sizeof message_names / sizeof message_names[0];

struct options {
    unsigned long long seed = 1;
    int nodes = 4;      // largest number of nodes per machine (at least 2 are made)
    int messages = 3;   // number of distinct messages
    int edges = 3;      // largest number of edges leaving a node
    bool dual = false;  // machine 2 mirrors machine 1 (with mutations) instead of being drawn anew
    const char* dir = nullptr;
    const char* protocol = nullptr;
};

void usage()
{
    std::fprintf(stderr,
                 "usage: gen_random_protocol [-s seed] [-n nodes] [-m messages] [-e edges] [-d] [-C dir] "
                 "protocol_name\n"
                 "  nodes 2 to 40 per machine (largest), messages 1 to %d, edges 1 to 6 per node;\n"
                 "  -d: machine 2 mirrors machine 1 (sends and receives swapped, a few changes)\n",
                 message_name_count);
}

bool read_number(const char* text, long low, long high, long& value)
{
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text, &end, 10);
    if (errno || end == text || *end || v < low || v > high) return false;
    value = v;
    return true;
}

// A machine before it is drawn: its node count and its edges (from, to, label text).
struct edge_plan {
    int from, to;
    std::string text;
};
struct machine_plan {
    int nodes = 0;
    std::vector<edge_plan> edges;
};

std::string message_label(char kind, random_source& random, const options& o)
{
    std::string text(1, kind);
    text += message_names[random.below(o.messages)];
    return text;
}

// Machine 1: nodes on a grid, node 1 the initial one. Each node other than the initial one is
// final (no edges) with chance 1 in 6; the others send (sometimes moving internally instead) or
// receive, the initial node sending with chance 3 in 4. Each gets 1 to `edges` edges. A sending
// node's edges lead to a node that does not send with chance 3 in 4, so that most loops wait
// for an answer somewhere and the channels stay short; other edges lead to any node.
machine_plan plan_machine(random_source& random, const options& o)
{
    enum role { final_role, sending_role, receiving_role };
    machine_plan plan;
    plan.nodes = random.between(2, o.nodes);
    std::vector<role> roles;
    std::vector<int> quiet;  // nodes that do not send
    for (int k = 0; k < plan.nodes; ++k) {
        role r = k > 0 && random.below(6) == 0 ? final_role
                 : (k == 0 ? random.below(4) != 0 : random.below(2) == 0) ? sending_role
                                                                          : receiving_role;
        roles.push_back(r);
        if (r != sending_role) quiet.push_back(k);
    }
    for (int k = 0; k < plan.nodes; ++k) {
        if (roles[k] == final_role) continue;
        int edges = random.between(1, o.edges);
        for (int j = 0; j < edges; ++j) {
            bool sending = roles[k] == sending_role;
            int to = sending && !quiet.empty() && random.below(4) != 0 ? quiet[random.below(static_cast<int>(quiet.size()))]
                                                                       : random.below(plan.nodes);
            if (!sending)
                plan.edges.push_back({k, to, message_label('+', random, o)});
            else if (random.below(6) == 0)
                plan.edges.push_back({k, to, random.below(2) ? "t" : "i"});
            else
                plan.edges.push_back({k, to, message_label('-', random, o)});
        }
    }
    return plan;
}

// Machine 2 in the "dual" shape: machine 1 with sends and receives swapped, so that the two
// mostly agree, then mutated: each edge may take another message (chance 1 in 8), be dropped
// (1 in 12) or get a sibling to a random node with any label (1 in 12).
machine_plan dual_machine(const machine_plan& first, random_source& random, const options& o)
{
    machine_plan plan;
    plan.nodes = first.nodes;
    for (const edge_plan& e : first.edges) {
        edge_plan d = e;
        if (d.text[0] == '-' || d.text[0] == '+') {
            d.text[0] = d.text[0] == '-' ? '+' : '-';
            if (random.below(8) == 0) d.text = message_label(d.text[0], random, o);
        }
        if (random.below(12) != 0) plan.edges.push_back(d);
        if (random.below(12) == 0)
            plan.edges.push_back({e.from, random.below(plan.nodes), message_label(random.below(2) ? '-' : '+', random, o)});
    }
    return plan;
}

// Draws a plan into graph: nodes on a grid, straight edges through one rest point (offset so
// that parallel edges stay apart), self-loops through two.
void build_machine(GRAPH* graph, const machine_plan& plan)
{
    std::vector<g_node*> nodes;
    for (int k = 0; k < plan.nodes; ++k)
        nodes.push_back(build_node(graph, 80 + 110 * (k % 4), 60 + 110 * (k / 4)));
    int j = 0;
    for (const edge_plan& e : plan.edges) {
        g_node* from = nodes[e.from];
        g_node* to = nodes[e.to];
        j = (j + 1) % 5;
        if (to == from) {
            twod_coord a{from->x + 45, from->y - 30 - 6 * j}, b{from->x + 45, from->y + 30 + 6 * j};
            build_edge(graph, from, to, e.text.c_str(), {from->x + 50, from->y + 8 * j}, {a, b});
        } else {
            int offset = 12 * j;
            twod_coord mid{(from->x + to->x) / 2 + offset, (from->y + to->y) / 2 + offset};
            build_edge(graph, from, to, e.text.c_str(), {mid.x + 4, mid.y - 6}, {mid});
        }
    }
}

void print_message(message_line_id line, const char* text)
{
    if (line != msg_item_line && text && *text) std::fprintf(stderr, "%s\n", text);
}

}  // namespace

int main(int argc, char** argv)
{
    options o;
    int c;
    long value;
    while ((c = getopt(argc, argv, "s:n:m:e:dC:")) != -1) {
        switch (c) {
        case 's': {
            char* end = nullptr;
            errno = 0;
            o.seed = std::strtoull(optarg, &end, 10);
            if (errno || end == optarg || *end) {
                usage();
                return 2;
            }
            break;
        }
        case 'n':
            if (!read_number(optarg, 2, 40, value)) return usage(), 2;
            o.nodes = static_cast<int>(value);
            break;
        case 'm':
            if (!read_number(optarg, 1, message_name_count, value)) return usage(), 2;
            o.messages = static_cast<int>(value);
            break;
        case 'e':
            if (!read_number(optarg, 1, 6, value)) return usage(), 2;
            o.edges = static_cast<int>(value);
            break;
        case 'd':
            o.dual = true;
            break;
        case 'C':
            o.dir = optarg;
            break;
        default:
            usage();
            return 2;
        }
    }
    if (optind != argc - 1) {
        usage();
        return 2;
    }
    o.protocol = argv[optind];
    if (!*o.protocol || std::strchr(o.protocol, '/') || std::strlen(o.protocol) + 3 >= process_name_size) {
        std::fprintf(stderr, "gen_random_protocol: protocol name must be 1 to %d characters without '/'\n",
                     process_name_size - 4);
        return 2;
    }
    if (o.dir && chdir(o.dir) != 0) {
        std::fprintf(stderr, "gen_random_protocol: cannot change to %s\n", o.dir);
        return 2;
    }
    message_sink = print_message;

    random_source random{o.seed};
    machine_plan plans[2];
    plans[1] = plan_machine(random, o);
    plans[0] = o.dual ? dual_machine(plans[1], random, o) : plan_machine(random, o);
    std::string names[2] = {o.protocol, o.protocol};
    names[0] += ".R";
    names[1] += ".S";
    for (int i = 1; i >= 0; --i) {
        P[i].g = new_graph(1, i == 1 ? 1 : 2);
        copy_name(P[i].name, names[i].c_str());
        build_machine(P[i].g, plans[i]);
    }
    if (store_protocol(o.protocol)) return 1;
    return 0;
}
