// The curves of edges, computed without a display: the corner-cutting B-spline and the spline
// under tension through an edge's ports and rest points, planned as the list of line pieces the
// drawing code toggles with its exclusive-or line, plus the final arrow. Called by render/curves.
#pragma once

#include <vector>

#include "model/graph.h"

namespace prospex {

struct line_piece {
    int x1, y1, x2, y2;
};

// What one curve edge draws, in graph coordinates: the pieces in order, then either the last
// segment head_from-head_to with its arrow head (final_arc) or that segment's arrow head alone.
struct curve_plan {
    std::vector<line_piece> lines;
    bool final_arc = false;
    bool head_only = false;
    cd head_from{0, 0}, head_to{0, 0};
};

// One piece of the corner-cutting curve from p1 to p4 with the cut corner p2, p3, subdivided
// until a half is shorter than 3 units in both directions; appends its lines.
void chaikin_spline(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                    std::vector<line_piece>& lines);

// Plans an edge as the B-spline of its polygon. Returns false (plan untouched) when the edge
// lacks a source or destination port, which is drawn as a polyline instead.
bool plan_bspline(const g_link* edge, curve_plan* plan);

// Plans an edge as the spline under tension (tension 5, both end slopes estimated). Returns
// false when the edge lacks a port. Consecutive coincident points are merged before fitting.
bool plan_tension_spline(const g_link* edge, curve_plan* plan);

// The numerical routines of the spline under tension. Arrays are indexed from 1 (element 0 is
// unused), so each needs n + 1 elements.
// sinhm = sinh(x) - x, coshm = cosh(x) - 1 (isw 0, 1) or cosh(x) - 1 - x*x/2 (isw 2); isw -1
// computes sinhm only, 0 both, 1 and 2 coshm only.
void snhcsh(double* sinhm, double* coshm, double x, int isw);
double sinhmd(double x);  // sinh(x) - x
// diagonal and superdiagonal terms of the tridiagonal system for a step del
void terms(double* diag, double* sdiag, double sigma, double del);
// coefficients of the end slope from two (n == 2) or three points at distances del1, del2
void ceez(double del1, double del2, double sigma, double* c1, double* c2, double* c3, int n);
// the index i of the interval with s[i] <= t <= s[i+1] (1 below s[2], n-1 from s[n-1] on)
int intrvl(double t, const double* s, int n);
// fits the parametric curve through (x[i], y[i]); ierr 1 for n < 2, 2 for coincident neighbours
void kurv1(int n, const double* x, const double* y, double slp1, double slpn, int islpsw, double* xp,
           double* yp, double* temp, double* s, double sigma, int* ierr);
// the point of the fitted curve at the normalised arc-length parameter t in [0, 1]
void kurv2(double t, double* xs, double* ys, int n, const double* x, const double* y, const double* xp,
           const double* yp, const double* s, double sigma);

}  // namespace prospex
