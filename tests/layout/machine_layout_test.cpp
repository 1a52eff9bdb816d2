// The Graphviz layout of machines: on rings, chains, stars and seeded random machines of up to 20
// nodes (self-loops, opposite and repeated edges, long labels) no two nodes overlap, everything
// lies inside the canvas, opposite edges are not collinear, self-loops keep two rest points and
// the machine is the same machine; with kept nodes, those stay exactly where they were.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "files/lines_file.h"
#include "files/text_machine.h"
#include "model/graph.h"
#include "model/graph_edit.h"
#include "model/message_lines.h"
#include "render/machine_layout.h"

using namespace prospex;

namespace {

// Every generator names its states through this, so the grown ring in the kept-nodes test can find
// its old nodes again by label.
std::string state(int k) { return "s" + std::to_string(k); }

// n states in a cycle, each with one edge to the next and the last back to s0; odd k get "+ack k",
// even k "-req k". With n = 1 the only edge runs from s0 to s0, a self-loop, and with n = 2 the
// two edges are opposite.
text_machine ring(int n)
{
    text_machine m;
    for (int k = 0; k < n; ++k) {
        add_text_state(m, state(k));
        m.transitions.push_back({state(k), k % 2 ? "+ack" + std::to_string(k) : "-req" + std::to_string(k), state((k + 1) % n)});
    }
    return m;
}

// a session: a long chain with a way back to the start from every third state
text_machine chain(int n)
{
    // Each inner state is passed to add_text_state twice, once as k + 1 and again as k; the
    // machine lines taken before layout are the reference either way. For n = 7 there are six
    // forward edges plus "+quit" from s2 and s5 back to s0.
    text_machine m;
    for (int k = 0; k + 1 < n; ++k) {
        add_text_state(m, state(k));
        add_text_state(m, state(k + 1));
        m.transitions.push_back({state(k), "-m" + std::to_string(k), state(k + 1)});
        if (k % 3 == 2) m.transitions.push_back({state(k), "+quit", state(0)});
    }
    return m;
}

// The long centre name gives one wide node. Each leaf has an edge out and one back, so every leaf
// adds an opposite pair: star(12) has 11 leaves and 22 edges.
text_machine star(int n)
{
    text_machine m;
    add_text_state(m, "centre_with_a_long_name");
    for (int k = 1; k < n; ++k) {
        add_text_state(m, state(k));
        m.transitions.push_back({"centre_with_a_long_name", "-to" + std::to_string(k), state(k)});
        m.transitions.push_back({state(k), "+back" + std::to_string(k), "centre_with_a_long_name"});
    }
    return m;
}

// The same seed always gives the same machine, since mt19937 is seeded with it. There are n to 2n
// edges, and their ends may coincide or repeat, which gives self-loops and repeated edges.
text_machine random_machine(int n, unsigned seed)
{
    std::mt19937 random(seed);
    text_machine m;
    for (int k = 0; k < n; ++k) add_text_state(m, state(k));
    int edges = n + static_cast<int>(random() % (n + 1));
    for (int k = 0; k < edges; ++k) {
        int a = static_cast<int>(random() % n), b = static_cast<int>(random() % n);
        const char* kind[] = {"-", "+", ""};
        m.transitions.push_back({state(a), kind[random() % 3] + std::string("msg") + std::to_string(random() % 9), state(b)});
        // About one edge in four gets a reverse edge, so opposite pairs appear.
        if (random() % 4 == 0) m.transitions.push_back({state(b), "+r" + std::to_string(k), state(a)});  // opposite
    }
    return m;
}

struct box {
    double x0, y0, x1, y1;
};

// a node as drawn: its square, and its label in one or two lines of the 9-unit font
box node_box(const g_node* n)
{
    int l = static_cast<int>(std::strlen(n->label));
    double half = std::max(17.0, 9.0 * (l <= 3 ? l : (l + 1) / 2) / 2);
    return {n->x - half, n->y - 17.0, n->x + half, n->y + 17.0};
}

// Strict comparisons, so boxes that only touch do not count as overlapping.
bool overlap(const box& a, const box& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

std::vector<cd> polyline(const g_link* e)
{
    // Ports and rest points in drawing order, from the source port through the rest points along
    // next_inlink to the destination port.
    std::vector<cd> points{{e->src_port.x, e->src_port.y}};
    for (const g_rspt* r = e->rest_points; r; r = r->next_inlink) points.push_back({r->x, r->y});
    points.push_back({e->dst_port.x, e->dst_port.y});
    return points;
}

// every point of both edges within a unit of the line through the first edge's ends
bool collinear(const g_link* a, const g_link* b)
{
    std::vector<cd> pa = polyline(a), pb = polyline(b);
    cd p = pa.front(), q = pa.back();
    // Each point's distance from the line p-q is the cross product divided by the length. The
    // length is at least 1, so a zero-length first edge never divides by zero. The first point off
    // by more than a unit ends the check with false.
    double len = std::max(1.0, std::hypot(q.x - p.x, q.y - p.y));
    pa.insert(pa.end(), pb.begin(), pb.end());
    for (cd r : pa)
        if (std::fabs((q.x - p.x) * (p.y - r.y) - (p.x - r.x) * (q.y - p.y)) / len > 1.0) return false;
    return true;
}

int rest_points(const g_link* e)
{
    int n = 0;
    for (const g_rspt* r = e->rest_points; r; r = r->next_inlink) ++n;
    return n;
}

void expect_a_good_drawing(const GRAPH* m, const std::string& lines_before)
{
    // The layout may only move things: the invariants must still hold, and the machine's text must
    // equal the one taken before layout.
    EXPECT_EQ(check_graph(m), nullptr);
    EXPECT_EQ(machine_lines(m), lines_before);  // the same labels, edges and initial node
    for (const g_node* a = m->first_node; a; a = a->next) {
        box b = node_box(a);
        EXPECT_TRUE(b.x0 >= 0 && b.y0 >= 0 && b.x1 <= layout_width && b.y1 <= layout_height)
            << a->label << " at " << a->x << "," << a->y;
        for (const g_node* c = a->next; c; c = c->next)
            EXPECT_FALSE(overlap(b, node_box(c))) << a->label << " and " << c->label;
    }
    for (const g_label* l = m->first_label; l; l = l->next)
        EXPECT_TRUE(l->x >= 0 && l->y >= 15 && l->x + l->w <= layout_width && l->y <= layout_height) << l->name;
    for (const g_link* e = m->first_link; e; e = e->next) {
        if (e->src_port.node == e->dst_port.node) {
            EXPECT_EQ(rest_points(e), 2) << "self-loop " << e->label->name;
            continue;
        }
        // f starts after e, so each opposite pair is checked once; self-loops skip this check
        // through the continue above.
        for (const g_link* f = e->next; f; f = f->next)
            if (f->src_port.node == e->dst_port.node && f->dst_port.node == e->src_port.node) {
                EXPECT_FALSE(collinear(e, f)) << e->label->name << " and " << f->label->name;
            }
    }
}

struct layout_case {
    // The name is shown through SCOPED_TRACE when a case fails.
    std::string name;
    text_machine machine;
};

std::vector<layout_case> layout_cases()
{
    std::vector<layout_case> cases;
    for (int n : {1, 2, 3, 8, 20}) cases.push_back({"ring " + std::to_string(n), ring(n)});
    for (int n : {7, 20}) cases.push_back({"chain " + std::to_string(n), chain(n)});
    cases.push_back({"star 12", star(12)});
    for (unsigned seed = 1; seed <= 12; ++seed)
        cases.push_back({"random " + std::to_string(seed), random_machine(2 + static_cast<int>(seed * 7 % 19), seed)});
    text_machine loops;
    for (const char* s : {"a", "b"}) add_text_state(loops, s);
    // Two self-loops on a, an opposite pair with the same message z, and an unsigned self-loop on
    // b.
    loops.transitions = {{"a", "-x", "a"}, {"a", "+y", "a"}, {"a", "-z", "b"}, {"b", "+z", "a"}, {"b", "w", "b"}};
    cases.push_back({"loops and a pair", loops});
    return cases;
}

TEST(machine_layout, places_machines_up_to_20_nodes_inside_the_canvas_apart_and_readable)
{
    for (const layout_case& c : layout_cases()) {
        SCOPED_TRACE(c.name);
        GRAPH* m = new_graph(1, 1);
        build_text_machine(m, c.machine);
        std::string before = machine_lines(m);
        // lay_out_machine returns 0 on success; otherwise the text message line is printed.
        ASSERT_EQ(lay_out_machine(m), 0) << message_line(txtmsg_line);
        expect_a_good_drawing(m, before);
        free_graph(m);
    }
}

TEST(machine_layout, a_machine_too_large_for_the_canvas_keeps_its_nodes_apart)
{
    GRAPH* m = new_graph(1, 1);
    build_text_machine(m, random_machine(50, 99));
    // At 50 nodes only the spacing is checked, not whether the nodes lie inside the canvas.
    ASSERT_EQ(lay_out_machine(m), 0);
    for (const g_node* a = m->first_node; a; a = a->next)
        for (const g_node* c = a->next; c; c = c->next) EXPECT_FALSE(overlap(node_box(a), node_box(c)));
    free_graph(m);
}

TEST(machine_layout, kept_nodes_stay_and_the_new_ones_are_placed_around_them)
{
    GRAPH* m = new_graph(1, 1);
    build_text_machine(m, ring(6));
    ASSERT_EQ(lay_out_machine(m), 0);
    for (const g_node* n = m->first_node; n; n = n->next)  // the initial node stands at the top
        EXPECT_LE(m->initial_node->y, n->y) << n->label;
    std::vector<std::pair<std::string, cd>> places;
    for (const g_node* n = m->first_node; n; n = n->next) places.push_back({n->label, {n->x, n->y}});
    // the same machine with two more states
    text_machine grown = ring(6);
    for (const char* s : {"new1", "new2"}) add_text_state(grown, s);
    grown.transitions.push_back({"s0", "-n", "new1"});
    grown.transitions.push_back({"new1", "+n", "new2"});
    std::unordered_map<std::string, cd> old(places.begin(), places.end());
    GRAPH* next = new_graph(1, 1);
    build_text_machine(next, grown);
    std::vector<g_node*> nodes;
    for (g_node* n = next->first_node; n; n = n->next) nodes.push_back(n);
    std::vector<const g_node*> kept;
    for (g_node* n : nodes)
        if (old.count(n->label)) {
            // Kept nodes are put back at their old places before the layout that works around
            // them.
            move_node(next, n, old[n->label].x, old[n->label].y);
            kept.push_back(n);
        }
    ASSERT_EQ(lay_out_machine_around(next, kept), 0) << message_line(txtmsg_line);
    EXPECT_EQ(check_graph(next), nullptr);
    for (const g_node* n = next->first_node; n; n = n->next) {
        if (old.count(n->label)) {
            // Exact equality: the layout around kept nodes must not shift them even by a unit.
            EXPECT_EQ(n->x, old[n->label].x) << n->label;
            EXPECT_EQ(n->y, old[n->label].y) << n->label;
        } else {
            box b = node_box(n);
            EXPECT_TRUE(b.x0 >= 0 && b.y0 >= 0 && b.x1 <= layout_width && b.y1 <= layout_height)
                << n->label << " at " << n->x << "," << n->y;
        }
        for (const g_node* c = n->next; c; c = c->next)
            EXPECT_FALSE(overlap(node_box(n), node_box(c))) << n->label << " and " << c->label;
    }
    free_graph(m);
    free_graph(next);
}

}  // namespace
