// Fuzzes the machine graph file reader with both numberings. Whatever the input, the reader must
// stay in bounds, a graph it accepts must satisfy the model's invariants, and writing that graph
// and reading it back must give the same text again; a rejected input must leave the graph as it was.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "files/machine_file.h"
#include "model/graph.h"

using namespace prospex;

namespace {

std::string write_text(const GRAPH* graph, section_numbering how)
{
    char* data = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&data, &size);
    int failed = how == section_numbering::file_numbers ? save_graph_to_file(graph, out) : save_machine_section(graph, out);
    std::fclose(out);
    std::string text(data, size);
    std::free(data);
    if (failed) std::abort();
    return text;
}

int read_text(GRAPH* graph, const std::string& text, section_numbering how)
{
    FILE* in = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    text_source source{in, "fuzz"};
    int result = read_machine_section(graph, source, how);
    std::fclose(in);
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    std::string input(reinterpret_cast<const char*>(data), size);
    for (section_numbering how : {section_numbering::file_numbers, section_numbering::own_numbers}) {
        GRAPH* graph = new_graph(1, 7);
        std::string before = write_text(graph, how);
        if (read_text(graph, input, how) != 0) {
            if (write_text(graph, how) != before || graph->no != 7) std::abort();
            free_graph(graph);
            continue;
        }
        if (check_graph(graph)) std::abort();
        std::string first = write_text(graph, how);
        GRAPH* again = new_graph(1, 0);
        if (read_text(again, first, how) != 0) std::abort();
        if (write_text(again, how) != first) std::abort();
        free_graph(again);
        free_graph(graph);
    }
    return 0;
}
