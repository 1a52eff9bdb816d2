// The ink comparison and the example loading of the figure tests.
#include "tests/figures/ink.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "files/protocol_files.h"
#include "fixture.h"
#include "model/protocol.h"

namespace prospex_test {

// Sums the bytes of `on` rather than testing them; ink_of and crop store only 0 or 1, so for their
// masks the sum is the number of ink pixels.
int ink_mask::count() const
{
    int n = 0;
    for (unsigned char c : on) n += c;
    return n;
}

// `rgb` is read as three bytes per pixel, row after row, so it must hold at least 3 × width ×
// height bytes. With the default 200, a pixel (255, 199, 255) is ink because one channel is below
// 200, while (200, 200, 200) is not.
ink_mask ink_of(const prospex::rgb_picture& picture, int light)
{
    ink_mask m;
    m.width = picture.width;
    m.height = picture.height;
    m.on.resize(static_cast<size_t>(m.width) * m.height);
    for (size_t i = 0; i < m.on.size(); ++i) {
        const unsigned char* p = &picture.rgb[i * 3];
        m.on[i] = p[0] < light || p[1] < light || p[2] < light;
    }
    return m;
}

namespace {

// Counts the ink pixels of `a` with no ink of `b` in the square of side 2 × reach + 1 around them
// (5 × 5 for reach 2). The loops run over `a`'s size, and b.at answers false outside `b`, so
// neither edges nor masks of different sizes need a special case. The search stops at the first
// ink of `b` it finds.
int alone(const ink_mask& a, const ink_mask& b, int reach)
{
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (!a.at(x, y)) continue;
            bool near = false;
            for (int dy = -reach; dy <= reach && !near; ++dy)
                for (int dx = -reach; dx <= reach && !near; ++dx) near = b.at(x + dx, y + dy);
            n += !near;
        }
    return n;
}

}  // namespace

// The two directions are counted apart: a stroke moved by one pixel gives 0 and 0 with reach 2,
// while a stroke missing from one picture shows only in the other's count. The fields are filled
// in the order the struct declares them.
ink_difference compare_ink(const ink_mask& first, const ink_mask& second, int reach)
{
    return {alone(first, second, reach), alone(second, first, reach), first.count(), second.count()};
}

std::string describe(const ink_difference& d)
{
    return std::to_string(d.first_alone) + " of " + std::to_string(d.first_total) + " pixels of the first and " +
           std::to_string(d.second_alone) + " of " + std::to_string(d.second_total) +
           " of the second have no ink of the other near";
}

// Each pixel is read through at, so a window that reaches past the source, or starts at a negative
// x or y, gets 0 there instead of reading outside `on`.
ink_mask crop(const ink_mask& mask, int x0, int y0, int width, int height)
{
    ink_mask out;
    out.width = width;
    out.height = height;
    out.on.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) out.on[static_cast<size_t>(y) * width + x] = mask.at(x0 + x, y0 + y);
    return out;
}

// chdir changes the working directory of the whole test process and is not undone. Later relative
// paths therefore resolve in the examples folder. load_protocol reads the name that copy_name has
// just put in protocol_name.
bool load_example(const std::string& name)
{
    fresh_tool(10000, 40000);
    if (chdir(PROSPEX_EXAMPLES) != 0) return false;
    prospex::copy_name(prospex::protocol_name, name.c_str());
    return prospex::load_protocol() == 0;
}

// A command that did not end by exiting, such as one ended by a signal, gives -1 rather than an
// exit code.
int run_command(const std::string& command)
{
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace prospex_test
