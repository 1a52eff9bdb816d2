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

int wx(int x) { return (x + DX) / zoom; }
int wy(int y) { return (y + DY) / zoom; }

mark_ink ink_now = mark_ink::plain;

GC line_context()
{
    switch (ink_now) {
    case mark_ink::ghost: return mark_gcs.ghost_line ? mark_gcs.ghost_line : gcINV;
    case mark_ink::dimmed: return mark_gcs.dim_line ? mark_gcs.dim_line : gcINV;
    case mark_ink::ring: return mark_gcs.ring_line ? mark_gcs.ring_line : gcINV;
    default: return gcINV;
    }
}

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

void op_initial_node_symbol(const g_node* n, symbol_ink ink)
{
    if (!n) return;
    int x, y;
    if (zoom == 1) {
        x = n->x + DX - 8;
        y = n->y + DY - 33;
    } else if (zoom == 2) {
        x = (n->x + DX) / 2 - 8;
        y = (n->y + DY) / 2 - 25;
    } else {
        return;
    }
    if (ink == symbol_ink::copy)
        canvas_copy_plane(initial_node_pixmap, gcDraw, 16, 16, x, y);
    else if (ink == symbol_ink::exclusive_or)
        canvas_copy_plane(initial_node_pixmap, gcINV, 16, 16, x, y);
    else
        canvas_fill(gcErase, x, y, 16, 16);
}

// copies at most 19 characters of text into a 20-byte half-label
void copy_half(char (&half)[20], const char* text, size_t length)
{
    if (length > sizeof half - 1) length = sizeof half - 1;
    std::memcpy(half, text, length);
    half[length] = '\0';
}

bool is_curve_drawn(const g_link* l) { return link_drawing_mode == 0 && (l->type == 101 || l->type == 102); }

// calls segment for each piece of an edge's polyline, last_piece for the piece that ends at the
// destination port
template <typename Segment, typename Last>
void for_each_piece(const g_link* l, Segment segment, Last last_piece)
{
    walk_polyline(l, [&](int x1, int y1, int x2, int y2, bool to_destination) {
        if (to_destination)
            last_piece(x1, y1, x2, y2);
        else
            segment(x1, y1, x2, y2);
        return false;
    });
}

}  // namespace

void pwClearBackground(int x, int y, int w, int h) { canvas_fill(gcSet, x, y, w, h); }

void pwHighlightArea(int x, int y, int w, int h)
{
    canvas_fill(gcHighlight, x / zoom - 1, y / zoom - 2, w / zoom + 3, h / zoom + 4);
}

void set_mark_ink(mark_ink ink) { ink_now = ink; }

void draw_vector(int x1, int y1, int x2, int y2) { canvas_line(line_context(), wx(x1), wy(y1), wx(x2), wy(y2)); }
void erase_vector(int x1, int y1, int x2, int y2) { draw_vector(x1, y1, x2, y2); }

void draw_node(int cx, int cy)
{
    int base = g && g->type == 1 ? 3 : 7;
    canvas_copy_plane(xbitmap[base + zoom_level()], gcINV, 64, 64, wx(cx) - 32, wy(cy) - 32);
}

void erase_node(int cx, int cy) { canvas_fill(gcErase, wx(cx) - 32, wy(cy) - 32, 64, 64); }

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

void write_node_label(const g_node* n)
{
    if (!n || !g) return;
    if (g->type != 1) {
        write_state(n->ssno, n->x, n->y);
        return;
    }
    if (!n->label) return;
    int f, h;
    if (zoom == 1) {
        f = 4;
        h = 4;
    } else if (zoom == 2) {
        f = 4;
        h = 1;
    } else {
        return;  // text is not drawn at the other zoom factors
    }
    int l = static_cast<int>(std::strlen(n->label));
    if (l <= 3) {
        pwtext((n->x - f * l + DX + 1) / zoom, (n->y + DY + 4) / zoom, n->label);
        return;
    }
    int k = l / 2;
    char first[20], second[20];
    copy_half(first, n->label, static_cast<size_t>(l - k));
    copy_half(second, n->label + (l - k), static_cast<size_t>(k));
    pwtext((n->x - (l - k) * f + DX) / zoom, (n->y - h + DY) / zoom, first);
    pwtext((n->x - f * k + DX) / zoom, (n->y + 3 * f + DY) / zoom, second);
}

void erase_node_label(const g_node* n) { write_node_label(n); }

void write_edge_label(const g_label* l)
{
    if (!l || !l->name) return;
    int x = wx(l->x), y = (l->y + DY + 5) / zoom;
    if (ink_now == mark_ink::plain) {
        pwtext(x, y, l->name);
        return;
    }
    GC text = ink_now == mark_ink::ghost ? (zoom == 1 ? mark_gcs.ghost_text : mark_gcs.ghost_text6)
                                         : (zoom == 1 ? mark_gcs.dim_text : mark_gcs.dim_text6);
    if ((zoom == 1 || zoom == 2) && text) canvas_text(text, x, y, l->name, static_cast<int>(std::strlen(l->name)));
}

void erase_edge_label(const g_label* l) { write_edge_label(l); }

void highlight_edge_label(const g_label* l)
{
    if (!l || !l->name || !font) return;
    int width = XTextWidth(font, l->name, static_cast<int>(std::strlen(l->name)));
    int height = font->ascent + font->descent;
    pwHighlightArea(l->x + DX, l->y - height + DY + 8, width, height);
}

void dim_highlight_edge_label(const g_label* l) { highlight_edge_label(l); }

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
    if (zoom == 2) {
        // the text keeps its size while the drawing halves: centred over the node, its
        // descenders clear of the arrow's top ((y + DY) / 2 - 25)
        *x = std::max((n->x + DX) / 2 - 9 * length / 2, 4);
        *baseline = std::max((n->y + DY) / 2 - 29, 16);
        return;
    }
    *x = (n->x - 4 * length + DX) / zoom;
    *baseline = (n->y - 35 + DY) / zoom;
    // whole on the canvas, with the tab of the machine edited: not past its left edge or top
    *x = std::max(*x, 4);
    *baseline = std::max(*baseline, 16);
}

void erase_machine_name() { draw_machine_name(); }

void op_link(const g_link* l, int dore)
{
    if (!l) return;
    if (link_drawing_mode == 0 && l->type == 101) {
        op_spline(l, dore);
        return;
    }
    if (link_drawing_mode == 0 && l->type == 102) {
        op_t_spline(l, dore);
        return;
    }
    bool machine = g && g->type == 1;
    for_each_piece(
        l, [dore](int x1, int y1, int x2, int y2) { dore ? draw_vector(x1, y1, x2, y2) : erase_vector(x1, y1, x2, y2); },
        [dore, machine](int x1, int y1, int x2, int y2) {
            if (machine)
                op_arc(x1, y1, x2, y2, dore);
            else
                draw_vector(x1, y1, x2, y2);
        });
}

void draw_link(const g_link* l) { op_link(l, 1); }
void erase_link(const g_link* l) { op_link(l, 0); }

void highlight_vector(int x1, int y1, int x2, int y2)
{
    for (int i = -1; i <= 1; i++)
        for (int j = -1; j <= 1; j++) draw_vector(x1 + i, y1 + j, x2 + i, y2 + j);
}

void highlight_link(const g_link* l)
{
    if (!l || is_curve_drawn(l)) return;
    for_each_piece(l, highlight_vector, highlight_vector);
}

void put_channels()
{
    DX = 0;
    DY = 0;
    static const int segments[14][4] = {
        {360, 135, 480, 135}, {480, 136, 480, 121}, {480, 120, 540, 150}, {540, 150, 480, 180},
        {480, 179, 480, 166}, {480, 165, 360, 165}, {360, 164, 360, 136}, {540, 235, 420, 235},
        {420, 234, 420, 221}, {420, 220, 360, 250}, {360, 250, 420, 280}, {420, 279, 420, 265},
        {421, 265, 540, 265}, {540, 264, 540, 236},
    };
    for (const auto& s : segments) highlight_vector(s[0], s[1], s[2], s[3]);
    channels_exist = 1;
}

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
    set_mark_ink(mark_ink::plain);
    if (g->type == 1 && !initial_held) draw_machine_name();
    if (g->type == 1) draw_live_marks();
    if (g->type == 0) {
        pwtext((DX - 31) / zoom, (DY - 35) / zoom, "RG");
    } else if (g->type == 3) {
        // the title show_path wrote, so that a redraw gives the same picture
        char title[32];
        std::snprintf(title, sizeof title, "PATH %d", g->no);
        if (const g_node* first = search_node(g, 1)) pwtext((DX + 4) / zoom, (DY + first->y - 35) / zoom, title);
    }
    if (g->type == 0) {
        for (int rgno = 0; rgno < 2; rgno++) {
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
        const char* text = state_channel(k, j);
        int l = static_cast<int>(std::strlen(text));
        pwtext(450 - 4 * l, j == 1 ? 153 : 253, text);
    }
}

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
    g->DX = DX;
    g->DY = DY;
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
    pwClearBackground(0, 0, canvas_width, canvas_height);
    machine_exist[0] = 0;
    machine_exist[1] = 0;
    channels_exist = 0;
}

void relocate_graph()
{
    if (!g) return;
    g->DX = DX;
    g->DY = DY;
    modified();
}

}  // namespace prospex
