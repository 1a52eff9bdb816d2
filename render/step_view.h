// "step through path": a path of the RG played on the machines' own drawing. The canvas shows
// both machines with each one's current node filled, the edge that fires next outlined, the
// edges fired so far numbered in firing order, and the messages in flight by name in the two
// channel arrows. Keys step forward and back; clicking an enabled edge takes it (free play).
// Invariant: while the view is open the canvas is what draw_step_view draws, and the current
// graph is the drawing the path was picked in, drawn again when the view ends.
#pragma once

#include <string>
#include <vector>

#include "analysis/path_stepper.h"
#include "model/canvas_event.h"
#include "render/step_geometry.h"

namespace prospex {

// Opens the view at step 0 of the path of parent arcs to state k, or of a path given by its
// arcs from root at step `at`; installs step_reader and draws the view. 0, or 1 with a
// message (nothing changes then).
int open_step_view(int k);
int open_step_view_on(int root, const arc_list& arcs, int at);

bool step_view_open();
const path_stepper& step_view_path();

// The whole picture of the current step: clears the canvas, draws the protocol and the marks,
// and shows the step on the message lines. What redisplay draws while the view is open.
void draw_step_view();

// Right or Space: a step forward; Left: back; Home, End: the ends; Escape or the middle button:
// end; the left button on an edge of either machine: take that edge.
void step_reader(canvas_event* event);

// The left button at a window pixel: takes the machine edge there when it is enabled at the
// current step (the path then continues from it), else says why not. True when a step was taken.
bool take_edge_at(int wx, int wy);

// Ends the view: gives the canvas back and draws the drawing the path was picked in. Nothing
// when the view is not open.
void end_step_view();
// Ends the view without drawing anything, handing out the path up to the current step (for
// drawing it as a chart). False when the view is not open.
bool leave_step_view(int& root, arc_list& arcs);

}  // namespace prospex
