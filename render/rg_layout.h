// The reachability-graph layout: turns the levels of states and arcs an exploration produces
// into the nodes, links, rest points and labels of the current RG drawing graph `g`, drawing
// them as it goes, and writes the text of a system state around its node.
#pragma once

#include <vector>

#include "analysis/rg.h"
#include "render/rg_layout_math.h"

namespace prospex {

// lays out and draws every state of a level at depth k; the entries get their nodes
void draw_state_list(state_list& list, int depth);
// lays out and draws the arcs of a level leading to depth k between two drawn levels
void draw_arc_list(const arc_list& arcs, int depth, const state_list& from, const state_list& to);

void draw_state(STATELST& entry, int x, int y);
void put_node(STATELST& entry, int x, int y);

// the texts of the state named by a reference around a node centre (x, y), at graph positions:
// its number, its property letter, a repeat mark, both machine states and both channels
std::vector<text_piece> state_text_pieces(int ref, int x, int y);
// writes them through the view hooks
void write_state(int ref, int x, int y);

// creates, draws and inserts the link, rest point and label of one arc
void create_arc(int sx, int sy, int rx, int ry, int dx, int dy, int arcno, g_node* dst,
                g_node* src);

// fills the exploration's drawing seam (draw_state_list, draw_arc_list) with this layout
void install_rg_layout();

}  // namespace prospex
