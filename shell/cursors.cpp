// The five cursor images, drawn here as 16 x 16 pictures ('#' a black pixel, 'o' a white one
// that only widens the mask, '.' transparent), turned into X bitmap data and cursors at start-up.
#include "shell/cursors.h"

#include <cstring>

namespace prospex {

namespace {

// One cursor drawn as text: each of the 16 rows is read up to 16 characters, and hot_x, hot_y give
// the column and row of the pixel the pointer position refers to.
struct picture {
    const char* rows[16];
    int hot_x, hot_y;
};

// the pictures are drawn row by row
// clang-format off
const picture hourglass = {{
    "################",
    "################",
    ".#............#.",
    ".#............#.",
    "..#..........#..",
    "...#.######.#...",
    "....#.####.#....",
    ".....#.##.#.....",
    ".....#....#.....",
    "....#..##..#....",
    "...#..####..#...",
    "..#.########.#..",
    ".#############..",
    ".#............#.",
    "################",
    "################",
}, 7, 5};

// The hot spot is the arrow's tip, the top-left pixel.
const picture arrow = {{
    "#...............",
    "##..............",
    "#o#.............",
    "#oo#............",
    "#ooo#...........",
    "#oooo#..........",
    "#ooooo#.........",
    "#oooooo#........",
    "#ooooooo#.......",
    "#oooo#####......",
    "#oo#oo#.........",
    "#o#.#oo#........",
    "##..#oo#........",
    "#....#oo#.......",
    ".....#oo#.......",
    "......##........",
}, 0, 0};

const picture circle = {{
    "................",
    ".....######.....",
    "...##oooooo##...",
    "..#oo......oo#..",
    ".#o..........o#.",
    ".#o..........o#.",
    "#o............o#",
    "#o............o#",
    "#o............o#",
    "#o............o#",
    ".#o..........o#.",
    ".#o..........o#.",
    "..#oo......oo#..",
    "...##oooooo##...",
    ".....######.....",
    "................",
}, 7, 7};

// The centre pixel at column 7, row 7 is left transparent, and the hot spot sits in that gap.
const picture cross_hair = {{
    ".......#........",
    ".......#........",
    ".......#........",
    ".......#........",
    ".......#........",
    ".......#........",
    "................",
    "######...######.",
    "................",
    ".......#........",
    ".......#........",
    ".......#........",
    ".......#........",
    ".......#........",
    ".......#........",
    "................",
}, 7, 7};

const picture bracket = {{
    "................",
    "..############..",
    "..#oooooooooo#..",
    "..#o............",
    "..#o............",
    "..#o............",
    "..#o............",
    "..#o............",
    "..#o............",
    "..#o............",
    "..#o............",
    "..#o............",
    "..#o............",
    "..#oooooooooo#..",
    "..############..",
    "................",
}, 7, 7};
// clang-format on

void to_bits(const picture& p, unsigned char bits[32], unsigned char mask[32])
{
    // Both outputs start cleared, so '.' pixels and the columns after a short row stay 0 in bits
    // and mask alike.
    std::memset(bits, 0, 32);
    std::memset(mask, 0, 32);
    for (int r = 0; r < 16; r++) {
        // A row shorter than 16 characters ends at its terminator instead of reading past it.
        for (int c = 0; c < 16 && p.rows[r][c]; c++) {
            char ch = p.rows[r][c];
            // Each row takes two bytes, the leftmost pixel in the lowest bit: column 10 of row 3
            // lands in byte 3 * 2 + 1 = 7 as bit 1 << 2 = 4.
            auto bit = static_cast<unsigned char>(1u << (c % 8));
            if (ch == '#') bits[r * 2 + c / 8] |= bit;
            // An 'o' sets only the mask, so that pixel shows in the cursor's second colour, while
            // '#' sets both.
            if (ch == '#' || ch == 'o') mask[r * 2 + c / 8] |= bit;
        }
    }
}

const picture& picture_of(cursor_figure f)
{
    switch (f) {
    case hourglass_figure: return hourglass;
    case arrow_figure: return arrow;
    case circle_figure: return circle;
    case cross_hair_figure: return cross_hair;
    // bracket_figure and any value outside the enum get the bracket.
    default: return bracket;
    }
}

}  // namespace

cursor_image cursor_image_of(cursor_figure f)
{
    cursor_image image;
    const picture& p = picture_of(f);
    // to_bits writes all 32 bytes of both arrays, so the image needs no clearing of its own.
    to_bits(p, image.bits, image.mask);
    image.hot_x = p.hot_x;
    image.hot_y = p.hot_y;
    return image;
}

}  // namespace prospex
