// Curve planning for B-spline and tension-spline edges, and the numerical routines of the
// spline under tension. Everything is recomputed from the edge's points on every call; nothing
// is kept. The drawing code (render/curves) toggles the planned lines; tests check the plans.
#include "model/curves.h"

#include <cmath>

namespace prospex {

namespace {

// the nearest integer, halves going up (toward +infinity, also below zero)
int round_half_up(float v) { return static_cast<int>(std::floor(v + 0.5f)); }

// Both ends are rounded half up, so 2.5 becomes 3 and -2.5 becomes -2, and a planned line always
// has integer pixel ends.
void add_line(std::vector<line_piece>& lines, float x1, float y1, float x2, float y2)
{
    lines.push_back({round_half_up(x1), round_half_up(y1), round_half_up(x2), round_half_up(y2)});
}

// the polygon of an edge: source port, rest points in chain order, destination port
bool edge_polygon(const g_link* edge, std::vector<cd>& points)
{
    // An x of -1 marks an unset port; the edge then has no polygon and nothing is added. Points
    // are appended, so callers pass an empty vector.
    if (!edge || edge->src_port.x == -1 || edge->dst_port.x == -1) return false;
    points.push_back({edge->src_port.x, edge->src_port.y});
    for (const g_rspt* r = edge->rest_points; r; r = r->next_inlink) points.push_back({r->x, r->y});
    points.push_back({edge->dst_port.x, edge->dst_port.y});
    return true;
}

// A straight edge plans no line pieces, only the arrow from the first polygon point to the last.
void plan_straight(const std::vector<cd>& points, curve_plan* plan)
{
    plan->final_arc = true;
    plan->head_from = points.front();
    plan->head_to = points.back();
}

}  // namespace

// The piece from (x1, y1) to (x4, y4) is split at the midpoint of its inner points 2 and 3, and
// each half gets new inner points at quarter positions, cutting the corners further on each level.
void chaikin_spline(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                    std::vector<line_piece>& lines)
{
    float mx = (x2 + x3) / 2;
    float my = (y2 + y3) / 2;
    // A half ends the recursion when its end lies within 3 pixels of its start in both x and y,
    // and is then added as one straight piece; the left half is done first, so lines come out in
    // order from (x1, y1) to (x4, y4).
    if (std::fabs(x1 - mx) < 3 && std::fabs(y1 - my) < 3)
        add_line(lines, x1, y1, mx, my);
    else
        chaikin_spline(x1, y1, (x1 + x2) / 2, (y1 + y2) / 2, (3 * x2 + x3) / 4, (3 * y2 + y3) / 4, mx, my, lines);
    if (std::fabs(mx - x4) < 3 && std::fabs(my - y4) < 3)
        add_line(lines, mx, my, x4, y4);
    else
        chaikin_spline(mx, my, (x2 + 3 * x3) / 4, (y2 + 3 * y3) / 4, (x3 + x4) / 2, (y3 + y4) / 2, x4, y4, lines);
}

bool plan_bspline(const g_link* edge, curve_plan* plan)
{
    std::vector<cd> v;
    if (!edge_polygon(edge, v)) return false;
    if (v.size() == 2) {
        plan_straight(v, plan);
        return true;
    }
    // With ports V0 and V(k+1), each rest point Vi is rounded off between the midpoints of its two
    // sides, using the quarter points next to Vi as inner points.
    size_t k = v.size() - 2;  // rest points V1..Vk
    auto fx = [&](size_t i) { return static_cast<float>(v[i].x); };
    auto fy = [&](size_t i) { return static_cast<float>(v[i].y); };
    // The first half side is drawn straight. Example: ports (0,0) and (100,0) with rest point
    // (50,40) give the line (0,0)-(25,20), a curve from (25,20) through (37.5,30) and (62.5,30) to
    // (75,20), and an arrow from (75,20) to (100,0).
    add_line(plan->lines, fx(0), fy(0), (fx(0) + fx(1)) / 2, (fy(0) + fy(1)) / 2);
    for (size_t i = 1; i <= k; i++) {
        chaikin_spline((fx(i - 1) + fx(i)) / 2, (fy(i - 1) + fy(i)) / 2, (fx(i - 1) + 3 * fx(i)) / 4,
                       (fy(i - 1) + 3 * fy(i)) / 4, (3 * fx(i) + fx(i + 1)) / 4, (3 * fy(i) + fy(i + 1)) / 4,
                       (fx(i) + fx(i + 1)) / 2, (fy(i) + fy(i + 1)) / 2, plan->lines);
    }
    // The last half side is not in lines; head_from and head_to give it, from the midpoint of the
    // last side to the destination port.
    plan->final_arc = true;
    plan->head_from = {round_half_up((fx(k) + fx(k + 1)) / 2), round_half_up((fy(k) + fy(k + 1)) / 2)};
    plan->head_to = v[k + 1];
    return true;
}

bool plan_tension_spline(const g_link* edge, curve_plan* plan)
{
    std::vector<cd> v;
    if (!edge_polygon(edge, v)) return false;
    if (v.size() == 2) {
        plan_straight(v, plan);
        return true;
    }
    // the arrow follows the last polygon side as drawn, before coincident points are merged
    cd last_rest = v[v.size() - 2];
    cd port = v.back();
    std::vector<cd> points;
    // Consecutive equal points are merged because kurv1 refuses a zero-length side with ierr 2,
    // which would leave the whole curve undrawn.
    for (const cd& p : v)
        if (points.empty() || points.back().x != p.x || points.back().y != p.y) points.push_back(p);
    int n = static_cast<int>(points.size());
    // When every point is equal only one is left, no line is planned, and the arrow still is.
    if (n >= 2) {
        // The arrays are indexed from 1 as kurv1 and kurv2 expect; element 0 is unused.
        std::vector<double> x(n + 1), y(n + 1), xp(n + 1), yp(n + 1), temp(n + 1), s(n + 1);
        for (int i = 1; i <= n; i++) {
            x[i] = points[i - 1].x;
            y[i] = points[i - 1].y;
        }
        int ierr = 0;
        // Slope switch 3 has kurv1 estimate both end slopes from the points, so the two 0.0 angles
        // are ignored.
        kurv1(n, x.data(), y.data(), 0.0, 0.0, 3, xp.data(), yp.data(), temp.data(), s.data(), 5.0, &ierr);
        if (ierr == 0) {
            // About one sample per unit of arc length, at most 10 per point: a 300-pixel curve
            // through 3 points gets d = 30 and samples t = 1/30 to 29/30.
            double d = std::fmin(s[n], 10.0 * n);
            double dt = 1.0 / d;
            int px = static_cast<int>(x[1]);
            int py = static_cast<int>(y[1]);
            for (int step = 1;; step++) {
                double t = step * dt;
                // The loop stops before t reaches 1, so the destination port itself is not
                // sampled; samples are truncated toward zero, and one on the same pixel as the
                // previous adds no line.
                if (!(t < 1.0)) break;
                double xs, ys;
                kurv2(t, &xs, &ys, n, x.data(), y.data(), xp.data(), yp.data(), s.data(), 5.0);
                int qx = static_cast<int>(xs);
                int qy = static_cast<int>(ys);
                if (qx != px || qy != py) {
                    plan->lines.push_back({px, py, qx, qy});
                    px = qx;
                    py = qy;
                }
            }
        }
    }
    // The arrow follows the last polygon side as drawn and is planned even when kurv1 fails and no
    // line comes out.
    plan->head_only = true;
    plan->head_from = last_rest;
    plan->head_to = port;
    return true;
}

// Computes sinh(x) - x and cosh(x) - 1 without the cancellation of the plain formulas near zero:
// isw -1 gives only sinhm, 0 both, 1 only coshm, and 2 only cosh(x) - 1 - x^2/2 in coshm.
void snhcsh(double* sinhm, double* coshm, double x, int isw)
{
    double a = std::fabs(x);
    double z = x * x;
    double e = 0;
    // exp is needed only where the closed formulas are used: from 1.17 on, or from 2.2 on for isw
    // 2, whose series reaches further.
    if (a >= 2.2 || (a >= 1.17 && isw != 2)) {
        e = std::exp(a);
    }
    // Below 1.17 a ratio of polynomials in z = x^2 is used; sinh(x) - x is odd, so the sign of x
    // is put back on the closed form.
    if (isw <= 0) {
        if (a < 1.17)
            *sinhm = x * z * (1 + z * (0.0362841692246321 + z * 0.000504850926418006)) /
                     (6 * (1 - 0.0137157937097122 * z));
        else {
            double v = (e - 1 / e) / 2 - a;
            *sinhm = x < 0 ? -v : v;
        }
    }
    if (isw == 0 || isw == 1) {
        if (a < 1.17)
            *coshm = z * (1 + z * (0.0657866547762733 + z * 0.00131625490355985)) / (2 * (1 - 0.0175465241841312 * z));
        else
            *coshm = (e + 1 / e) / 2 - 1;
    } else if (isw == 2) {
        if (a < 2.2)
            *coshm = z * z * (1 + z * (0.016730914190744 + z * 0.000140048186158693)) /
                     (24 * (1 - 0.0166024148976133 * z + 0.0000982154460147143 * z * z));
        else
            *coshm = (e + 1 / e) / 2 - 1 - z / 2;
    }
}

// sinh(x) - x alone, as ceez and kurv2 need it.
double sinhmd(double x)
{
    double sinhm = 0, unused = 0;
    snhcsh(&sinhm, &unused, x, -1);
    return sinhm;
}

// The diagonal and off-diagonal entries that one interval of length del adds to kurv1's
// tridiagonal system; without tension they are del/3 and del/6, those of the cubic spline.
void terms(double* diag, double* sdiag, double sigma, double del)
{
    if (sigma == 0) {
        *diag = del / 3;
        *sdiag = del / 6;
        return;
    }
    // with z = sigma del: diag = del (z cosh z - sinh z) / (z^2 sinh z),
    // sdiag = del (sinh z - z) / (z^2 sinh z); z cosh z - sinh z = z (cosh z - 1) - (sinh z - z)
    double z = sigma * del;
    double sinhm = 0, coshm = 0;
    snhcsh(&sinhm, &coshm, z, 0);
    // sinhm + z is sinh z, so denom = sigma z sinh z, which equals z^2 sinh z / del as in the
    // formulas above.
    double denom = sigma * z * (sinhm + z);
    *diag = (z * coshm - sinhm) / denom;
    *sdiag = sinhm / denom;
}

// Coefficients of the end-slope estimate from the first two or three points, at distances del1 and
// del2 from the first; kurv1 passes the distances negated for the last point.
void ceez(double del1, double del2, double sigma, double* c1, double* c2, double* c3, int n)
{
    // With two points the slope is the chord's, (f2 - f1) / del1, and c3 is left unset; kurv1
    // reads it only when n > 2.
    if (n == 2) {
        *c1 = -1 / del1;
        *c2 = -*c1;
        return;
    }
    // Without tension this is the slope of the parabola through the three points: del1 = 1, del2 =
    // 2 give c1 = -1.5, c2 = 2, c3 = -0.5.
    if (sigma == 0) {
        double del = del2 - del1;
        *c1 = -(del1 + del2) / (del1 * del2);
        *c2 = del2 / (del1 * del);
        *c3 = -del1 / (del2 * del);
        return;
    }
    double unused = 0, coshm1 = 0, coshm2 = 0;
    snhcsh(&unused, &coshm1, sigma * del1, 1);
    snhcsh(&unused, &coshm2, sigma * del2, 1);
    double delp = sigma * (del2 + del1) / 2;
    double delm = sigma * (del2 - del1) / 2;
    double sinhp = sinhmd(delp) + delp;  // sinh(delp)
    double sinhn = sinhmd(delm) + delm;  // sinh(delm)
    double denom = coshm1 * (del2 - del1) - 2 * del1 * sinhp * sinhn;
    *c1 = 2 * sinhp * sinhn / denom;
    *c2 = -coshm2 / denom;
    *c3 = coshm1 / denom;
}

// Returns i from 1 to n - 1 with s[i] <= t < s[i+1], clamped at both ends so t = s[n] falls in the
// last interval. With s = 0, 10, 25, 40 (n = 4), t = 12 gives 2 and t = 30 gives 3.
int intrvl(double t, const double* s, int n)
{
    if (n <= 2 || t < s[2]) return 1;
    if (t >= s[n - 1]) return n - 1;
    int low = 2, high = n - 1;  // s[low] <= t < s[high]
    while (high - low > 1) {
        int mid = (low + high) / 2;
        if (t < s[mid])
            high = mid;
        else
            low = mid;
    }
    return low;
}

// s receives the running chord lengths, and xp and yp the values kurv2 combines with the sinh
// terms. islpsw picks the end slopes: 0 takes both as the angles slp1 and slpn, 1 estimates the
// last, 2 the first, 3 both.
void kurv1(int n, const double* x, const double* y, double slp1, double slpn, int islpsw, double* xp,
           double* yp, double* temp, double* s, double sigma, int* ierr)
{
    *ierr = 0;
    // ierr 1 means fewer than two points, ierr 2 two consecutive equal points whose zero chord
    // would be divided by; either way xp and yp are left unset.
    if (n < 2) {
        *ierr = 1;
        return;
    }
    s[1] = 0;
    for (int i = 2; i <= n; i++) s[i] = s[i - 1] + std::hypot(x[i] - x[i - 1], y[i] - y[i - 1]);
    for (int i = 2; i <= n; i++)
        if (s[i] == s[i - 1]) {
            *ierr = 2;
            return;
        }
    // The tension is scaled by the mean chord length, (n - 1) / s[n], so a curve keeps its shape
    // at any size.
    double sigmap = std::fabs(sigma) * (n - 1) / s[n];
    double c1 = 0, c2 = 0, c3 = 0;
    double slpp1x, slpp1y, slppnx, slppny;
    if (islpsw >= 2) {
        double dels1 = s[2] - s[1];
        double dels2 = n > 2 ? s[3] - s[1] : dels1 + dels1;
        ceez(dels1, dels2, sigmap, &c1, &c2, &c3, n);
        double sx = c1 * x[1] + c2 * x[2];
        double sy = c1 * y[1] + c2 * y[2];
        if (n > 2) {
            sx += c3 * x[3];
            sy += c3 * y[3];
        }
        // The estimated slope is made a unit vector, a direction per unit of arc length like the
        // cos and sin of a given angle.
        double delt = std::hypot(sx, sy);
        slpp1x = sx / delt;
        slpp1y = sy / delt;
    } else {
        slpp1x = std::cos(slp1);
        slpp1y = std::sin(slp1);
    }
    if (islpsw == 1 || islpsw == 3) {
        double delsn = s[n] - s[n - 1];
        double delsnm = n > 2 ? s[n] - s[n - 2] : delsn + delsn;
        ceez(-delsn, -delsnm, sigmap, &c1, &c2, &c3, n);
        double sx = c1 * x[n] + c2 * x[n - 1];
        double sy = c1 * y[n] + c2 * y[n - 1];
        if (n > 2) {
            sx += c3 * x[n - 2];
            sy += c3 * y[n - 2];
        }
        double delt = std::hypot(sx, sy);
        slppnx = sx / delt;
        slppny = sy / delt;
    } else {
        slppnx = std::cos(slpn);
        slppny = std::sin(slpn);
    }
    // right-hand sides and forward elimination of the tridiagonal system
    double dx1 = (x[2] - x[1]) / s[2];
    double dy1 = (y[2] - y[1]) / s[2];
    double diag1, sdiag1;
    terms(&diag1, &sdiag1, sigmap, s[2]);
    xp[1] = (dx1 - slpp1x) / diag1;
    yp[1] = (dy1 - slpp1y) / diag1;
    temp[1] = sdiag1 / diag1;
    for (int i = 2; i <= n - 1; i++) {
        double dels2 = s[i + 1] - s[i];
        double dx2 = (x[i + 1] - x[i]) / dels2;
        double dy2 = (y[i + 1] - y[i]) / dels2;
        double diag2, sdiag2;
        terms(&diag2, &sdiag2, sigmap, dels2);
        double diagin = 1 / (diag1 + diag2 - sdiag1 * temp[i - 1]);
        xp[i] = (dx2 - dx1 - sdiag1 * xp[i - 1]) * diagin;
        yp[i] = (dy2 - dy1 - sdiag1 * yp[i - 1]) * diagin;
        temp[i] = sdiag2 * diagin;
        dx1 = dx2;
        dy1 = dy2;
        diag1 = diag2;
        sdiag1 = sdiag2;
    }
    // The last row takes the end slope as the first row took the start slope.
    double diag = diag1 - sdiag1 * temp[n - 1];
    xp[n] = (slppnx - dx1 - sdiag1 * xp[n - 1]) / diag;
    yp[n] = (slppny - dy1 - sdiag1 * yp[n - 1]) / diag;
    for (int i = n - 1; i >= 1; i--) {
        xp[i] -= temp[i] * xp[i + 1];
        yp[i] -= temp[i] * yp[i + 1];
    }
}

void kurv2(double t, double* xs, double* ys, int n, const double* x, const double* y, const double* xp,
           const double* yp, const double* s, double sigma)
{
    // t from 0 to 1 is turned into an arc length along the whole curve: with s[n] = 40, t = 0.5
    // looks up 20.
    double tn = s[n] * t;
    int im1 = intrvl(tn, s, n);
    int i = im1 + 1;
    double sigmap = std::fabs(sigma) * (n - 1) / s[n];
    double del1 = tn - s[im1];
    double del2 = s[i] - tn;
    double dels = s[i] - s[im1];
    // The point starts on the chord between the interval's ends and is pulled off it by the xp, yp
    // terms; c1 and c2 are zero at both ends, so the curve passes through the given points.
    double sumx = (x[i] * del1 + x[im1] * del2) / dels;
    double sumy = (y[i] * del1 + y[im1] * del2) / dels;
    double c1, c2;
    // sigmap is found as in kurv1, so sigma must be the value kurv1 was given.
    if (sigmap == 0) {
        double d = del1 * del2 / (6 * dels);
        c1 = -(del1 + dels) * d;
        c2 = -(del2 + dels) * d;
    } else {
        // sinh terms written through sinh(z) - z to avoid cancellation
        double sigdel = sigmap * dels;
        double ss = sinhmd(sigdel);
        double s1 = sinhmd(sigmap * del1);
        double s2 = sinhmd(sigmap * del2);
        double d = sigmap * sigmap * dels * (ss + sigdel);
        c1 = (dels * s1 - del1 * ss) / d;
        c2 = (dels * s2 - del2 * ss) / d;
    }
    *xs = sumx + xp[i] * c1 + xp[im1] * c2;
    *ys = sumy + yp[i] * c1 + yp[im1] * c2;
}

}  // namespace prospex
