// The label editor typed on the canvas (a new edge's label, a changed edge label, a new or
// changed comment) and the comment commands. The text is drawn at its anchor as it is typed;
// the left button moves the anchor, a drag carries it; Return or the middle button confirms.
#pragma once

#include "model/canvas_event.h"
#include "model/graph.h"

namespace prospex {

constexpr int label_text_size = 100;  // 99 characters

// starts the label of the edge just placed (at its label anchor)
void init_edge_label_reader(g_link* edge);
// "change edge label": the label pointed at, or the label of the edge pointed at
void init_change_edge_label(int x, int y);
// "enter comment", "change comment", "remove comment"
void init_comment_reader(int x, int y);
void init_change_comment(int x, int y);
void remove_comment(int x, int y);
// toggles the "*" mark of every comment of the current graph; show_comment_marks keeps them as
// the feedback until the next pointing (or another command) takes them away
void show_comment();
void show_comment_marks();

void edge_label_reader(canvas_event* event);

// the width and height of a text in the main font ("9x15"), as a label stores them
void label_text_extent(const char* text, int* w, int* h);

}  // namespace prospex
