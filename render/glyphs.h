// The bitmaps of the node glyphs and the initial-node arrow, drawn from their figures as X
// bitmap data (rows of bytes, least significant bit leftmost), and the figures themselves as
// strokes, which the vector figures draw. Needs no display.
#pragma once

#include <vector>

namespace prospex {

constexpr int glyph_size = 64;        // glyphs are 64 x 64
constexpr int glyph_bytes = 64 * 8;
constexpr int init_size = 16;         // the initial-node arrow is 16 x 16
constexpr int init_bytes = 16 * 2;

enum glyph_figure { nodeTp, nodeTpH, nodeTpQ, nodeTp8, stateTp, stateTpH };

// One stroke of a glyph figure in the 64 x 64 cell (column, row): the outline of a rectangle,
// a row of pixels, or a diagonal of single pixels one step per row from (c1, r1) towards (c2, r2).
struct glyph_stroke {
    enum shape_kind { rect, hline, diagonal } shape;
    int c1, r1, c2, r2;
};
const std::vector<glyph_stroke>& glyph_strokes(glyph_figure figure);

const unsigned char* glyph_bits(glyph_figure figure);
const unsigned char* init_bits();

// the figure drawn at each index of xbitmap
glyph_figure xbitmap_figure(int index);

// 1 when the bit at (column, row) is set in bits of the given width
int bit_at(const unsigned char* bits, int width, int column, int row);

}  // namespace prospex
