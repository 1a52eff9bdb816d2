// Where the canvas puts the pieces of a graph drawing, in window pixels for a view (offsets and
// zoom): node labels, edge labels, the initial-node arrow, the machine name, titles, the channel
// boxes and their contents, and the lines of an edge with its arrow head. Needs no display: the
// canvas (render/draw) and the figures (render/figure) both draw from these, so they agree.
#pragma once

#include <string>
#include <vector>

#include "model/curves.h"
#include "model/graph.h"
#include "render/rg_layout_math.h"

namespace prospex {

// a view of a graph: window x = (graph x + dx) / zoom, likewise y
struct graph_view {
    int dx = 0, dy = 0, zoom = 1;
    int x(int gx) const { return (gx + dx) / zoom; }
    int y(int gy) const { return (gy + dy) / zoom; }
};

// the canvas draws text only at zoom 1 (9x15 cells) and zoom 2 (6x10 cells)
bool view_shows_text(const graph_view& v);

// A machine node's label at window pixels (baselines): up to three characters in one piece,
// longer labels split in two lines, the first half the longer one (at most 19 characters each).
std::vector<text_piece> node_label_pieces(const g_node* n, const graph_view& v);

// the left end and baseline of an edge label
text_piece edge_label_piece(const g_label* l, const graph_view& v);

// the top left corner of the 16 x 16 initial-node arrow over node n; false at zooms that omit it
bool initial_arrow_place(const g_node* n, const graph_view& v, int* x, int* y);

// where the machine name of `length` characters stands over the initial node n: its left end
// and its baseline; above the initial-node arrow at every zoom that shows it
void machine_name_place(const g_node* n, int length, const graph_view& v, int* x, int* baseline);

// The title a graph drawing carries: "RG" for an RG drawing, "PATH n" over a path drawing's
// first state; false for other graphs (machines carry their name, charts their own texts).
bool graph_title_piece(const GRAPH* graph, const graph_view& v, text_piece* title);

// The lines of an edge in graph coordinates, as the canvas draws them: its polyline (the last
// piece with an arrow head on a machine graph) or, in the "delicately" mode, its curve. Arrow
// head lines are in head; the curve and polyline pieces in body.
struct edge_lines {
    std::vector<line_piece> body;
    std::vector<line_piece> head;
};
edge_lines lines_of_edge(const g_link* l, bool machine, int link_mode, int head_mode);
// the lines of segment p-q's arrow head at q in a head mode, appended to head
void add_arrow_head(int px, int py, int qx, int qy, int head_mode, std::vector<line_piece>& head);

// The channel boxes between the machines: 14 segments at window pixels (view 0, 0, zoom 1),
// each drawn thick (the segment and its eight neighbours one pixel off).
extern const int channel_segments[14][4];
// the channel contents (j 1: machine 1 to 2, upper box; j 0: the lower box) at window pixels
text_piece channel_text_piece(int j, const char* text);

// The fixed offsets of the two machines on the canvas: machine 2 (index 0) on the right
constexpr int machine_offset_x[2] = {500, -6};
constexpr int machine_offset_y = 5;

}  // namespace prospex
