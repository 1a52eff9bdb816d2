// The figures against the canvas: for each bundled example the canvas draws the protocol as
// the window shows it, and the PNG figure of the machines, and the PDF rendered by pdftoppm,
// have the same ink within 2 pixels. Needs an X server (DISPLAY).
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/stat.h>

#include "model/draw_hooks.h"
#include "model/geometry.h"
#include "model/protocol.h"
#include "render/canvas.h"
#include "render/draw.h"
#include "render/figure.h"
#include "render/protocol_view.h"
#include "tests/figures/ink.h"

using namespace prospex;
using namespace prospex_test;

namespace {

constexpr int W = 1000, H = 700;

struct canvas_figures : ::testing::Test {
    static Display* dpy;

    static void SetUpTestSuite()
    {
        dpy = XOpenDisplay(nullptr);
        ASSERT_NE(dpy, nullptr) << "no X display";
        int screen = DefaultScreen(dpy);
        Window win = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 0, 0, W, H, 0, 0, WhitePixel(dpy, screen));
        font = XLoadQueryFont(dpy, "9x15");
        font6 = XLoadQueryFont(dpy, "6x10");
        variant = drawing_variant::colour;
        init_GC_on(dpy, win, W, H);
        create_template();
        mkdir(PROSPEX_FIGURE_SCRATCH, 0755);
    }

    // the canvas's off-screen picture as ink
    static ink_mask canvas_ink()
    {
        XSync(dpy, False);
        XImage* image = XGetImage(dpy, backing, 0, 0, W, H, AllPlanes, ZPixmap);
        ink_mask m;
        m.width = W;
        m.height = H;
        m.on.resize(static_cast<size_t>(W) * H);
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) m.on[static_cast<size_t>(y) * W + x] = XGetPixel(image, x, y) != background_pixel;
        XDestroyImage(image);
        return m;
    }

    static ink_mask file_ink(const std::string& path)
    {
        rgb_picture p;
        EXPECT_TRUE(read_png(path, p)) << path;
        return ink_of(p);
    }
};
Display* canvas_figures::dpy = nullptr;

TEST_F(canvas_figures, machines_png_and_pdf_have_the_canvas_ink)
{
    for (const char* example : {"reqack", "connect", "window"}) {
        SCOPED_TRACE(example);
        ASSERT_TRUE(load_example(example));
        // the window's drawing: clear, channels, both machines at their offsets
        zoom = 1;
        pwClearBackground(0, 0, W, H);
        draw_hooks.draw_channels = put_channels;
        draw_hooks.draw_graph = draw_graph;
        display_protocol();
        ink_mask canvas = canvas_ink();

        figure_scene scene = machines_scene(link_drawing_mode, arrow_head_drawing_mode);
        frame_scene(scene);
        ASSERT_GE(scene.left, 0);
        ASSERT_GE(scene.top, 0);
        ink_mask view = crop(canvas, scene.left, scene.top, scene.width, scene.height);
        ASSERT_GT(view.count(), 1000);
        EXPECT_EQ(view.count(), canvas.count()) << "the figure's frame holds the whole drawing";

        std::string base = std::string(PROSPEX_FIGURE_SCRATCH) + "/canvas_" + example;
        ASSERT_EQ(write_figure(base + ".png", scene, {}), 0);
        ASSERT_EQ(write_figure(base + ".pdf", scene, {}), 0);
        ASSERT_EQ(run_command("pdftoppm -r 72 -png -singlefile " + base + ".pdf " + base + "_pdf"), 0);
        // cairo's PNG has every pixel of ink within reach; poppler rasterises the text of the PDF
        // itself and places the tips of a few letters otherwise than the canvas's bitmap font
        // (one pixel in a thousand is let pass; a misplaced line or label costs hundreds)
        struct {
            const char* suffix;
            int let_pass_per_mille;
        } renderings[] = {{".png", 0}, {"_pdf.png", 1}};
        for (const auto& r : renderings) {
            SCOPED_TRACE(r.suffix);
            ink_mask figure = file_ink(base + r.suffix);
            ASSERT_EQ(figure.width, view.width);
            ASSERT_EQ(figure.height, view.height);
            ink_difference d = compare_ink(view, figure);
            EXPECT_LE(d.first_alone, d.first_total * r.let_pass_per_mille / 1000) << describe(d);
            EXPECT_LE(d.second_alone, d.second_total * r.let_pass_per_mille / 1000) << describe(d);
        }
        rgb_picture shot;
        shot.width = view.width;
        shot.height = view.height;
        for (unsigned char on : view.on)
            for (int c = 0; c < 3; ++c) shot.rgb.push_back(on ? 0 : 255);
        write_png(base + "_canvas.png", shot);
    }
}

}  // namespace
