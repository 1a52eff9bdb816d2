// The figure of the canvas: collects what the canvas shows from the graphs on it, with the live
// check's marks on the machines, and writes it with the figure library. The menu item's pop-up
// is opened by the exploration commands.
#include "shell/figure_command.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "model/geometry.h"
#include "model/message_lines.h"
#include "model/protocol.h"
#include "model/text_encoding.h"
#include "render/canvas.h"
#include "render/draw.h"
#include "render/graph_geometry.h"
#include "render/live_marks.h"

namespace prospex {

std::string offered_figure_name() { return std::string(protocol_name[0] ? protocol_name : "figure") + ".pdf"; }

namespace {

// The live check's marks of machine i as the canvas draws them over its graph, whose edges are
// the scene's from first_edge on: never-fired edges dimmed, ghost edges with their stubs and
// "+message" labels, the ring around a node.
void add_live_marks(int i, size_t first_edge, figure_scene& scene)
{
    const GRAPH* graph = P[i].g;
    const machine_marks& m = live_marks.machine[i];
    if (!graph || m.graph != graph) return;
    graph_view v{graph->DX, graph->DY, 1};
    size_t index = first_edge;
    for (const g_link* l = graph->first_link; l && index < scene.edges.size(); l = l->next, ++index)
        for (const g_link* dead : m.dead_edges)
            if (dead == l) scene.edges[index].ink = figure_ink::dimmed;
    auto listed = [graph](const g_node* n) {
        for (const g_node* at = graph->first_node; at; at = at->next)
            if (at == n) return true;
        return false;
    };
    std::vector<const g_node*> ghosts_at;
    for (const ghost_mark& ghost : m.ghosts) {
        if (!listed(ghost.node)) continue;
        int k = 0;
        for (const g_node* at : ghosts_at) k += at == ghost.node;
        ghosts_at.push_back(ghost.node);
        std::string text = "+" + ghost.message;
        ghost_place p = ghost_geometry(ghost.node, k, text.c_str());
        figure_edge e;
        e.ink = figure_ink::ghost;
        e.body.push_back({v.x(p.x1), v.y(p.y1), v.x(p.x2), v.y(p.y2)});
        double dx = p.x2 - p.x1, dy = p.y2 - p.y1, length = std::sqrt(dx * dx + dy * dy);
        if (length > 0) {
            int sx = static_cast<int>(std::lround(-dy / length * 7)), sy = static_cast<int>(std::lround(dx / length * 7));
            e.body.push_back({v.x(p.x2 - sx), v.y(p.y2 - sy), v.x(p.x2 + sx), v.y(p.y2 + sy)});
        }
        e.path = {e.body.front()};
        e.has_label = true;
        e.label = {v.x(p.lx), v.y(p.ly + 5), utf8_from_latin1(text)};
        scene.edges.push_back(e);
    }
    if (m.ringed && listed(m.ringed)) scene.rings.push_back({v.x(m.ringed->x) - 27, v.y(m.ringed->y) - 27, 54, 54});
}

}  // namespace

figure_scene canvas_figure_scene()
{
    figure_scene scene;
    if (g && g->type != 1) {
        add_graph_to_scene(g, g->DX, g->DY, link_drawing_mode, arrow_head_drawing_mode, scene);
        return scene;
    }
    if (channels_exist) add_channels_to_scene(scene);
    bool any = false;
    for (int i = 1; i >= 0; --i)
        if (machine_exist[i] && P[i].g) {
            size_t first_edge = scene.edges.size();
            add_graph_to_scene(P[i].g, P[i].g->DX, P[i].g->DY, link_drawing_mode, arrow_head_drawing_mode, scene);
            add_live_marks(i, first_edge, scene);
            any = any || P[i].g == g;
        }
    // a machine edited on its own, not one of the protocol's drawn
    if (g && !any && g != P[0].g && g != P[1].g) add_graph_to_scene(g, g->DX, g->DY, link_drawing_mode, arrow_head_drawing_mode, scene);
    return scene;
}

int export_figure(const char* file)
{
    std::string path = file ? file : "";
    while (!path.empty() && (path.back() == ' ' || path.back() == '\t')) path.pop_back();
    while (!path.empty() && (path.front() == ' ' || path.front() == '\t')) path.erase(path.begin());
    if (path.empty()) {
        put_text("Sorry, a figure needs a file name");
        return 1;
    }
    figure_scene scene = canvas_figure_scene();
    if (scene.nodes.empty() && scene.edges.empty() && scene.texts.empty()) {
        put_text("Sorry, the canvas shows nothing to export");
        return 1;
    }
    frame_scene(scene);
    figure_options options;
    options.mono = variant == drawing_variant::monochrome;
    if (write_figure(path, scene, options)) return 1;
    put_text(("Figure written to " + path).c_str());
    return 0;
}

}  // namespace prospex
