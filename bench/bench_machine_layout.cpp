// Times the Graphviz machine layout on seeded random machines of 50 nodes and 100 labelled edges,
// and the way in of a protocol from text: the SMTP-like session of bench/smtp_session.fsm (two
// machines, 54 transitions each) read, built, laid out and explored to the end. Prints the
// median of the runs for each. Usage: bench_machine_layout [runs]   (default 7)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "analysis/explore.h"
#include "analysis/rg.h"
#include "files/fsm_file.h"
#include "files/text_machine.h"
#include "model/message_lines.h"
#include "model/protocol.h"
#include "model/startup.h"
#include "render/machine_layout.h"

using namespace prospex;

namespace {

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point start)
{
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

text_machine random_machine(unsigned seed)
{
    std::mt19937 random(seed);
    text_machine m;
    for (int k = 0; k < 50; ++k) add_text_state(m, "s" + std::to_string(k));
    for (int k = 0; k < 100; ++k) {
        // a path through all states first, so that every state is reached, then random edges
        int a = k < 49 ? k : static_cast<int>(random() % 50), b = k < 49 ? k + 1 : static_cast<int>(random() % 50);
        m.transitions.push_back({m.states[a], (random() % 2 ? "-m" : "+m") + std::to_string(random() % 20), m.states[b]});
    }
    return m;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    int runs = argc > 1 ? std::atoi(argv[1]) : 7;
    if (runs < 1) {
        std::fprintf(stderr, "usage: bench_machine_layout [runs]\n");
        return 2;
    }
    std::vector<double> layout_times;
    for (int run = 0; run < runs; ++run) {
        GRAPH* m = new_graph(1, 1);
        build_text_machine(m, random_machine(static_cast<unsigned>(run + 1)));
        clock_type::time_point start = clock_type::now();
        if (lay_out_machine(m)) {
            std::fprintf(stderr, "layout failed: %s\n", message_line(txtmsg_line).c_str());
            return 1;
        }
        layout_times.push_back(seconds_since(start));
        free_graph(m);
    }
    std::printf("layout of 50 nodes and 100 edges: median %.1f ms (target 200 ms)\n", 1000 * median(layout_times));

    std::vector<double> import_times;
    int states = 0;
    for (int run = 0; run < runs; ++run) {
        create_graph_records();
        set_table_sizes(checker_max_states, checker_max_arcs);
        create_rg_records();
        BB = WS = 10;
        clock_type::time_point start = clock_type::now();
        if (load_fsm_protocol(PROSPEX_SMTP_FSM, [](GRAPH* machine) { lay_out_machine(machine); })) {
            std::fprintf(stderr, "import failed: %s\n", message_line(txtmsg_line).c_str());
            return 1;
        }
        exploration_result explored = explore_from_initial(1 << 30);
        import_times.push_back(seconds_since(start));
        if (explored.stop == stop_reason::refused) {
            std::fprintf(stderr, "check refused: %s\n", message_line(txtmsg_line).c_str());
            return 1;
        }
        states = cssno + 1;
    }
    std::printf("SMTP session imported, laid out and checked (%d states): median %.1f ms (target 1000 ms)\n", states,
                1000 * median(import_times));
    return 0;
}
