// The four sub-graph commands of the "Edit Machine" menu: "save   subgraph" and "place  subgraph"
// open the canvas entry for the file's protocol and machine name, "move   subgraph" and "remove
// subgraph" wait for the first corner of a rectangle; the pointings arrive through set_tracker.
#pragma once

#include "model/canvas_event.h"

namespace prospex {

void SAVE_SUB_GRAPH_proc();
void PLACE_SUB_GRAPH_proc();
void MOVE_SUB_GRAPH_proc();
void REMOVE_SUB_GRAPH_proc();

// What a select on the idle canvas starts in the three area modes (rows of the mode table), with
// the event in graph coordinates: the first corner of the rectangle. Their rows cancel through
// cancel_editor_action.
void start_save_subgraph(canvas_event* event);
void start_move_subgraph(canvas_event* event);
void start_remove_subgraph(canvas_event* event);

}  // namespace prospex
