// Sub-graph files: the states of a machine inside a rectangle with the transitions among them,
// their rest points and labels, written as a machine graph file of their own. Placing such a
// file is the add-at-an-offset load of machine_file.h; there is no reader here.
#pragma once

#include "model/graph.h"
#include "model/graph_rect.h"

namespace prospex {

// A new machine graph holding copies of the piece of graph inside r: every node whose centre
// lies in r (bounds included); every edge whose two end nodes are both among them, whole, with
// all its rest points wherever they lie and its label; no free comments. The lists are in the
// order of the selection that picks them, each object found going to the front of its list: the
// nodes in the reverse of graph's node order; the edges found along the incoming chains of those
// nodes, in that order, reversed; the rest points along those edges' chains and their labels,
// edge by edge in the edge list's order, reversed. Each node's chains keep their order without
// the edges left out (so the node list is not in position order: the reader puts it back in
// order), the objects keep their numbers and the counters are graph's. The initial node is the
// copy of graph's initial node when that lies in r, else none. The caller frees it (free_graph).
GRAPH* copy_sub_topology(const GRAPH* graph, graph_rect r);

// Writes the piece of graph inside r to path as a machine graph file, replacing it atomically.
// Reports "Sorry, couldn't open %s" (or couldn't write) itself. 0 written, 1 not.
int store_sub_topology(const GRAPH* graph, graph_rect r, const char* path);

}  // namespace prospex
