// The reachability-graph layout: turns the levels of states and arcs an exploration produces
// into the nodes, links, rest points and labels of the current RG drawing graph `g`, drawing
// them as it goes, and writes the text of a system state around its node.
#pragma once

#include "analysis/rg.h"

namespace prospex {

// lays out and draws every state of a level at depth k; the entries get their nodes
void draw_state_list(state_list& list, int depth);
// lays out and draws the arcs of a level leading to depth k between two drawn levels
void draw_arc_list(const arc_list& arcs, int depth, const state_list& from, const state_list& to);

void draw_state(STATELST& entry, int x, int y);
void put_node(STATELST& entry, int x, int y);

// the texts of the state named by a reference around a node centre (x, y)
void write_state(int ref, int x, int y);
void write_ssno(int k, int x, int y);
void write_ssprop(const char* property, int x, int y);
void write_P(const char* state_label, int x, int y);
void write_C(const char* content, int x, int y);

// creates, draws and inserts the link, rest point and label of one arc
void create_arc(int sx, int sy, int rx, int ry, int dx, int dy, int arcno, g_node* dst,
                g_node* src);

// fills the exploration's drawing seam (draw_state_list, draw_arc_list) with this layout
void install_rg_layout();

}  // namespace prospex
