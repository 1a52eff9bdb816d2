// Turns a laid-out message sequence chart into the objects of the chart's graph. The graph
// keeps no node: every line is an edge whose ends are plain points, every text a label, so
// the graph drawing shows the chart exactly as laid out (exclusive-or, at the view transform).
// Called by the "show path as chart" command.
#include "render/msc_view.h"

#include <vector>

#include "model/message_lines.h"
#include "render/rg_path.h"
#include "render/rg_view_hooks.h"

namespace prospex {

GRAPH* chart_graph = nullptr;

namespace {

constexpr int chart_offset = 20;

g_label* new_chart_label(const msc_text& t, g_link* owner)
{
    g_label* lb = new_label();
    lb->no = static_cast<short>(++g->label_no);
    lb->name = copy_text(t.text.c_str());
    canvas_text_size(lb->name, &lb->w, &lb->h);
    lb->x = t.x;
    lb->y = t.y;
    lb->link = owner;
    if (owner) owner->label = lb;
    insert_label(lb);
    return lb;
}

}  // namespace

void build_chart_graph(const msc_chart& chart, const msc_drawing& drawing)
{
    release_objects();
    std::vector<g_link*> first_edge(chart.events.size(), nullptr);
    for (const msc_polyline& p : drawing.lines) {
        if (p.points.size() < 2) continue;
        g_link* l = new_link();
        l->no = static_cast<short>(++g->link_no);
        l->type = 100;
        l->arcno = p.event >= 0 ? chart.events[p.event].arcno : -1;
        l->src_port = {p.points.front().x, p.points.front().y, nullptr};
        l->dst_port = {p.points.back().x, p.points.back().y, nullptr};
        for (size_t k = 1; k + 1 < p.points.size(); ++k) create_rspt(l, p.points[k].x, p.points[k].y);
        for (g_rspt* r = l->rest_points; r; r = r->next_inlink) insert_rspt(g, r);  // the edge's points join the graph's list
        insert_link(l);
        if (p.event >= 0 && !first_edge[p.event]) first_edge[p.event] = l;
    }
    for (const msc_text& t : drawing.texts) {
        g_link* owner = t.event >= 0 ? first_edge[t.event] : nullptr;
        if (owner && owner->label) owner = nullptr;  // an edge carries one label; the others are free
        new_chart_label(t, owner);
    }
}

int chart_root = 0;
arc_list chart_path;

namespace {

int show_chart(const msc_chart& chart, int root, const arc_list& arcs)
{
    chart_root = root;
    chart_path = arcs;
    msc_drawing drawing;
    lay_out_msc(chart, drawing);
    if (!chart_graph) chart_graph = new_graph(chart_graph_type, 0);
    g = chart_graph;
    build_chart_graph(chart, drawing);
    g->DX = DX = chart_offset * zoom;
    g->DY = DY = chart_offset * zoom;
    return 0;
}

}  // namespace

int show_path_chart(int k)
{
    int root = k;
    arc_list arcs;
    msc_chart chart;
    if (path_to_state(k, root, arcs) || build_msc_of_path(root, arcs, chart)) return 1;
    return show_chart(chart, root, arcs);
}

int show_path_chart_of(int root, const arc_list& arcs)
{
    msc_chart chart;
    if (build_msc_of_path(root, arcs, chart)) return 1;
    return show_chart(chart, root, arcs);
}

int show_run_chart(const std::vector<run_step>& run, const std::string& title)
{
    msc_chart chart;
    if (build_msc_of_run(run, title, chart)) return 1;
    return show_chart(chart, -1, {});
}

void release_path_chart()
{
    free_graph(chart_graph);
    chart_graph = nullptr;
    chart_path.clear();
}

}  // namespace prospex
