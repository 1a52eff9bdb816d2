// The canvas side of edge editing: placing an edge from node to node through rest points (then
// its label), moving a rest point of an edge, removing an edge. Start functions take the first
// pointing in graph coordinates (set_tracker converts it); the trackers are canvas readers.
#pragma once

#include "model/canvas_event.h"

namespace prospex {

extern int link_type;     // type of new edges: 100 straight line, 101 B-spline, 102 T-spline
extern int channel_type;  // copied into new edges (0)

// "place  edge": starts an edge at the node under (x, y); 0 when there is none
int init_linktracking(int x, int y);
void link_tracker(canvas_event* event);

// "move   edge": picks the edge under (x, y) for moving one of its rest points; 1 when there is
// no edge with rest points there
int init_linkmoving(int x, int y);
void rest_point_reader(canvas_event* event);
void movelink_tracker(canvas_event* event);

// "remove edge": removes the first edge that passes within 7 of (x, y)
void remove_link(int x, int y);

}  // namespace prospex
