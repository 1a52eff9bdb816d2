// Plane geometry of edges that needs no display: whether a pointed position hits an edge.
// Used by link_search and the editor; all coordinates are graph coordinates.
#pragma once

#include "model/graph.h"

namespace prospex {

// 1 when (xp, yp) lies within d of the edge's polyline of ports and rest points, else 0
int pick_link(const g_link* edge, int xp, int yp, int d);

// 1 when (xp, yp) is near the segment (x1, y1)-(x2, y2): inside its box grown by d and
// strictly closer than sqrt(dist2) to its line
int close_to_vector(int x1, int y1, int x2, int y2, int xp, int yp, int d, double dist2);

}  // namespace prospex
