// Arithmetic of the reachability-graph and path layouts. Pure functions over graph coordinates;
// called by the layout (rg_layout.cpp, rg_path.cpp) and by the layout tests.
#include "render/rg_layout_math.h"

#include <cstring>

namespace prospex {

int level_row_y(int depth) { return 110 * depth; }
int bend_row_y(int depth) { return 110 * depth - 55; }

int level_state_x(int count, int index)
{
    int spacing = count <= 8 ? 80 : 70;
    return -(count - 1) * spacing / 2 + index * spacing;
}

int bend_x(int count, int index)
{
    int half = count <= 4 ? 40 : 25;
    return -(count - 1) * half + index * 2 * half;
}

int machine_label_shift(const char* label) { return label && std::strlen(label) == 1 ? 4 : 0; }

std::vector<text_piece> channel_text_pieces(const char* content, int x, int cy)
{
    std::vector<text_piece> pieces;
    if (!content) return pieces;
    int length = static_cast<int>(std::strlen(content));
    if (length <= 5) {
        pieces.push_back({x - 3 * length, cy, content});
    } else {
        pieces.push_back({x - 15, cy - 4, std::string(content, 5)});
        pieces.push_back({x - 15, cy + 4, std::string(content + 5)});
    }
    return pieces;
}

int arc_label_x(int rx, int w) { return static_cast<int>(rx - w / 2.0); }

path_point path_state_point(int index, int first_row_y)
{
    int row = index / path_row_states;
    int column = index % path_row_states;
    return {path_first_x + column * path_step_x, first_row_y + row * path_row_step_y};
}

}  // namespace prospex
