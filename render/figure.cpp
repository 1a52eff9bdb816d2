// Collects the scene of a figure from the model with the canvas's placement arithmetic, and
// draws a scene over a cairo context onto PDF, SVG and PNG surfaces. Lines are stroked one
// canvas pixel wide through pixel centres, so that at scale 1 the ink lies where the canvas has it.
#include "render/figure.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "analysis/rg.h"
#include "analysis/rg_lists.h"
#include "files/atomic_file.h"
#include "model/geometry.h"
#include "model/message_lines.h"
#include "model/protocol.h"
#include "model/text_encoding.h"
#include "render/figure_tikz.h"
#include "render/graph_geometry.h"
#include "render/rg_layout.h"

namespace prospex {

// Turns model graphs into a figure_scene using the canvas's placement arithmetic at zoom 1, then
// draws that scene with cairo or hands it to the TikZ writer. add_graph_to_scene converts one
// graph's nodes, edges, labels, initial arrow, name, title and RG highlights, each shifted by the
// graph's offset. machines_scene and add_step_to_scene build the two-machine pictures from it,
// with channel boxes, live-check marks or stepping highlights. frame_scene sets the scene's left,
// top, width and height, which draw_scene and figure_bytes read, so it must run before drawing.
// write_figure picks the format from the file's extension (case-insensitive), renders the bytes
// and writes the file atomically.
figure_format figure_format_of(const std::string& path)
{
    // The extension is taken after the last dot; a slash after that dot means the dot belongs to a
    // directory name, so "out.d/fig" is unknown.
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return figure_format::unknown;
    std::string ext = path.substr(dot + 1);
    // Only ASCII capitals are folded, so "FIG.PDF" is taken as pdf.
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (ext == "pdf") return figure_format::pdf;
    if (ext == "svg") return figure_format::svg;
    if (ext == "png") return figure_format::png;
    if (ext == "tex") return figure_format::tex;
    return figure_format::unknown;
}

namespace {

// Cairo text is UTF-8 while model text is Latin-1, so each piece is re-encoded and keeps its
// position.
text_piece utf8_piece(const text_piece& p) { return {p.x, p.y, utf8_from_latin1(p.text)}; }

// Maps both ends of a line through the view's offsets.
line_piece in_view(const line_piece& p, const graph_view& v) { return {v.x(p.x1), v.y(p.y1), v.x(p.x2), v.y(p.y2)}; }

int index_of(const std::vector<const g_node*>& nodes, const g_node* n)
{
    // Linear search; -1 when an edge's port node is not among this graph's nodes.
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i] == n) return static_cast<int>(i);
    return -1;
}

// the RG of the exploration whose drawing graph is this one, or null
const Rg* rg_of(const GRAPH* graph)
{
    // Both explorations are checked, so whichever RG drew this graph is found.
    for (int r = 0; r < 2; ++r)
        if (rg[r] && rg[r]->g == graph) return rg[r];
    return nullptr;
}

// The states the canvas highlights in an RG drawing: each entry of the error lists toggles the
// first node of its state, as the exclusive-or highlight does; a state that is also in one of
// the first three lists is not toggled again for the list of unexplored states.
std::vector<bool> highlighted_nodes(const Rg& r, const std::vector<const g_node*>& nodes)
{
    std::vector<bool> on(nodes.size(), false);
    auto toggle = [&](const STATELST& entry) {
        for (size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i]->ssno == entry.ssno) {
                // Toggling rather than setting mirrors the exclusive-or canvas: a state in two of
                // the first three lists is toggled twice and ends unhighlighted.
                on[i] = !on[i];
                // Only the first node carrying that state number is toggled.
                return;
            }
    };
    for (const STATELST& e : r.deadlock) toggle(e);
    for (const STATELST& e : r.unspecified_reception) toggle(e);
    for (const STATELST& e : r.proper_termination) toggle(e);
    for (const STATELST& e : r.unexpstatelst) {
        int ref = e.ssno;
        if (in_state_list(r.unspecified_reception, ref) || in_state_list(r.deadlock, ref) ||
            in_state_list(r.proper_termination, ref))
            continue;
        toggle(e);
    }
    return on;
}

}  // namespace

void add_graph_to_scene(const GRAPH* graph, int dx, int dy, int link_mode, int head_mode, figure_scene& scene)
{
    if (!graph) return;
    // Scene coordinates are window pixels at zoom 1, shifted by dx and dy.
    graph_view v{dx, dy, 1};
    bool machine = graph->type == 1;
    std::vector<const g_node*> nodes;
    // Scene node indices continue from earlier graphs, so first turns this graph's node positions
    // into scene indices for edges.
    size_t first = scene.nodes.size();
    for (const g_node* n = graph->first_node; n; n = n->next) {
        nodes.push_back(n);
        figure_node f;
        f.cx = v.x(n->x);
        f.cy = v.y(n->y);
        // Type 1 graphs get the machine node figure and labels; other graphs get the state figure
        // and state texts.
        f.figure = machine ? nodeTp : stateTp;
        if (machine) {
            f.name = utf8_from_latin1(n->label ? n->label : "");
            for (const text_piece& p : node_label_pieces(n, v)) f.texts.push_back(utf8_piece(p));
        } else {
            // The name of a state is its decoded state number as decimal text.
            f.name = std::to_string(decode_ref(n->ssno));
            // state_text_pieces works in model coordinates, so the view is applied to each piece
            // here.
            for (const text_piece& p : state_text_pieces(n->ssno, n->x, n->y))
                f.texts.push_back(utf8_piece({v.x(p.x), v.y(p.y), p.text}));
        }
        scene.nodes.push_back(f);
    }
    std::vector<const g_link*> links;
    size_t first_edge = scene.edges.size();
    for (const g_link* l = graph->first_link; l; l = l->next) {
        links.push_back(l);
        figure_edge e;
        int from = index_of(nodes, l->src_port.node), to = index_of(nodes, l->dst_port.node);
        // An edge whose end node is outside this graph keeps -1 as that end.
        e.from = from < 0 ? -1 : static_cast<int>(first) + from;
        e.to = to < 0 ? -1 : static_cast<int>(first) + to;
        // body and head are the lines as the given link and arrow-head modes draw them, while path
        // below keeps the plain polyline through ports and rest points.
        edge_lines lines = lines_of_edge(l, machine, link_mode, head_mode);
        for (const line_piece& p : lines.body) e.body.push_back(in_view(p, v));
        for (const line_piece& p : lines.head) e.head.push_back(in_view(p, v));
        walk_polyline(l, [&](int x1, int y1, int x2, int y2, bool) {
            e.path.push_back(in_view({x1, y1, x2, y2}, v));
            return false;
        });
        scene.edges.push_back(e);
    }
    // labels: the first label of an edge rides with it, the others are free texts
    for (const g_label* lb = graph->first_label; lb; lb = lb->next) {
        // Labels without a name take no place in the figure.
        if (!lb->name) continue;
        text_piece t = utf8_piece(edge_label_piece(lb, v));
        bool placed = false;
        // Only an edge that has no label yet takes this one, so a second label of the same edge,
        // or a label whose link is not in this graph, becomes a free text.
        for (size_t i = 0; i < links.size() && !placed; ++i) {
            figure_edge& e = scene.edges[first_edge + i];
            if (links[i] == lb->link && !e.has_label) {
                e.has_label = true;
                e.label = t;
                placed = true;
            }
        }
        if (!placed) scene.texts.push_back(t);
    }
    if (machine && graph->initial_node) {
        int x, y;
        // The initial arrow is a 16 x 16 box, added only where initial_arrow_place reports a
        // place.
        if (initial_arrow_place(graph->initial_node, v, &x, &y)) scene.arrows.push_back({x, y, 16, 16});
        // The name is written over the initial node at the place the canvas gives for a name of
        // this length.
        std::string name(graph->name);
        int nx, baseline;
        machine_name_place(graph->initial_node, static_cast<int>(name.size()), v, &nx, &baseline);
        scene.texts.push_back(utf8_piece({nx, baseline, name}));
    }
    text_piece title;
    if (graph_title_piece(graph, v, &title)) scene.texts.push_back(title);
    // RG highlights apply only to type 0 graphs that belong to one of the two explorations.
    if (const Rg* r = graph->type == 0 ? rg_of(graph) : nullptr) {
        std::vector<bool> on = highlighted_nodes(*r, nodes);
        for (size_t i = 0; i < nodes.size(); ++i)
            if (on[i]) scene.highlights.push_back({v.x(nodes[i]->x - 32) - 1, v.y(nodes[i]->y - 32) - 2, 67, 68});
    }
}

void add_channels_to_scene(figure_scene& scene)
{
    // Channel segments are taken as they are, with no view applied.
    for (const auto& s : channel_segments) scene.thick_lines.push_back({s[0], s[1], s[2], s[3]});
}

void add_channel_contents_to_scene(int k, figure_scene& scene)
{
    // Channel 1's contents are added before channel 0's.
    for (int j = 1; j >= 0; j--) scene.texts.push_back(utf8_piece(channel_text_piece(j, state_channel(k, j))));
}

void add_live_marks_to_scene(const machine_marks& marks, int dx, int dy, size_t first_edge, int canvas_width,
                             figure_scene& scene)
{
    const GRAPH* graph = marks.graph;
    if (!graph) return;
    graph_view v{dx, dy, 1};
    // This graph's edges begin at first_edge in link order, as add_graph_to_scene appended them,
    // so walking the links in step with index finds each one's scene edge; the walk stops at the
    // end of the scene.
    size_t index = first_edge;
    for (const g_link* l = graph->first_link; l && index < scene.edges.size(); l = l->next, ++index)
        for (const g_link* dead : marks.dead_edges)
            if (dead == l) scene.edges[index].ink = figure_ink::dimmed;
    for_each_ghost(marks, [&](const g_node* n, int k, const ghost_mark& ghost) {
        // Each ghost becomes an extra edge in ghost ink, labelled "+" and its message, whose path
        // is only its first body line.
        std::string text = "+" + ghost.message;
        ghost_place p = ghost_geometry(n, k, text.c_str(), v, canvas_width);
        figure_edge e;
        e.ink = figure_ink::ghost;
        e.body.push_back(in_view({p.x1, p.y1, p.x2, p.y2}, v));
        line_piece stub;
        if (ghost_stub(p, &stub)) e.body.push_back(in_view(stub, v));
        e.path = {e.body.front()};
        e.has_label = true;
        // The label baseline sits 5 pixels below the ghost's label point.
        e.label = {v.x(p.lx), v.y(p.ly + 5), utf8_from_latin1(text)};
        scene.edges.push_back(e);
        return false;
    });
    // The ring and the capacity square are drawn only when their node belongs to this graph.
    if (node_in_graph(graph, marks.ringed)) {
        int r = ring_radius(1);
        scene.rings.push_back({v.x(marks.ringed->x) - r, v.y(marks.ringed->y) - r, 2 * r, 2 * r});
    }
    if (node_in_graph(graph, marks.capacity_node)) {
        int h = capacity_square_half_side;
        scene.squares.push_back({v.x(marks.capacity_node->x) - h, v.y(marks.capacity_node->y) - h, 2 * h, 2 * h});
    }
}

figure_scene machines_scene(int link_mode, int head_mode, const machine_marks* marks, int canvas_width)
{
    // Channel boxes come first, then machine 1, then machine 0.
    figure_scene scene;
    add_channels_to_scene(scene);
    for (int i = 1; i >= 0; --i)
        if (P[i].g) {
            // the name the display copies into the graph: the machine's name
            copy_name(P[i].g->name, P[i].name);
            size_t first_edge = scene.edges.size();
            add_graph_to_scene(P[i].g, machine_offset_x[i], machine_offset_y, link_mode, head_mode, scene);
            // marks holds one entry per machine and is used only when it refers to this machine's
            // current graph.
            if (marks && marks[i].graph == P[i].g)
                add_live_marks_to_scene(marks[i], machine_offset_x[i], machine_offset_y, first_edge, canvas_width, scene);
        }
    return scene;
}

void add_step_to_scene(const path_stepper& s, int link_mode, figure_scene& scene)
{
    for (int i = 1; i >= 0; --i) {
        if (!P[i].g) continue;
        // Each machine is drawn at its own horizontal offset and the shared vertical offset, as in
        // machines_scene.
        graph_view v{machine_offset_x[i], machine_offset_y, 1};
        machine_step m = machine_step_of(s, i);
        // the canvas's highlight of an area spills one pixel left, two up and two right and down
        if (m.current) scene.highlights.push_back({v.x(m.current->x - 16) - 1, v.y(m.current->y - 16) - 2, 35, 36});
        if (m.next) {
            // Edges of type 101 or 102 in link mode 0 get no thick polyline.
            bool curve = link_mode == 0 && (m.next->type == 101 || m.next->type == 102);
            if (!curve)
                walk_polyline(m.next, [&](int x1, int y1, int x2, int y2, bool) {
                    scene.thick_lines.push_back(in_view({x1, y1, x2, y2}, v));
                    return false;
                });
            if (const g_label* l = m.next->label; l && l->name)
                scene.highlights.push_back({v.x(l->x) - 1, v.y(l->y) - 9, 9 * static_cast<int>(std::strlen(l->name)) + 3, 19});
        }
        for (const fired_edge& f : m.fired) {
            int x, y;
            fired_text_place(f.edge, x, y);
            // The fired-steps text stands 5 pixels below the place fired_text_place gives for its
            // edge.
            scene.texts.push_back({v.x(x), v.y(y + 5), fired_steps_text(f.steps)});
        }
    }
    int state = stepper_state(s);
    // The channel contents shown are those of the stepper's current state, channel 1 first.
    for (int j : {1, 0}) scene.texts.push_back(utf8_piece(step_channel_piece(state, j, 1, 9)));
}

namespace {

// the width of a text in the canvas's 9 x 15 cells (counted in characters, not bytes)
int text_width(const std::string& text)
{
    int chars = 0;
    // UTF-8 continuation bytes (10xxxxxx) are not counted, so a two-byte "é" takes one 9-pixel
    // cell.
    for (unsigned char c : text) chars += (c & 0xc0) != 0x80;
    return 9 * chars;
}

struct bounds {
    // The bounds start inverted, so the first point added sets all four edges; x0 > x1 afterwards
    // means nothing was added.
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
    void add(int x, int y)
    {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    void add(const line_piece& p, int grow = 0)
    {
        // The ends are pushed out by grow in both directions, so a thick line's 3-pixel stroke is
        // covered with grow 1.
        add(p.x1 - grow, p.y1 - grow);
        add(p.x2 + grow, p.y2 + grow);
        add(p.x1 + grow, p.y1 + grow);
        add(p.x2 - grow, p.y2 - grow);
    }
    void add(const text_piece& t)
    {
        if (t.text.empty()) return;
        // A text occupies 12 pixels above its baseline down to 3 below it.
        add(t.x, t.y - 12);
        add(t.x + text_width(t.text), t.y + 3);
    }
    void add(const figure_box& b)
    {
        add(b.x, b.y);
        // A box covers pixels x to x + w - 1, the last pixel it fills.
        add(b.x + b.w - 1, b.y + b.h - 1);
    }
};

// the ink of a glyph stroke as lines between pixel positions of the 64 x 64 cell
std::vector<line_piece> stroke_lines(const glyph_stroke& s)
{
    switch (s.shape) {
    case glyph_stroke::rect:
        return {{s.c1, s.r1, s.c2, s.r1}, {s.c2, s.r1, s.c2, s.r2}, {s.c2, s.r2, s.c1, s.r2}, {s.c1, s.r2, s.c1, s.r1}};
    case glyph_stroke::hline: return {{s.c1, s.r1, s.c2, s.r1}};
    default: {
        // The default stroke moves one column per row, so it ends at row r2 whatever c2 is: from
        // (0, 0) toward (10, 4) it ends at (4, 4).
        int steps = std::abs(s.r2 - s.r1);
        int dc = s.c2 > s.c1 ? 1 : (s.c2 < s.c1 ? -1 : 0);
        return {{s.c1, s.r1, s.c1 + steps * dc, s.r2}};
    }
    }
}

}  // namespace

// Glyph strokes are in a 64 x 64 cell whose corner is placed 32 pixels up and left of the centre;
// without the outline, rectangle strokes are skipped.
std::vector<line_piece> node_lines(const figure_node& n, bool with_outline)
{
    std::vector<line_piece> lines;
    for (const glyph_stroke& s : glyph_strokes(n.figure)) {
        if (!with_outline && s.shape == glyph_stroke::rect) continue;
        for (const line_piece& p : stroke_lines(s))
            lines.push_back({n.cx - 32 + p.x1, n.cy - 32 + p.y1, n.cx - 32 + p.x2, n.cy - 32 + p.y2});
    }
    return lines;
}

void frame_scene(figure_scene& scene, int margin)
{
    bounds b;
    for (const figure_node& n : scene.nodes) {
        // Node outlines always count toward the frame, even where a drawing would leave them out.
        for (const line_piece& p : node_lines(n, true)) b.add(p);
        for (const text_piece& t : n.texts) b.add(t);
    }
    for (const figure_edge& e : scene.edges) {
        for (const line_piece& p : e.body) b.add(p);
        for (const line_piece& p : e.head) b.add(p);
        if (e.has_label) b.add(e.label);
    }
    for (const text_piece& t : scene.texts) b.add(t);
    for (const line_piece& p : scene.thick_lines) b.add(p, 1);
    for (const figure_box& h : scene.highlights) b.add(h);
    for (const figure_box& r : scene.rings) b.add(r);
    for (const figure_box& q : scene.squares) b.add(q);
    for (const figure_box& a : scene.arrows) b.add(a);
    // An empty scene is framed as a single pixel at the origin, giving a size of 1 + 2 x margin.
    if (b.x0 > b.x1) b = {0, 0, 0, 0};
    scene.left = b.x0 - margin;
    scene.top = b.y0 - margin;
    // Bounds 10..20 with margin 5 give left 5 and width 20 - 10 + 1 + 10 = 21.
    scene.width = b.x1 - b.x0 + 1 + 2 * margin;
    scene.height = b.y1 - b.y0 + 1 + 2 * margin;
}

figure_colour figure_ink_colour(figure_ink ink, bool mono)
{
    // Monochrome draws every ink in black.
    if (mono) return {0, 0, 0};
    switch (ink) {
    case figure_ink::ghost: return {192 / 255.0, 0, 192 / 255.0};
    case figure_ink::dimmed: return {168 / 255.0, 168 / 255.0, 168 / 255.0};
    case figure_ink::ring: return {1, 0, 0};
    case figure_ink::capacity: return {232 / 255.0, 128 / 255.0, 0};
    default: return {0, 0, 0};
    }
}

namespace {

void set_colour(cairo_t* cr, figure_colour c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

// a line through the centres of the pixels at its ends, as the canvas's zero-width lines
void line(cairo_t* cr, const line_piece& p)
{
    // Adding half a pixel puts a one-pixel line on pixel centres, so at scale 1 it covers exactly
    // those pixels.
    cairo_move_to(cr, p.x1 + 0.5, p.y1 + 0.5);
    cairo_line_to(cr, p.x2 + 0.5, p.y2 + 0.5);
}

void text(cairo_t* cr, const text_piece& t)
{
    if (t.text.empty()) return;
    cairo_move_to(cr, t.x, t.y);
    cairo_show_text(cr, t.text.c_str());
}

// the initial-node arrow: its bits as runs of filled pixels over its square
void initial_arrow(cairo_t* cr, const figure_box& a, bool mono)
{
    // colour: a red arrow on a blue square; monochrome: the square in ink, the arrow left white
    if (mono)
        cairo_set_source_rgb(cr, 0, 0, 0);
    else
        cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_rectangle(cr, a.x, a.y, a.w, a.h);
    cairo_fill(cr);
    if (mono)
        cairo_set_source_rgb(cr, 1, 1, 1);
    else
        cairo_set_source_rgb(cr, 1, 0, 0);
    // Each row's runs of set bits become one rectangle apiece, and all are filled together by the
    // single fill below.
    const unsigned char* bits = init_bits();
    for (int r = 0; r < init_size; ++r)
        for (int c = 0; c < init_size;) {
            if (!bit_at(bits, init_size, c, r)) {
                ++c;
                continue;
            }
            int start = c;
            while (c < init_size && bit_at(bits, init_size, c, r)) ++c;
            cairo_rectangle(cr, a.x + start, a.y + r, c - start, 1);
        }
    cairo_fill(cr);
}

void draw_scene(cairo_t* cr, const figure_scene& scene, const figure_options& options)
{
    // The scale is applied first, so the translation is in scene pixels and the scene's top-left
    // corner lands at the surface origin.
    cairo_scale(cr, options.scale, options.scale);
    cairo_translate(cr, -scene.left, -scene.top);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, scene.left, scene.top, scene.width, scene.height);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    // the canvas's 9 x 15 cells: DejaVu Sans Mono advances 1233/2048 of its size, so that size
    // gives the 9-pixel advance; its capitals stand a pixel taller than the cells' 10, so it is
    // set a tenth lower
    cairo_matrix_t cell;
    // 9 x 2048 / 1233 is about 14.95, the horizontal size giving a 9-pixel advance; 13.5 is the
    // vertical size.
    cairo_matrix_init_scale(&cell, 9.0 * 2048 / 1233, 13.5);
    cairo_set_font_matrix(cr, &cell);

    set_colour(cr, figure_ink_colour(figure_ink::plain, options.mono));
    for (const figure_node& n : scene.nodes)
        for (const line_piece& p : node_lines(n, true)) line(cr, p);
    cairo_stroke(cr);
    for (const figure_node& n : scene.nodes)
        for (const text_piece& t : n.texts) text(cr, t);
    for (const figure_edge& e : scene.edges) {
        // the live check's inks as the window's: a ghost edge dashed 6 on 4 off; a dimmed edge
        // grey, dotted (1 on 3 off) in monochrome
        static const double ghost_dashes[] = {6, 4}, dim_dashes[] = {1, 3};
        // The dash is reset after each edge, so later edges and every label are drawn solid.
        if (e.ink == figure_ink::ghost) cairo_set_dash(cr, ghost_dashes, 2, 0);
        if (e.ink == figure_ink::dimmed && options.mono) cairo_set_dash(cr, dim_dashes, 2, 0);
        set_colour(cr, figure_ink_colour(e.ink, options.mono));
        for (const line_piece& p : e.body) line(cr, p);
        for (const line_piece& p : e.head) line(cr, p);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
        // The label keeps the edge's ink, since the colour is not reset before it.
        if (e.has_label) text(cr, e.label);
    }
    // Free texts return to plain ink after the edges' colours.
    set_colour(cr, figure_ink_colour(figure_ink::plain, options.mono));
    for (const text_piece& t : scene.texts) text(cr, t);
    // the channel boxes: each segment with its eight neighbours one pixel off, three wide
    cairo_set_line_width(cr, 3.0);
    // Width 3 with square caps covers each segment together with its one-pixel neighbours on every
    // side.
    for (const line_piece& p : scene.thick_lines) line(cr, p);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.0);
    set_colour(cr, figure_ink_colour(figure_ink::ring, options.mono));
    for (const figure_box& r : scene.rings) {
        cairo_save(cr);
        cairo_translate(cr, r.x + r.w / 2.0, r.y + r.h / 2.0);
        cairo_scale(cr, r.w / 2.0, r.h / 2.0);
        cairo_arc(cr, 0, 0, 1, 0, 6.283185307179586);
        // The ellipse is built under its own scale but stroked after restore, so its line stays
        // one pixel wide.
        cairo_restore(cr);
        cairo_stroke(cr);
    }
    // the every-capacity squares: dashed as the canvas draws them, each side from its own start
    set_colour(cr, figure_ink_colour(figure_ink::capacity, options.mono));
    const double dashes[2] = {options.mono ? 2.0 : 5.0, options.mono ? 2.0 : 3.0};
    cairo_set_dash(cr, dashes, 2, 0);
    for (const figure_box& q : scene.squares) {
        // Each side stops one pixel short of the next corner and is stroked alone, so the dash
        // pattern starts over at each corner.
        int x0 = q.x, y0 = q.y, x1 = q.x + q.w, y1 = q.y + q.h;
        for (const line_piece& side : {line_piece{x0, y0, x1 - 1, y0}, line_piece{x1, y0, x1, y1 - 1},
                                       line_piece{x1, y1, x0 + 1, y1}, line_piece{x0, y1, x0, y0 + 1}}) {
            line(cr, side);
            cairo_stroke(cr);
        }
    }
    cairo_set_dash(cr, nullptr, 0, 0);
    for (const figure_box& a : scene.arrows) initial_arrow(cr, a, options.mono);
    // highlights invert as the canvas's exclusive-or does: white turns to the highlight colour
    // (yellow) and the ink to its complement; in monochrome white and black change places
    cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
    if (options.mono)
        cairo_set_source_rgb(cr, 1, 1, 1);
    else
        cairo_set_source_rgb(cr, 0, 0, 1);
    // All highlights are filled as one path, so where two overlap the area is inverted once.
    for (const figure_box& h : scene.highlights) cairo_rectangle(cr, h.x, h.y, h.w, h.h);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

int write_bytes(FILE* stream, void* bytes)
{
    const std::string& b = *static_cast<std::string*>(bytes);
    // Returns 0 only when every byte was written, 1 otherwise.
    return std::fwrite(b.data(), 1, b.size(), stream) == b.size() ? 0 : 1;
}

}  // namespace

std::string figure_bytes(const figure_scene& scene, figure_format format, const figure_options& options,
                         std::string* why)
{
    // An empty result means failure, with the reason put in why when why is given.
    std::string bytes;
    double w = scene.width * options.scale, h = scene.height * options.scale;
    cairo_surface_t* surface = nullptr;
    if (format == figure_format::pdf)
        surface = cairo_pdf_surface_create_for_stream(append_bytes, &bytes, w, h);
    else if (format == figure_format::svg) {
        surface = cairo_svg_surface_create_for_stream(append_bytes, &bytes, w, h);
        // sized in pixels, so that a browser shows it at the canvas's size
        cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
    }
    else if (format == figure_format::png)
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(1, static_cast<int>(w + 0.5)),
                                             std::max(1, static_cast<int>(h + 0.5)));
    if (!surface) {
        if (why) *why = "no cairo surface for this format";
        return "";
    }
    cairo_t* cr = cairo_create(surface);
    draw_scene(cr, scene, options);
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    // PNG bytes are encoded from the image surface after drawing; PDF and SVG bytes stream out
    // through append_bytes, completed by the finish below.
    if (format == figure_format::png && status == CAIRO_STATUS_SUCCESS)
        status = cairo_surface_write_to_png_stream(surface, append_bytes, &bytes);
    cairo_surface_finish(surface);
    // Errors raised while finishing appear only in the surface's status, so it is read after
    // finish.
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        if (why) *why = cairo_status_to_string(status);
        return "";
    }
    return bytes;
}

int write_figure(const std::string& path, const figure_scene& scene, const figure_options& options)
{
    figure_format format = figure_format_of(path);
    std::string why;
    std::string bytes;
    if (format == figure_format::unknown) {
        put_text(("Sorry, couldn't write " + path + ": name it .pdf, .svg, .png or .tex").c_str());
        return 1;
    }
    // .tex goes through tikz_text, which reports no reason, so an empty TikZ text yields a message
    // with an empty reason.
    bytes = format == figure_format::tex ? tikz_text(scene, options) : figure_bytes(scene, format, options, &why);
    if (bytes.empty()) {
        put_text(("Sorry, couldn't draw " + path + ": " + why).c_str());
        return 1;
    }
    return write_file_atomically(path.c_str(), write_bytes, &bytes);
}

}  // namespace prospex
