// Edge pick test: walks an edge's polyline piece by piece, testing the pointer against each.
#include "model/geometry.h"

#include <algorithm>

namespace prospex {

int close_to_vector(int x1, int y1, int x2, int y2, int xp, int yp, int d, double dist2)
{
    if (xp < std::min(x1, x2) - d || xp > std::max(x1, x2) + d) return 0;
    if (yp < std::min(y1, y2) - d || yp > std::max(y1, y2) + d) return 0;
    float fx, fy;
    if (x1 == x2) {
        fx = static_cast<float>(x1);
        fy = static_cast<float>(yp);
    } else if (y1 == y2) {
        fx = static_cast<float>(xp);
        fy = static_cast<float>(y1);
    } else {
        float s = static_cast<float>(x2 - x1) / static_cast<float>(y2 - y1);
        fy = (static_cast<float>(yp) + s * (static_cast<float>(xp - x1) + s * static_cast<float>(y1))) / (1 + s * s);
        fx = static_cast<float>(x1) + s * (fy - static_cast<float>(y1));
    }
    float ex = static_cast<float>(xp) - fx;
    float ey = static_cast<float>(yp) - fy;
    return ex * ex + ey * ey < dist2 ? 1 : 0;
}

int pick_link(const g_link* edge, int xp, int yp, int d)
{
    const g_rspt* r = edge->rest_points;
    int px, py;
    if (edge->src_port.x == -1) {
        if (!r) return 0;
        px = r->x;
        py = r->y;
        r = r->next_inlink;
    } else {
        px = edge->src_port.x;
        py = edge->src_port.y;
    }
    float dist2 = static_cast<float>(d * d);
    for (; r; r = r->next_inlink) {
        if (close_to_vector(px, py, r->x, r->y, xp, yp, d, dist2)) return 1;
        px = r->x;
        py = r->y;
    }
    if (edge->dst_port.x == -1) return 0;
    return close_to_vector(px, py, edge->dst_port.x, edge->dst_port.y, xp, yp, d, dist2);
}

}  // namespace prospex
