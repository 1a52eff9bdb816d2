// Plane geometry of edges that needs no display: where an edge meets a node (its port), the
// direction of a segment, the lines of an arrow head, and whether a pointed position hits an
// edge. Used by link_search, the edge drawing and the editor; all coordinates are graph units.
#pragma once

#include "model/graph.h"

namespace prospex {

// Walks an edge's polyline: from its source port (or its first rest point when it has no source
// port) through its rest points to its destination port (when it has one). visit(x1, y1, x2, y2,
// to_destination) is called for each piece and returns true to stop the walk; the result tells
// whether a visit stopped it.
template <typename Visit>
bool walk_polyline(const g_link* edge, Visit visit)
{
    const g_rspt* r = edge->rest_points;
    int px, py;
    if (edge->src_port.x == -1) {
        if (!r) return false;
        px = r->x;
        py = r->y;
        r = r->next_inlink;
    } else {
        px = edge->src_port.x;
        py = edge->src_port.y;
    }
    for (; r; r = r->next_inlink) {
        if (visit(px, py, r->x, r->y, false)) return true;
        px = r->x;
        py = r->y;
    }
    return edge->dst_port.x != -1 && visit(px, py, edge->dst_port.x, edge->dst_port.y, true);
}

// 1 when (xp, yp) lies within d of the edge's polyline of ports and rest points, else 0
int pick_link(const g_link* edge, int xp, int yp, int d);

// 1 when (xp, yp) is near the segment (x1, y1)-(x2, y2): inside its box grown by d and
// strictly closer than sqrt(dist2) to its line
int close_to_vector(int x1, int y1, int x2, int y2, int xp, int yp, int d, double dist2);

// a quarter turn in radians, asin(1)
extern double hpi;

// 0 "solid", 1 "spear", 2 "no" arrow heads; set from the panel's "Arrow Head" choice
extern int arrow_head_drawing_mode;

// r receives the port on the square of half-side 17 (machine graph) or 33 (other graphs, by the
// type of the current graph g) around centre c, on the side facing p; r is left as it was when
// p and c coincide
void find_port(cd p, cd c, cd* r);
// half-side of the square an edge meets for a graph of this type: 17 machine, 33 otherwise
int port_half_side(int graph_type);
// find_port with the half-side given instead of taken from the current graph
void find_port_on_square(cd p, cd c, int half_side, cd* r);

// r receives the crossing of line p-q with x = L (isx) or y = L (!isx); 1 when that crossing lies
// within [a, b] along the line, 0 otherwise (and r untouched when p-q is parallel to it)
int lineseg_intersect(bool isx, int L, int a, int b, cd p, cd q, cd* r);

// t receives the direction of p to q in radians (screen y grows downward); a segment to the
// right gives 2 pi, a vertical or zero-length segment hpi (down) or 3 hpi (up)
void angle_calc(cd p, cd q, double* t);

// The lines of the arrow head of segment p-q at its tip q in the given mode: each line runs
// from base[i] to q. Returns the number of lines: 9 solid, 2 spear, 0 no heads.
int arrow_head_lines(cd p, cd q, int head_mode, cd base[9]);

}  // namespace prospex
