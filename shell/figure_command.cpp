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
#include "render/step_view.h"

namespace prospex {

std::string offered_figure_name() { return std::string(protocol_name[0] ? protocol_name : "figure") + ".pdf"; }

figure_scene canvas_figure_scene()
{
    if (step_view_open()) {
        // the stepping view: the protocol with the live check's marks and the step's picture
        figure_scene scene = machines_scene(link_drawing_mode, arrow_head_drawing_mode, live_marks.machine, canvas_width);
        add_step_to_scene(step_view_path(), link_drawing_mode, scene);
        return scene;
    }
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
            if (live_marks.machine[i].graph == P[i].g)
                add_live_marks_to_scene(live_marks.machine[i], P[i].g->DX, P[i].g->DY, first_edge, canvas_width, scene);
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
