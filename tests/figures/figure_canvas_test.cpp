// The figures against the canvas: for each bundled example the canvas draws the protocol as
// the window shows it, and the PNG figure of the machines, and the PDF rendered by pdftoppm,
// have the same ink within 2 pixels; prospex-check's --figure --marks PNG has the ink of the
// canvas showing the live check's marks of the same findings. Needs an X server (DISPLAY).
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "analysis/findings_json.h"
#include "model/draw_hooks.h"
#include "model/geometry.h"
#include "model/protocol.h"
#include "render/canvas.h"
#include "render/draw.h"
#include "render/figure.h"
#include "render/live_marks.h"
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

    // the window's drawing of the protocol: clear, channels, both machines at their offsets
    static ink_mask protocol_canvas_ink()
    {
        zoom = 1;
        pwClearBackground(0, 0, W, H);
        draw_hooks.draw_channels = put_channels;
        draw_hooks.draw_graph = draw_graph;
        display_protocol();
        return canvas_ink();
    }

    // the ink as a black and white PNG, to look at
    static void write_ink_png(const ink_mask& ink, const std::string& path)
    {
        rgb_picture shot;
        shot.width = ink.width;
        shot.height = ink.height;
        for (unsigned char on : ink.on)
            for (int c = 0; c < 3; ++c) shot.rgb.push_back(on ? 0 : 255);
        write_png(path, shot);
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
        ink_mask canvas = protocol_canvas_ink();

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
        write_ink_png(view, base + "_canvas.png");
    }
}

// The checker draws the marks of the findings it gathered where the window draws the marks of
// the same findings read back from the checker's JSON, as the live check does: connect has ghost
// edges, never-fired edges and a deadlock ring on both machines.
TEST_F(canvas_figures, checker_marks_have_the_ink_of_the_window_marks)
{
    std::string base = std::string(PROSPEX_FIGURE_SCRATCH) + "/marks_connect";
    ASSERT_EQ(run_command(std::string(PROSPEX_CHECK) + " -q --json -C " + PROSPEX_EXAMPLES + " --figure " + base +
                          ".png --marks connect > " + base + ".json"),
              1);
    std::ifstream in(base + ".json");
    std::stringstream json;
    json << in.rdbuf();
    findings found;
    std::string why;
    ASSERT_TRUE(load_example("connect"));
    ASSERT_EQ(read_findings_json(json.str(), &found, &why), 0) << why;
    number_state_nodes(found);
    set_live_marks(found);
    struct forget_marks {
        ~forget_marks() { live_marks = {}; }
    } forget;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(live_marks.machine[i].ghosts.empty());
        EXPECT_FALSE(live_marks.machine[i].dead_edges.empty());
        EXPECT_NE(live_marks.machine[i].ringed, nullptr);
    }
    // the checker draws with the panel's defaults: "fast" links, solid heads
    int saved_link = link_drawing_mode, saved_head = arrow_head_drawing_mode;
    link_drawing_mode = 1;
    arrow_head_drawing_mode = 0;
    ink_mask canvas = protocol_canvas_ink();
    link_drawing_mode = saved_link;
    arrow_head_drawing_mode = saved_head;

    // the frame of the same scene made in-process
    figure_scene scene = machines_scene(1, 0, live_marks.machine);
    frame_scene(scene);
    rgb_picture picture;
    ASSERT_TRUE(read_png(base + ".png", picture));
    ink_mask figure = ink_of(picture);
    ASSERT_EQ(figure.width, scene.width);
    ASSERT_EQ(figure.height, scene.height);
    ink_mask view = crop(canvas, scene.left, scene.top, scene.width, scene.height);
    write_ink_png(view, base + "_canvas.png");
    EXPECT_EQ(view.count(), canvas.count()) << "the figure's frame holds the whole drawing";
    ink_difference d = compare_ink(view, figure);
    EXPECT_EQ(d.first_alone, 0) << describe(d);
    EXPECT_EQ(d.second_alone, 0) << describe(d);
    // the marks in their colours: the ghost edges magenta, the rings red
    int magenta = 0, red = 0;
    for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3) {
        const unsigned char* p = &picture.rgb[i];
        magenta += p[0] == 192 && p[1] == 0 && p[2] == 192;
        red += p[0] == 255 && p[1] == 0 && p[2] == 0;
    }
    EXPECT_GT(magenta, 20);
    EXPECT_GT(red, 100);
}

}  // namespace
