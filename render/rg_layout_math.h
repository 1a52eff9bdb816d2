// Where the pieces of a reachability-graph drawing and of a path drawing go: rows, spacings,
// bend points, state text positions and channel text splits, as plain arithmetic on graph
// coordinates. Includes no X header, so the layout can be checked without a display.
#pragma once

#include <string>
#include <vector>

namespace prospex {

// one piece of canvas text at a graph position
struct text_piece {
    int x, y;
    std::string text;
};

// the row of the states of a level at depth k, and the row of the bend points above it
int level_row_y(int depth);
int bend_row_y(int depth);

// x of the index-th (from 0) of count states of a level, centred on x = 0
int level_state_x(int count, int index);
// x of the index-th (from 0) of count bend points of a level's arcs, centred on x = 0
int bend_x(int count, int index);

// a machine state label of exactly one character is written this much further right
int machine_label_shift(const char* label);

// the pieces of one channel's content centred on (x, cy): in one piece up to 5 letters,
// otherwise the first 5 letters above and the rest below
std::vector<text_piece> channel_text_pieces(const char* content, int x, int cy);

// x of an arc label of width w centred on a bend point at rx (truncated toward zero)
int arc_label_x(int rx, int w);

// The path drawing: a row holds up to six states 144 apart starting at x 36; rows are 128
// apart. path_state_point gives the centre of the i-th state (0 is the path's first state).
struct path_point {
    int x, y;
};
path_point path_state_point(int index, int first_row_y);
constexpr int path_row_states = 6;
constexpr int path_first_x = 36;
constexpr int path_step_x = 144;
constexpr int path_row_step_y = 128;

}  // namespace prospex
