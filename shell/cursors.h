// The cursor images of the canvas: hourglass, arrow, circle, cross-hair and bracket.
#pragma once

namespace prospex {

enum cursor_figure { hourglass_figure, arrow_figure, circle_figure, cross_hair_figure, bracket_figure };

struct cursor_image {
    unsigned char bits[32];  // 16 x 16, X bitmap order
    unsigned char mask[32];
    int hot_x, hot_y;
};

cursor_image cursor_image_of(cursor_figure f);

}  // namespace prospex
