// Draws B-spline and tension-spline edges from the plans of model/curves: every planned piece
// with the exclusive-or line, then the final arrow. dore 1 draws and 0 erases (the same lines).
#include "model/curves.h"
#include "model/geometry.h"
#include "render/draw.h"

namespace prospex {

namespace {

void draw_plan(const curve_plan& plan, int dore)
{
    for (const line_piece& p : plan.lines) {
        if (dore)
            draw_vector(p.x1, p.y1, p.x2, p.y2);
        else
            erase_vector(p.x1, p.y1, p.x2, p.y2);
    }
    if (plan.final_arc) op_arc(plan.head_from.x, plan.head_from.y, plan.head_to.x, plan.head_to.y, dore);
    if (plan.head_only) op_arrow_head(plan.head_from.x, plan.head_from.y, plan.head_to.x, plan.head_to.y, dore);
}

// an edge without both ports is drawn as its polyline
void draw_polyline(const g_link* l)
{
    walk_polyline(l, [](int x1, int y1, int x2, int y2, bool) {
        draw_vector(x1, y1, x2, y2);
        return false;
    });
}

}  // namespace

void draw_chaikin_spline(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4)
{
    std::vector<line_piece> lines;
    chaikin_spline(x1, y1, x2, y2, x3, y3, x4, y4, lines);
    for (const line_piece& p : lines) draw_vector(p.x1, p.y1, p.x2, p.y2);
}

void op_spline(const g_link* l, int dore)
{
    curve_plan plan;
    if (plan_bspline(l, &plan))
        draw_plan(plan, dore);
    else if (l)
        draw_polyline(l);
}

void op_t_spline(const g_link* l, int dore)
{
    curve_plan plan;
    if (plan_tension_spline(l, &plan))
        draw_plan(plan, dore);
    else if (l)
        draw_polyline(l);
}

void op_spline_with_tension(const g_link* l, int dore, int)
{
    op_t_spline(l, dore);
}

}  // namespace prospex
