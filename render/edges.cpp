// Arrow heads and segments with arrow heads, drawn with the exclusive-or line so that drawing a
// second time erases; the head's lines come from arrow_head_lines. Called by the edge drawing,
// the curves and the editor's rubber bands.
#include "model/geometry.h"
#include "render/draw.h"

namespace prospex {

void op_arrow_head(int px, int py, int qx, int qy, int dore)
{
    cd base[9];
    int count = arrow_head_lines({px, py}, {qx, qy}, arrow_head_drawing_mode, base);
    for (int i = 0; i < count; i++) {
        if (dore)
            draw_vector(base[i].x, base[i].y, qx, qy);
        else
            erase_vector(base[i].x, base[i].y, qx, qy);
    }
}

void op_arc(int px, int py, int qx, int qy, int dore)
{
    draw_vector(px, py, qx, qy);
    op_arrow_head(px, py, qx, qy, dore);
}

void draw_arc(int px, int py, int qx, int qy) { op_arc(px, py, qx, qy, 1); }
void erase_arc(int px, int py, int qx, int qy) { op_arc(px, py, qx, qy, 0); }

}  // namespace prospex
