// The pending command `mode` and the purpose `sw` of a typed entry, by name, and the row of the
// mode table through which a select on the idle canvas starts the pending command's operation.
// Invariant: the numbers of the modes and entry purposes are written here and nowhere else.
// Used by every command, reader and completion that sets or tests `mode` or `sw`.
#pragma once

#include "model/canvas_event.h"

namespace prospex {

// The pending command, named after the menu item that chooses it.
enum class command_mode : int {
    load_protocol = 2,          // "load protocol"
    store_protocol = 3,         // "store protocol"
    move_graph = 4,             // "move   machine", "move RG"
    place_subgraph = 5,         // "place  subgraph"
    save_subgraph = 6,          // "save   subgraph"
    move_subgraph = 7,          // "move   subgraph"
    remove_subgraph = 8,        // "remove subgraph"
    place_node = 9,             // "place  node"
    move_node = 10,             // "move   node"
    remove_node = 11,           // "remove node"
    change_node_label = 12,     // "change node label"
    place_edge = 19,            // "place  edge"
    move_edge = 20,             // "move   edge"
    remove_edge = 21,           // "remove edge"
    change_edge_label = 22,     // "change edge label"
    edit_machine_name = 27,     // "Exit to Edit Machine", "change machine name", "edit another machine"
    enter_comment = 28,         // "enter comment"
    change_comment = 29,        // "change comment"
    remove_comment = 30,        // "remove comment"
    zoom_centre = 37,           // the zoom commands: the centring reader holds the canvas
    change_initial_node = 202,  // "change initial node"
    explore_from_state = 212,   // "RG from specific state": the state to explore from is pointed at
    show_path = 213,            // "show path to specific state": the path's end state is pointed at
    show_details = 214,         // "show details"
    show_rg = 216,              // "show RG"
    place_explored_level = 221, // after the depth entry of "RG from specific state": where the new level goes
    place_path = 223,           // after show_path picked a state: where the path is drawn
    show_path_chart = 225,      // "show path as chart": the chart's end state is pointed at
    show_verdicts = 226,        // "show verdicts": a listed state is pointed at for its path
    step_through_path = 228,    // "step through path": the state or chart step whose path is played
    explore_from_initial = 233, // "RG from initial state"
    load_rg = 234,              // "load  RG from file"
    store_rg = 235,             // "store RG to   file"
    protocol_loaded = 237,      // start-up, after loading the protocol named on the command line
    load_machine = 238,         // "load   machine"
    save_machine = 239,         // "save  machine"
    create_machine = 240,       // "create machine"
    create_protocol = 241,      // "create protocol"
    show_protocol = 242,        // "show protocol"
    export_figure = 243,        // "export figure"
    abandoned = 999,            // a command given up in its entry or its area selection
    none = 9999,                // no command chosen since start; a cancelled zoom centring
};

// What the text of the open typed entry (the pop-up's or the canvas's) is for.
enum class entry_purpose : short {
    none = 0,
    subgraph_protocol_name = 1,  // "save   subgraph", "place  subgraph": a machine name is asked next
    node_label = 2,              // the node label change: the new label
    machine_name = 4,            // the renaming commands; the machine name after subgraph_protocol_name
    protocol_or_rg_name = 5,     // "load protocol", "store protocol", "load  RG from file", "store RG to   file"
    depth_from_initial = 6,      // "RG from initial state": the number of levels
    depth_from_state = 7,        // "RG from specific state": the number of levels from the chosen state
    load_machine = 238,          // "load   machine": protocol and machine name (two fields)
    save_machine = 239,          // "save  machine"
    create_machine = 240,        // "create machine"
    figure_file = 243,           // "export figure": the file the figure goes to
};

extern command_mode mode;  // the pending command; initially none
extern entry_purpose sw;   // what the open typed entry is for; initially none

// What a select on the idle canvas starts, with the event's position already in graph
// coordinates: it acts at once and leaves the canvas to the base reader, or installs the first
// stage of its operation as the canvas reader.
using mode_start_fn = void (*)(canvas_event* event);

// One row of the mode table. start null: a select only gives the canvas back. cancel ends the
// operation start began while one of its stages holds the canvas, erasing its feedback and
// giving the canvas back; null: a command chosen meanwhile leaves the operation running.
struct mode_row {
    command_mode mode;
    const char* command;  // the menu item that chooses the mode; null when none does
    mode_start_fn start;
    void (*cancel)();
};

// The row whose operation holds the canvas, recorded when its start installed a stage; null
// when idle. Giving the canvas back (reset_canvas_reader) clears it.
extern const mode_row* action_in_progress;

// The row of m in a table of size rows; null when it has none.
const mode_row* find_mode_row(const mode_row* table, int size, command_mode m);

// Starts the pending mode's operation for a select (event in graph coordinates) through its row,
// records the row when its operation keeps the canvas, and gives the canvas back when the row
// has no start or there is no row.
void start_pending_mode(const mode_row* table, int size, canvas_event* event);

// Called by a command before it changes what the operation in progress works on: ends that
// operation through its row's cancel. Nothing happens when idle or when the row has no cancel.
void end_action_in_progress();

}  // namespace prospex
