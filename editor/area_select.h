// The canvas side of the sub-graph commands: the rubber rectangle that selects a piece of the
// current graph ("save   subgraph", "move   subgraph", "remove subgraph"), the drag that moves
// the selection, and the save, removal and move carried out when the rectangle is fixed. The
// start takes the first pointing in graph coordinates (set_tracker converts it).
#pragma once

#include "model/canvas_event.h"
#include "model/graph_rect.h"

namespace prospex {

enum class area_operation { save, move, remove };

// the first corner at (x, y): the empty rectangle is drawn and area_reader follows the pointer
void init_area_reader(int x, int y, area_operation op);
// motion drags the opposite corner; the middle button fixes the rectangle and carries out the
// operation; Ctrl-C abandons the command
void area_reader(canvas_event* event);
// "move   subgraph" after the rectangle is fixed: the selection follows the pointer; the middle
// button leaves it there, Ctrl-C puts it back
void move_area_reader(canvas_event* event);

// The save at the fixed rectangle: the piece of the current graph inside r is written to
// `file_name`; "%s is saveed!" follows only a successful write. 0 written, 1 not (reported).
int save_sub_topology(graph_rect r);

}  // namespace prospex
