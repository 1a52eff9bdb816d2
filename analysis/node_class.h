// The classes of machine edges and nodes that the exploration, the checker's report and the
// Promela export all judge by: an edge sends ('-' first), receives ('+' first) or moves
// internally; a final node has no outgoing edge; a receive node has some and receives on each.
#pragma once

#include "model/graph.h"

namespace prospex {

// the text of an edge's label, "" for an edge without one
inline const char* label_text(const g_link* e) { return e->label && e->label->name ? e->label->name : ""; }

inline bool sends(const g_link* e) { return label_text(e)[0] == '-'; }
inline bool receives(const g_link* e) { return label_text(e)[0] == '+'; }

// 1 for a receive node (outgoing edges, each of them a reception), else 0; 0 for no node
inline int rcvnode(const g_node* n)
{
    if (!n || !n->outlink) return 0;
    for (const g_link* e = n->outlink; e; e = e->outlink)
        if (!receives(e)) return 0;
    return 1;
}

// 1 for a final node (no outgoing edge) and for no node at all, else 0
inline int finalnode(const g_node* n) { return !n || !n->outlink; }

}  // namespace prospex
