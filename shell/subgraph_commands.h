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

// set_tracker's work for the three area modes (the event in graph coordinates): the first corner
// of the rectangle; false when the pending mode is none of them
bool subgraph_tracker(canvas_event* event);

}  // namespace prospex
