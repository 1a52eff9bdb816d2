// The mode table has exactly one row for every pending command: a mode added to command_mode
// without a row fails to compile here (the switch names every mode) or fails the test.
#include <gtest/gtest.h>

#include <vector>

#include "model/command_modes.h"
#include "shell/mode_table.h"

using namespace prospex;

namespace {

#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"
// every mode, numbered from 0: a mode missing here does not compile
int mode_index(command_mode m)
{
    // The switch has no default, so with -Wswitch raised to an error just above, a command_mode
    // value left out of it stops the build; the numbers run 0 to 41 in the same order as
    // every_mode in the test, which the test checks.
    switch (m) {
    case command_mode::load_protocol: return 0;
    case command_mode::store_protocol: return 1;
    case command_mode::move_graph: return 2;
    case command_mode::place_subgraph: return 3;
    case command_mode::save_subgraph: return 4;
    case command_mode::move_subgraph: return 5;
    case command_mode::remove_subgraph: return 6;
    case command_mode::place_node: return 7;
    case command_mode::move_node: return 8;
    case command_mode::remove_node: return 9;
    case command_mode::change_node_label: return 10;
    case command_mode::place_edge: return 11;
    case command_mode::move_edge: return 12;
    case command_mode::remove_edge: return 13;
    case command_mode::change_edge_label: return 14;
    case command_mode::edit_machine_name: return 15;
    case command_mode::enter_comment: return 16;
    case command_mode::change_comment: return 17;
    case command_mode::remove_comment: return 18;
    case command_mode::zoom_centre: return 19;
    case command_mode::change_initial_node: return 20;
    case command_mode::explore_from_state: return 21;
    case command_mode::show_path: return 22;
    case command_mode::show_details: return 23;
    case command_mode::show_rg: return 24;
    case command_mode::place_explored_level: return 25;
    case command_mode::place_path: return 26;
    case command_mode::show_path_chart: return 27;
    case command_mode::show_verdicts: return 28;
    case command_mode::step_through_path: return 29;
    case command_mode::explore_from_initial: return 30;
    case command_mode::load_rg: return 31;
    case command_mode::store_rg: return 32;
    case command_mode::protocol_loaded: return 33;
    case command_mode::load_machine: return 34;
    case command_mode::save_machine: return 35;
    case command_mode::create_machine: return 36;
    case command_mode::create_protocol: return 37;
    case command_mode::show_protocol: return 38;
    case command_mode::abandoned: return 39;
    case command_mode::none: return 40;
    case command_mode::export_figure: return 41;
    }
    // Reached only by a value that names no enumerator (an integer cast to command_mode, say); the
    // test reads -1 as a row that names no mode.
    return -1;
}
#pragma GCC diagnostic pop

TEST(mode_table, has_exactly_one_row_for_every_mode)
{
    // Lists the modes in the switch's order, so that mode k has index k and rows[k] is its tally.
    const command_mode every_mode[] = {command_mode::load_protocol, command_mode::store_protocol, command_mode::move_graph, command_mode::place_subgraph, command_mode::save_subgraph, command_mode::move_subgraph, command_mode::remove_subgraph, command_mode::place_node, command_mode::move_node, command_mode::remove_node, command_mode::change_node_label, command_mode::place_edge, command_mode::move_edge, command_mode::remove_edge, command_mode::change_edge_label, command_mode::edit_machine_name, command_mode::enter_comment, command_mode::change_comment, command_mode::remove_comment, command_mode::zoom_centre, command_mode::change_initial_node, command_mode::explore_from_state, command_mode::show_path, command_mode::show_details, command_mode::show_rg, command_mode::place_explored_level, command_mode::place_path, command_mode::show_path_chart, command_mode::show_verdicts, command_mode::step_through_path, command_mode::explore_from_initial, command_mode::load_rg, command_mode::store_rg, command_mode::protocol_loaded, command_mode::load_machine, command_mode::save_machine, command_mode::create_machine, command_mode::create_protocol, command_mode::show_protocol, command_mode::abandoned, command_mode::none,
                                       command_mode::export_figure};
    // The number of listed modes, 42 here; it sizes the tally and must equal mode_table_size at
    // the end.
    constexpr int count = sizeof every_mode / sizeof *every_mode;
    std::vector<int> rows(count, 0);
    // Counts the rows per mode: each row's mode becomes its index and its tally goes up, so a mode
    // with two rows ends at 2 and a mode without a row stays at 0.
    for (int k = 0; k < mode_table_size; ++k) {
        int index = mode_index(mode_table[k].mode);
        // ASSERT ends the test here, so that -1 is never used as an index into rows.
        ASSERT_GE(index, 0) << "row " << k << " names no mode";
        ++rows[static_cast<size_t>(index)];
    }
    for (int k = 0; k < count; ++k) {
        // Ties the list to the switch first: if the two orders differ, the tally checked next
        // would belong to another mode.
        EXPECT_EQ(mode_index(every_mode[k]), k) << "the list of modes and the switch differ at " << k;
        EXPECT_EQ(rows[static_cast<size_t>(k)], 1) << "mode " << static_cast<int>(every_mode[k]);
    }
    // Once every tally is 1 and every row named a mode, the sizes agree as well; this check
    // reports the size difference directly when rows are missing or doubled.
    EXPECT_EQ(mode_table_size, count);
}

}  // namespace
