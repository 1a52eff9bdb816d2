// A rectangle of graph coordinates given by two opposite corners in any order, as the area
// selection draws it. Invariant: x0 <= x1 and y0 <= y1; the bounds belong to the rectangle.
// Used by the sub-graph operations of the editor and the sub-graph file writer.
#pragma once

#include <algorithm>

namespace prospex {

struct graph_rect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool contains(int x, int y) const { return x0 <= x && x <= x1 && y0 <= y && y <= y1; }
};

// the rectangle between two corners, whichever of them is the upper left one
inline graph_rect rect_between(int ax, int ay, int bx, int by)
{
    return {std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
}

}  // namespace prospex
