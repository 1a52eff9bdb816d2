// "export figure", the item after "step through path" in the "State Exploration" menu: writes
// what the canvas shows, whole and at zoom 1, to the file named in the pop-up, in the format its
// extension names (render/figure). Called by the menu and by the pop-up's "DO IT!".
#pragma once

#include <string>

#include "render/figure.h"

namespace prospex {

void EXPORT_FIGURE_proc();

// the name the pop-up offers: the protocol's name with .pdf
std::string offered_figure_name();

// The scene of what the canvas shows: the step of a path being stepped through over the
// machines, else an RG, path or chart drawing when one is the current graph, else the machines
// drawn (with the channel boxes when they are drawn).
figure_scene canvas_figure_scene();

// Writes the canvas's figure to file through the atomic writer and says "Figure written to
// <file>" on the message line, or why not. 0 written, 1 not.
int export_figure(const char* file);

}  // namespace prospex
