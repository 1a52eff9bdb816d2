// Figures for papers and reports: the machines, an RG drawing, a path drawing or a chart, drawn
// from the model with the canvas's geometry (render/graph_geometry) as vector PDF and SVG, as PNG,
// or as TikZ (render/figure_tikz). A figure is first collected as a scene of plain records in
// window pixels at zoom 1; the cairo drawing and the TikZ writer both walk that scene.
// Needs no display. Callers: prospex-check (--figure, --figure-rg, --msc) and the window's
// "export figure".
#pragma once

#include <string>
#include <vector>

#include "model/curves.h"
#include "model/graph.h"
#include "render/glyphs.h"
#include "render/mark_geometry.h"
#include "render/step_geometry.h"
#include "render/rg_layout_math.h"

namespace prospex {

enum class figure_format { pdf, svg, png, tex, unknown };
// the format a file name asks for by its extension (.pdf, .svg, .png, .tex)
figure_format figure_format_of(const std::string& path);

struct figure_options {
    double scale = 1.0;       // figure units (points, or PNG pixels) per canvas pixel
    bool mono = false;        // as the monochrome window draws: ink only, highlights inverted
    bool standalone = false;  // TikZ: a whole LaTeX document instead of a tikzpicture
};

// the ink of an edge or a text: plain, or a mark of the live check
enum class figure_ink { plain, ghost, dimmed, ring, capacity };

struct figure_box {
    int x, y, w, h;
};

// A state or a machine node: its figure's cell (64 x 64 around the centre) and its texts (UTF-8)
struct figure_node {
    std::string name;  // the label, or the state number of an RG or path state
    int cx = 0, cy = 0;
    glyph_figure figure = nodeTp;
    std::vector<text_piece> texts;
};

// An edge: its lines as the canvas draws them, the points it passes (ports and rest points) for
// writers that draw their own curves, and its label
struct figure_edge {
    int from = -1, to = -1;  // indices of its nodes in the scene, -1 for none
    std::vector<line_piece> body, head;
    std::vector<line_piece> path;  // the polyline through ports and rest points
    bool has_label = false;
    text_piece label{0, 0, ""};
    figure_ink ink = figure_ink::plain;
};

struct figure_scene {
    std::vector<figure_node> nodes;
    std::vector<figure_edge> edges;
    std::vector<text_piece> texts;        // titles, machine names, channel contents
    std::vector<line_piece> thick_lines;  // the channel boxes, drawn three pixels wide
    std::vector<figure_box> highlights;   // error states and picked objects
    std::vector<figure_box> rings;        // live-check rings (ellipses in the boxes)
    std::vector<figure_box> squares;      // the every-capacity verdict's dashed squares
    std::vector<figure_box> arrows;       // initial-node arrows (16 x 16 cells)
    // the part of the canvas the figure shows, in window pixels (set by frame_scene)
    int left = 0, top = 0, width = 0, height = 0;
};

// Adds a graph as the canvas draws it at the view (dx, dy) and zoom 1: nodes with their texts,
// edges, labels, the initial-node arrow and machine name, the graph's title and, for an RG
// drawing of the exploration, its error highlighting. link_mode and head_mode as the panel's.
void add_graph_to_scene(const GRAPH* graph, int dx, int dy, int link_mode, int head_mode, figure_scene& scene);
// the channel boxes between the machines
void add_channels_to_scene(figure_scene& scene);
// the channel contents of state k in the boxes
void add_channel_contents_to_scene(int k, figure_scene& scene);

// The live check's marks of a machine graph drawn at the view (dx, dy) and zoom 1 as the canvas
// draws them, the graph's edges being the scene's from first_edge on: never-fired edges dimmed,
// ghost edges with their stubs and "+message" labels, the ring around a node. canvas_width as
// for ghost_geometry.
void add_live_marks_to_scene(const machine_marks& marks, int dx, int dy, size_t first_edge, int canvas_width,
                             figure_scene& scene);

// Both machines side by side at their canvas offsets with the channels between them, with the
// live check's marks when marks is given (two, indexed like P; canvas_width as for
// ghost_geometry).
figure_scene machines_scene(int link_mode, int head_mode, const machine_marks* marks = nullptr, int canvas_width = 0);

// The picture of the current step of a stepped path over the machines of machines_scene, as the
// stepping view draws it: each machine's current node and the label of the edge that fires next
// highlighted, that edge outlined (unless drawn as a curve in link_mode), the edges fired so far
// numbered, and the channel contents in the channel arrows.
void add_step_to_scene(const path_stepper& s, int link_mode, figure_scene& scene);

// the lines of a node's figure at its place: its outline rectangles too, or only the marks
// inside them (the arrows of an RG state)
std::vector<line_piece> node_lines(const figure_node& n, bool with_outline);

// Sets the scene's frame: the box around everything in it with a margin.
void frame_scene(figure_scene& scene, int margin = 10);

// The file's bytes of a framed scene in a format (not tex); empty, with why, when cairo fails.
std::string figure_bytes(const figure_scene& scene, figure_format format, const figure_options& options,
                         std::string* why);

// Writes a framed scene to path in the format its extension names, through the atomic writer.
// 0, or 1 with the reason on the message line.
int write_figure(const std::string& path, const figure_scene& scene, const figure_options& options);

// The colours of the figures, red, green, blue from 0 to 1
struct figure_colour {
    double r, g, b;
};
figure_colour figure_ink_colour(figure_ink ink, bool mono);

}  // namespace prospex
