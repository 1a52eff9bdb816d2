// The live check's marks: ghost edges (receptions no node takes), dimmed transitions that never
// fire, ringed nodes of the first deadlock or stuck state, a square round the node the
// every-capacity verdict names. Invariant: no part of any graph: kept
// by the objects they mark, each looked for in its graph before use (a removed object's mark is
// not drawn, a moved one's moves with it); never stored or picked. Built from a findings record
// by set_live_marks (the window's live check), drawn by draw_graph, asked by the mark clicks
// (editor/live_mark_editing).
#pragma once

#include <string>
#include <vector>

#include "analysis/findings.h"
#include "model/graph.h"
#include "render/mark_geometry.h"

namespace prospex {

struct live_marks_record {
    machine_marks machine[2];  // indexed like P: [1] machine 1, [0] machine 2
    bool has_report = false;   // the marks were built from `report`
    findings report;
    bool any() const;
};
extern live_marks_record live_marks;

// Builds the marks of a findings record about the two machines as they are now (P): a ghost on
// the node of every reception not taken, the transitions that never fire dimmed, and a ring on
// both machines' nodes of the first deadlock, else of the first stuck state, a square on the node
// an every-capacity verdict other than "safe" names; every object found by its number (its place
// in the machine file), never by its label. The record is kept.
void set_live_marks(findings report);

// the marks of the current graph g when it is one of the two machines, else null
const machine_marks* marks_of_current_graph();
// whether draw_graph draws the edge dimmed
bool live_mark_dims(const g_link* l);
// draws the ghost edges, the ring and the every-capacity square of the current graph
// (exclusive-or, so a second call erases)
void draw_live_marks();

// Where a ghost edge of the current graph lies at the canvas's view (render/mark_geometry)
ghost_place ghost_geometry(const g_node* n, int k, const char* text);
// The graph rectangle the marks of a node of the current graph cover (its ghosts with their
// labels, its ring); false when it has none. Redrawing a node's area redraws its marks with it.
bool live_marks_box(const g_node* n, int* x0, int* y0, int* x1, int* y1);
// The ghost mark of the current graph within a few units of the graph point, or null; node
// `owner` receives its node.
const ghost_mark* ghost_at(int x, int y, g_node** owner);
// whether the graph point is on the every-capacity square of the current graph (its node listed):
// on its sides, or within it when no ring shares the node (a click there is the ring's)
bool capacity_mark_at(int x, int y);

}  // namespace prospex
