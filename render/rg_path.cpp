// Builds and draws the path from the initial state to a chosen state into a path slot's own
// graph. A slot's graph and arc list are replaced by the next path shown in it. Called by the
// "show path to specific state" command; drawing goes through rg_view_hooks.
#include "render/rg_path.h"

#include <cstdio>

#include "analysis/msc.h"
#include "model/graph_edit.h"
#include "model/message_lines.h"
#include "render/rg_layout.h"
#include "render/rg_layout_math.h"
#include "render/rg_view_hooks.h"

namespace prospex {

PATH path[path_slots];

namespace {

// a new edge of the path from a drawn state, with its label; attached once its end is drawn
g_link* new_path_edge(int arcno, g_node* from, int x, int y)
{
    g_link* e = new_link();
    e->no = static_cast<short>(++g->link_no);
    e->type = 100;
    e->arcno = arcno;
    e->src_port = {x + 32, y, from};
    g_label* lb = new_label();
    lb->no = static_cast<short>(++g->label_no);
    lb->name = copy_text(arc_label(arc[arcno]).text);
    canvas_text_size(lb->name, &lb->w, &lb->h);
    lb->x = x + 52;
    lb->y = y;
    e->label = lb;
    return e;
}

}  // namespace

void create_rspt(g_link* l, int x, int y) { append_new_rspt(g, l, x, y); }

int show_path(int ref, int i, int y)
{
    if (i < 0 || i >= path_slots) return 0;
    int s = decode_ref(ref);
    if (s < 0 || s > cssno || ss[s].parentarcno == -1) return 0;
    arc_list arcs;
    if (!path_arcs_to(s, arcs)) {
        warning("The path to state %d can't be followed in the tables.", s);
        return 0;
    }

    PATH& p = path[i];
    if (!p.g) p.g = new_graph(3, i);
    g = p.g;
    release_objects(g);
    g->type = 3;
    g->no = i;
    g->DX = g->DY = 0;
    DX = DY = 0;
    p.i = i;
    p.al = arcs;

    char title[32];
    std::snprintf(title, sizeof title, "PATH %d", i);
    if (rg_view_hooks.pwtext) rg_view_hooks.pwtext((4 + DX) / zoom, (y - 35 + DY) / zoom, title);

    int x = path_first_x;
    STATELST previous = {arc[arcs.front()].srcssno, nullptr};
    draw_state(previous, x, y);
    int j = 1;
    for (int a : arcs) {
        g_link* e = new_path_edge(a, previous.node, x, y);
        STATELST next = {arc[a].dstssno, nullptr};
        if (j == path_row_states) {
            create_rspt(e, x + 72, y);
            create_rspt(e, x + 72, y + 64);
            create_rspt(e, path_first_x, y + 64);
            x = path_first_x;
            y += path_row_step_y;
            e->dst_port = {x, y - 32, nullptr};
            if (rg_view_hooks.draw_link) rg_view_hooks.draw_link(e);
            if (rg_view_hooks.write_edge_label) rg_view_hooks.write_edge_label(e->label);
            draw_state(next, x, y);
            j = 0;
        } else {
            e->dst_port = {x + 112, y, nullptr};
            if (rg_view_hooks.draw_vector) rg_view_hooks.draw_vector(x + 32, y, x + 112, y);
            if (rg_view_hooks.write_edge_label) rg_view_hooks.write_edge_label(e->label);
            x += path_step_x;
            draw_state(next, x, y);
        }
        e->dst_port.node = next.node;
        attach_link(g, e);
        previous = next;
        ++j;
    }
    return 1;
}

void release_paths()
{
    for (PATH& p : path) {
        free_graph(p.g);
        p.g = nullptr;
        p.al.clear();
    }
}

}  // namespace prospex
