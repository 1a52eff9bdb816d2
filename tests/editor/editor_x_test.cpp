// The editor on a real X server, in-process: canvas events go through the base reader and
// set_tracker to the editing commands exactly as in the window. After every operation of seeded
// random sequences the window must equal, pixel for pixel, what "redisplay" draws from the model
// (and during an operation, that plus its feedback); the model must stay sound throughout.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "analysis/findings_json.h"
#include "analysis/findings_text.h"
#include "bench/live_editing.h"
#include "editor/area_select.h"
#include "editor/canvas_entry.h"
#include "editor/edge_editing.h"
#include "editor/editor_hooks.h"
#include "editor/graph_ops.h"
#include "editor/label_editing.h"
#include "editor/node_editing.h"
#include "editor/reader_events.h"
#include "editor/screen.h"
#include "files/machine_file.h"
#include "model/draw_hooks.h"
#include "model/geometry.h"
#include "model/graph.h"
#include "model/graph_history.h"
#include "model/command_modes.h"
#include "model/message_lines.h"
#include "model/protocol.h"
#include "render/canvas.h"
#include "render/draw.h"
#include "render/live_marks.h"
#include "render/msc_view.h"
#include "render/protocol_view.h"
#include "shell/exploration_commands.h"
#include "shell/live_check.h"
#include "shell/command_start.h"
#include "shell/machine_commands.h"
#include "shell/machine_switch.h"
#include "shell/path_chart_command.h"
#include "shell/subgraph_commands.h"
#include "shell/window.h"

using namespace prospex;

namespace {

constexpr int W = 1000, H = 700;
Display* dpy = nullptr;
Window win = 0;

std::vector<unsigned long> window_pixels()
{
    XSync(dpy, False);
    XImage* image = XGetImage(dpy, win, 0, 0, W, H, AllPlanes, ZPixmap);
    std::vector<unsigned long> p(static_cast<size_t>(W) * H);
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) p[static_cast<size_t>(y) * W + x] = XGetPixel(image, x, y);
    XDestroyImage(image);
    return p;
}

// writes a picture as a PPM (background white, anything else black) for a look after a failure
void save_picture(const std::vector<unsigned long>& p, const std::string& path)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return;
    std::fprintf(out, "P6\n%d %d\n255\n", W, H);
    for (unsigned long v : p) {
        unsigned char c = v == background_pixel ? 255 : 0;
        unsigned char rgb[3] = {c, c, c};
        std::fwrite(rgb, 1, 3, out);
    }
    std::fclose(out);
}

struct editor_x : ::testing::Test {
    GRAPH* graph = nullptr;
    std::string failure_note;

    static void SetUpTestSuite()
    {
        dpy = XOpenDisplay(nullptr);
        ASSERT_NE(dpy, nullptr) << "no X display";
        int screen = DefaultScreen(dpy);
        win = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 0, 0, W, H, 0, 0, WhitePixel(dpy, screen));
        XMapWindow(dpy, win);
        XSync(dpy, False);
        font = XLoadQueryFont(dpy, "9x15");
        font6 = XLoadQueryFont(dpy, "6x10");
        variant = drawing_variant::colour;
        init_GC_on(dpy, win, W, H);
        create_template();
        // a placed sub-graph is shown by the file layer through these, as in the window
        draw_hooks.erase_graph = erase_graph;
        draw_hooks.draw_graph = draw_graph;
    }

    void SetUp() override
    {
        zoom = 1;
        DX = DY = 0;
        link_drawing_mode = 1;
        arrow_head_drawing_mode = 0;
        graph = new_graph(1, 1);
        copy_name(graph->name, "test.M");
        g = graph;
        canvas_reader = canvas_basereader;
        select_tracker = set_tracker;
        key_tracker = canvas_key_command;
        mode = command_mode::none;
        redisplay_all();
    }

    void TearDown() override
    {
        cancel_editor_action();
        reset_canvas_reader();
        held = {};
        free_graph(graph);
        g = nullptr;
    }

    void send(int code, bool release, int x, int y, int action = no_action)
    {
        canvas_event e{code, action, release, x, y};
        canvas_reader(&e);
    }
    void press(int button, int x, int y)
    {
        send(button, false, x, y, button == ms_left ? action_select : button == ms_middle ? action_adjust : no_action);
    }
    void release(int button, int x, int y)
    {
        send(button, true, x, y, button == ms_left ? action_select : button == ms_middle ? action_adjust : no_action);
    }
    void click(int button, int x, int y)
    {
        press(button, x, y);
        release(button, x, y);
    }
    void move(int x, int y) { send(loc_move, false, x, y); }
    void key(int code) { send(code, false, 500, 500); }
    void type(const char* text)
    {
        for (const char* c = text; *c; ++c) key(*c);
    }
    // the canvas entry of "save   subgraph" and "place  subgraph": protocol name, machine name
    void name_piece(const char* protocol, const char* machine)
    {
        key(key_ctrl_u);
        type(protocol);
        key(key_return);
        key(key_ctrl_u);
        type(machine);
        key(key_return);
    }
    // a rectangle from (x0, y0) to (x1, y1) for the pending area command, fixed by the middle button
    void drag_rectangle(int x0, int y0, int x1, int y1)
    {
        click(ms_left, x0, y0);
        move((x0 + x1) / 2, y1);
        move(x1, y1);
        press(ms_middle, x1, y1);
    }

    // the window equals a fresh redisplay of the model (with the feedback in progress)
    void expect_canvas_is_redisplay(const std::string& after)
    {
        std::vector<unsigned long> shown = window_pixels();
        redisplay_all();
        std::vector<unsigned long> drawn = window_pixels();
        if (shown == drawn) return;
        int count = 0, x0 = W, y0 = H, x1 = 0, y1 = 0;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                if (shown[static_cast<size_t>(y) * W + x] != drawn[static_cast<size_t>(y) * W + x]) {
                    ++count;
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
        save_picture(shown, "editor_x_shown.ppm");
        save_picture(drawn, "editor_x_redisplay.ppm");
        ADD_FAILURE() << after << ": " << count << " pixels differ from a redisplay, within (" << x0 << "," << y0
                      << ")-(" << x1 << "," << y1 << ")";
    }
};

constexpr int key_ctrl_y = 25, key_ctrl_z = 26;

// the machine file of the current graph
std::string machine_text()
{
    char* data = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&data, &size);
    save_graph_to_file(g, out);
    std::fclose(out);
    std::string text(data, size);
    std::free(data);
    return text;
}

g_node* nth_node(int k)
{
    g_node* n = g->first_node;
    for (int i = 0; n && i < k; ++i) n = n->next;
    return n;
}

int count_nodes()
{
    int n = 0;
    for (g_node* e = g->first_node; e; e = e->next) ++n;
    return n;
}

g_link* attach_edge_for_test(g_node* from, g_node* to, std::vector<cd> points)
{
    g_link* l = new_link_from(g, from, 100, 0);
    for (cd p : points) place_restpt(g, l, p.x, p.y);
    place_link(g, l, to, 100);
    cd at = new_label_anchor(l);
    store_label(g, l, nullptr, "-e", at.x, at.y, 18, 15);
    return l;
}

// The graph of a test as machine 1 of the protocol, so that the live check's marks are drawn on
// it; afterwards no machine and no marks.
struct machine_one_scope {
    explicit machine_one_scope(GRAPH* graph) { P[1].g = graph; }
    ~machine_one_scope()
    {
        editing_step_hook = nullptr;
        live_check_cancel();
        live_marks = {};
        P[1].g = nullptr;
        P[0].g = nullptr;
    }
};

// The window's clearing of the whole canvas, which views that replace the picture (a chart, the
// machine after it) start with; the fixture leaves it unset elsewhere.
struct canvas_clearing_scope {
    canvas_clearing_scope()
    {
        draw_hooks.clear_canvas = [] { pwClearBackground(0, 0, canvas_width, canvas_height); };
    }
    ~canvas_clearing_scope() { draw_hooks.clear_canvas = nullptr; }
};

// machine 2 of a live-check test (the test's graph is machine 1)
GRAPH* new_live_server()
{
    GRAPH* server = new_graph(1, 0);
    copy_name(server->name, "test.server");
    P[0].g = server;
    return server;
}

// an edge of graph from a to b through points, labelled text with the label at (x, y)
g_link* labelled_edge(GRAPH* graph, g_node* a, g_node* b, std::vector<cd> points, const char* text, int x, int y)
{
    current_graph_scope on(graph, current_graph_scope::view_follows_graph);
    g_link* l = attach_edge_for_test(a, b, std::move(points));
    store_label(graph, l, l->label, text, x, y, 9 * static_cast<int>(std::strlen(text)), 15);
    return l;
}

// the live check as the window runs it, with the real checker, at capacity and window 2
void start_live_checks()
{
    BB = WS = 2;
    live_checks_on = true;
    live_check_set_program(PROSPEX_CHECK);
    editing_step_hook = live_check_edit;
    redisplay_all();
}

// marks on some nodes and edges of g (machine 1): ghost edges, dimmed edges, a ring
void mark_at_random(std::mt19937& rng)
{
    live_marks = {};
    machine_marks& m = live_marks.machine[1];
    m.graph = g;
    int k = 0;
    for (const g_node* n = g->first_node; n; n = n->next, ++k) {
        if (rng() % 3 == 0) m.ghosts.push_back({n, k % 2 ? "ack" : "nak", k});
        if (rng() % 7 == 0) m.ghosts.push_back({n, "x", k});
        if (rng() % 5 == 0) m.ringed = n;
    }
    for (const g_link* l = g->first_link; l; l = l->next)
        if (rng() % 3 == 0) m.dead_edges.push_back(l);
}

size_t pixels_of(const std::vector<unsigned long>& picture, unsigned long pixel)
{
    size_t count = 0;
    for (unsigned long p : picture) count += p == pixel;
    return count;
}

// a point on the first piece of an edge's polyline, where a pointing picks it
cd point_on(const g_link* l)
{
    cd a{l->src_port.x, l->src_port.y};
    cd b = l->rest_points ? cd{l->rest_points->x, l->rest_points->y} : cd{l->dst_port.x, l->dst_port.y};
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

TEST_F(editor_x, a_click_places_one_node_and_the_first_is_initial_with_its_name)
{
    PLACE_NODE_proc();
    press(ms_left, 200, 200);
    move(230, 210);  // the figure follows only while no button is held: this is a drag
    release(ms_left, 210, 220);
    ASSERT_NE(g->first_node, nullptr);
    EXPECT_EQ(g->first_node->next, nullptr);
    EXPECT_EQ(g->first_node->x, 210);
    EXPECT_EQ(g->initial_node, g->first_node);
    expect_canvas_is_redisplay("one node");
    // each further click places one more node where the button goes up, and between clicks the
    // figure of the next one follows the pointer
    EXPECT_EQ(canvas_reader, node_tracker);
    press(ms_left, 400, 300);
    release(ms_left, 420, 310);
    EXPECT_EQ(count_nodes(), 2);
    EXPECT_EQ(nth_node(1)->x == 420 || g->first_node->x == 420, true);
    key(key_return);  // the second node keeps its number
    std::vector<unsigned long> placed = window_pixels();
    move(600, 300);
    EXPECT_NE(window_pixels(), placed) << "no figure follows the pointer";
    expect_canvas_is_redisplay("the next node's figure");
    // the middle button drops the figure and places nothing; leaving the window does the same
    press(ms_middle, 600, 300);
    EXPECT_EQ(count_nodes(), 2);
    EXPECT_EQ(window_pixels(), placed);
    EXPECT_EQ(canvas_reader, canvas_basereader);
    press(ms_left, 700, 300);
    move(650, 300);
    send(loc_windowexit, false, 650, 300);
    EXPECT_EQ(count_nodes(), 2);
    expect_canvas_is_redisplay("placing ended by leaving");
}

// In "place  node" the label entry opens as each node is placed, its number offered selected:
// a word replaces it, Return or the next click takes it (the click placing the next node where
// the button goes up), Escape keeps the number; the node and its label are one step of undo.
TEST_F(editor_x, a_placed_node_is_named_at_once_and_undone_with_its_label)
{
    struct keys_case {
        const char* keys;  // typed after the node is placed; '\n' Return, '\x1b' Escape, '\b' Backspace
        const char* label;
    };
    const keys_case cases[] = {
        {"IDLE\n", "IDLE"}, {"WAIT\x1b", "1"}, {"\n", "1"}, {"\b\n", "1"}, {"\bA\n", "A"},
        {"AB\bC\n", "AC"},
    };
    for (const keys_case& c : cases) {
        SCOPED_TRACE(c.keys);
        PLACE_NODE_proc();
        click(ms_left, 200, 200);
        ASSERT_EQ(count_nodes(), 1);
        ASSERT_STREQ(g->first_node->label, "1");
        expect_canvas_is_redisplay("the number offered selected");
        for (const char* k = c.keys; *k; ++k) {
            key(*k == '\n' ? key_return : *k == '\b' ? key_backspace : *k);
            expect_canvas_is_redisplay(std::string("after key ") + *k);
        }
        EXPECT_STREQ(g->first_node->label, c.label);
        EXPECT_EQ(undo_steps(g), 1);
        UNDO_proc();  // the node goes with its label
        EXPECT_EQ(count_nodes(), 0);
        expect_canvas_is_redisplay("undone");
        REDO_proc();
        ASSERT_EQ(count_nodes(), 1);
        EXPECT_STREQ(g->first_node->label, c.label);
        expect_canvas_is_redisplay("redone");
        UNDO_proc();
        reset_canvas_reader();
    }

    // the next click takes the label typed and places the next node where the button goes up;
    // another command takes the last one's; "undo" ends the run and takes node and label back
    PLACE_NODE_proc();
    click(ms_left, 200, 200);
    type("REQ");
    press(ms_left, 400, 300);
    move(420, 310);
    expect_canvas_is_redisplay("the next node's figure while the button is held");
    release(ms_left, 440, 320);
    ASSERT_EQ(count_nodes(), 2);
    EXPECT_STREQ(nth_node(0)->label, "REQ");
    EXPECT_EQ(nth_node(1)->x, 440);
    type("ACK");
    expect_canvas_is_redisplay("the second label typed");
    PLACE_LINK_proc();
    EXPECT_STREQ(nth_node(1)->label, "ACK");
    EXPECT_EQ(undo_steps(g), 2);
    PLACE_NODE_proc();
    click(ms_left, 600, 300);
    type("X");
    UNDO_proc();
    EXPECT_EQ(count_nodes(), 2);
    EXPECT_EQ(canvas_reader, canvas_basereader);
    expect_canvas_is_redisplay("undone from the entry");
}

// A self-loop concluded without a rest point is refused, and the message line says why.
TEST_F(editor_x, a_self_loop_without_a_rest_point_is_refused_saying_why)
{
    new_node_at(g, 300, 300);
    redisplay_all();
    PLACE_LINK_proc();
    click(ms_left, 300, 300);
    move(320, 310);
    press(ms_middle, 300, 300);
    EXPECT_EQ(g->first_link, nullptr);
    EXPECT_NE(message_line(hightxtmsg_line).find("self-loop needs a rest point"), std::string::npos)
        << message_line(hightxtmsg_line);
    EXPECT_EQ(canvas_reader, canvas_basereader);
    expect_canvas_is_redisplay("refused self-loop");
}

// Ctrl-C abandons a label being typed: a corrected label keeps its old text, a new comment is
// not made; the canvas shows what the model holds.
TEST_F(editor_x, ctrl_c_abandons_a_label_correction_and_a_new_comment)
{
    g_node* a = new_node_at(g, 150, 150);
    g_node* b = new_node_at(g, 450, 150);
    g_link* l = attach_edge_for_test(a, b, {});
    redisplay_all();
    CHANGE_LINK_LABEL_proc();
    cd on = point_on(l);
    click(ms_left, on.x, on.y);
    ASSERT_EQ(canvas_reader, edge_label_reader);
    key(key_ctrl_u);
    type("+typed");
    key(key_ctrl_c);
    EXPECT_EQ(canvas_reader, canvas_basereader);
    ASSERT_NE(l->label, nullptr);
    EXPECT_STREQ(l->label->name, "-e");
    expect_canvas_is_redisplay("correction abandoned");
    int labels = 0;
    for (g_label* x = g->first_label; x; x = x->next) ++labels;
    ENTER_COMMENT_proc();
    click(ms_left, 600, 500);
    type("note");
    key(key_ctrl_c);
    int after = 0;
    for (g_label* x = g->first_label; x; x = x->next) ++after;
    EXPECT_EQ(after, labels);
    expect_canvas_is_redisplay("comment abandoned");
}

// "change edge label" offers the old text selected (shown inverted): the first key replaces
// it, an arrow key keeps it for adding to it
TEST_F(editor_x, a_changed_edge_label_is_offered_selected)
{
    g_node* a = new_node_at(g, 150, 150);
    g_node* b = new_node_at(g, 450, 150);
    g_link* l = attach_edge_for_test(a, b, {});
    redisplay_all();
    struct Case {
        std::vector<int> keys;
        const char* label;
    } cases[] = {{{'+', 'a', 'c', 'k'}, "+ack"}, {{key_end, 'x'}, "+ackx"}, {{key_backspace, '-', 'q'}, "-q"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CHANGE_LINK_LABEL_proc();
        cd on = point_on(l);
        click(ms_left, on.x, on.y);
        ASSERT_EQ(canvas_reader, edge_label_reader);
        expect_canvas_is_redisplay("offered selected");
        for (int k : c.keys) {
            key(k);
            expect_canvas_is_redisplay("a key typed");
        }
        key(key_return);
        ASSERT_NE(l->label, nullptr);
        EXPECT_STREQ(l->label->name, c.label);
        expect_canvas_is_redisplay("label taken");
    }
}

// With both machines shown, a left click inside the other machine's drawing with an editing
// command pending makes it the machine edited and carries the command out there; the machine
// edited has its name in a tab and "editing NAME" on the message item, also after "edit
// another machine".
TEST_F(editor_x, a_click_in_the_other_machine_edits_it)
{
    GRAPH* right = new_graph(1, 2);
    copy_name(right->name, "test.R");
    P[1].g = graph;
    P[0].g = right;
    copy_name(P[1].name, "test.M");
    copy_name(P[0].name, "test.R");
    new_node_at(graph, 150, 150);
    paint_canvas();
    display_protocol();
    g = graph;
    DX = g->DX;
    DY = g->DY;
    // the row over a machine's name that the tab's top line takes: how many are not background
    auto tab_pixels = [&](GRAPH* m) {
        std::vector<unsigned long> p = window_pixels();
        const g_node* n = m->initial_node;
        int length = static_cast<int>(std::strlen(m->name));
        int x0 = n->x - 4 * length + m->DX, base = n->y - 35 + m->DY;
        int count = 0;
        for (int x = x0; x < x0 + 9 * length; ++x) count += p[static_cast<size_t>(base - 14) * W + x] != background_pixel;
        return count;
    };

    PLACE_NODE_proc();
    click(ms_left, 700, 200);  // in the right half, where the empty machine 2 is drawn
    ASSERT_EQ(g, right);
    ASSERT_NE(right->first_node, nullptr);
    EXPECT_EQ(right->first_node->x, 200);
    EXPECT_EQ(right->first_node->y, 195);
    EXPECT_EQ(graph->first_node->next, nullptr) << "machine 1 got no node";
    EXPECT_EQ(message_line(msg_item_line), "editing test.R");
    type("IDLE");
    key(key_return);
    expect_canvas_is_redisplay("switched by a click");
    EXPECT_GE(tab_pixels(right), 9 * 6 - 2);
    EXPECT_EQ(tab_pixels(graph), 0);

    // a command pointing at the other machine's node acts there; a click in the edited one stays
    struct Case {
        void (*command)();
        int x, y;
        GRAPH* edited;
        int nodes_left, nodes_right;
    } cases[] = {
        {REMOVE_NODE_proc, 144, 155, graph, 0, 1},
        {PLACE_NODE_proc, 300, 300, graph, 1, 1},
        {REMOVE_NODE_proc, 700, 200, right, 1, 0},
    };
    for (const Case& c : cases) {
        c.command();
        click(ms_left, c.x, c.y);
        key(key_return);
        reset_canvas_reader();
        cancel_editor_action();
        EXPECT_EQ(g, c.edited) << c.x;
        int left = 0, right_nodes = 0;
        for (g_node* n = graph->first_node; n; n = n->next) ++left;
        for (g_node* n = right->first_node; n; n = n->next) ++right_nodes;
        EXPECT_EQ(left, c.nodes_left);
        EXPECT_EQ(right_nodes, c.nodes_right);
        expect_canvas_is_redisplay("a command in either machine");
    }

    // "edit another machine" shows the switch the same way
    new_node_at(right, 100, 100);
    redisplay_all();
    EXPECT_GE(tab_pixels(right), 9 * 6 - 2);
    EDIT_ANOTHER_MACHINE_proc();
    ASSERT_EQ(g, graph);
    EXPECT_EQ(message_line(msg_item_line), "editing test.M");
    EXPECT_GE(tab_pixels(graph), 9 * 6 - 2);
    EXPECT_EQ(tab_pixels(right), 0);
    expect_canvas_is_redisplay("edit another machine");
    key(key_return);

    // while nodes are placed, a click in the other machine places the next node there
    editor_hooks.switch_machine_under = switch_to_machine_under;
    PLACE_NODE_proc();
    click(ms_left, 300, 500);
    type("A");
    int right_before = 0;
    for (g_node* n = right->first_node; n; n = n->next) ++right_before;
    click(ms_left, 800, 400);
    EXPECT_EQ(g, right);
    int right_after = 0;
    for (g_node* n = right->first_node; n; n = n->next) ++right_after;
    EXPECT_EQ(right_after, right_before + 1);
    EXPECT_NE(search_node(right, right->node_no), nullptr);
    EXPECT_EQ(search_node(right, right->node_no)->x, 300);
    type("B");
    expect_canvas_is_redisplay("placing went on in the other machine");
    end_operation_in_progress();
    editor_hooks.switch_machine_under = nullptr;

    g = graph;
    P[0].g = P[1].g = nullptr;
    edited_title = nullptr;
    free_graph(right);
}

// Two straight edges between the same two nodes, drawn in either order and either way round:
// the second bends clear of the first, so both lines and both labels stay on the canvas (drawn
// by exclusive-or, one line over the other would erase both and merge the labels).
TEST_F(editor_x, a_second_straight_edge_between_two_nodes_bends_clear_of_the_first)
{
    struct Case {
        int ax, ay, bx, by;  // the two nodes
        bool first_from_a, second_from_a;
    } cases[] = {
        {200, 300, 600, 300, true, false}, {200, 300, 600, 300, false, true}, {400, 150, 400, 550, true, false},
        {400, 150, 400, 550, false, true}, {200, 200, 600, 500, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ax) + "," + std::to_string(c.ay) + " " + std::to_string(c.first_from_a));
        TearDown();
        SetUp();
        g_node* a = new_node_at(g, c.ax, c.ay);
        g_node* b = new_node_at(g, c.bx, c.by);
        redisplay_all();
        const char* labels[2] = {"-ALARM", "+ack"};
        bool from_a[2] = {c.first_from_a, c.second_from_a};
        for (int k = 0; k < 2; ++k) {
            PLACE_LINK_proc();
            LINE_proc();
            g_node* src = from_a[k] ? a : b;
            g_node* dst = from_a[k] ? b : a;
            click(ms_left, src->x, src->y);
            press(ms_middle, dst->x, dst->y);
            ASSERT_EQ(canvas_reader, edge_label_reader);
            type(labels[k]);
            key(key_return);
            expect_canvas_is_redisplay(std::string("edge ") + labels[k]);
        }
        g_link* first = g->first_link;
        ASSERT_NE(first, nullptr);
        g_link* second = first->next;
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(first->rest_points, nullptr);
        ASSERT_NE(second->rest_points, nullptr) << "the second edge is not bent";
        // the rest point about 20 beside the middle of the straight line
        double mx = (c.ax + c.bx) / 2.0, my = (c.ay + c.by) / 2.0;
        double off = std::hypot(second->rest_points->x - mx, second->rest_points->y - my);
        EXPECT_NEAR(off, 20, 2);
        std::vector<unsigned long> p = window_pixels();
        auto ink = [&](double x, double y) {  // any foreground within a pixel of the point
            int count = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    count += p[static_cast<size_t>(std::lround(y) + dy) * W + std::lround(x) + dx] != background_pixel;
            return count;
        };
        // both lines show: a quarter along the straight one, and a quarter along the bent one's
        // first piece, away from nodes and labels
        double qx = c.ax + (c.bx - c.ax) * 0.3, qy = c.ay + (c.by - c.ay) * 0.3;
        EXPECT_GT(ink(qx, qy), 0) << "the straight line is gone";
        const g_rspt* r = second->rest_points;
        double sx = second->src_port.x + (r->x - second->src_port.x) * 0.6,
               sy = second->src_port.y + (r->y - second->src_port.y) * 0.6;
        EXPECT_GT(ink(sx, sy), 0) << "the bent line is gone";
        // both labels show whole: apart, and each with as much ink as when drawn alone
        ASSERT_NE(first->label, nullptr);
        ASSERT_NE(second->label, nullptr);
        for (g_label* l : {first->label, second->label}) {
            g_label* other = l == first->label ? second->label : first->label;
            bool apart = l->x + l->w <= other->x || other->x + other->w <= l->x || l->y + 8 <= other->y - 7 ||
                         other->y + 8 <= l->y - 7;
            EXPECT_TRUE(apart) << l->name << " covers " << other->name;
            area box = label_area(l);
            int shown = 0;
            for (int y = l->y - 7; y < l->y + 9; ++y)
                for (int x = l->x; x < l->x + l->w; ++x) shown += p[static_cast<size_t>(y) * W + x] != background_pixel;
            pwClearBackground(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
            write_edge_label(l);
            std::vector<unsigned long> alone = window_pixels();
            int own = 0;
            for (int y = l->y - 7; y < l->y + 9; ++y)
                for (int x = l->x; x < l->x + l->w; ++x) own += alone[static_cast<size_t>(y) * W + x] != background_pixel;
            EXPECT_GE(shown, own) << l->name << " is drawn over";
            redisplay_all();
        }
    }
}

// A label placed over another label is moved clear of it.
TEST_F(editor_x, a_label_placed_over_another_is_moved_clear)
{
    ENTER_COMMENT_proc();
    click(ms_left, 300, 300);
    type("first note");
    key(key_return);
    ENTER_COMMENT_proc();
    click(ms_left, 305, 303);
    type("second");
    key(key_return);
    ASSERT_NE(g->first_label, nullptr);
    ASSERT_NE(g->first_label->next, nullptr);
    const g_label* second = g->first_label;
    const g_label* first = second->next;
    EXPECT_TRUE(second->y + 8 <= first->y - 7 || first->y + 8 <= second->y - 7)
        << "at " << first->y << " and " << second->y;
    EXPECT_EQ(second->x, 305);
    expect_canvas_is_redisplay("the second note moved clear");
}

// A machine whose initial node is near the top keeps its name whole on the canvas, and a ghost
// edge leaving a node near the left edge keeps its label whole.
TEST_F(editor_x, a_title_and_a_ghost_label_near_the_edge_stay_whole)
{
    g_node* top = new_node_at(g, 200, 20);
    g_node* left = new_node_at(g, 40, 300);
    live_marks = {};
    live_marks.machine[1].graph = g;
    live_marks.machine[1].ghosts.push_back({left, "ALARM", 0});
    P[1].g = g;
    redisplay_all();
    std::vector<unsigned long> p = window_pixels();
    auto ink_in = [&](int x0, int y0, int x1, int y1) {
        int count = 0;
        for (int y = std::max(0, y0); y < y1; ++y)
            for (int x = std::max(0, x0); x < x1; ++x) count += p[static_cast<size_t>(y) * W + x] != background_pixel;
        return count;
    };
    int x = 0, base = 0;
    machine_name_place(top, 6, &x, &base);
    EXPECT_GE(base, 13) << "the name's top lies above the canvas";
    EXPECT_GT(ink_in(x, base - 12, x + 54, base + 3), 40) << "the name \"test.M\" is not drawn";
    ghost_place ghost = ghost_geometry(left, 0, "+ALARM");
    EXPECT_GE(ghost.lx + DX, 0) << "the label starts left of the canvas";
    EXPECT_GT(ink_in(ghost.lx, ghost.ly - 7, ghost.lx + 54, ghost.ly + 9), 40) << "the label \"+ALARM\" is not drawn";
    expect_canvas_is_redisplay("title and ghost label at the edges");
    live_marks = {};
    P[1].g = nullptr;
}

TEST_F(editor_x, one_click_removes_one_node_even_over_two)
{
    new_node_at(g, 300, 300);
    new_node_at(g, 305, 305);
    redisplay_all();
    REMOVE_NODE_proc();
    click(ms_left, 302, 302);
    EXPECT_EQ(count_nodes(), 1);
    expect_canvas_is_redisplay("remove node");
}

TEST_F(editor_x, an_edge_drawn_through_rest_points_gets_its_label)
{
    g_node* a = new_node_at(g, 150, 150);
    g_node* b = new_node_at(g, 450, 150);
    redisplay_all();
    PLACE_LINK_proc();
    B_SPLINE_proc();
    click(ms_left, 150, 150);
    move(250, 300);
    click(ms_left, 250, 300);
    click(ms_left, 250, 300);  // the same point twice: one rest point
    move(350, 300);
    expect_canvas_is_redisplay("edge being placed");
    click(ms_left, 350, 300);
    press(ms_middle, 450, 150);
    ASSERT_NE(g->first_link, nullptr);
    g_link* l = g->first_link;
    EXPECT_EQ(l->type, 101);
    EXPECT_EQ(l->src_port.node, a);
    EXPECT_EQ(l->dst_port.node, b);
    int points = 0;
    for (g_rspt* r = l->rest_points; r; r = r->next_inlink) ++points;
    EXPECT_EQ(points, 2);
    type("+");
    key(key_return);  // refused: a sign without a message name
    EXPECT_EQ(l->label, nullptr);
    EXPECT_EQ(canvas_reader, edge_label_reader);
    type("req");
    expect_canvas_is_redisplay("label being typed");
    press(ms_left, 260, 320);  // the label jumps to a click
    key(key_return);
    ASSERT_NE(l->label, nullptr);
    EXPECT_STREQ(l->label->name, "+req");
    EXPECT_EQ(l->label->x, 260);
    EXPECT_EQ(check_graph(g), nullptr);
    expect_canvas_is_redisplay("edge with label");
    link_drawing_mode = 0;
    redisplay_all();
    REMOVE_LINK_proc();
    cd on = point_on(l);
    click(ms_left, on.x, on.y);
    EXPECT_EQ(g->first_link, nullptr);
    expect_canvas_is_redisplay("edge removed in delicate mode");
}

TEST_F(editor_x, moving_a_node_and_a_rest_point_and_cancelling_keep_the_canvas_true)
{
    g_node* a = new_node_at(g, 150, 150);
    g_node* b = new_node_at(g, 450, 150);
    g_node* c = new_node_at(g, 300, 400);
    attach_edge_for_test(a, b, {});
    attach_edge_for_test(b, c, {{450, 400}});
    attach_edge_for_test(a, a, {{100, 60}, {200, 60}});
    redisplay_all();
    MOVE_NODE_proc();
    click(ms_left, 150, 150);
    for (int i = 1; i <= 5; ++i) move(150 + 20 * i, 150 + 30 * i);
    expect_canvas_is_redisplay("node being moved");
    press(ms_middle, 250, 300);
    EXPECT_EQ(a->x, 250);
    expect_canvas_is_redisplay("node moved");
    click(ms_left, 250, 300);
    move(600, 600);
    key(key_ctrl_c);
    EXPECT_EQ(a->x, 250);
    EXPECT_EQ(a->y, 300);
    expect_canvas_is_redisplay("node move cancelled");
    MOVE_LINK_proc();
    click(ms_left, 450, 400);  // right on the rest point: picks the edge and the point at once
    move(500, 500);
    expect_canvas_is_redisplay("rest point being moved");
    press(ms_middle, 500, 500);
    EXPECT_EQ(g->first_rspt->x == 500 || g->first_rspt->next->x == 500 || g->first_rspt->next->next->x == 500, true);
    expect_canvas_is_redisplay("rest point moved");
    EXPECT_EQ(check_graph(g), nullptr);
}

// Seeded random sequences of the editing commands, each driven by canvas events as a user would;
// after every step the canvas equals a redisplay and the model is sound.
TEST_F(editor_x, random_operations_leave_the_canvas_equal_to_a_redisplay)
{
    machine_one_scope as_machine_one(graph);
    for (unsigned seed : {13u, 15u}) {
        std::mt19937 rng(seed), mark_rng(seed);  // the marks leave the walk as it was
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        auto coord = [&](int low, int high) { return low + pick(high - low); };
        release_objects(g);
        redisplay_all();
        for (int step = 0; step < 150; ++step) {
            // the live check's marks, as an answer would set them, on whatever the machine holds
            if (step % 10 == 5) {
                mark_at_random(mark_rng);
                redisplay_all();
            }
            int nodes = count_nodes();
            g_node* some = nodes ? nth_node(pick(nodes)) : nullptr;
            g_link* some_link = g->first_link;
            int links = 0;
            for (g_link* l = g->first_link; l; l = l->next) ++links;
            for (int i = links ? pick(links) : 0; some_link && i > 0; --i) some_link = some_link->next;
            int op = pick(18);
            if (step % 17 == 0) {
                link_drawing_mode = pick(2);
                arrow_head_drawing_mode = pick(3);
                redisplay_all();
            }
            std::string what = "seed " + std::to_string(seed) + " step " + std::to_string(step) + " op " +
                               std::to_string(op);
            switch (op) {
            case 0:
            case 1:
                if (nodes >= 12) break;
                PLACE_NODE_proc();
                press(ms_left, coord(60, 940), coord(60, 640));
                move(coord(60, 940), coord(60, 640));
                release(ms_left, coord(60, 940), coord(60, 640));
                // the label entry opens at once: a word replaces the number, or it stays
                // (chosen by the step, so that the walk's other choices stay as they were)
                if (step % 2) {
                    type(step % 4 == 1 ? "IDLE" : "w");
                    expect_canvas_is_redisplay(what + " node label typed");
                    key(step % 3 ? key_return : 27);
                }
                break;
            case 2:
                if (!some) break;
                MOVE_NODE_proc();
                click(ms_left, some->x, some->y);
                for (int i = pick(4); i >= 0; --i) move(coord(60, 940), coord(60, 640));
                if (pick(4) == 0)
                    key(key_ctrl_c);
                else
                    press(ms_middle, 0, 0);
                break;
            case 3:
                if (!some || nodes < 4) break;
                REMOVE_NODE_proc();
                click(ms_left, some->x, some->y);
                break;
            case 4:
            case 5: {
                if (!some) break;
                PLACE_LINK_proc();
                int kind = pick(3);
                if (kind == 0) LINE_proc();
                if (kind == 1) B_SPLINE_proc();
                click(ms_left, some->x, some->y);
                for (int k = pick(3); k > 0; --k) {
                    int x = coord(60, 940), y = coord(60, 640);
                    move(x, y);
                    click(ms_left, x, y);
                }
                g_node* to = nth_node(pick(nodes));
                press(ms_middle, to->x, to->y);
                if (canvas_reader == edge_label_reader) {
                    if (pick(3) == 0) {
                        send(loc_drag, false, coord(60, 940), coord(60, 640));
                    }
                    type(pick(2) ? "-m" : "+n");
                    if (pick(5) == 0) {
                        expect_canvas_is_redisplay(what + " label typed");
                        PLACE_NODE_proc();  // another command confirms the good label
                    } else {
                        key(key_return);
                    }
                }
                break;
            }
            case 6:
                if (!some_link || !some_link->rest_points) break;
                MOVE_LINK_proc();
                click(ms_left, some_link->rest_points->x, some_link->rest_points->y);
                move(coord(60, 940), coord(60, 640));
                if (pick(3) == 0)
                    key(key_ctrl_c);
                else
                    press(ms_middle, 0, 0);
                break;
            case 7:
                if (!some_link || pick(3)) break;
                {
                    REMOVE_LINK_proc();
                    cd on = point_on(some_link);
                    click(ms_left, on.x, on.y);
                }
                break;
            case 8:
                if (!some_link) break;
                CHANGE_LINK_LABEL_proc();
                {
                    cd on = point_on(some_link);
                    click(ms_left, on.x, on.y);
                }
                if (canvas_reader == edge_label_reader) {
                    key(key_ctrl_u);
                    type("-changed");
                    click(ms_left, coord(60, 940), coord(60, 640));
                    key(key_return);
                }
                break;
            case 9:
                if (!some) break;
                CHANGE_INITIAL_NODE_proc();
                click(ms_left, some->x, some->y);
                break;
            case 10:
                ENTER_COMMENT_proc();
                click(ms_left, coord(60, 900), coord(60, 640));
                type("note");
                key(key_return);
                break;
            case 11: {
                g_label* comment = nullptr;
                for (g_label* l = g->first_label; l; l = l->next)
                    if (!l->link) comment = l;
                if (!comment) break;
                if (pick(2)) {
                    REMOVE_COMMENT_proc();
                    expect_canvas_is_redisplay(what + " comment marks");
                    click(ms_left, comment->x + 2, comment->y + 2);
                } else {
                    CHANGE_COMMENT_proc();
                    click(ms_left, comment->x + 2, comment->y + 2);
                    type("!");
                    send(loc_drag, false, coord(60, 900), coord(60, 640));
                    key(key_return);
                }
                break;
            }
            case 12:
                REDISPLAY_proc();
                break;
            case 13:
                MOVE_SUB_GRAPH_proc();
                click(ms_left, coord(40, 960), coord(40, 660));
                move(coord(40, 960), coord(40, 660));
                if (pick(5) == 0) {
                    key(key_ctrl_c);
                    break;
                }
                press(ms_middle, 0, 0);
                for (int i = pick(3); i >= 0; --i) move(coord(60, 940), coord(60, 640));
                expect_canvas_is_redisplay(what + " selection dragged");
                if (pick(4) == 0)
                    key(key_ctrl_c);
                else
                    press(ms_middle, 0, 0);
                break;
            case 14:
                if (nodes < 7) break;
                REMOVE_SUB_GRAPH_proc();
                drag_rectangle(coord(40, 960), coord(40, 660), coord(40, 960), coord(40, 660));
                break;
            case 16:  // a step undone with Ctrl-Z on the idle canvas, now and then one more from the menu
                key(key_ctrl_z);
                if (pick(4) == 0) UNDO_proc();
                break;
            case 17:
                key(key_ctrl_y);
                if (pick(2)) REDO_proc();
                break;
            case 15: {
                if (nodes >= 12) break;
                std::remove("walk.piece");
                SAVE_SUB_GRAPH_proc();
                name_piece("walk", "piece");
                drag_rectangle(coord(40, 960), coord(40, 660), coord(40, 960), coord(40, 660));
                PLACE_SUB_GRAPH_proc();
                name_piece("walk", "piece");
                if (pick(2))
                    press(ms_middle, 0, 0);
                else
                    press(ms_left, coord(0, 100), coord(0, 100));
                expect_canvas_is_redisplay(what + " piece placed");
                g->DX = g->DY = DX = DY = 0;  // the walk points in graph coordinates
                redisplay_all();
                break;
            }
            }
            ASSERT_EQ(check_graph(g), nullptr) << what;
            // idle, or placing nodes (the next one's figure follows the pointer between clicks)
            ASSERT_EQ(canvas_reader == canvas_basereader || canvas_reader == node_tracker || !editor_action_running(),
                      true)
                << what;
            expect_canvas_is_redisplay(what);
            if (HasFailure()) return;
        }
        // the walk drew something worth comparing: nodes, edges with rest points, labels
        int links = 0, rspts = 0, labels = 0;
        for (g_link* l = g->first_link; l; l = l->next) ++links;
        for (g_rspt* r = g->first_rspt; r; r = r->next) ++rspts;
        for (g_label* l = g->first_label; l; l = l->next) ++labels;
        EXPECT_GE(count_nodes(), 4) << "seed " << seed;
        EXPECT_GE(links, 3) << "seed " << seed;
        EXPECT_GE(rspts, 1) << "seed " << seed;
        EXPECT_GE(labels, 3) << "seed " << seed;
        save_picture(window_pixels(), "editor_x_random_" + std::to_string(seed) + ".ppm");
    }
}

// The four sub-graph commands driven by canvas events: the rectangle from any corner, the drag of
// a selection and its cancel, the abandoned rectangle, the removal, the save (and a save that
// fails) and the placing into an empty machine; the canvas equals a redisplay after each.
TEST_F(editor_x, sub_graph_commands_keep_the_model_and_the_canvas_true)
{
    g_node* a = new_node_at(g, 150, 150);
    g_node* b = new_node_at(g, 350, 150);
    g_node* c = new_node_at(g, 350, 400);
    g_node* d = new_node_at(g, 700, 300);
    attach_edge_for_test(a, b, {});
    attach_edge_for_test(b, c, {{250, 300}});
    attach_edge_for_test(c, d, {});
    attach_edge_for_test(d, d, {{760, 240}, {780, 300}});
    store_label(g, nullptr, nullptr, "note", 200, 120, 36, 15);
    g_label* note = g->first_label;
    redisplay_all();

    MOVE_SUB_GRAPH_proc();
    click(ms_left, 400, 200);  // from the lower right corner to the upper left one
    move(300, 180);
    move(100, 100);
    expect_canvas_is_redisplay("rectangle dragged");
    press(ms_middle, 100, 100);
    EXPECT_EQ(canvas_reader, move_area_reader);
    move(120, 110);
    move(150, 130);
    expect_canvas_is_redisplay("selection dragged");
    press(ms_middle, 150, 130);
    EXPECT_EQ(a->x, 200);
    EXPECT_EQ(a->y, 180);
    EXPECT_EQ(b->x, 400);
    EXPECT_EQ(c->x, 350);  // outside: stays, its edge from b follows b
    EXPECT_EQ(g->first_rspt->x, 250);
    EXPECT_EQ(note->x, 200);  // the comment stays (the moved edge labels now lead the list)
    EXPECT_EQ(mode, command_mode::move_subgraph);
    EXPECT_EQ(canvas_reader, canvas_basereader);
    EXPECT_EQ(message_line(txtmsg_line), "Please point to the upper left conner of the sub-topology to be moved.");
    expect_canvas_is_redisplay("selection moved");

    g->status = 0;
    click(ms_left, 150, 130);
    move(450, 230);
    press(ms_middle, 450, 230);
    move(600, 500);
    key(key_ctrl_c);  // puts it back: nothing to lose, no step
    EXPECT_EQ(a->x, 200);
    EXPECT_EQ(b->y, 180);
    EXPECT_EQ(g->status, 0);
    expect_canvas_is_redisplay("drag cancelled");

    click(ms_left, 10, 10);
    move(30, 40);
    key(key_ctrl_c);  // the rectangle abandoned: no command pending
    EXPECT_EQ(mode, command_mode::abandoned);
    EXPECT_EQ(message_line(txtmsg_line), "Please select the command in the middle button menu.");
    expect_canvas_is_redisplay("rectangle cancelled");

    REMOVE_SUB_GRAPH_proc();
    drag_rectangle(300, 350, 420, 450);
    EXPECT_EQ(count_nodes(), 3);  // c went, with its edges from b and to d
    ASSERT_NE(g->first_link, nullptr);
    EXPECT_EQ(g->first_link->src_port.node, a);
    EXPECT_EQ(g->first_link->next->src_port.node, d);
    EXPECT_EQ(g->first_link->next->next, nullptr);
    EXPECT_EQ(mode, command_mode::remove_subgraph);
    EXPECT_EQ(check_graph(g), nullptr);
    expect_canvas_is_redisplay("rectangle removed");

    std::remove("sgtest.piece");
    SAVE_SUB_GRAPH_proc();
    name_piece("sgtest", "piece");
    EXPECT_EQ(mode, command_mode::save_subgraph);
    EXPECT_EQ(message_line(txtmsg_line), "Please point to the upper left conner of the sub-graph to be saved.");
    drag_rectangle(100, 100, 450, 250);
    struct stat info;
    EXPECT_EQ(stat("sgtest.piece", &info), 0);
    EXPECT_EQ(mode, command_mode::abandoned);
    EXPECT_EQ(message_line(txtmsg_line), "Please select the command in the middle button menu.");
    expect_canvas_is_redisplay("piece saved");

    // a save that cannot replace its file says so and claims no success
    mkdir("sgfail.piece", 0755);
    editor_hooks.notice = [](const char*, const char*, const char*, const char*) { return 1; };
    SAVE_SUB_GRAPH_proc();
    name_piece("sgfail", "piece");
    drag_rectangle(100, 100, 450, 250);
    editor_hooks.notice = nullptr;
    rmdir("sgfail.piece");
    EXPECT_EQ(message_line(txtmsg_line), "Sorry, couldn't write sgfail.piece: Is a directory");
    EXPECT_EQ(message_line(hightxtmsg_line).find("saveed"), std::string::npos);
    EXPECT_EQ(mode, command_mode::abandoned);
    EXPECT_EQ(canvas_reader, canvas_basereader);
    expect_canvas_is_redisplay("failed save");

    release_objects(g);
    redisplay_all();
    PLACE_SUB_GRAPH_proc();
    name_piece("sgtest", "piece");
    press(ms_middle, 0, 0);  // unshifted
    std::remove("sgtest.piece");
    EXPECT_EQ(count_nodes(), 2);
    ASSERT_NE(g->initial_node, nullptr);
    EXPECT_EQ(g->initial_node->x, 200);  // the piece's initial node, in an empty machine
    ASSERT_NE(g->first_link, nullptr);
    EXPECT_EQ(g->first_link->next, nullptr);
    EXPECT_EQ(check_graph(g), nullptr);
    expect_canvas_is_redisplay("piece placed");
}

// Undo and redo from the keys and the menu: a node removed with its edges comes back with its
// numbers (the machine file is the one before the removal), the message line names the step, a
// cancelled move leaves no step, a moved machine goes back, and the canvas equals a redisplay
// after each. Keys typed into an entry are the entry's.
TEST_F(editor_x, undo_and_redo_give_back_the_machine_and_keep_the_canvas_true)
{
    g_node* a = new_node_at(g, 150, 150);
    g_node* b = new_node_at(g, 450, 150);
    g_node* c = new_node_at(g, 300, 400);
    attach_edge_for_test(a, b, {});
    attach_edge_for_test(b, c, {{450, 400}});
    attach_edge_for_test(c, a, {});
    store_label(g, nullptr, nullptr, "note", 600, 500, 36, 15);
    redisplay_all();
    g->status = 0;  // as stored
    std::string before = machine_text();

    REMOVE_NODE_proc();
    click(ms_left, 450, 150);
    ASSERT_EQ(count_nodes(), 2);
    std::string after = machine_text();
    EXPECT_EQ(g->status, 1);
    key(key_ctrl_z);
    EXPECT_EQ(machine_text(), before);
    EXPECT_EQ(message_line(txtmsg_line), "undone: remove node 2 (and 2 edges)");
    EXPECT_EQ(g->status, 0) << "back in the stored state";
    EXPECT_EQ(mode, command_mode::remove_node) << "the pending command stays";
    EXPECT_EQ(check_graph(g), nullptr);
    expect_canvas_is_redisplay("node removal undone");
    key(key_ctrl_y);
    EXPECT_EQ(machine_text(), after);
    EXPECT_EQ(message_line(txtmsg_line), "redone: remove node 2 (and 2 edges)");
    expect_canvas_is_redisplay("node removal redone");
    UNDO_proc();
    EXPECT_EQ(machine_text(), before);
    expect_canvas_is_redisplay("node removal undone from the menu");
    REDO_proc();
    REDO_proc();
    EXPECT_EQ(message_line(txtmsg_line), "Nothing to redo.");
    UNDO_proc();

    // a node moved and put back with Ctrl-C: no step; moved and left: one step
    MOVE_NODE_proc();
    click(ms_left, 150, 150);
    move(200, 300);
    key(key_ctrl_c);
    EXPECT_EQ(machine_text(), before);
    EXPECT_EQ(redo_steps(g), 1) << "the cancelled move recorded nothing";
    click(ms_left, 150, 150);
    move(200, 300);
    press(ms_middle, 200, 300);
    key(key_ctrl_z);
    EXPECT_EQ(message_line(txtmsg_line), "undone: move node 1");
    EXPECT_EQ(machine_text(), before);
    expect_canvas_is_redisplay("node move undone");

    // the machine's view moved, then moved back by undo
    MOVE_GRAPH_proc();
    click(ms_left, 300, 300);
    click(ms_left, 350, 320);
    press(ms_middle, 350, 320);
    EXPECT_EQ(g->DX, 50);
    key(key_ctrl_z);
    EXPECT_EQ(g->DX, 0);
    EXPECT_EQ(DX, 0);
    EXPECT_EQ(message_line(txtmsg_line), "undone: move machine");
    expect_canvas_is_redisplay("machine move undone");

    // Ctrl-Z typed into a label being entered is the entry's, not an undo
    CHANGE_LINK_LABEL_proc();
    cd on = point_on(g->first_link);
    click(ms_left, on.x, on.y);
    ASSERT_EQ(canvas_reader, edge_label_reader);
    int steps = undo_steps(g);
    key(key_ctrl_z);
    EXPECT_EQ(undo_steps(g), steps);
    key(key_ctrl_u);
    type("+changed");
    key(key_return);
    key(key_ctrl_z);
    EXPECT_EQ(message_line(txtmsg_line), "undone: change the label of edge " + std::to_string(g->first_link->no));
    EXPECT_STREQ(g->first_link->label->name, "-e");
    expect_canvas_is_redisplay("label change undone");
    while (undo_steps(g) > 0) key(key_ctrl_z);
    EXPECT_EQ(machine_text(), before);
    EXPECT_EQ(message_line(txtmsg_line).rfind("undone: ", 0), 0u);
    key(key_ctrl_z);
    EXPECT_EQ(message_line(txtmsg_line), "Nothing to undo.");
    save_picture(window_pixels(), "editor_x_undone.ppm");
}

// a drawing that is no machine (an RG's) is not cut up: the commands say so and leave nothing pending
TEST_F(editor_x, sub_graph_commands_leave_a_drawing_that_is_no_machine_alone)
{
    new_node_at(g, 200, 200);
    g->type = 0;  // not drawn as an RG: the node stands for no explored state
    for (void (*command)() : {SAVE_SUB_GRAPH_proc, PLACE_SUB_GRAPH_proc, MOVE_SUB_GRAPH_proc, REMOVE_SUB_GRAPH_proc}) {
        command();
        EXPECT_EQ(mode, command_mode::abandoned);
        EXPECT_EQ(canvas_reader, canvas_basereader);
        EXPECT_EQ(message_line(txtmsg_line),
                  "The sub-graph commands work on a machine: choose one with \"Exit to Edit Machine\".");
        drag_rectangle(100, 100, 300, 300);
        EXPECT_EQ(count_nodes(), 1);
        EXPECT_EQ(g->first_node->x, 200);
    }
}

}  // namespace

#ifdef PROSPEX_CHECK
// The live check on the request/acknowledge protocol with the client's "+ack" edge missing: the
// real checker's answer puts a ghost edge on the client's node 2 and names the reception; the
// canvas equals a redisplay with the marks on, while a check is in flight, after a cancelled one
// and after the answer. Adding the edge through the editor gives "no problem found", and a server
// edge nobody can fire is drawn dimmed.
TEST_F(editor_x, live_check_marks_follow_the_drawing_and_keep_the_canvas_true)
{
    machine_one_scope as_machine_one(graph);
    canvas_clearing_scope clearing;
    GRAPH* server = new_live_server();
    g_node* c1 = new_node_at(g, 150, 150);
    g_node* c2 = new_node_at(g, 150, 400);
    labelled_edge(g, c1, c2, {}, "-req", 162, 275);
    g_node* s1 = new_node_at(server, 600, 150);
    g_node* s2 = new_node_at(server, 600, 400);
    labelled_edge(server, s1, s2, {}, "+req", 612, 275);
    labelled_edge(server, s2, s1, {{700, 275}}, "-ack", 712, 275);
    start_live_checks();

    live_check_now();
    EXPECT_TRUE(live_check_running());
    EXPECT_EQ(message_line(highertxtmsg_line), "checking...");
    expect_canvas_is_redisplay("check in flight");
    ASSERT_EQ(live_check_wait(10000), 0) << "no answer from the checker";
    EXPECT_EQ(message_line(highertxtmsg_line),
              "4 states, complete: 1 unspecified reception, 1 reception not taken, not synchronizable; capacity-bound");
    ASSERT_EQ(live_marks.machine[1].ghosts.size(), 1u);
    EXPECT_EQ(live_marks.machine[1].ghosts[0].node, c2);
    std::vector<unsigned long> shown = window_pixels();
    // the ghost leaves node 2 to the lower left: its colour there and nowhere else
    EXPECT_GT(pixels_of(shown, ghost_pixel), 40u);
    ghost_place place = ghost_geometry(c2, 0, "+ack");
    size_t near_node = 0;
    for (int y = std::min(place.y1, place.y2); y <= std::max(place.y1, place.y2); ++y)
        for (int x = std::min(place.x1, place.x2); x <= std::max(place.x1, place.x2); ++x)
            near_node += shown[static_cast<size_t>(y) * W + x] == ghost_pixel;
    EXPECT_GT(near_node, 20u);
    expect_canvas_is_redisplay("marks shown");

    // moving the marked node carries its ghost; the edit cancels nothing yet (no check runs)
    MOVE_NODE_proc();
    click(ms_left, 150, 400);
    move(250, 450);
    expect_canvas_is_redisplay("marked node being moved");
    press(ms_middle, 0, 0);
    expect_canvas_is_redisplay("marked node moved");
    EXPECT_EQ(message_line(highertxtmsg_line), "checking...") << "the edit says so at once";

    // the check the main loop starts, then cancelled by the next edit
    live_check_now();
    EXPECT_TRUE(live_check_running());
    EXPECT_TRUE(live_marks.machine[1].ghosts.empty()) << "marks of the drawing before are gone";
    expect_canvas_is_redisplay("check in flight after an edit");
    click(ms_left, 250, 450);
    move(150, 400);
    press(ms_middle, 0, 0);
    EXPECT_FALSE(live_check_running()) << "a new edit kills the check";
    expect_canvas_is_redisplay("after a cancelled check");

    // a click on the ghost shows where it goes wrong; with "place  edge" pending it asks for the
    // destination, and the edge it adds answers the reception
    live_check_now();
    ASSERT_EQ(live_check_wait(10000), 0);
    ASSERT_EQ(live_marks.machine[1].ghosts.size(), 1u);
    ghost_place ghost = ghost_geometry(c2, 0, "+ack");
    int gx = (ghost.x1 + ghost.x2) / 2, gy = (ghost.y1 + ghost.y2) / 2;
    mode = command_mode::none;
    click(ms_left, gx, gy);
    EXPECT_EQ(message_line(txtmsg_line), "P1 -req, P2 +req, P2 -ack");
    // "show path as chart" over the machine draws that path at once, and the machine comes back
    SHOW_PATH_CHART_proc();
    EXPECT_NE(g, graph) << "the chart is the current graph";
    EXPECT_EQ(chart_root, -1) << "a run of the machines, drawn without the tables";
    EXPECT_EQ(message_line(txtmsg_line), "The chart of the shortest way to: machine 1 at 2 does not take ack.");
    expect_canvas_is_redisplay("chart of the clicked path");
    show_edited_machine();
    ASSERT_EQ(g, graph);
    expect_canvas_is_redisplay("back at the machine");
    mode = command_mode::none;
    PLACE_LINK_proc();
    click(ms_left, gx, gy);
    EXPECT_EQ(message_line(txtmsg_line), "Please point to the destination node of the +ack edge.");
    expect_canvas_is_redisplay("ghost clicked");
    int before = undo_steps(g);
    click(ms_left, c1->x, c1->y);
    EXPECT_EQ(undo_steps(g), before + 1) << "one step: undoable";
    EXPECT_EQ(g->status, 1);
    ASSERT_NE(g->first_link->next, nullptr);
    EXPECT_STREQ(g->first_link->next->label->name, "+ack");
    EXPECT_EQ(g->first_link->next->src_port.node, c2);
    EXPECT_EQ(g->first_link->next->dst_port.node, c1);
    EXPECT_EQ(check_graph(g), nullptr);
    EXPECT_EQ(message_line(highertxtmsg_line), "checking...");
    expect_canvas_is_redisplay("edge added by the ghost");
    live_check_now();
    ASSERT_EQ(live_check_wait(10000), 0);
    EXPECT_EQ(message_line(highertxtmsg_line), "no problem found (4 states); safe for every capacity (1-MC)");
    EXPECT_FALSE(live_marks.any());
    redisplay_all();
    EXPECT_EQ(pixels_of(window_pixels(), ghost_pixel), 0u);

    // a "+nak" edge of the server that nobody can fire is drawn dimmed
    {
        current_graph_scope on_server(server, current_graph_scope::view_follows_graph);
        begin_editing_step(server);
        g_link* l = attach_edge_for_test(server->first_node, server->first_node->next, {{500, 275}});
        store_label(server, l, l->label, "+nak", 440, 275, 36, 15);
        editing_step_finished(server, "place edge");
    }
    live_check_now();
    ASSERT_EQ(live_check_wait(10000), 0);
    EXPECT_EQ(message_line(highertxtmsg_line),
              "4 states, complete: 1 transition never fires, synchronizable; safe for every capacity (1-MC)");
    ASSERT_EQ(live_marks.machine[0].dead_edges.size(), 1u);
    {
        current_graph_scope on_server(server, current_graph_scope::view_follows_graph);
        paint_canvas();
        draw_graph();
        EXPECT_GT(pixels_of(window_pixels(), dim_pixel), 40u) << "the dead edge in grey";
    }
    free_graph(server);
}

// The every-capacity square: machine 1 takes data and acknowledges it while machine 2 sends data
// for ever and never reads an acknowledgement: "capacity-bound", a square on machine 1's node 2
// where the verdict fails, and a click on it shows the run there, which "show path as chart"
// draws. A reception added at node 2 mixes it: "not applicable", the square stays and a click
// names the reason. The canvas equals a redisplay throughout.
TEST_F(editor_x, live_check_every_capacity_square_shows_its_run_or_reason)
{
    machine_one_scope as_machine_one(graph);
    canvas_clearing_scope clearing;
    GRAPH* server = new_live_server();
    g_node* c1 = new_node_at(g, 150, 150);
    g_node* c2 = new_node_at(g, 150, 350);
    g_node* c3 = new_node_at(g, 400, 350);
    labelled_edge(g, c1, c2, {}, "+data", 162, 250);
    labelled_edge(g, c2, c1, {{250, 250}}, "-ack", 262, 250);
    g_node* s1 = new_node_at(server, 600, 150);
    g_node* s2 = new_node_at(server, 600, 350);
    labelled_edge(server, s1, s2, {}, "-data", 612, 250);
    labelled_edge(server, s2, s1, {{700, 250}}, "-data", 712, 250);
    start_live_checks();
    live_check_now();
    ASSERT_EQ(live_check_wait(10000), 0) << "no answer from the checker";
    std::string summary = message_line(highertxtmsg_line);
    EXPECT_EQ(summary.substr(summary.rfind(';')), "; capacity-bound") << summary;
    ASSERT_EQ(live_marks.machine[1].capacity_node, c2);
    EXPECT_EQ(live_marks.machine[0].capacity_node, nullptr);
    const every_capacity_result& every = live_marks.report.every_capacity;
    ASSERT_EQ(every.verdict, every_capacity_verdict::not_shown);
    // the square's colour round node 2 and nowhere else
    std::vector<unsigned long> shown = window_pixels();
    size_t near_node = 0;
    for (int y = c2->y - 40; y <= c2->y + 40; ++y)
        for (int x = c2->x - 40; x <= c2->x + 40; ++x) near_node += shown[static_cast<size_t>(y) * W + x] == capacity_pixel;
    EXPECT_GT(near_node, 80u);
    EXPECT_EQ(pixels_of(shown, capacity_pixel), near_node);
    expect_canvas_is_redisplay("square shown");

    mode = command_mode::none;
    click(ms_left, c2->x - 31, c2->y + 10);  // on its left side
    EXPECT_EQ(message_line(hightxtmsg_line), "not shown for every capacity: " + every.reason + "; the shortest way there:");
    EXPECT_EQ(message_line(txtmsg_line), path_text(every_capacity_path(every)));
    EXPECT_EQ(message_line(txtmsg_line).rfind("P2 -data", 0), 0u) << "the run starts with machine 2's data";
    SHOW_PATH_CHART_proc();
    EXPECT_NE(g, graph) << "the chart is the current graph";
    EXPECT_EQ(message_line(txtmsg_line), "The chart of the shortest way to: not shown for every capacity: " + every.reason + ".");
    expect_canvas_is_redisplay("chart of the square's run");
    show_edited_machine();
    ASSERT_EQ(g, graph);
    expect_canvas_is_redisplay("back at the machine");
    mode = command_mode::none;

    // "+x" from node 2 makes it send and receive
    begin_editing_step(g);
    labelled_edge(g, c2, c3, {}, "+x", 275, 340);
    editing_step_finished(g, "place edge");
    live_check_now();
    ASSERT_EQ(live_check_wait(10000), 0);
    summary = message_line(highertxtmsg_line);
    EXPECT_EQ(summary.substr(summary.rfind(';')), "; not applicable") << summary;
    ASSERT_EQ(live_marks.machine[1].capacity_node, c2);
    expect_canvas_is_redisplay("square of a mixed node");
    click(ms_left, c2->x, c2->y - 31);  // on its top side
    EXPECT_EQ(message_line(hightxtmsg_line), "not applicable: machine 1 node 2 mixes sends and receptions");
    EXPECT_EQ(message_line(txtmsg_line),
              "Only basic machines are judged for every capacity: the verdicts for this capacity stand.");
    SHOW_PATH_CHART_proc();
    EXPECT_EQ(g, graph) << "no run to chart: the command waits for a state";
    reset_canvas_reader();
    mode = command_mode::none;
    expect_canvas_is_redisplay("after the reason");
    free_graph(server);
}

// A deadlock's ring and a dimmed edge answer a click too: the client waits for "+ack" while the
// server waits for "+x". The ring names the deadlock and shows its path, which "show path as
// chart" then draws; a dimmed edge names itself and has no path, so the chart asks for a state.
TEST_F(editor_x, live_check_ring_and_dimmed_edge_name_what_they_mark)
{
    machine_one_scope as_machine_one(graph);
    canvas_clearing_scope clearing;
    GRAPH* server = new_live_server();
    g_node* c1 = new_node_at(g, 150, 150);
    g_node* c2 = new_node_at(g, 150, 350);
    g_node* c3 = new_node_at(g, 150, 550);
    labelled_edge(g, c1, c2, {}, "-req", 162, 250);
    g_link* ack = labelled_edge(g, c2, c3, {}, "+ack", 162, 450);
    g_node* s1 = new_node_at(server, 600, 150);
    g_node* s2 = new_node_at(server, 600, 350);
    g_node* s3 = new_node_at(server, 600, 550);
    labelled_edge(server, s1, s2, {}, "+req", 612, 250);
    labelled_edge(server, s2, s3, {}, "+x", 612, 450);
    start_live_checks();
    live_check_now();
    ASSERT_EQ(live_check_wait(10000), 0) << "no answer from the checker";
    ASSERT_EQ(live_marks.machine[1].ringed, c2);
    ASSERT_EQ(live_marks.machine[1].dead_edges.size(), 1u);
    mode = command_mode::none;

    click(ms_left, c2->x + 24, c2->y);
    EXPECT_EQ(message_line(txtmsg_line), "P1 -req, P2 +req");
    EXPECT_EQ(message_line(hightxtmsg_line), "deadlock 2: machine 1 at 2, machine 2 at 2; the shortest way there:");
    SHOW_PATH_CHART_proc();
    EXPECT_NE(g, graph) << "the chart is the current graph";
    EXPECT_EQ(chart_root, -1);
    EXPECT_EQ(message_line(txtmsg_line), "The chart of the shortest way to: deadlock 2: machine 1 at 2, machine 2 at 2.");
    expect_canvas_is_redisplay("chart of the deadlock's path");
    show_edited_machine();
    ASSERT_EQ(g, graph);
    expect_canvas_is_redisplay("back at the machine");
    mode = command_mode::none;  // as after a machine command that starts nothing

    cd on_ack = point_on(ack);
    click(ms_left, on_ack.x, on_ack.y);
    EXPECT_EQ(message_line(hightxtmsg_line), "machine 1 edge 2: 2 +ack 3 never fires");
    SHOW_PATH_CHART_proc();
    EXPECT_EQ(g, graph) << "no path to chart: the command waits for a state";
    EXPECT_EQ(message_line(txtmsg_line), "Please point to the end state of the path.");
    reset_canvas_reader();
    mode = command_mode::none;

    // the ring shows its path whatever command is pending; a click on its node is the command's
    for (void (*command)() : {PLACE_NODE_proc, MOVE_NODE_proc, REMOVE_LINK_proc, CHANGE_NODE_LABEL_proc}) {
        command();
        put_text("");
        int nodes = count_nodes();
        click(ms_left, c2->x + 24 + DX, c2->y + DY);  // the machine is shown at its protocol place
        EXPECT_EQ(message_line(txtmsg_line), "P1 -req, P2 +req");
        EXPECT_EQ(count_nodes(), nodes) << "the click on the ring placed a node";
        EXPECT_EQ(canvas_reader, canvas_basereader);
        expect_canvas_is_redisplay("the ring's path shown with a command pending");
    }
    MOVE_NODE_proc();
    click(ms_left, c2->x + DX, c2->y + DY);
    EXPECT_EQ(canvas_reader, movenode_tracker) << "the node under the ring is the command's";
    key(key_ctrl_c);
    mode = command_mode::none;

    // an edit ends what the click showed: the chart is not drawn for a drawing since changed
    click(ms_left, c2->x + 24, c2->y);
    MOVE_NODE_proc();
    click(ms_left, c3->x, c3->y);
    move(250, 550);
    press(ms_middle, 0, 0);
    SHOW_PATH_CHART_proc();
    EXPECT_EQ(g, graph);
    expect_canvas_is_redisplay("after the edit");
    free_graph(server);
}
#endif

#if defined(PROSPEX_CHECK) && defined(PROSPEX_EXAMPLES)
namespace {

// the processes whose parent is this program, ended ones not yet collected among them
int child_processes()
{
    int count = 0;
    DIR* proc = opendir("/proc");
    if (!proc) return -1;
    while (dirent* entry = readdir(proc)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
        std::FILE* in = std::fopen((std::string("/proc/") + entry->d_name + "/stat").c_str(), "r");
        if (!in) continue;
        char line[512] = "";
        if (!std::fgets(line, sizeof line, in)) line[0] = '\0';
        std::fclose(in);
        // "pid (command) state parent ...": the command may hold spaces and parentheses
        const char* after = std::strrchr(line, ')');
        char state = 0;
        int parent = 0;
        if (after && std::sscanf(after + 1, " %c %d", &state, &parent) == 2 && parent == getpid()) ++count;
    }
    closedir(proc);
    return count;
}

}  // namespace

// Seeded random edits of both machines of a bundled protocol with the live check on, through the
// editor's operations (nodes placed, moved, removed and made initial, labelled edges placed and
// removed, undo, redo): most checks are cancelled by the next edit, now and then one is waited
// for. After the last edit and its answer the marks and the summary line say what prospex-check
// says of the protocol stored, the canvas equals a redisplay (as every 25 edits), and the checks
// killed or ended have been collected.
TEST_F(editor_x, live_check_marks_after_random_edits_agree_with_the_checker)
{
    struct soak_case {
        const char* protocol;
        unsigned seed;
        int edits;
    };
    const soak_case cases[] = {{"reqack", 11, 150}, {"connect", 12, 150}, {"reqack", 13, 100}, {"connect", 14, 100}};
    char home[4096];
    ASSERT_NE(getcwd(home, sizeof home), nullptr);
    char scratch[] = "/tmp/prospex_soak_test_XXXXXX";
    ASSERT_NE(mkdtemp(scratch), nullptr);
    struct soak_scope {
        const char* home;
        const char* scratch;
        ~soak_scope()
        {
            editing_step_hook = nullptr;
            live_check_cancel();
            live_marks = {};
            machine_exist[0] = machine_exist[1] = 0;
            DX = DY = 0;
            if (chdir(home) == 0) rmdir(scratch);
        }
    } restore{home, scratch};
    BB = WS = 2;
    for (const soak_case& c : cases) {
        std::string name = std::string(c.protocol) + ", seed " + std::to_string(c.seed);
        SCOPED_TRACE(name);
        ASSERT_EQ(chdir(PROSPEX_EXAMPLES), 0);
        ASSERT_TRUE(live_editing::show_protocol(c.protocol));
        ASSERT_EQ(chdir(home), 0);  // where a failed comparison leaves its pictures
        live_editing::editing_ground ground{std::mt19937(c.seed), live_editing::protocol_messages()};
        live_editing::start_live_checks(PROSPEX_CHECK);
        std::mt19937 waits(c.seed);
        for (int k = 0; k < c.edits; ++k) {
            const char* edit = live_editing::random_edit(ground);
            ASSERT_EQ(check_graph(P[0].g), nullptr) << "edit " << k << ": " << edit;
            ASSERT_EQ(check_graph(P[1].g), nullptr) << "edit " << k << ": " << edit;
            live_editing::start_due_check();
            live_editing::read_check_answer(waits() % 4 == 0 ? 10000 : 0);
            if (k % 25 == 24) expect_canvas_is_redisplay(name + ", edit " + std::to_string(k) + ": " + edit);
        }
        live_editing::start_due_check();
        ASSERT_FALSE(live_editing::read_check_answer(30000)) << "the last check did not answer";
        EXPECT_GT(live_editing::counts.answered, 0);
        // killed and ended checks are collected as the checks go on, not left to pile up
        EXPECT_LT(child_processes(), 5) << live_editing::counts.cancelled << " checks were cancelled";
        expect_canvas_is_redisplay(name + ", after the last answer");

        ASSERT_EQ(chdir(scratch), 0);
        std::string json = live_editing::store_and_check(PROSPEX_CHECK, "soak");
        live_editing::remove_stored("soak");
        findings checked;
        std::string why;
        ASSERT_EQ(read_findings_json(json, &checked, &why), 0) << "prospex-check on the stored protocol: " << why;
        std::string differences;
        for (const std::string& d : live_editing::marks_differences(checked)) differences += "\n  " + d;
        EXPECT_TRUE(differences.empty()) << "the window shows \"" << message_line(highertxtmsg_line) << "\""
                                         << differences;
    }
}
#endif
