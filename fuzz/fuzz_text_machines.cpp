// Fuzzes the fsm reader and the SRC LABEL DST reader. Whatever the input, a refused input must
// leave the machines as they were; an accepted one must build machine graphs that satisfy the
// model's invariants, and writing them and reading the text back must give the same text again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/fsm_file.h"
#include "files/lines_file.h"
#include "model/graph.h"

using namespace prospex;

namespace {

int read_fsm_text(const std::string& text, text_machine machines[2])
{
    FILE* in = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    text_source source{in, "fuzz", 0, "fsm"};
    int result = read_fsm(source, machines);
    std::fclose(in);
    return result;
}

GRAPH* built(const text_machine& m)
{
    GRAPH* graph = new_graph(1, 1);
    build_text_machine(graph, m);
    if (check_graph(graph)) std::abort();
    return graph;
}

void fuzz_fsm(const std::string& input)
{
    text_machine machines[2];
    machines[0].states = {"kept"};
    if (read_fsm_text(input, machines)) {
        if (machines[0].states.size() != 1 || !machines[1].states.empty()) std::abort();
        return;
    }
    GRAPH* graphs[2] = {built(machines[0]), built(machines[1])};
    std::string first, second;
    if (fsm_text(graphs[0], graphs[1], first)) std::abort();
    text_machine again[2];
    if (read_fsm_text(first, again)) std::abort();
    GRAPH* back[2] = {built(again[0]), built(again[1])};
    if (fsm_text(back[0], back[1], second) || second != first) std::abort();
    for (GRAPH* g : {graphs[0], graphs[1], back[0], back[1]}) free_graph(g);
}

void fuzz_lines(const std::string& input)
{
    std::vector<text_machine> machines(3);
    if (read_lines_text(input, "fuzz", machines)) {
        if (machines.size() != 3) std::abort();
        return;
    }
    for (const text_machine& m : machines) {
        GRAPH* graph = built(m);
        std::string first = machine_lines(graph);
        std::vector<text_machine> again;
        if (read_lines_text(first, "fuzz", again) || again.size() != 1) std::abort();
        GRAPH* back = built(again[0]);
        if (machine_lines(back) != first) std::abort();
        free_graph(graph);
        free_graph(back);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string input(reinterpret_cast<const char*>(data), size);
    fuzz_fsm(input);
    fuzz_lines(input);
    return 0;
}
