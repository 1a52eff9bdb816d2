// Arrow heads and segments with arrow heads, drawn with the exclusive-or line so that drawing a
// second time erases; the head's lines come from add_arrow_head. Called by the edge drawing,
// the curves and the editor's rubber bands.
#include "model/geometry.h"
#include "render/draw.h"
#include "render/graph_geometry.h"

namespace prospex {

void op_arrow_head(int px, int py, int qx, int qy, int)
{
    std::vector<line_piece> head;
    add_arrow_head(px, py, qx, qy, arrow_head_drawing_mode, head);
    for (const line_piece& p : head) draw_vector(p.x1, p.y1, p.x2, p.y2);
}

void op_arc(int px, int py, int qx, int qy, int dore)
{
    draw_vector(px, py, qx, qy);
    op_arrow_head(px, py, qx, qy, dore);
}

void draw_arc(int px, int py, int qx, int qy) { op_arc(px, py, qx, qy, 1); }
void erase_arc(int px, int py, int qx, int qy) { op_arc(px, py, qx, qy, 0); }

}  // namespace prospex
