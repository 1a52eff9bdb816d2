// The drawing primitives of graphs and whole-graph drawing. They keep no record of what is on
// the canvas: a mark stays until it is drawn again (exclusive-or) or the canvas is cleared.
// Called by the protocol display, the analysis (through the drawing seams), the editor and
// the window's commands.
#include "render/draw.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "analysis/rg.h"
#include "analysis/rg_lists.h"
#include "model/geometry.h"
#include "model/protocol.h"
#include "render/canvas.h"
#include "render/graph_geometry.h"
#include "render/live_marks.h"
#include "render/rg_layout.h"

namespace prospex {

int link_drawing_mode = 1;
int save_link_drawing_mode = 1;
int save_arrow_head_drawing_mode = 0;
held_objects held;
const GRAPH* edited_title = nullptr;

namespace {
template <typename T>
bool listed(const std::vector<const T*>& list, const T* object)
{
    for (const T* e : list)
        if (e == object) return true;
    return false;
}
}  // namespace

bool held_objects::holds(const g_node* n) const { return listed(nodes, n); }
bool held_objects::holds(const g_link* l) const { return listed(links, l); }
bool held_objects::holds(const g_label* l) const { return listed(labels, l); }

namespace {

// Maps a graph coordinate to a window coordinate by adding the view offset and then dividing by
// zoom with integer division. For example, x 100 with DX 20 at zoom 2 gives 60.
int wx(int x) { return (x + DX) / zoom; }
int wy(int y) { return (y + DY) / zoom; }
graph_view view_now() { return {DX, DY, zoom}; }

// Chosen with set_mark_ink. It selects the line context in line_context and the text context in
// write_edge_label, so a caller that sets it must set it back to plain, as draw_graph does.
mark_ink ink_now = mark_ink::plain;

// A mark context that has not been created yet is still null, so gcINV is used in its place and
// the edge is still drawn.
GC line_context()
{
    switch (ink_now) {
    case mark_ink::ghost: return mark_gcs.ghost_line ? mark_gcs.ghost_line : gcINV;
    case mark_ink::dimmed: return mark_gcs.dim_line ? mark_gcs.dim_line : gcINV;
    case mark_ink::ring: return mark_gcs.ring_line ? mark_gcs.ring_line : gcINV;
    default: return gcINV;
    }
}

// Turns zoom 2, 4, 8 and 16 into levels 2 to 5; any other zoom, 1 included, is level 1. Together
// with draw_node's base of 3 or 7, the glyph index is 4 to 8 or 8 to 12, inside the 13 entries of
// xbitmap.
int zoom_level()
{
    switch (zoom) {
    case 2: return 2;
    case 4: return 3;
    case 8: return 4;
    case 16: return 5;
    default: return 1;
    }
}

enum class symbol_ink { copy, clear, exclusive_or };

// A node with no place for the arrow is skipped. Copy draws the glyph with gcDraw and is not
// self-inverse, so such a symbol must be removed with clear, which paints the 16 by 16 square with
// the background.
void op_initial_node_symbol(const g_node* n, symbol_ink ink)
{
    int x, y;
    if (!initial_arrow_place(n, view_now(), &x, &y)) return;
    if (ink == symbol_ink::copy)
        canvas_copy_plane(initial_node_pixmap, gcDraw, 16, 16, x, y);
    else if (ink == symbol_ink::exclusive_or)
        canvas_copy_plane(initial_node_pixmap, gcINV, 16, 16, x, y);
    else
        canvas_fill(gcErase, x, y, 16, 16);
}

bool is_curve_drawn(const g_link* l) { return link_drawing_mode == 0 && (l->type == 101 || l->type == 102); }

void draw_lines(const std::vector<line_piece>& lines)
{
    for (const line_piece& p : lines) draw_vector(p.x1, p.y1, p.x2, p.y2);
}

}  // namespace

void pwClearBackground(int x, int y, int w, int h) { canvas_fill(gcSet, x, y, w, h); }

// Takes unscaled coordinates that already include DX and DY, divides them by zoom and pads the box
// by 1 to 3 pixels. For example, 40, 20, 64, 64 at zoom 2 gives 19, 8, 35, 36. gcHighlight is
// exclusive-or, so a second call with the same box undoes the first.
void pwHighlightArea(int x, int y, int w, int h)
{
    canvas_fill(gcHighlight, x / zoom - 1, y / zoom - 2, w / zoom + 3, h / zoom + 4);
}

void set_mark_ink(mark_ink ink) { ink_now = ink; }

// Lines use an exclusive-or context, so drawing the same vector twice removes it; that is why
// erase_vector is the same call.
void draw_vector(int x1, int y1, int x2, int y2) { canvas_line(line_context(), wx(x1), wy(y1), wx(x2), wy(y2)); }
void erase_vector(int x1, int y1, int x2, int y2) { draw_vector(x1, y1, x2, y2); }

// The 64 by 64 glyph is centred on the node. Graphs of type 1 use glyphs from base 3 and all other
// graphs from base 7.
void draw_node(int cx, int cy)
{
    int base = g && g->type == 1 ? 3 : 7;
    canvas_copy_plane(xbitmap[base + zoom_level()], gcINV, 64, 64, wx(cx) - 32, wy(cy) - 32);
}

// Paints the whole 64 by 64 square with the background, so it also wipes any line or text that
// overlaps the node.
void erase_node(int cx, int cy) { canvas_fill(gcErase, wx(cx) - 32, wy(cy) - 32, 64, 64); }

// The square is 32 pixels for a type 1 graph and 64 otherwise. DX and DY are added here because
// pwHighlightArea only scales.
void highlight_node(int cx, int cy)
{
    int s = g && g->type == 1 ? 32 : 64;
    pwHighlightArea(cx - s / 2 + DX, cy - s / 2 + DY, s, s);
}

void draw_initial_node_symbol(const g_node* n) { op_initial_node_symbol(n, symbol_ink::copy); }
void erase_initial_node_symbol(const g_node* n) { op_initial_node_symbol(n, symbol_ink::clear); }
void toggle_initial_node_symbol(const g_node* n) { op_initial_node_symbol(n, symbol_ink::exclusive_or); }

void toggle_link_polyline(const g_link* l)
{
    if (!l) return;
    walk_polyline(l, [](int x1, int y1, int x2, int y2, bool) {
        draw_vector(x1, y1, x2, y2);
        return false;
    });
}

// A non-machine graph shows the state number; a machine shows its label pieces. The text is
// exclusive-or and appears only at zoom 1 or 2, and erasing redraws the same text.
void write_node_label(const g_node* n)
{
    if (!n || !g) return;
    if (g->type != 1) {
        write_state(n->ssno, n->x, n->y);
        return;
    }
    for (const text_piece& piece : node_label_pieces(n, view_now())) pwtext(piece.x, piece.y, piece.text.c_str());
}

void erase_node_label(const g_node* n) { write_node_label(n); }

// Any ink other than plain and ghost writes with the dimmed text context. At zoom values other
// than 1 and 2 nothing is written.
void write_edge_label(const g_label* l)
{
    if (!l || !l->name) return;
    text_piece place = edge_label_piece(l, view_now());
    int x = place.x, y = place.y;
    if (ink_now == mark_ink::plain) {
        pwtext(x, y, l->name);
        return;
    }
    GC text = ink_now == mark_ink::ghost ? (zoom == 1 ? mark_gcs.ghost_text : mark_gcs.ghost_text6)
                                         : (zoom == 1 ? mark_gcs.dim_text : mark_gcs.dim_text6);
    if ((zoom == 1 || zoom == 2) && text) canvas_text(text, x, y, l->name, static_cast<int>(std::strlen(l->name)));
}

void erase_edge_label(const g_label* l) { write_edge_label(l); }

// The box is measured with the 9x15 font at every zoom. It sits with its bottom 8 pixels below the
// label's y, both counted before scaling.
void highlight_edge_label(const g_label* l)
{
    if (!l || !l->name || !font) return;
    int width = XTextWidth(font, l->name, static_cast<int>(std::strlen(l->name)));
    int height = font->ascent + font->descent;
    pwHighlightArea(l->x + DX, l->y - height + DY + 8, width, height);
}

void dim_highlight_edge_label(const g_label* l) { highlight_edge_label(l); }

// The name is cut to 199 bytes. The tab takes 9 pixels a character; for example, 4 characters at x
// 100 span 97 to 137, 14 pixels above the baseline.
void draw_machine_name()
{
    if (!g || g->type != 1 || !g->initial_node) return;
    char buf[200];
    std::snprintf(buf, sizeof buf, "%s", g->name);
    int l = static_cast<int>(std::strlen(buf));
    int x, baseline;
    machine_name_place(g->initial_node, l, &x, &baseline);
    pwtext(x, baseline, buf);
    if (g == edited_title && (zoom == 1 || zoom == 2)) {
        // a tab over the name: a line above it and one down each side, clear of the arrow below
        int left = x - 3, right = x + 9 * l + 1, top = baseline - 14;
        canvas_line(gcINV, left, top, right, top);
        canvas_line(gcINV, left, top + 1, left, baseline + 1);
        canvas_line(gcINV, right, top + 1, right, baseline + 1);
    }
}

void machine_name_place(const g_node* n, int length, int* x, int* baseline)
{
    machine_name_place(n, length, view_now(), x, baseline);
}

void erase_machine_name() { draw_machine_name(); }

// The second argument is ignored: draw and erase give the same exclusive-or lines, the body first
// and then the head.
void op_link(const g_link* l, int)
{
    if (!l) return;
    edge_lines lines = lines_of_edge(l, g && g->type == 1, link_drawing_mode, arrow_head_drawing_mode);
    draw_lines(lines.body);
    draw_lines(lines.head);
}

void draw_link(const g_link* l) { op_link(l, 1); }
void erase_link(const g_link* l) { op_link(l, 0); }

// Draws nine copies shifted through a 3 by 3 block to thicken the line; calling it again with the
// same points restores the picture.
void highlight_vector(int x1, int y1, int x2, int y2)
{
    for (int i = -1; i <= 1; i++)
        for (int j = -1; j <= 1; j++) draw_vector(x1 + i, y1 + j, x2 + i, y2 + j);
}

// An edge drawn as a curve is not highlighted.
void highlight_link(const g_link* l)
{
    if (!l || is_curve_drawn(l)) return;
    walk_polyline(l, [](int x1, int y1, int x2, int y2, bool) {
        highlight_vector(x1, y1, x2, y2);
        return false;
    });
}

// Puts the view at offset 0, so the segments are placed in window coordinates, divided only by
// zoom.
void put_channels()
{
    DX = 0;
    DY = 0;
    for (const auto& s : channel_segments) highlight_vector(s[0], s[1], s[2], s[3]);
    channels_exist = 1;
}

// Order matters for what lies on top: nodes, node labels, the initial arrow, links, edge labels,
// the machine name, live marks, the title, and then error states. canvas_flush after the batch
// also shows what was drawn when this call is nested in an outer batch.
void draw_graph()
{
    std::fprintf(stderr, "draw_graph: DX=%d, DY=%d.\n", DX, DY);
    if (!g) {
        std::fputs("g is null\n", stderr);
        return;
    }
    if (g == P[0].g) machine_exist[0] = 1;
    if (g == P[1].g) machine_exist[1] = 1;
    std::fputs("draw_graph: starting...\n", stderr);
    canvas_batch_begin();  // the whole graph reaches the window in one copy
    for (g_node* n = g->first_node; n; n = n->next)
        if (!held.holds(n)) draw_node(n->x, n->y);
    for (g_node* n = g->first_node; n; n = n->next)
        if (!held.holds(n)) write_node_label(n);
    // When the initial node is held, its arrow and the machine name are left out as well.
    bool initial_held = held.holds(g->initial_node);
    if (g->type == 1 && !initial_held) draw_initial_node_symbol(g->initial_node);
    // a transition the live check found never firing is drawn dimmed, with its label
    for (g_link* l = g->first_link; l; l = l->next) {
        if (held.holds(l)) continue;
        set_mark_ink(live_mark_dims(l) ? mark_ink::dimmed : mark_ink::plain);
        draw_link(l);
    }
    for (g_label* l = g->first_label; l; l = l->next) {
        if (held.holds(l)) continue;
        set_mark_ink(l->link && live_mark_dims(l->link) ? mark_ink::dimmed : mark_ink::plain);
        write_edge_label(l);
    }
    // The machine name and everything drawn after it use plain ink.
    set_mark_ink(mark_ink::plain);
    if (g->type == 1 && !initial_held) draw_machine_name();
    if (g->type == 1) draw_live_marks();
    text_piece title;
    if (graph_title_piece(g, view_now(), &title)) pwtext(title.x, title.y, title.text.c_str());
    if (g->type == 0) {
        for (int rgno = 0; rgno < 2; rgno++) {
            // The error states of the first RG whose graph is the current one are highlighted.
            if (rg[rgno] && g == rg[rgno]->g) {
                highlight_error_states(rgno);
                break;
            }
        }
    }
    canvas_batch_end();
    canvas_flush();
}

namespace {

// the edge numbered no in a graph's edge list, or null
const g_link* find_edge(const GRAPH* graph, int no)
{
    for (const g_link* l = graph ? graph->first_link : nullptr; l; l = l->next)
        if (l->no == no) return l;
    return nullptr;
}

// the channel contents of a state inside the two channel boxes, at window positions
void write_channels(int k)
{
    DX = 0;
    DY = 0;
    for (int j = 1; j >= 0; j--) {
        text_piece place = channel_text_piece(j, state_channel(k, j));
        pwtext(place.x, place.y, place.text.c_str());
    }
}

// Highlights the RG edge first, then uses its arc to find the machine and that machine's
// transition with the same edge number. Inside the scope it draws that transition at the machine
// graph's own stored offsets, then writes the channels of the arc's source state. An arc number
// outside 0 to arc_no, or an edge number not found, stops the work after the first highlight.
void op_highlight_arc_and_link(const g_link* l, void (*label_highlight)(const g_label*))
{
    if (!l) return;
    highlight_link(l);
    label_highlight(l->label);
    if (!arc || l->arcno < 0 || l->arcno > arc_no) return;
    const ARC& a = arc[l->arcno];
    int machine = arc_processno(a);
    GRAPH* machine_graph = P[machine].g;
    const g_link* transition = find_edge(machine_graph, a.edgeno);
    if (!transition) return;
    current_graph_scope use(machine_graph, current_graph_scope::view_follows_graph);
    DX = g->DX;
    DY = g->DY;
    highlight_link(transition);
    label_highlight(transition->label);
    if (a.srcssno >= 0 && a.srcssno <= cssno) write_channels(a.srcssno);
}

}  // namespace

void highlight_arc_and_link(const g_link* l) { op_highlight_arc_and_link(l, highlight_edge_label); }
void dim_highlight_arc_and_link(const g_link* l) { op_highlight_arc_and_link(l, dim_highlight_edge_label); }

void highlight_state_and_node(const g_node* n)
{
    if (!n || !g) return;
    highlight_node(n->x, n->y);
    // The current view is stored in the graph before the machine scopes change DX and DY.
    g->DX = DX;
    g->DY = DY;
    // k is checked against 0 to cssno before ss is indexed. Each machine graph is then drawn at a
    // fixed offset: P[1] at minus 6, 5 and P[0] at 500, 5.
    int k = decode_ref(n->ssno);
    if (!ss || k < 0 || k > cssno) return;
    {
        current_graph_scope use(P[1].g, current_graph_scope::view_follows_graph);
        DX = -6;
        DY = 5;
        if (const g_node* m = search_node(g, ss[k].pn[1])) highlight_node(m->x, m->y);
    }
    {
        current_graph_scope use(P[0].g, current_graph_scope::view_follows_graph);
        DX = 500;
        DY = 5;
        if (const g_node* m = search_node(g, ss[k].pn[0])) highlight_node(m->x, m->y);
        write_channels(k);
    }
}

void erase_graph()
{
    // Clears the whole canvas and records that no machine and no channels are shown.
    pwClearBackground(0, 0, canvas_width, canvas_height);
    machine_exist[0] = 0;
    machine_exist[1] = 0;
    channels_exist = 0;
}

void relocate_graph()
{
    if (!g) return;
    // Stores the current view offset in the graph and marks the protocol as modified.
    g->DX = DX;
    g->DY = DY;
    modified();
}

}  // namespace prospex
