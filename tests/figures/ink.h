// What the figure tests share: the ink of a picture (every pixel that is not background), the
// comparison of two inks with a reach for anti-aliasing, loading a bundled example in-process,
// and running an outside program. Used by the headless figure tests and the canvas comparison.
#pragma once

#include <string>
#include <vector>

#include "tests/support/png_file.h"

namespace prospex_test {

struct ink_mask {
    int width = 0, height = 0;
    std::vector<unsigned char> on;
    bool at(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < width && y < height && on[static_cast<size_t>(y) * width + x];
    }
    int count() const;
};

// the pixels of a picture darker than `light` in some channel (white paper is 255, 255, 255)
ink_mask ink_of(const prospex::rgb_picture& picture, int light = 200);

// How two inks of the same size differ: the ink of each that has none of the other within
// `reach` pixels (in x and in y)
struct ink_difference {
    int first_alone = 0, second_alone = 0;
    int first_total = 0, second_total = 0;
};
ink_difference compare_ink(const ink_mask& first, const ink_mask& second, int reach = 2);
std::string describe(const ink_difference& d);

// the part of a mask from (x, y) of the given size (pixels outside it count as no ink)
ink_mask crop(const ink_mask& mask, int x, int y, int width, int height);

// Loads a bundled example protocol into the tool's records (a fresh tool, cwd the examples
// folder, given in the build); false when it does not load.
bool load_example(const std::string& name);

// runs a shell command line; its exit status
int run_command(const std::string& command);

}  // namespace prospex_test
