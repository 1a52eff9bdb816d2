// Sub-graph files: the states of a machine inside a rectangle with the transitions among them,
// their rest points and labels, written as a machine graph file of their own. Placing such a
// file is the add-at-an-offset load of machine_file.h; there is no reader here.
#pragma once

#include "model/graph.h"
#include "model/graph_rect.h"

namespace prospex {

// A new machine graph holding copies of the piece of graph inside r: every node whose centre
// lies in r (bounds included); every edge whose two end nodes are both among them, whole, with
// all its rest points wherever they lie and its label; no free comments. Each list keeps the
// order of graph's list, each node's chains keep their order without the edges left out, the
// objects keep their numbers and the counters are graph's. The initial node is the copy of
// graph's initial node when that lies in r, else none. The caller frees it (free_graph).
GRAPH* copy_sub_topology(const GRAPH* graph, graph_rect r);

// Writes the piece of graph inside r to path as a machine graph file, replacing it atomically.
// Reports "Sorry, couldn't open %s" (or couldn't write) itself. 0 written, 1 not.
int store_sub_topology(const GRAPH* graph, graph_rect r, const char* path);

}  // namespace prospex
