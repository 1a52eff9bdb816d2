// Writes the bundled example protocols "reqack" and "connect" (process names file and two
// machine files each) into a folder, laid out for the protocol display: machine 1 drawn at
// offset -6 and machine 2 at 500 on a 1000 x 700 canvas, channels between x 360 and 540.
// Usage: gen_examples [folder]
#include <unistd.h>

#include <cstdio>

#include "files/machine_builder.h"
#include "files/machine_file.h"
#include "model/protocol.h"

using namespace prospex;

namespace {

int write_protocol(const char* protocol, const char* name1, GRAPH* machine1, const char* name2, GRAPH* machine2)
{
    copy_name(P[1].name, name1);
    copy_name(P[0].name, name2);
    P[1].g = machine1;
    P[0].g = machine2;
    char names_file[128];
    std::snprintf(names_file, sizeof names_file, "%s.process.names", protocol);
    if (store_graph_file(machine1, name1) || store_graph_file(machine2, name2) || write_process_names(names_file)) {
        std::fprintf(stderr, "gen_examples: could not write protocol %s\n", protocol);
        return 1;
    }
    return 0;
}

// request/acknowledge, then a final message: both sides end at final nodes with empty channels
GRAPH* reqack_machine(bool client)
{
    GRAPH* m = new_graph(1, client ? 1 : 2);
    g_node* n1 = build_node(m, 170, 90);
    g_node* n2 = build_node(m, 170, 230);
    g_node* n3 = build_node(m, 170, 370);
    g_node* n4 = build_node(m, 170, 510);
    build_edge(m, n1, n2, client ? "-req" : "+req", {182, 155});
    build_edge(m, n2, n3, client ? "+ack" : "-ack", {182, 295});
    build_edge(m, n3, n4, client ? "-fin" : "+fin", {182, 435});
    build_comment(m, 110, 600, client ? "client" : "server");
    return m;
}

// connection set-up and release, the same on both sides; both may request at once
GRAPH* connect_machine(int no)
{
    GRAPH* m = new_graph(1, no);
    g_node* idle = build_node(m, 200, 80);
    g_node* wait = build_node(m, 130, 200);
    g_node* incoming = build_node(m, 280, 200);
    g_node* open = build_node(m, 200, 420);
    g_node* closing = build_node(m, 130, 560);
    g_node* closing_in = build_node(m, 280, 560);
    g_node* collision = build_node(m, 105, 320);
    build_edge(m, idle, wait, "-cr", {120, 135});
    build_edge(m, idle, incoming, "+cr", {255, 135});
    build_edge(m, wait, open, "+cc", {172, 305});
    build_edge(m, wait, collision, "+cr", {80, 255});
    build_edge(m, collision, open, "+cc", {110, 385});
    build_edge(m, incoming, open, "-cc", {250, 305});
    build_edge(m, open, closing, "-dr", {120, 485});
    build_edge(m, open, closing_in, "+dr", {255, 485});
    build_edge(m, closing, idle, "+dc", {72, 440}, {{75, 530}, {55, 320}, {75, 120}, {150, 60}});
    build_edge(m, closing_in, idle, "-dc", {293, 440}, {{320, 530}, {340, 320}, {320, 120}, {250, 60}});
    build_comment(m, 115, 640, "connect and release");
    return m;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 2 || (argc == 2 && chdir(argv[1]) != 0)) {
        std::fprintf(stderr, "usage: gen_examples [folder]\n");
        return 1;
    }
    if (write_protocol("reqack", "reqack.client", reqack_machine(true), "reqack.server", reqack_machine(false)))
        return 1;
    if (write_protocol("connect", "connect.A", connect_machine(1), "connect.B", connect_machine(2))) return 1;
    return 0;
}
