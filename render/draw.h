// Drawing of graphs on the canvas: lines, node figures, labels, edges of every type, whole
// graphs, highlights and the channel boxes. Every primitive draws the current graph `g` with the
// view transform ((x + DX) / zoom, (y + DY) / zoom); lines, figures and text are exclusive-or,
// so the erase primitives are the draw primitives called again.
#pragma once

#include <vector>

#include "model/graph.h"

namespace prospex {

extern int link_drawing_mode;             // 0 "delicately", 1 "fast"
extern int save_link_drawing_mode;
extern int save_arrow_head_drawing_mode;

// Objects an editing operation holds out of the drawing while it shows them itself as
// exclusive-or feedback: draw_graph leaves them out (a held node with its label, and with the
// initial-node arrow and the machine name when it is the initial node). Empty outside operations.
struct held_objects {
    std::vector<const g_node*> nodes;
    std::vector<const g_link*> links;
    std::vector<const g_label*> labels;
    bool holds(const g_node* n) const;
    bool holds(const g_link* l) const;
    bool holds(const g_label* l) const;
    bool empty() const { return nodes.empty() && links.empty() && labels.empty(); }
};
extern held_objects held;

// The ink lines and canvas text are drawn with: the plain exclusive-or ink, or the one of a mark
// of the live check (render/live_marks). A drawing that sets another ink sets plain back after.
enum class mark_ink { plain, ghost, dimmed, ring };
void set_mark_ink(mark_ink ink);

void pwClearBackground(int x, int y, int w, int h);
void pwHighlightArea(int x, int y, int w, int h);
void draw_vector(int x1, int y1, int x2, int y2);
void erase_vector(int x1, int y1, int x2, int y2);
void draw_node(int cx, int cy);
void erase_node(int cx, int cy);
void highlight_node(int cx, int cy);
void draw_initial_node_symbol(const g_node* n);
// the initial-node arrow in exclusive-or, for feedback (drawn twice it is gone)
void toggle_initial_node_symbol(const g_node* n);
// an edge's polyline of ports and rest points without arrow head, exclusive-or (feedback)
void toggle_link_polyline(const g_link* l);
void erase_initial_node_symbol(const g_node* n);
void write_node_label(const g_node* n);
void erase_node_label(const g_node* n);
void write_edge_label(const g_label* l);
void erase_edge_label(const g_label* l);
void highlight_edge_label(const g_label* l);
void dim_highlight_edge_label(const g_label* l);
// the machine being edited: its name over its initial node is drawn marked, so that it is
// told from the other machine at a glance; null: no name is marked. Set by the shell's
// commands that change the machine edited (mark_edited_machine), which then redraw.
extern const GRAPH* edited_title;
void draw_machine_name();
// where the machine name of `length` characters stands over the initial node n: its left end
// and its baseline in window pixels; above the initial-node arrow at every zoom that shows it
void machine_name_place(const g_node* n, int length, int* x, int* baseline);
void erase_machine_name();
void op_link(const g_link* l, int dore);
void draw_link(const g_link* l);
void erase_link(const g_link* l);
void highlight_vector(int x1, int y1, int x2, int y2);
void highlight_link(const g_link* l);
void put_channels();
void draw_graph();
void erase_graph();
void relocate_graph();

// the arrow head and the segment with its arrow head (edge geometry)
void op_arrow_head(int px, int py, int qx, int qy, int dore);
void op_arc(int px, int py, int qx, int qy, int dore);
void draw_arc(int px, int py, int qx, int qy);
void erase_arc(int px, int py, int qx, int qy);

// the RG highlights: an RG arc with the machine transition it stands for, a system state with
// its two machine states; both show the channel contents, and a second call removes the marks
void highlight_arc_and_link(const g_link* l);
void dim_highlight_arc_and_link(const g_link* l);
void highlight_state_and_node(const g_node* n);

}  // namespace prospex
