// Lays out reachability graphs level by level into the current drawing graph `g` and writes
// state texts. Every node and link made here is inserted into `g`, which owns it; drawing goes
// through rg_view_hooks, so this file needs no display. Called through the exploration's
// drawing seam (install_rg_layout), by the graph drawing (write_state) and by the path drawing.
#include "render/rg_layout.h"

#include <cstdio>
#include <cstring>

#include "analysis/rg_draw_hooks.h"
#include "model/graph_edit.h"
#include "model/protocol.h"
#include "render/rg_layout_math.h"
#include "render/rg_view_hooks.h"

namespace prospex {

rg_view_hook_table rg_view_hooks = {};

void canvas_text_size(const char* text, int* w, int* h)
{
    if (rg_view_hooks.text_size) {
        rg_view_hooks.text_size(text, w, h);
        return;
    }
    *w = 9 * static_cast<int>(std::strlen(text ? text : ""));
    *h = 15;
}

namespace {

// canvas text at a graph point, through the view transform
void text_at(int x, int y, const char* text)
{
    if (rg_view_hooks.pwtext) rg_view_hooks.pwtext((x + DX) / zoom, (y + DY) / zoom, text);
}

// the node of the first entry of a drawn level that names the same state as ref
g_node* node_of_state(const state_list& list, int ref)
{
    int k = decode_ref(ref);
    for (const STATELST& entry : list)
        if (decode_ref(entry.ssno) == k) return entry.node;
    return nullptr;
}

}  // namespace

void draw_state_list(state_list& list, int depth)
{
    int count = static_cast<int>(list.size());
    int y = level_row_y(depth);
    for (int i = 0; i < count; ++i) draw_state(list[i], level_state_x(count, i), y);
}

void draw_arc_list(const arc_list& arcs, int depth, const state_list& from, const state_list& to)
{
    int count = static_cast<int>(arcs.size());
    int ry = bend_row_y(depth);
    for (int i = 0; i < count; ++i) {
        int a = arcs[i];
        g_node* src = node_of_state(from, arc[a].srcssno);
        g_node* dst = node_of_state(to, arc[a].dstssno);
        if (!src || !dst) continue;  // a state the levels do not hold is not drawn
        create_arc(src->x, src->y, bend_x(count, i), ry, dst->x, dst->y, a, dst, src);
    }
}

void draw_state(STATELST& entry, int x, int y)
{
    put_node(entry, x, y);
    write_state(entry.ssno, x, y);
}

void put_node(STATELST& entry, int x, int y)
{
    g_node* n = new_node();
    n->no = static_cast<short>(++g->node_no);
    n->ssno = entry.ssno;
    n->x = x;
    n->y = y;
    if (rg_view_hooks.draw_node) rg_view_hooks.draw_node(x, y);
    insert_node(n);
    entry.node = n;
}

std::vector<text_piece> state_text_pieces(int ref, int x, int y)
{
    std::vector<text_piece> pieces;
    if (is_repeat_ref(ref)) pieces.push_back({x + 9, y - 20, "*"});
    int k = decode_ref(ref);
    if (k < 0 || k > cssno) return pieces;  // a reference outside the tables has no text
    pieces.push_back({x - 28, y - 19, std::to_string(k)});
    const char* property = state_property(k);
    if (property && property[0]) pieces.push_back({x + 17, y - 20, std::string(1, property[0])});
    // the machine states: machine 1 on the left, machine 2 on the right
    const int machine_x[2] = {x + 15, x - 28};
    for (int i = 1; i >= 0; --i) {
        const g_node* n = search_node(P[i].g, ss[k].pn[i]);
        if (n && n->label) pieces.push_back({machine_x[i] + machine_label_shift(n->label), y + 8, n->label});
    }
    for (const text_piece& piece : channel_text_pieces(state_channel(k, 1), x, y - 7)) pieces.push_back(piece);
    for (const text_piece& piece : channel_text_pieces(state_channel(k, 0), x, y + 25)) pieces.push_back(piece);
    return pieces;
}

void write_state(int ref, int x, int y)
{
    for (const text_piece& piece : state_text_pieces(ref, x, y)) text_at(piece.x, piece.y, piece.text.c_str());
}

void create_arc(int sx, int sy, int rx, int ry, int dx, int dy, int arcno, g_node* dst,
                g_node* src)
{
    g_link* l = new_link();
    g_rspt* r = new_rspt();
    g_label* lb = new_label();
    l->no = static_cast<short>(++g->link_no);
    r->no = static_cast<short>(++g->rspt_no);
    lb->no = static_cast<short>(++g->label_no);

    l->type = 100;
    l->arcno = arcno;
    l->src_port = {sx, sy + 32, src};
    l->dst_port = {dx, dy - 32, dst};
    if (rg_view_hooks.draw_vector) rg_view_hooks.draw_vector(sx, sy + 32, rx, ry);

    lb->name = copy_text(arc_label(arc[arcno]).text);
    canvas_text_size(lb->name, &lb->w, &lb->h);
    lb->x = arc_label_x(rx, lb->w);
    lb->y = ry - 2;
    l->label = lb;

    r->x = rx;
    r->y = ry;
    append_rspt(nullptr, l, r);

    if (rg_view_hooks.draw_vector) rg_view_hooks.draw_vector(rx, ry, dx, dy - 32);
    if (rg_view_hooks.write_edge_label) rg_view_hooks.write_edge_label(lb);

    attach_link(g, l);
}

void install_rg_layout()
{
    rg_draw_hooks.draw_state_list = draw_state_list;
    rg_draw_hooks.draw_arc_list = draw_arc_list;
}

}  // namespace prospex
