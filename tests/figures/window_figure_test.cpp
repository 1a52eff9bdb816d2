// What "export figure" takes from the window's state, without a display: the machines drawn
// (with the channel boxes), the RG when it is the current graph, and the live check's marks on
// a machine (a never-fired edge dimmed, a ghost edge with its "+message" label, a ring), which
// the written PNG shows in the marks' colours.
#include <gtest/gtest.h>

#include <unistd.h>

#include "model/protocol.h"
#include "render/figure.h"
#include "render/live_marks.h"
#include "shell/figure_command.h"
#include "tests/figures/ink.h"

using namespace prospex;
using namespace prospex_test;

namespace {

struct window_figure : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(load_example("reqack"));
        for (int i = 0; i < 2; ++i) {
            P[i].g->DX = machine_offset_x(i);
            P[i].g->DY = 5;
        }
    }
    void TearDown() override
    {
        live_marks = {};
        machine_exist[0] = machine_exist[1] = 0;
        channels_exist = 0;
    }
    static int machine_offset_x(int i) { return i == 0 ? 500 : -6; }
};

TEST_F(window_figure, the_machines_drawn_and_their_channels_are_the_scene)
{
    g = P[1].g;
    machine_exist[1] = 1;
    figure_scene one = canvas_figure_scene();
    EXPECT_EQ(one.nodes.size(), 4u);
    EXPECT_TRUE(one.thick_lines.empty());
    machine_exist[0] = 1;
    channels_exist = 1;
    figure_scene both = canvas_figure_scene();
    EXPECT_EQ(both.nodes.size(), 8u);
    EXPECT_EQ(both.thick_lines.size(), 14u);
    EXPECT_EQ(both.arrows.size(), 2u);
}

TEST_F(window_figure, live_marks_are_drawn_in_their_inks)
{
    g = P[1].g;
    machine_exist[1] = 1;
    machine_marks& m = live_marks.machine[1];
    m.graph = P[1].g;
    m.dead_edges = {P[1].g->first_link};
    m.ghosts = {{P[1].g->first_node->next, "nak", 0}};
    m.ringed = P[1].g->first_node;
    figure_scene scene = canvas_figure_scene();
    ASSERT_EQ(scene.edges.size(), 4u);  // three edges and the ghost
    EXPECT_EQ(scene.edges[0].ink, figure_ink::dimmed);
    EXPECT_EQ(scene.edges[1].ink, figure_ink::plain);
    EXPECT_EQ(scene.edges[3].ink, figure_ink::ghost);
    EXPECT_EQ(scene.edges[3].label.text, "+nak");
    ASSERT_EQ(scene.rings.size(), 1u);

    frame_scene(scene);
    std::string path = std::string(PROSPEX_FIGURE_SCRATCH) + "/window_marks.png";
    ASSERT_EQ(write_figure(path, scene, {}), 0);
    rgb_picture picture;
    ASSERT_TRUE(read_png(path, picture));
    int magenta = 0, grey = 0;
    for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3) {
        const unsigned char* p = &picture.rgb[i];
        magenta += p[0] == 192 && p[1] == 0 && p[2] == 192;
        grey += p[0] == 168 && p[1] == 168 && p[2] == 168;
    }
    EXPECT_GT(magenta, 10) << "no ghost edge";
    EXPECT_GT(grey, 20) << "no dimmed edge";
    // the ring: red beside the ringed node, left and right of its square (the initial arrow, red
    // too, stands above it)
    const figure_box& ring = scene.rings[0];
    int red = 0;
    for (int y = ring.y + ring.h / 2 - 5; y <= ring.y + ring.h / 2 + 5; ++y)
        for (int x : {ring.x - 1, ring.x, ring.x + 1, ring.x + ring.w - 1, ring.x + ring.w, ring.x + ring.w + 1}) {
            const unsigned char* p = &picture.rgb[(static_cast<size_t>(y - scene.top) * picture.width + (x - scene.left)) * 3];
            red += p[0] > 200 && p[1] < 120 && p[2] < 120;
        }
    EXPECT_GT(red, 10) << "no ring";
}

}  // namespace
