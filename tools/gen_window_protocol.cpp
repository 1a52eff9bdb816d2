// Writes a windowed sender/receiver protocol: the sender may have up to <window> data messages
// unacknowledged (its node k+1 means k outstanding), the receiver acknowledges each one. The
// number of reachable system states grows with the square of the window.
// Usage: gen_window_protocol <window 1..24> <protocol_name> [folder]
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "files/machine_builder.h"
#include "files/machine_file.h"
#include "model/protocol.h"

using namespace prospex;

namespace {

constexpr int max_window = 24;
constexpr int column_length = 12;  // nodes 0..12 go down the left column, the rest up the right one

// centre of the sender's node for k outstanding messages
twod_coord sender_position(int k, int spacing)
{
    if (k <= column_length) return {130, 80 + k * spacing};
    return {280, 80 + (2 * column_length + 1 - k) * spacing};
}

GRAPH* sender(int window)
{
    GRAPH* m = new_graph(1, 1);
    int spacing = window <= column_length ? std::min(100, 540 / window) : 45;
    std::vector<g_node*> nodes;
    for (int k = 0; k <= window; ++k) {
        twod_coord p = sender_position(k, spacing);
        nodes.push_back(build_node(m, p.x, p.y));
    }
    for (int k = 0; k < window; ++k) {
        twod_coord a = sender_position(k, spacing), b = sender_position(k + 1, spacing);
        if (a.x == b.x) {
            int mid = (a.y + b.y) / 2;
            // sends on the outer side of the column, acknowledgements on the inner side
            int out = a.x < 200 ? -26 : 26;
            build_edge(m, nodes[k], nodes[k + 1], "-data", {out < 0 ? a.x + out - 50 : a.x + out + 5, mid - 5},
                       {{a.x + out, mid}});
            build_edge(m, nodes[k + 1], nodes[k], "+ack", {out < 0 ? a.x - out + 5 : a.x - out - 41, mid - 5},
                       {{a.x - out, mid}});
        } else {
            // the turn from the bottom of the left column to the right one: sends pass below
            build_edge(m, nodes[k], nodes[k + 1], "-data", {183, a.y + 38}, {{a.x + 25, a.y + 30}, {b.x - 25, a.y + 30}});
            build_edge(m, nodes[k + 1], nodes[k], "+ack", {187, a.y - 9});
        }
    }
    char text[40];
    std::snprintf(text, sizeof text, "window %d", window);
    build_comment(m, 215, 40, text);
    return m;
}

GRAPH* receiver()
{
    GRAPH* m = new_graph(1, 2);
    g_node* ready = build_node(m, 170, 150);
    g_node* got = build_node(m, 170, 330);
    build_edge(m, ready, got, "+data", {68, 235}, {{125, 240}});
    build_edge(m, got, ready, "-ack", {222, 235}, {{215, 240}});
    return m;
}

}  // namespace

int main(int argc, char** argv)
{
    int window = argc >= 3 ? std::atoi(argv[1]) : 0;
    if (argc < 3 || argc > 4 || window < 1 || window > max_window) {
        std::fprintf(stderr, "usage: gen_window_protocol <window 1..%d> <protocol_name> [folder]\n", max_window);
        return 1;
    }
    const char* protocol = argv[2];
    if (argc == 4 && chdir(argv[3]) != 0) {
        std::fprintf(stderr, "gen_window_protocol: no folder %s\n", argv[3]);
        return 1;
    }
    char name1[64], name2[64], names_file[128];
    std::snprintf(name1, sizeof name1, "%s.sender", protocol);
    std::snprintf(name2, sizeof name2, "%s.receiver", protocol);
    std::snprintf(names_file, sizeof names_file, "%s.process.names", protocol);
    if (!copy_name(P[1].name, name1) || !copy_name(P[0].name, name2)) {
        std::fprintf(stderr, "gen_window_protocol: protocol name %s is too long\n", protocol);
        return 1;
    }
    P[1].g = sender(window);
    P[0].g = receiver();
    if (store_graph_file(P[1].g, name1) || store_graph_file(P[0].g, name2) || write_process_names(names_file)) {
        std::fprintf(stderr, "gen_window_protocol: could not write protocol %s\n", protocol);
        return 1;
    }
    return 0;
}
