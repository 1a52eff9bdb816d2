// The live check's marks on the machines and where they lie, without a display: which nodes get
// a ghost edge or a ring and which edges are dimmed, built from a findings record, and the ghost
// edges' lines and labels and the ring's box. Invariant: the marks are found from the record by
// place in the machine file, never by label. Callers: render/live_marks (the canvas), the
// figures (render/figure) of the window's "export figure" and of prospex-check --marks.
#pragma once

#include <string>
#include <vector>

#include "analysis/findings.h"
#include "model/curves.h"
#include "model/graph.h"
#include "render/graph_geometry.h"

namespace prospex {

struct ghost_mark {
    const g_node* node = nullptr;
    std::string message;  // drawn as "+message"
    int finding = 0;      // which reception of the record it stands for
};

struct machine_marks {
    const GRAPH* graph = nullptr;  // the machine graph the marks were found on
    std::vector<const g_link*> dead_edges;
    std::vector<ghost_mark> ghosts;
    const g_node* ringed = nullptr;
    // the node where the protocol is not shown safe for every capacity, or that makes the
    // machine not basic (the verdict "not applicable")
    const g_node* capacity_node = nullptr;
};

// The marks of a findings record on machine index i (as P) as it is now: a ghost on the node of
// every reception not taken, its transitions that never fire, and a ring on its node of the
// first deadlock, else of the first stuck state, and a square on the node the every-capacity
// verdict names when it is not "safe".
machine_marks marks_of_machine(const findings& report, int i);

// Where a ghost edge lies, in graph coordinates: from the node's border (x1, y1) to its end
// (x2, y2), the k-th ghost of a node fanned out from the others; the label starts at (lx, ly).
struct ghost_place {
    int x1, y1, x2, y2, lx, ly;
};
// The label is kept whole on a canvas of canvas_width pixels seen through view v (not past its
// left or right edge, nor above its top); canvas_width 0: no right edge.
ghost_place ghost_geometry(const g_node* n, int k, const char* text, const graph_view& v, int canvas_width);
// the short bar across a ghost edge's end, in graph coordinates; false for an edge of no length
bool ghost_stub(const ghost_place& p, line_piece* stub);
// half the side of the every-capacity verdict's square around its node, in window pixels
constexpr int capacity_square_half_side = 31;
// the ring's radius around a ringed node, in window pixels at a zoom
inline int ring_radius(int zoom_level) { return 26 / zoom_level + 1; }

// visit(node, k, ghost) for every ghost of m whose node is still in its graph, k counting the
// ghosts of the same node before it; stops when visit returns true
bool node_in_graph(const GRAPH* graph, const g_node* n);
template <typename Visit>
void for_each_ghost(const machine_marks& m, Visit visit)
{
    std::vector<const g_node*> ghosts_at;  // the node of every ghost visited so far
    for (const ghost_mark& ghost : m.ghosts) {
        if (!m.graph || !node_in_graph(m.graph, ghost.node)) continue;
        int k = 0;
        for (const g_node* at : ghosts_at) k += at == ghost.node;
        ghosts_at.push_back(ghost.node);
        if (visit(ghost.node, k, ghost)) return;
    }
}

}  // namespace prospex
