// Graph construction for generators and tests. Works through the model's list operations on
// a graph made current for the moment, so every graph it builds keeps the model's invariants.
#include "files/machine_builder.h"

#include <cstdio>
#include <cstring>

#include "model/geometry.h"

namespace prospex {

namespace {

constexpr int char_width = 9;   // the 9x15 font
constexpr int char_height = 15;

// runs the list operations on graph, then restores the current graph
struct current_graph {
    GRAPH* saved;
    explicit current_graph(GRAPH* graph) : saved(g) { g = graph; }
    ~current_graph() { g = saved; }
};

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

g_node* build_node(GRAPH* graph, int x, int y)
{
    current_graph use(graph);
    g_node* n = new_node();
    n->no = static_cast<short>(++graph->node_no);
    n->x = x;
    n->y = y;
    char text[12];
    std::snprintf(text, sizeof text, "%d", n->no);
    n->label = copy_text(text);
    insert_node(n);
    if (!graph->initial_node) graph->initial_node = n;
    return n;
}

g_link* build_edge(GRAPH* graph, g_node* from, g_node* to, const char* text, twod_coord label_at,
                   std::initializer_list<twod_coord> rest_points)
{
    current_graph use(graph);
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
    g_rspt** tail = &l->rest_points;
    for (twod_coord p : rest_points) {
        g_rspt* r = new_rspt();
        r->no = static_cast<short>(++graph->rspt_no);
        r->x = p.x;
        r->y = p.y;
        r->link = l;
        *tail = r;
        tail = &r->next_inlink;
        insert_rspt(r);
    }
    // new edges go to the front of the node chains, as the editor puts them
    l->outlink = from->outlink;
    from->outlink = l;
    l->inlink = to->inlink;
    to->inlink = l;
    insert_link(l);
    if (text) {
        g_label* b = new_text_label(label_at.x, label_at.y, text);
        b->no = static_cast<short>(++graph->label_no);
        b->link = l;
        l->label = b;
        insert_label(b);
    }
    return l;
}

g_label* build_comment(GRAPH* graph, int x, int y, const char* text)
{
    current_graph use(graph);
    g_label* b = new_text_label(x, y, text);
    b->no = static_cast<short>(++graph->label_no);
    insert_label(b);
    return b;
}

}  // namespace prospex
