// Edge geometry, curves and glyph bitmaps, checked without a display: ports on node squares,
// segment angles, arrow-head lines, the strict pick distance, the corner-cutting and tension
// splines, and the figures of the node glyphs.
#include <gtest/gtest.h>

#include <cmath>

#include "model/curves.h"
#include "model/geometry.h"
#include "model/graph.h"
#include "render/glyphs.h"

using namespace prospex;

namespace {

// The node is always centred at (100, 100). p is the point the edge heads for, and expected is the
// port on the node's square.
struct port_case {
    int graph_type;
    cd p;
    cd expected;
};

TEST(find_port, faces_the_other_point_on_the_square_of_the_graph_kind)
{
    // The half side of the square is 17 for kind 1 and 33 for kinds 0 and 3. For (300, 150) the
    // direction is (200, 50), so the right side x 117 is met at y 100 + 17 * 50 / 200 = 104.25.
    const port_case cases[] = {
        {1, {200, 100}, {117, 100}},  // straight right
        {1, {100, 0}, {100, 83}},     // straight above
        {1, {0, 100}, {83, 100}},     // left
        {1, {100, 300}, {100, 117}},  // below
        {1, {200, 200}, {117, 117}},  // diagonal: the corner, not a circle
        {1, {0, 0}, {83, 83}},
        {0, {200, 200}, {133, 133}},  // RG drawings use the larger square
        {3, {100, 0}, {100, 67}},
        {1, {300, 150}, {117, 104}},  // crosses the right side within it (104.25 truncated)
    };
    for (const port_case& c : cases) {
        GRAPH graph{};
        graph.type = c.graph_type;
        // g points at the local graph only for this iteration and is cleared afterwards, so it
        // never outlives graph.
        g = &graph;
        // The start value -5 cannot be a port here, so a result that is never written shows up as
        // a mismatch.
        cd r{-5, -5};
        find_port(c.p, {100, 100}, &r);
        EXPECT_EQ(r.x, c.expected.x) << c.p.x << "," << c.p.y << " type " << c.graph_type;
        EXPECT_EQ(r.y, c.expected.y) << c.p.x << "," << c.p.y << " type " << c.graph_type;
        g = nullptr;
    }
}

TEST(find_port, leaves_the_port_when_the_points_coincide)
{
    cd r{-5, -7};
    // With no direction between the points there is no side to cross, so r must keep its start
    // value.
    find_port_on_square({100, 100}, {100, 100}, 17, &r);
    EXPECT_EQ(r.x, -5);
    EXPECT_EQ(r.y, -7);
}

TEST(lineseg_intersect, parallel_lines_leave_the_result_and_report_no_crossing)
{
    cd r{1, 2};
    // true with a vertical segment and false with a horizontal one are both parallel cases; the
    // result must stay (1, 2).
    EXPECT_EQ(lineseg_intersect(true, 50, 0, 100, {10, 0}, {10, 90}, &r), 0);
    EXPECT_EQ(lineseg_intersect(false, 50, 0, 100, {0, 10}, {90, 10}, &r), 0);
    EXPECT_EQ(r.x, 1);
    EXPECT_EQ(r.y, 2);
    // bounds are inclusive; the crossing is truncated toward zero
    EXPECT_EQ(lineseg_intersect(true, 10, 0, 5, {0, 0}, {20, 10}, &r), 1);
    // At x 10 the segment from (0, 0) to (20, 10) is at y 5, exactly the upper bound, so it
    // counts; with bound 4 the next call misses.
    EXPECT_EQ(r.y, 5);
    EXPECT_EQ(lineseg_intersect(true, 10, 0, 4, {0, 0}, {20, 10}, &r), 0);
    EXPECT_EQ(lineseg_intersect(true, 1, -100, 100, {0, 0}, {3, -1}, &r), 1);
    EXPECT_EQ(r.y, 0);  // -0.33 truncates to 0
}

// Angles follow screen coordinates, where y grows downward: straight down is hpi, and the range
// ends at 4 * hpi, so rightward gives 4 * hpi rather than 0.
TEST(angle_calc, follows_the_screen_quadrants)
{
    struct {
        cd p, q;
        double expected;
    } cases[] = {
        {{0, 0}, {0, 10}, hpi},                       // down
        {{0, 10}, {0, 0}, 3 * hpi},                   // up
        {{5, 5}, {5, 5}, 3 * hpi},                    // zero length counts as up
        {{0, 0}, {10, 0}, 4 * hpi},                   // right gives 2 pi, not 0
        {{0, 0}, {-10, 0}, 2 * hpi},                  // left
        {{0, 0}, {10, 10}, std::atan(1.0)},           // down right
        {{0, 0}, {10, -10}, 4 * hpi - std::atan(1.0)},  // up right
        {{0, 0}, {-10, 10}, 2 * hpi - std::atan(1.0)},  // down left
    };
    for (const auto& c : cases) {
        // -1 lies outside every expected angle, so an angle that is never written fails.
        double t = -1;
        angle_calc(c.p, c.q, &t);
        EXPECT_NEAR(t, c.expected, 1e-12);
    }
}

TEST(arrow_head_lines, counts_by_mode_and_points_along_the_segment)
{
    cd base[9];
    // Mode 2 gives no lines, mode 1 gives the two barbs, and mode 0 gives nine lines fanning from
    // barb to barb.
    EXPECT_EQ(arrow_head_lines({0, 0}, {0, 100}, 2, base), 0);
    EXPECT_EQ(arrow_head_lines({0, 0}, {0, 100}, 1, base), 2);
    EXPECT_EQ(arrow_head_lines({0, 0}, {0, 100}, 0, base), 9);

    // drawn downwards: the base lies 12 above the tip, so the head points down
    int n = arrow_head_lines({0, 0}, {0, 100}, 0, base);
    // The tip is at (0, 100), so every base sits 12 back along the segment, spread from x -4 to x
    // 4.
    for (int i = 0; i < n; i++) EXPECT_EQ(base[i].y, 88);
    EXPECT_EQ(base[0].x, -4);
    EXPECT_EQ(base[8].x, 4);
    // spear: only the two outer barbs
    n = arrow_head_lines({0, 0}, {0, 100}, 1, base);
    EXPECT_EQ(base[0].x, -4);
    EXPECT_EQ(base[1].x, 4);
    // a zero-length segment gets the head of the upward direction: base below the tip
    n = arrow_head_lines({50, 50}, {50, 50}, 0, base);
    for (int i = 0; i < n; i++) EXPECT_GT(base[i].y, 50);
    // to the right: base 12 to the left of the tip
    n = arrow_head_lines({0, 0}, {100, 0}, 0, base);
    for (int i = 0; i < n; i++) EXPECT_EQ(base[i].x, 88);
}

// The rest points form a chain through next_inlink into the caller's vector. rest must outlive the
// link and must not be resized while the link is used. Types 101 and 102 are the spline kinds the
// planners below expect.
g_link make_edge(cd from, cd to, std::vector<g_rspt>& rest, std::initializer_list<cd> points, int type = 100)
{
    g_link l{};
    l.type = type;
    l.src_port = {from.x, from.y, nullptr};
    l.dst_port = {to.x, to.y, nullptr};
    rest.assign(points.size(), g_rspt{});
    size_t i = 0;
    for (const cd& p : points) {
        rest[i].x = p.x;
        rest[i].y = p.y;
        if (i > 0) rest[i - 1].next_inlink = &rest[i];
        i++;
    }
    // An empty point list leaves rest_points null, which the planners treat as a straight edge.
    l.rest_points = rest.empty() ? nullptr : &rest[0];
    return l;
}

TEST(pick_link, seven_units_miss_and_six_hit)
{
    std::vector<g_rspt> rest;
    g_link l = make_edge({0, 0}, {100, 0}, rest, {});
    // The edge lies on y 0, so a distance of exactly 7 against a tolerance of 7 misses: the test
    // is strict, and 6 hits on either side.
    EXPECT_EQ(pick_link(&l, 50, 7, 7), 0);
    EXPECT_EQ(pick_link(&l, 50, 6, 7), 1);
    EXPECT_EQ(pick_link(&l, 50, -6, 7), 1);
    // a spline edge is picked along its control polygon, not the curve
    std::vector<g_rspt> rest2;
    g_link curve = make_edge({0, 0}, {200, 0}, rest2, {{100, 100}}, 101);
    // The polygon legs run from (0, 0) to (100, 100) to (200, 0). The point (100, 50) is about 35
    // from either leg, while (100, 97) is 3 from the corner.
    EXPECT_EQ(pick_link(&curve, 100, 50, 7), 0);
    EXPECT_EQ(pick_link(&curve, 100, 97, 7), 1);
}

TEST(chaikin_spline, pieces_join_up_from_start_to_end)
{
    std::vector<line_piece> lines;
    // The control points are (0, 0), (25, 75), (75, 75) and (100, 0); the middle two have the
    // midpoint (50, 75) that the last check looks for.
    chaikin_spline(0, 0, 25, 75, 75, 75, 100, 0, lines);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().x1, 0);
    EXPECT_EQ(lines.front().y1, 0);
    EXPECT_EQ(lines.back().x2, 100);
    EXPECT_EQ(lines.back().y2, 0);
    for (size_t i = 1; i < lines.size(); i++) {
        EXPECT_EQ(lines[i].x1, lines[i - 1].x2);
        EXPECT_EQ(lines[i].y1, lines[i - 1].y2);
    }
    for (const line_piece& p : lines) {
        // Subdivision stops once a piece spans less than 3 on each axis, so no emitted piece is
        // longer than that.
        EXPECT_LE(std::abs(p.x2 - p.x1), 3);
        EXPECT_LE(std::abs(p.y2 - p.y1), 3);
    }
    // the midpoint of the cut corner lies on the curve
    bool through_middle = false;
    for (const line_piece& p : lines) through_middle |= p.x2 == 50 && p.y2 == 75;
    EXPECT_TRUE(through_middle);
}

TEST(chaikin_spline, a_difference_of_exactly_three_subdivides)
{
    std::vector<line_piece> lines;
    chaikin_spline(0, 0, 1, 0, 5, 0, 6, 0, lines);  // M = (3, 0): |0 - 3| is not < 3
    EXPECT_GT(lines.size(), 2u);
    lines.clear();
    chaikin_spline(0, 0, 1, 0, 3, 0, 4, 0, lines);  // M = (2, 0): both halves are lines
    EXPECT_EQ(lines.size(), 2u);
}

TEST(chaikin_spline, coordinates_round_half_up_on_both_sides_of_zero)
{
    // a curve that collapses to one point gives that point rounded, at both ends of its lines
    struct rounding_case {
        float v;
        int rounded;
    } cases[] = {{2.4f, 2}, {2.5f, 3}, {0.4f, 0}, {-0.4f, 0}, {-0.5f, 0}, {-0.6f, -1},
                 {-1.6f, -2}, {-2.5f, -2}, {-2.51f, -3}};
    // Every row matches floor(v + 0.5): for example -2.5 gives -2, while -2.51 gives floor(-2.01)
    // = -3.
    for (const rounding_case& c : cases) {
        std::vector<line_piece> lines;
        chaikin_spline(c.v, c.v, c.v, c.v, c.v, c.v, c.v, c.v, lines);
        // A degenerate curve is split once, and each half is already small enough to be one line.
        ASSERT_EQ(lines.size(), 2u);
        for (const line_piece& p : lines) {
            EXPECT_EQ(p.x1, c.rounded) << c.v;
            EXPECT_EQ(p.y2, c.rounded) << c.v;
        }
    }
}

// The points are A (0, 0), R (100, 100) and B (200, 0). A straight line runs from A to (50, 50),
// the curve from there to (150, 50), and the arrow from (150, 50) to B.
TEST(plan_bspline, one_rest_point_gives_line_curve_piece_and_arrow)
{
    std::vector<g_rspt> rest;
    g_link l = make_edge({0, 0}, {200, 0}, rest, {{100, 100}}, 101);
    curve_plan plan;
    ASSERT_TRUE(plan_bspline(&l, &plan));
    ASSERT_GE(plan.lines.size(), 3u);
    EXPECT_EQ(plan.lines[0].x1, 0);
    EXPECT_EQ(plan.lines[0].y1, 0);
    EXPECT_EQ(plan.lines[0].x2, 50);  // M(A, R)
    EXPECT_EQ(plan.lines[0].y2, 50);
    EXPECT_EQ(plan.lines[1].x1, 50);
    EXPECT_EQ(plan.lines.back().x2, 150);  // M(R, B)
    EXPECT_EQ(plan.lines.back().y2, 50);
    EXPECT_TRUE(plan.final_arc);
    EXPECT_FALSE(plan.head_only);
    EXPECT_EQ(plan.head_from.x, 150);
    EXPECT_EQ(plan.head_from.y, 50);
    EXPECT_EQ(plan.head_to.x, 200);
    EXPECT_EQ(plan.head_to.y, 0);
    // the cut corner (A + 3R)/4 .. (3R + B)/4 gives the curve's apex at y 75
    int lowest = 0;
    // The cut corner runs from (75, 75) to (125, 75), so the largest y on the curve is 75, at x
    // 100.
    for (const line_piece& p : plan.lines) lowest = std::max(lowest, p.y2);
    EXPECT_EQ(lowest, 75);
}

TEST(curve_plans, edges_without_rest_points_are_straight_arrows)
{
    std::vector<g_rspt> rest;
    for (int type : {101, 102}) {
        g_link l = make_edge({10, 20}, {110, 20}, rest, {}, type);
        curve_plan plan;
        // Type 101 is planned as a B-spline and 102 as a tension spline; with no rest points both
        // give only the arrow from source to destination.
        ASSERT_TRUE(type == 101 ? plan_bspline(&l, &plan) : plan_tension_spline(&l, &plan));
        EXPECT_TRUE(plan.lines.empty());
        EXPECT_TRUE(plan.final_arc);
        EXPECT_EQ(plan.head_from.x, 10);
        EXPECT_EQ(plan.head_to.x, 110);
    }
    // Both planners refuse the destination (-1, 0) and return false.
    g_link unfinished = make_edge({10, 20}, {-1, 0}, rest, {{50, 50}}, 101);
    curve_plan plan;
    EXPECT_FALSE(plan_bspline(&unfinished, &plan));
    EXPECT_FALSE(plan_tension_spline(&unfinished, &plan));
}

TEST(plan_tension_spline, samples_at_most_ten_per_point_and_ends_with_a_head)
{
    struct {
        std::initializer_list<cd> rest;
        cd to;
        size_t expected_lines;
    } cases[] = {
        {{{25, 1}}, {50, 0}, 29},    // length about 50: d = min(50, 30) = 30
        {{{250, 10}}, {500, 0}, 29},  // length about 500: d = 30 too
        {{{2, 1}}, {4, 0}, 3},        // length about 4.5: few samples, pixels repeat
    };
    for (const auto& c : cases) {
        std::vector<g_rspt> rest;
        g_link l = make_edge({0, 0}, c.to, rest, c.rest, 102);
        curve_plan plan;
        ASSERT_TRUE(plan_tension_spline(&l, &plan));
        // Samples that round to the same pixel are merged, so the count may fall below the
        // maximum, but never below half of it.
        EXPECT_LE(plan.lines.size(), c.expected_lines);
        EXPECT_GE(plan.lines.size(), c.expected_lines / 2);
        EXPECT_TRUE(plan.head_only);
        // The head is aimed from the last rest point to the destination.
        EXPECT_EQ(plan.head_from.x, rest.back().x);
        EXPECT_EQ(plan.head_to.x, c.to.x);
        EXPECT_EQ(plan.lines.front().x1, 0);
        for (size_t i = 1; i < plan.lines.size(); i++) EXPECT_EQ(plan.lines[i].x1, plan.lines[i - 1].x2);
    }
}

TEST(plan_tension_spline, coincident_points_are_merged_not_divided_by_zero)
{
    std::vector<g_rspt> rest;
    // The first rest point repeats the source, and the last two coincide. Both give zero-length
    // chords, which must be merged rather than divided by, so every x stays close to 0 .. 100.
    g_link l = make_edge({0, 0}, {100, 0}, rest, {{0, 0}, {50, 40}, {50, 40}}, 102);
    curve_plan plan;
    ASSERT_TRUE(plan_tension_spline(&l, &plan));
    EXPECT_FALSE(plan.lines.empty());
    for (const line_piece& p : plan.lines) {
        EXPECT_GE(p.x2, -5);
        EXPECT_LE(p.x2, 105);
    }
}

TEST(tension_spline, interpolates_its_points_and_keeps_straight_data_straight)
{
    const int n = 4;
    // The arrays are indexed from 1, so element 0 is ignored. s becomes the running chord length:
    // (0, 0) to (40, 30) gives s[2] = 50.
    double x[n + 1] = {0, 0, 40, 80, 120};
    double y[n + 1] = {0, 0, 30, -10, 20};
    double xp[n + 1], yp[n + 1], temp[n + 1], s[n + 1];
    int ierr = -1;
    kurv1(n, x, y, 0, 0, 3, xp, yp, temp, s, 5.0, &ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_DOUBLE_EQ(s[2], 50);
    for (int i = 1; i <= n; i++) {
        double xs, ys;
        // kurv2 takes a fraction of the total length s[n], so s[i] / s[n] must give back exactly
        // the i-th data point.
        kurv2(s[i] / s[n], &xs, &ys, n, x, y, xp, yp, s, 5.0);
        EXPECT_NEAR(xs, x[i], 1e-9);
        EXPECT_NEAR(ys, y[i], 1e-9);
    }
    double lx[4] = {0, 0, 30, 100};
    double ly[4] = {0, 0, 15, 50};
    kurv1(3, lx, ly, 0, 0, 3, xp, yp, temp, s, 5.0, &ierr);
    ASSERT_EQ(ierr, 0);
    for (double t = 0.05; t < 1; t += 0.1) {
        double xs, ys;
        kurv2(t, &xs, &ys, 3, lx, ly, xp, yp, s, 5.0);
        // The points (0, 0), (30, 15) and (100, 50) all lie on y = x / 2, and every sample between
        // them must stay on that line.
        EXPECT_NEAR(ys, xs / 2, 1e-9);
    }
    double dup[3] = {0, 5, 5};
    kurv1(2, dup, dup, 0, 0, 3, xp, yp, temp, s, 5.0, &ierr);
    // The points 1 and 2 are both (5, 5), and kurv1 reports this with ierr 2; a single point gives
    // ierr 1.
    EXPECT_EQ(ierr, 2);
    kurv1(1, dup, dup, 0, 0, 3, xp, yp, temp, s, 5.0, &ierr);
    EXPECT_EQ(ierr, 1);
}

TEST(snhcsh, matches_the_hyperbolic_functions_on_both_sides_of_each_switch)
{
    // The values sit on both sides of ±1.17 and 2.2, so each branch of the computation is checked.
    // The tolerance scales with sinh for large x.
    for (double x : {-6.0, -2.2, -1.17, -0.5, 0.0, 0.001, 0.3, 1.1699, 1.17, 2.0, 2.1999, 2.2, 3.0, 10.0}) {
        double sinhm = 0, coshm = 0;
        snhcsh(&sinhm, &coshm, x, 0);
        double tol = 1e-7 * std::max(1.0, std::fabs(std::sinh(x)));
        EXPECT_NEAR(sinhm, std::sinh(x) - x, tol) << x;
        EXPECT_NEAR(coshm, std::cosh(x) - 1, tol) << x;
        double only = 99;
        // With isw 2 only coshm is computed, and it also has x² / 2 subtracted.
        snhcsh(&only, &coshm, x, 2);
        EXPECT_EQ(only, 99);  // isw 2 leaves sinhm
        EXPECT_NEAR(coshm, std::cosh(x) - 1 - x * x / 2, tol) << x;
        EXPECT_NEAR(sinhmd(x), std::sinh(x) - x, tol) << x;
    }
}

TEST(glyphs, figures_are_drawn_where_their_descriptions_say)
{
    const unsigned char* node = glyph_bits(nodeTp);
    EXPECT_EQ(bit_at(node, 64, 16, 16), 1);
    EXPECT_EQ(bit_at(node, 64, 47, 46), 1);
    EXPECT_EQ(bit_at(node, 64, 47, 16), 1);
    EXPECT_EQ(bit_at(node, 64, 17, 17), 0);
    EXPECT_EQ(bit_at(node, 64, 47, 47), 0);
    EXPECT_EQ(bit_at(glyph_bits(nodeTp8), 64, 30, 29), 1);
    EXPECT_EQ(bit_at(glyph_bits(nodeTp8), 64, 31, 30), 0);
    const unsigned char* state = glyph_bits(stateTp);
    EXPECT_EQ(bit_at(state, 64, 0, 0), 1);
    EXPECT_EQ(bit_at(state, 64, 1, 62), 1);
    EXPECT_EQ(bit_at(state, 64, 2, 2), 0);
    EXPECT_EQ(bit_at(state, 64, 22, 31), 1);
    EXPECT_EQ(bit_at(state, 64, 40, 28), 1);
    EXPECT_EQ(bit_at(state, 64, 25, 39), 1);
    const unsigned char* arrow = init_bits();
    EXPECT_EQ(bit_at(arrow, 16, 6, 3), 1);
    EXPECT_EQ(bit_at(arrow, 16, 11, 14), 1);
    EXPECT_EQ(bit_at(arrow, 16, 8, 15), 1);
    EXPECT_EQ(bit_at(arrow, 16, 8, 10), 0);
    EXPECT_EQ(bit_at(arrow, 16, 5, 7), 1);
    EXPECT_EQ(bit_at(arrow, 16, 8, 2), 0);
    // xbitmap_figure maps the figure numbers 4, 8, 10 and 12 to the glyph kinds used above.
    EXPECT_EQ(xbitmap_figure(4), nodeTp);
    EXPECT_EQ(xbitmap_figure(8), stateTp);
    EXPECT_EQ(xbitmap_figure(10), nodeTpH);
    EXPECT_EQ(xbitmap_figure(12), nodeTp8);
}

}  // namespace
