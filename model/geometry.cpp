// Edge geometry: ports on node squares, segment angles, arrow-head lines and the edge pick test,
// which walks an edge's polyline piece by piece. Pure functions; the drawing code and the editor
// call them.
#include "model/geometry.h"

#include <algorithm>
#include <cmath>

namespace prospex {

double hpi = std::asin(1.0);
int arrow_head_drawing_mode = 0;

// Any graph type other than 1 gets the larger square, so an unknown type is treated like the
// non-machine graphs.
int port_half_side(int graph_type) { return graph_type == 1 ? 17 : 33; }

// Interpolates along the infinite line through p and q and truncates toward zero. For example, p
// (0, 0), q (10, 20), isx and L 5 give y = 0 + (-20 / -10) * 5 = 10, so r is (5, 10).
int lineseg_intersect(bool isx, int L, int a, int b, cd p, cd q, cd* r)
{
    if (isx) {
        if (p.x == q.x) return 0;
        double y = p.y + static_cast<double>(p.y - q.y) / (p.x - q.x) * (L - p.x);
        r->x = L;
        r->y = static_cast<int>(y);
        return a <= r->y && r->y <= b ? 1 : 0;
    }
    if (p.y == q.y) return 0;
    double x = p.x + static_cast<double>(p.x - q.x) / (p.y - q.y) * (L - p.y);
    r->y = L;
    r->x = static_cast<int>(x);
    return a <= r->x && r->x <= b ? 1 : 0;
}

void find_port_on_square(cd p, cd c, int half_side, cd* r)
{
    int L = half_side;
    // K is the vertical side facing p. The crossing with it is tried first, and only when it falls
    // outside that side's span is the horizontal side facing p used. For example, c (100, 100),
    // half-side 17 and p (200, 110) give K 117, y 110 + 0.1 * (117 - 200) = 101.7, truncated to
    // 101, which is inside [83, 117], so r is (117, 101).
    int K = p.x < c.x ? c.x - L : c.x + L;
    if (lineseg_intersect(true, K, c.y - L, c.y + L, p, c, r)) return;
    int T = p.y < c.y ? c.y - L : c.y + L;
    lineseg_intersect(false, T, c.x - L, c.x + L, p, c, r);
}

// With no current graph, the machine half-side 17 is used.
void find_port(cd p, cd c, cd* r) { find_port_on_square(p, c, port_half_side(g ? g->type : 1), r); }

void angle_calc(cd p, cd q, double* t)
{
    int dx = q.x - p.x;
    int dy = q.y - p.y;
    // atan only covers (-hpi, hpi), so an offset places each quadrant. When dx > 0 and dy <= 0 the
    // offset is 4 hpi, which is why a rightward segment yields 2 pi rather than 0. When dx < 0 the
    // offset is 2 hpi.
    if (dx == 0)
        *t = p.y < q.y ? hpi : 3 * hpi;
    else if (dx > 0 && dy > 0)
        *t = std::atan(static_cast<double>(dy) / dx);
    else if (dx > 0)
        *t = 4 * hpi + std::atan(static_cast<double>(dy) / dx);
    else
        *t = 2 * hpi + std::atan(static_cast<double>(dy) / dx);
}

int arrow_head_lines(cd p, cd q, int head_mode, cd base[9])
{
    if (head_mode == 2) return 0;
    double t;
    angle_calc(p, q, &t);
    // (sx, sy) is a step of 4 units perpendicular to the segment. (gx, gy) is the point 12 units
    // back from the tip q, because adding 2 hpi reverses the direction.
    double sx = 4 * std::cos(t + hpi);
    double sy = 4 * std::sin(t + hpi);
    double gx = q.x + static_cast<int>(12 * std::cos(t + 2 * hpi));
    double gy = q.y + static_cast<int>(12 * std::sin(t + 2 * hpi));
    int count = 0;
    // i runs from 4 down to -4, so the base points span 8 units centred on (gx, gy). Spear mode
    // keeps only the two outer points, i = 4 and i = -4.
    for (int i = 4; i >= -4; i--) {
        if (head_mode == 1 && i != 4 && i != -4) continue;
        base[count].x = static_cast<int>(gx + i * sx / 4);
        base[count].y = static_cast<int>(gy + i * sy / 4);
        count++;
    }
    return count;
}

int close_to_vector(int x1, int y1, int x2, int y2, int xp, int yp, int d, double dist2)
{
    // This box test rejects far points cheaply before any floating-point work.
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
        // s is dx / dy of the segment. fy and fx form the foot of the perpendicular from (xp, yp)
        // to the line. Axis-parallel segments take the direct branches above, which avoids
        // dividing by zero.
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
    float dist2 = static_cast<float>(d * d);
    // The walk stops at the first piece within d, so the result is 1 as soon as any piece is near.
    return walk_polyline(edge, [&](int x1, int y1, int x2, int y2, bool) {
               return close_to_vector(x1, y1, x2, y2, xp, yp, d, dist2) != 0;
           })
               ? 1
               : 0;
}

}  // namespace prospex
