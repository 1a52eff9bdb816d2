// Drawing on a real X server, read back with XGetImage: exclusive-or marks vanish when drawn
// twice, text by zoom factor, the initial-node arrow in copy mode, the node-square erase, the
// label split, the channel boxes, curves, the off-screen copy and the monochrome variant.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "analysis/rg.h"
#include "model/graph.h"
#include "model/geometry.h"
#include "model/protocol.h"
#include "render/canvas.h"
#include "render/draw.h"
#include "render/print_canvas.h"
#include "model/message_lines.h"
#include "tests/support/png_file.h"

using namespace prospex;

namespace {

// The window, the off-screen copy and every picture are W by H pixels, so a picture holds 700000
// pixel values and any rectangle given to ink_in must lie inside 0..999 by 0..699.
constexpr int W = 1000, H = 700;

// Shared by every test in the suite: they are set once in SetUpTestSuite and never closed, so each
// test draws on the same window.
Display* dpy = nullptr;
Window win = 0;

// A whole-canvas read-back stored row by row, so the pixel (x, y) sits at index y * W + x. Two
// pictures are equal only when every one of those pixel values matches.
struct picture {
    std::vector<unsigned long> pixels;
    bool operator==(const picture& o) const { return pixels == o.pixels; }
    unsigned long at(int x, int y) const { return pixels[static_cast<size_t>(y) * W + x]; }
};

// With no drawable given, the read comes from backing, the off-screen copy. XSync first makes the
// server carry out all queued drawing requests, so the picture shows everything drawn so far.
// XGetImage with AllPlanes and ZPixmap yields full pixel values that can be compared with
// background_pixel.
picture snapshot(Drawable d = 0)
{
    XSync(dpy, False);
    XImage* image = XGetImage(dpy, d ? d : backing, 0, 0, W, H, AllPlanes, ZPixmap);
    picture p;
    p.pixels.resize(static_cast<size_t>(W) * H);
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) p.pixels[static_cast<size_t>(y) * W + x] = XGetPixel(image, x, y);
    XDestroyImage(image);
    return p;
}

// Counts the pixels in the w by h rectangle at (x0, y0) that differ from the background. For
// example, ink_in(p, 86, 86, 28, 27) checks the columns 86..113 and the rows 86..112.
int ink_in(const picture& p, int x0, int y0, int w, int h)
{
    int count = 0;
    for (int y = y0; y < y0 + h; y++)
        for (int x = x0; x < x0 + w; x++) count += p.at(x, y) != background_pixel;
    return count;
}

// Owns one empty graph per test and points the global g at it. The drawing calls act on that
// global state, so each test starts from zoom 1, zero offsets and a cleared canvas.
struct canvas_fixture : ::testing::Test {
    GRAPH* graph = nullptr;

    // XOpenDisplay(nullptr) uses the DISPLAY environment variable. The window gets a white
    // background, and the two fonts and the colour variant are set before init_GC_on, which
    // receives the window and its size.
    static void SetUpTestSuite()
    {
        dpy = XOpenDisplay(nullptr);
        ASSERT_NE(dpy, nullptr) << "no X display";
        int screen = DefaultScreen(dpy);
        win = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 0, 0, W, H, 0, 0, WhitePixel(dpy, screen));
        XMapWindow(dpy, win);
        // Waits until the server has created and mapped the window, so the contexts built next
        // refer to an existing window.
        XSync(dpy, False);
        font = XLoadQueryFont(dpy, "9x15");
        font6 = XLoadQueryFont(dpy, "6x10");
        variant = drawing_variant::colour;
        init_GC_on(dpy, win, W, H);
        create_template();
    }

    // Resets the globals that earlier tests change (zoom, offsets, link and arrow-head modes) and
    // wipes the whole canvas, so the drawing from one test cannot leak into the next.
    void SetUp() override
    {
        zoom = 1;
        DX = DY = 0;
        link_drawing_mode = 1;
        arrow_head_drawing_mode = 0;
        pwClearBackground(0, 0, W, H);
        graph = new_graph(1, 1);
        g = graph;
    }
    // A test may leave g pointing at another graph. g is set back to the fixture's graph because
    // release_graph takes no argument and works on the current g.
    void TearDown() override
    {
        g = graph;
        release_graph();
        g = nullptr;
        zoom = 1;
    }

    // Numbers nodes from the graph's counter, so the first node added is number 1, the next 2, and
    // so on. The label is copied, so the caller's string need not outlive the node.
    g_node* add_node(int x, int y, const char* text)
    {
        g_node* n = new_node();
        n->no = static_cast<short>(++g->node_no);
        n->x = x;
        n->y = y;
        n->label = copy_text(text);
        insert_node(n);
        return n;
    }
};

// Each mark is drawn at fixed places, or at the label placed at (300, 300), and every mark is
// checked against the same blank picture.
TEST_F(canvas_fixture, every_exclusive_or_mark_drawn_twice_restores_the_canvas)
{
    picture blank = snapshot();
    g_label label{};
    label.x = 300;
    label.y = 300;
    label.name = const_cast<char*>("+request");
    struct mark {
        const char* what;
        void (*draw)(g_label*);
    } marks[] = {
        {"line", [](g_label*) { draw_vector(10, 10, 400, 230); }},
        {"node", [](g_label*) { draw_node(200, 200); }},
        {"text", [](g_label* l) { write_edge_label(l); }},
        {"band", [](g_label*) { highlight_vector(50, 500, 300, 520); }},
        {"arrow", [](g_label*) { draw_arc(500, 100, 600, 300); }},
        {"highlight", [](g_label* l) { highlight_edge_label(l); }},
        {"channels", [](g_label*) { put_channels(); }},
    };
    for (const mark& m : marks) {
        m.draw(&label);
        picture once = snapshot();
        // Shows the mark really changed pixels. Without it the second check would also pass for a
        // mark that draws nothing.
        EXPECT_FALSE(once == blank) << m.what << " drew nothing";
        m.draw(&label);
        EXPECT_TRUE(snapshot() == blank) << m.what << " was not removed by the second drawing";
    }
}

// At zoom 1 the node figure around (100, 100) has its left side at 84, its right at 115, its top
// at 84 and its bottom at 114. The interior 86..113 by 86..112 stays clear.
TEST_F(canvas_fixture, node_figure_is_the_rectangle_of_the_zoom_factor)
{
    draw_node(100, 100);
    picture p = snapshot();
    EXPECT_NE(p.at(84, 100), background_pixel);   // left side at x - 16
    EXPECT_NE(p.at(115, 100), background_pixel);  // right side at x + 15
    EXPECT_NE(p.at(100, 84), background_pixel);
    EXPECT_NE(p.at(100, 114), background_pixel);
    EXPECT_EQ(ink_in(p, 86, 86, 28, 27), 0);      // inside stays clear
    EXPECT_EQ(ink_in(p, 0, 0, 80, 80), 0);
    // Drawing the same figure again takes it off, so the zoom-4 picture holds only the new figure.
    // At zoom 4 the centre 400 / 4 = 100 and the side 32 / 4 = 8.
    draw_node(100, 100);
    zoom = 4;
    draw_node(400, 400);  // the 8 x 8 figure at (100, 100)
    p = snapshot();
    EXPECT_NE(p.at(96, 99), background_pixel);
    EXPECT_EQ(ink_in(p, 0, 0, 90, 90), 0);
}

// The rectangle 90..149 by 80..109 covers the text whose baseline is at y = 100. At zoom 4, 8 and
// 16, neither the plain nor the clear-mode call may change a single pixel.
TEST_F(canvas_fixture, text_is_drawn_only_at_zoom_one_and_two)
{
    picture blank = snapshot();
    for (int z : {1, 2, 4, 8, 16}) {
        zoom = z;
        pwtext(100, 100, "abc");
        pwtextCLR(100, 200, "abc");
        picture p = snapshot();
        if (z <= 2)
            EXPECT_GT(ink_in(p, 90, 80, 60, 30), 0) << z;
        else
            EXPECT_TRUE(p == blank) << z;
        pwtext(100, 100, "abc");
        // The full clear gives each zoom factor a blank start whatever the two calls above drew.
        pwClearBackground(0, 0, W, H);
    }
    // the two fonts differ in size
    zoom = 1;
    pwtext(100, 100, "MMMM");
    int wide = ink_in(snapshot(), 100, 80, 60, 30);
    pwClearBackground(0, 0, W, H);
    // Zoom 2 uses the other font; with it "MMMM" inks fewer pixels in the same rectangle than with
    // the zoom-1 font.
    zoom = 2;
    pwtext(100, 100, "MMMM");
    EXPECT_LT(ink_in(snapshot(), 100, 80, 60, 30), wide);
}

TEST_F(canvas_fixture, clear_mode_text_removes_a_label_at_zoom_one)
{
    picture blank = snapshot();
    pwtext(100, 100, "abc");
    // Clear-mode text at the same place and string restores exactly the blank picture.
    pwtextCLR(100, 100, "abc");
    EXPECT_TRUE(snapshot() == blank);
}

TEST_F(canvas_fixture, a_second_draw_graph_keeps_only_the_initial_node_arrow)
{
    g_node* n = add_node(200, 200, "1");
    g->initial_node = n;
    copy_name(g->name, "reqack.client");
    // The first drawing shows the node square, the arrow in 192..207 by 167..182 above the node,
    // and the machine name above that.
    draw_graph();
    picture once = snapshot();
    EXPECT_GT(ink_in(once, 184, 184, 32, 31), 0);   // node figure
    EXPECT_GT(ink_in(once, 192, 167, 16, 16), 0);   // arrow above the node
    EXPECT_GT(ink_in(once, 140, 150, 120, 16), 0);  // machine name
    // The second drawing takes the node and the name away again, while the arrow stays.
    draw_graph();
    picture twice = snapshot();
    EXPECT_GT(ink_in(twice, 192, 167, 16, 16), 0);  // the arrow is copied, not XOR-ed
    EXPECT_EQ(ink_in(twice, 184, 184, 32, 31), 0);
    EXPECT_EQ(ink_in(twice, 140, 150, 120, 15), 0);
    // After the arrow is erased as well, the canvas must be fully blank.
    erase_initial_node_symbol(n);
    EXPECT_EQ(ink_in(snapshot(), 0, 0, W, H), 0);
}

TEST_F(canvas_fixture, erase_node_clears_its_whole_square)
{
    // The two lines cross the node's centre, so part of each lies inside the square and part
    // outside it.
    draw_node(300, 300);
    draw_vector(200, 300, 400, 300);
    draw_vector(300, 200, 300, 400);
    erase_node(300, 300);
    picture p = snapshot();
    // The square erased is 300 ± 32, that is 268..331 in both directions. The pixels at 267 and
    // 332, just outside it, must keep the lines' ink.
    EXPECT_EQ(ink_in(p, 268, 268, 64, 64), 0);
    EXPECT_GT(ink_in(p, 200, 299, 60, 3), 0);  // the line outside the square stays
    EXPECT_NE(p.at(267, 300), background_pixel);
    EXPECT_NE(p.at(332, 300), background_pixel);
}

TEST_F(canvas_fixture, labels_of_four_or_more_characters_are_split_over_two_lines)
{
    struct {
        const char* label;
        const char* first;
        const char* second;
    } cases[] = {{"abcde", "abc", "de"}, {"abcd", "ab", "cd"}};
    for (const auto& c : cases) {
        g_node* n = add_node(400, 300, c.label);
        write_node_label(n);
        picture split = snapshot();
        // Writing the label a second time removes it, so the two pwtext calls below must rebuild
        // exactly the picture the split drew.
        write_node_label(n);
        // For a label of length l, the first line takes l - k characters and the second the last k
        // = l / 2. For "abcde": l = 5, k = 2, so "abc" is drawn at x = 400 - 3 * 4 = 388, y = 296,
        // and "de" at x = 392, y = 312.
        int l = static_cast<int>(std::strlen(c.label)), k = l / 2;
        pwtext(400 - (l - k) * 4, 300 - 4, c.first);
        pwtext(400 - 4 * k, 300 + 12, c.second);
        EXPECT_TRUE(snapshot() == split) << c.label;
        pwClearBackground(0, 0, W, H);
    }
    g_node* n = add_node(600, 300, "abc");
    write_node_label(n);
    picture one_line = snapshot();
    pwClearBackground(0, 0, W, H);
    // A three-character label stays on one line at x = 600 - 3 * 4 + 1 = 589, y = 304.
    pwtext(600 - 12 + 1, 304, "abc");
    EXPECT_TRUE(snapshot() == one_line);
}

TEST_F(canvas_fixture, curves_in_delicate_mode_differ_from_polylines_and_erase_cleanly)
{
    picture blank = snapshot();
    // Both curve types run from (100, 100) to (500, 100) with one rest point at (300, 400). The
    // delicate drawing must differ from the fast polyline and still pass through 280..319 by
    // 300..409.
    for (int type : {101, 102}) {
        g_link* l = new_link();
        l->type = type;
        l->src_port = {100, 100, nullptr};
        l->dst_port = {500, 100, nullptr};
        g_rspt* r = new_rspt();
        r->x = 300;
        r->y = 400;
        l->rest_points = r;
        // In mode 1 the link is drawn the fast way; erasing it must restore blank before the
        // delicate drawing starts.
        link_drawing_mode = 1;
        draw_link(l);
        picture fast = snapshot();
        erase_link(l);
        EXPECT_TRUE(snapshot() == blank);
        link_drawing_mode = 0;
        draw_link(l);
        picture delicate = snapshot();
        EXPECT_FALSE(delicate == fast) << type;
        EXPECT_GT(ink_in(delicate, 280, 300, 40, 110), 0) << type;  // apex 325 or 400
        erase_link(l);
        EXPECT_TRUE(snapshot() == blank) << type;
        // the highlight of a curve drawn delicately draws nothing
        highlight_link(l);
        EXPECT_TRUE(snapshot() == blank) << type;
        std::free(r);
        std::free(l);
    }
}

TEST_F(canvas_fixture, arrow_head_modes_draw_solid_spear_or_nothing)
{
    int counts[3];
    // Each mode draws the head at the tip (100, 300) and counts the ink around it in 80..119 by
    // 270..309. The call with 0 takes the head off before the next mode.
    for (int m = 0; m < 3; m++) {
        arrow_head_drawing_mode = m;
        op_arrow_head(100, 100, 100, 300, 1);
        counts[m] = ink_in(snapshot(), 80, 270, 40, 40);
        op_arrow_head(100, 100, 100, 300, 0);
    }
    // Mode 0 inks more than mode 1, mode 1 inks something, and mode 2 inks nothing.
    EXPECT_GT(counts[0], counts[1]);
    EXPECT_GT(counts[1], 0);
    EXPECT_EQ(counts[2], 0);
}

TEST_F(canvas_fixture, the_off_screen_copy_repaints_an_exposed_window)
{
    draw_graph();
    draw_vector(0, 0, 999, 699);
    draw_node(500, 350);
    picture before = snapshot(win);
    // Clears only the window, and False asks for no expose events. The off-screen copy keeps the
    // drawing, so canvas_repaint has something to copy back.
    XClearArea(dpy, win, 0, 0, W, H, False);
    EXPECT_FALSE(snapshot(win) == before);
    canvas_repaint(0, 0, W, H);
    EXPECT_TRUE(snapshot(win) == before);
    EXPECT_TRUE(snapshot(backing) == before);
}

TEST_F(canvas_fixture, a_batch_reaches_the_window_only_when_it_ends_and_then_whole)
{
    // Outside a batch the figure reaches the window at once, so before includes it.
    draw_node(100, 100);  // outside the batch: on the window at once
    picture before = snapshot(win);
    canvas_batch_begin();
    draw_vector(0, 0, 999, 699);
    canvas_batch_begin();  // batches nest: only the outermost end shows them
    pwtext(900, 690, "last");
    draw_node(40, 660);
    canvas_batch_end();
    // Even after the inner end, the outer batch is still open, so the window must be unchanged
    // while the off-screen copy already differs.
    EXPECT_TRUE(snapshot(win) == before) << "a batch drew on the window before it ended";
    EXPECT_FALSE(snapshot(backing) == before);
    canvas_batch_end();
    EXPECT_TRUE(snapshot(win) == snapshot(backing)) << "the window misses part of what the batch drew";
    // a flush shows what an open batch has drawn so far
    canvas_batch_begin();
    draw_vector(0, 699, 999, 0);
    canvas_flush();
    EXPECT_TRUE(snapshot(win) == snapshot(backing));
    canvas_batch_end();
}

TEST_F(canvas_fixture, the_palette_has_the_pixels_the_server_gives_its_colours)
{
    // The palette gives 8-bit components. Multiplying by 257 stretches 0..255 to X's 0..65535 (255
    // * 257 = 65535). The allocated pixel for each colour must equal the palette's entry.
    unsigned char red[palette_size], green[palette_size], blue[palette_size];
    cms_description palette;
    initialize_cms_data(&palette, red, green, blue);
    for (int i = 0; i < palette_size; i++) {
        XColor c;
        c.red = static_cast<unsigned short>(red[i] * 257);
        c.green = static_cast<unsigned short>(green[i] * 257);
        c.blue = static_cast<unsigned short>(blue[i] * 257);
        c.flags = DoRed | DoGreen | DoBlue;
        ASSERT_TRUE(XAllocColor(dpy, DefaultColormap(dpy, DefaultScreen(dpy)), &c));
        EXPECT_EQ(palette_pixel[i], c.pixel) << "palette entry " << i;
    }
}

TEST_F(canvas_fixture, the_state_highlight_marks_both_machine_states_and_the_channels)
{
    // A return of 0 lets the state tables ss and arc be used with indices up to the sizes given.
    ASSERT_EQ(set_table_sizes(10, 10), 0);
    // machine 1 (left, offsets -6, 5) and machine 2 (right, offsets 500, 5)
    GRAPH* machine1 = new_graph(1, 1);
    GRAPH* machine2 = new_graph(1, 2);
    GRAPH* rg_drawing = new_graph(0, 0);
    g = machine1;
    add_node(100, 100, "1");
    g_node* m1_state = add_node(100, 300, "2");
    g = machine2;
    g_node* m2_state = add_node(100, 100, "1");
    // Machine 1 goes in P[1] and machine 2 in P[0]. So ss[0].pn[1] names machine 1's node 2 and
    // ss[0].pn[0] machine 2's node 1, while only channel 1 holds "ab".
    P[1].g = machine1;
    P[0].g = machine2;
    cssno = 0;
    ss[0].pn[1] = m1_state->no;
    ss[0].pn[0] = m2_state->no;
    ss[0].c[1] = channel_id("ab", 2);
    ss[0].c[0] = 0;
    g = rg_drawing;
    g_node* state = new_node();
    state->no = 1;
    state->ssno = repeat_of_state_0;  // -99999 stands for state 0
    state->x = 700;
    state->y = 500;
    insert_node(state);
    DX = 0;
    DY = 0;
    picture blank = snapshot();
    // Highlighting must leave g at the drawing it started from. Machine 1's node (100, 300)
    // appears at (94, 305) and machine 2's node (100, 100) at (600, 105).
    highlight_state_and_node(state);
    picture marked = snapshot();
    EXPECT_EQ(g, rg_drawing);
    EXPECT_NE(marked.at(700, 500), background_pixel);                 // the state
    EXPECT_NE(marked.at(100 - 6, 300 + 5), background_pixel);         // machine 1's state 2
    EXPECT_EQ(marked.at(100 - 6, 100 + 5), background_pixel);         // not its state 1
    EXPECT_NE(marked.at(100 + 500, 100 + 5), background_pixel);       // machine 2's state 1
    EXPECT_GT(ink_in(marked, 430, 138, 30, 18), 0);                   // "ab" in the upper box
    // A second highlight takes every mark away, so the picture returns to blank.
    highlight_state_and_node(state);
    EXPECT_TRUE(snapshot() == blank);
    // a state whose machine states are not in the machines draws only its own square
    ss[0].pn[1] = 77;
    ss[0].pn[0] = 78;
    highlight_state_and_node(state);
    marked = snapshot();
    EXPECT_EQ(ink_in(marked, 0, 0, 300, 700), 0);
    highlight_state_and_node(state);
    // Each graph is released while it is g, and the P slots are cleared, so later tests do not see
    // these machines.
    for (GRAPH* drawn : {machine1, machine2, rg_drawing}) {
        g = drawn;
        release_graph();
    }
    P[0].g = P[1].g = nullptr;
    g = graph;
}

TEST_F(canvas_fixture, the_arc_highlight_marks_the_transition_and_its_dim_removes_it)
{
    ASSERT_EQ(set_table_sizes(10, 10), 0);
    GRAPH* machine1 = new_graph(1, 1);
    GRAPH* rg_drawing = new_graph(0, 0);
    // The highlight draws the transition at these offsets. Its midpoint (100, 200) lands near (94,
    // 205), which is why the pixel (95, 205) is checked.
    machine1->DX = -6;
    machine1->DY = 5;
    g = machine1;
    g_link* transition = new_link();
    transition->no = 3;
    transition->type = 100;
    transition->src_port = {100, 100, nullptr};
    transition->dst_port = {100, 300, nullptr};
    insert_link(transition);
    P[1].g = machine1;
    P[0].g = nullptr;
    cssno = 0;
    ss[0].c[1] = 0;
    ss[0].c[0] = channel_id("xy", 2);
    arc_no = 0;
    // Arc 0 links the reachability arc to transition 3 of machine 1. Only channel 0 holds "xy", so
    // the text appears in the lower box.
    arc[0] = ARC{0, 1, 3, 1, '-', 'a'};
    g = rg_drawing;
    g_link* rg_arc = new_link();
    rg_arc->arcno = 0;
    rg_arc->type = 100;
    rg_arc->src_port = {700, 100, nullptr};
    rg_arc->dst_port = {700, 400, nullptr};
    insert_link(rg_arc);
    DX = DY = 0;
    picture blank = snapshot();
    highlight_arc_and_link(rg_arc);
    picture marked = snapshot();
    EXPECT_EQ(g, rg_drawing);
    // The machine's offsets are used only while its transition is drawn; the global DX is back at
    // 0 afterwards.
    EXPECT_EQ(DX, 0);
    EXPECT_NE(marked.at(701, 250), background_pixel);  // the RG arc's band
    EXPECT_NE(marked.at(95, 205), background_pixel);   // machine 1's transition at its offsets
    EXPECT_GT(ink_in(marked, 430, 238, 30, 18), 0);    // "xy" in the lower box
    dim_highlight_arc_and_link(rg_arc);
    EXPECT_TRUE(snapshot() == blank);
    // an arc naming a transition the machine does not have marks only itself
    arc[0].edgeno = 9;
    highlight_arc_and_link(rg_arc);
    EXPECT_EQ(ink_in(snapshot(), 0, 0, 600, 700), 0);
    dim_highlight_arc_and_link(rg_arc);
    for (GRAPH* drawn : {machine1, rg_drawing}) {
        g = drawn;
        release_graph();
    }
    P[1].g = nullptr;
    // Resets the arc table's count for the tests that follow.
    arc_no = -1;
    g = graph;
}

TEST_F(canvas_fixture, clearing_gives_white_and_drawing_gives_black)
{
    draw_vector(10, 10, 100, 10);
    picture p = snapshot();
    XColor c;
    c.pixel = p.at(50, 10);
    XQueryColor(dpy, DefaultColormap(dpy, DefaultScreen(dpy)), &c);
    // A drawn pixel must map to black, with every component 0. A cleared pixel must map to white,
    // with every component 65535.
    EXPECT_EQ(c.red | c.green | c.blue, 0);
    c.pixel = p.at(50, 50);
    XQueryColor(dpy, DefaultColormap(dpy, DefaultScreen(dpy)), &c);
    EXPECT_EQ(c.red & c.green & c.blue, 65535);
}

// "Print" writes the canvas's picture as a PostScript page: rendered by Ghostscript at 144 dots
// per inch, where each canvas pixel is one device pixel, the page holds the canvas's pixels
// exactly, at the place the file names.
TEST_F(canvas_fixture, print_writes_the_canvas_as_a_page_that_renders_to_its_pixels)
{
    add_node(100, 100, "1");
    add_node(300, 250, "ready");
    add_node(900, 650, "far");
    draw_graph();
    draw_vector(0, 0, 999, 699);
    highlight_node(300, 250);
    picture canvas = snapshot();
    char folder[] = "/tmp/prospex_print_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string ps = std::string(folder) + "/temp.ps", png = std::string(folder) + "/page.png";
    ASSERT_EQ(print_canvas(ps.c_str()), 0) << message_line(txtmsg_line);
    // A scale of 0.5 point per canvas pixel at 144 dots per inch makes one canvas pixel one device
    // pixel.
    page_placement place = place_on_page(W, H);
    ASSERT_EQ(place.scale, 0.5);
    // an A4 page: 1190 x 1684 device pixels
    std::string render = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r144 -dDEVICEWIDTHPOINTS=595 "
                         "-dDEVICEHEIGHTPOINTS=842 -dFIXEDMEDIA -sOutputFile=" + png + " " + ps;
    ASSERT_EQ(std::system(render.c_str()), 0) << render;
    rgb_picture page;
    ASSERT_TRUE(read_png(png, page));
    ASSERT_EQ(page.width, 1190);
    ASSERT_EQ(page.height, 1684);
    // Two device pixels make one point. place.y is the picture's lower edge counted from the page
    // bottom, so 2 * (842 - place.y) is that edge's row from the top, and subtracting H gives the
    // top row.
    int left = 2 * place.x, top = 2 * (842 - place.y) - H;
    std::map<unsigned long, XColor> colours;  // each pixel value asked of the server once
    long differing = 0, ink = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            // Each pixel value is asked of the server once and then reused from the map. Only the
            // high 8 bits of each 16-bit component are compared with the page's bytes.
            auto [at, fresh] = colours.try_emplace(canvas.at(x, y));
            XColor& c = at->second;
            if (fresh) {
                c.pixel = canvas.at(x, y);
                XQueryColor(dpy, DefaultColormap(dpy, DefaultScreen(dpy)), &c);
            }
            const unsigned char* p = &page.rgb[(static_cast<size_t>(top + y) * page.width + left + x) * 3];
            ink += c.pixel != background_pixel;
            differing += p[0] != c.red >> 8 || p[1] != c.green >> 8 || p[2] != c.blue >> 8;
        }
    }
    EXPECT_GT(ink, 2000) << "the canvas holds a drawing";
    EXPECT_EQ(differing, 0) << "of " << W * H << " pixels";
    // outside the picture the page is white
    EXPECT_EQ(page.rgb[0] & page.rgb[1] & page.rgb[2], 255);
    write_png(std::string(PROSPEX_SCREENSHOT_DIR) + "/print_page.png", page);
    // Removes the temporary folder with the PostScript file and the rendered page.
    std::system(("rm -rf " + std::string(folder)).c_str());
}

TEST_F(canvas_fixture, print_to_a_folder_that_does_not_exist_says_why_and_writes_nothing)
{
    draw_vector(10, 10, 100, 10);
    // The failing open returns 1 and puts the file name and the system's error text on the message
    // line.
    EXPECT_EQ(print_canvas("/nonexistent_folder/temp.ps"), 1);
    EXPECT_EQ(message_line(txtmsg_line), "Sorry, couldn't open /nonexistent_folder/temp.ps: No such file or directory");
}

}  // namespace
