// What the picture of a step of a stepped path shows and where, without a display: each
// machine's current node, the edge that fires next, the edges fired so far with their step
// numbers, and the texts of the two channel arrows. Callers: render/step_view (the canvas) and
// the figures (render/figure) of the window's "export figure" while a path is stepped through.
#pragma once

#include <string>
#include <vector>

#include "analysis/path_stepper.h"
#include "model/graph.h"
#include "render/rg_layout_math.h"

namespace prospex {

// Machine i's part of a step: the node it is at, the edge that fires next (when it is machine
// i's), and the edges fired so far, each with its step numbers in firing order.
struct fired_edge {
    const g_link* edge = nullptr;
    std::vector<int> steps;
};
struct machine_step {
    const g_node* current = nullptr;
    const g_link* next = nullptr;
    std::vector<fired_edge> fired;  // in the machine file's edge order
};
machine_step machine_step_of(const path_stepper& s, int i);

// where the step numbers of an edge go, in graph coordinates (the text's left end and its
// baseline less 5): one line above its label, else above its middle
void fired_text_place(const g_link* e, int& x, int& y);

// the text written over a fired edge: its step numbers in firing order, "1,4"
std::string fired_steps_text(const std::vector<int>& steps);

// the texts the channel arrows show for a content of abbreviations at most `room` pixels wide in
// characters of char_width pixels: the upper arrow (machine 1 to machine 2, its head on the
// right) lists the newest message first so that the oldest stands at the head; the lower one
// (its head on the left) lists the oldest first. Messages that do not fit are left out at the
// newest end, shown "..".
std::string channel_arrow_text(const std::vector<std::string>& names, bool head_on_right, int room,
                               int char_width = 9);

// The channel contents of state k as the arrows show them (j 1: machine 1 to 2, the upper
// arrow, its text ending at the head; j 0: the lower one, its text starting at the head), at
// window pixels for a zoom whose characters are char_width pixels wide.
text_piece step_channel_piece(int k, int j, int zoom_level, int char_width);

}  // namespace prospex
