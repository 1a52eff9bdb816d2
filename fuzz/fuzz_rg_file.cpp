// Fuzzes the RG file reader. Whatever the input, the reader must stay in bounds; a rejected
// input must leave the tables, machines and message table as they were; an accepted one must
// rebuild its drawing lists without fault and write back to a text that reads back to itself.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "analysis/explore.h"
#include "analysis/msg_table.h"
#include "analysis/rg.h"
#include "analysis/rg_file.h"
#include "analysis/rg_lists.h"
#include "model/protocol.h"
#include "model/startup.h"

using namespace prospex;

namespace {

std::string saved()
{
    char* data = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&data, &size);
    if (save_rg(out)) std::abort();
    std::fclose(out);
    std::string text(data, size);
    std::free(data);
    return text;
}

int load(const std::string& text)
{
    std::string copy = text;
    if (copy.empty()) copy = "\n";  // fmemopen wants at least one byte
    FILE* in = fmemopen(copy.data(), copy.size(), "r");
    if (!in) std::abort();
    int result = load_rg(in, "fuzz.rg");
    std::fclose(in);
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = false;
    if (!ready) {
        std::freopen("/dev/null", "w", stdout);  // the state traces
        create_graph_records();
        set_table_sizes(gui_max_states, gui_max_arcs);
        create_rg_records();
        ready = true;
    }
    std::string before = saved();
    std::string input(reinterpret_cast<const char*>(data), size);
    if (load(input)) {
        if (saved() != before) std::abort();  // a rejected file changed something
        return 0;
    }
    show_rg();
    std::string written = saved();
    if (load(written)) std::abort();  // what the writer writes must read back
    if (saved() != written) std::abort();
    return 0;
}
