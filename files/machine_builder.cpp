// Graph construction for generators and tests. Works through the model's list operations and
// edge primitives on the graph given, so every graph it builds keeps the model's invariants.
#include "files/machine_builder.h"

#include <cstdio>
#include <cstring>

#include "model/geometry.h"
#include "model/graph_edit.h"

namespace prospex {

namespace {

constexpr int char_width = 9;   // the 9x15 font
constexpr int char_height = 15;

g_label* new_text_label(int x, int y, const char* text)
{
    g_label* l = new_label();
    l->x = x;
    l->y = y;
    l->name = copy_text(text);
    l->w = char_width * static_cast<int>(std::strlen(text));
    l->h = char_height;
    l->abn = '_';
    return l;
}

}  // namespace

g_node* build_node(GRAPH* graph, int x, int y) { return add_numbered_node(graph, x, y); }

g_link* build_edge(GRAPH* graph, g_node* from, g_node* to, const char* text, twod_coord label_at,
                   std::initializer_list<twod_coord> rest_points)
{
    g_link* l = new_link();
    l->no = static_cast<short>(++graph->link_no);
    l->type = rest_points.size() ? 102 : 100;
    cd from_centre{from->x, from->y}, to_centre{to->x, to->y};
    cd first = rest_points.size() ? cd{rest_points.begin()->x, rest_points.begin()->y} : to_centre;
    cd last = rest_points.size() ? cd{(rest_points.end() - 1)->x, (rest_points.end() - 1)->y} : from_centre;
    // the ports on the machine node squares, as the editor finds them; a port whose toward point
    // is the centre itself stays at the centre
    cd src = from_centre, dst = to_centre;
    find_port_on_square(first, from_centre, port_half_side(1), &src);
    find_port_on_square(last, to_centre, port_half_side(1), &dst);
    l->src_port = {src.x, src.y, from};
    l->dst_port = {dst.x, dst.y, to};
    for (twod_coord p : rest_points) append_new_rspt(graph, l, p.x, p.y);
    if (text) {
        g_label* b = new_text_label(label_at.x, label_at.y, text);
        b->no = static_cast<short>(++graph->label_no);
        l->label = b;
    }
    // new edges go to the front of the node chains, as the editor puts them
    attach_link(graph, l);
    return l;
}

g_label* build_comment(GRAPH* graph, int x, int y, const char* text)
{
    g_label* b = new_text_label(x, y, text);
    b->no = static_cast<short>(++graph->label_no);
    insert_label(graph, b);
    return b;
}

}  // namespace prospex
