// The window's message sequence chart of the path to a state: the chart the checker writes as
// SVG, laid out the same way, held as a graph of its own (lines as edges, texts as labels), so
// that redisplay, zoom and "move RG" draw and move it as they do an RG drawing.
#pragma once

#include <string>
#include <vector>

#include "analysis/msc.h"
#include "model/graph.h"

namespace prospex {

// GRAPH.type of the chart's graph (0 RG drawing, 1 machine, 3 path drawing)
constexpr int chart_graph_type = 4;

// the chart's graph; null until a chart was shown
extern GRAPH* chart_graph;

// Builds the chart of the path to state k into chart_graph and makes it the current graph,
// its top left corner at window position 20, 20 (nothing is drawn: the caller draws the
// graph). Returns 0, or 1 with a message when k has no chart (the current graph is kept).
int show_path_chart(int k);

// Builds the graph of a laid-out chart into the current graph, replacing its objects: an edge
// per line (straight, its inner points as rest points, arcno the RG arc of the line's step or
// -1) and a label per text, attached to the first edge of its event or free.
void build_chart_graph(const msc_chart& chart, const msc_drawing& drawing);

// Builds the chart of a path of the tables given by its arcs from state root, as show_path_chart
// does (a path stepped through with free play). 0, or 1 with a message.
int show_path_chart_of(int root, const arc_list& arcs);

// Builds the chart of a run of the machines that is no path of the tables (the send sequence
// only the channels allow, a path a live check reported), as show_path_chart does. 0, or 1 with
// a message.
int show_run_chart(const std::vector<run_step>& run, const std::string& title);

// the path the chart shows: the state it starts from and its arcs; chart_root is -1 while the
// chart shows a run that is no path of the tables
extern int chart_root;
extern arc_list chart_path;

// frees the chart's graph (tests, exit)
void release_path_chart();

}  // namespace prospex
