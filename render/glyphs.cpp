// Draws the glyph figures, held as strokes, into static bitmap arrays the first time they are
// asked for. The arrays never change afterwards; create_template turns them into X bitmaps.
#include "render/glyphs.h"

#include <cstdlib>

namespace prospex {

namespace {

struct bitmap_64 {
    unsigned char bits[glyph_bytes] = {};
    void set(int c, int r) { bits[r * 8 + c / 8] |= static_cast<unsigned char>(1u << (c % 8)); }
    void hline(int r, int c1, int c2)
    {
        for (int c = c1; c <= c2; c++) set(c, r);
    }
    void vline(int c, int r1, int r2)
    {
        for (int r = r1; r <= r2; r++) set(c, r);
    }
    void rect(int c1, int r1, int c2, int r2)
    {
        hline(r1, c1, c2);
        hline(r2, c1, c2);
        vline(c1, r1, r2);
        vline(c2, r1, r2);
    }
    // a diagonal of single pixels from (c1, r1) towards (c2, r2), one step per row
    void diagonal(int c1, int r1, int c2, int r2)
    {
        int steps = std::abs(r2 - r1);
        int dc = c2 > c1 ? 1 : (c2 < c1 ? -1 : 0);
        int dr = r2 > r1 ? 1 : -1;
        for (int i = 0; i <= steps; i++) set(c1 + i * dc, r1 + i * dr);
    }
};

const std::vector<glyph_stroke>& strokes_of(glyph_figure figure)
{
    using k = glyph_stroke;
    static const std::vector<glyph_stroke> table[6] = {
        {{k::rect, 16, 16, 47, 46}},
        {{k::rect, 24, 24, 39, 38}},
        {{k::rect, 28, 27, 35, 34}},
        {{k::rect, 30, 29, 33, 32}},
        {{k::rect, 0, 0, 63, 63}, {k::rect, 1, 1, 62, 62}, {k::hline, 22, 31, 43, 31},
         {k::diagonal, 38, 26, 42, 30}, {k::hline, 22, 36, 43, 36}, {k::diagonal, 23, 37, 27, 41}},
        {{k::rect, 16, 16, 47, 46}, {k::hline, 27, 29, 36, 29}, {k::diagonal, 34, 27, 35, 28},
         {k::hline, 27, 32, 36, 32}, {k::diagonal, 28, 33, 30, 35}},
    };
    return table[figure];
}

struct glyph_set {
    bitmap_64 figures[6];
    unsigned char arrow[init_bytes] = {};

    glyph_set()
    {
        for (int f = nodeTp; f <= stateTpH; f++) {
            for (const glyph_stroke& s : strokes_of(static_cast<glyph_figure>(f))) {
                bitmap_64& b = figures[f];
                if (s.shape == glyph_stroke::rect)
                    b.rect(s.c1, s.r1, s.c2, s.r2);
                else if (s.shape == glyph_stroke::hline)
                    b.hline(s.r1, s.c1, s.c2);
                else
                    b.diagonal(s.c1, s.r1, s.c2, s.r2);
            }
        }

        // downward arrow: two bars closed at the bottom, a barb widening on each side
        auto set = [this](int c, int r) { arrow[r * 2 + c / 8] |= static_cast<unsigned char>(1u << (c % 8)); };
        for (int r = 3; r <= 14; r++) {
            set(6, r);
            set(7, r);
            set(10, r);
            set(11, r);
        }
        for (int c = 7; c <= 10; c++) set(c, 15);
        for (int r = 7; r <= 12; r++) {
            int width = r - 6;
            for (int i = 0; i < width && 5 - i >= 0; i++) set(5 - i, r);
            for (int i = 0; i < width && 12 + i <= 15; i++) set(12 + i, r);
        }
    }
};

const glyph_set& glyphs()
{
    static const glyph_set set;
    return set;
}

}  // namespace

const std::vector<glyph_stroke>& glyph_strokes(glyph_figure figure) { return strokes_of(figure); }
const unsigned char* glyph_bits(glyph_figure figure) { return glyphs().figures[figure].bits; }
const unsigned char* init_bits() { return glyphs().arrow; }

glyph_figure xbitmap_figure(int index)
{
    // the figure of each bitmap index, in columns
    // clang-format off
    static const glyph_figure table[13] = {nodeTp,  nodeTp,   nodeTp,  nodeTp,  nodeTp,  nodeTpH, nodeTpQ,
                                           nodeTp8, stateTp, stateTpH, nodeTpH, nodeTpQ, nodeTp8};
    // clang-format on
    return index >= 0 && index < 13 ? table[index] : nodeTp;
}

int bit_at(const unsigned char* bits, int width, int column, int row)
{
    int stride = (width + 7) / 8;
    return (bits[row * stride + column / 8] >> (column % 8)) & 1;
}

}  // namespace prospex
