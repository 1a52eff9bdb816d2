// "step through path", the last item of the "State Exploration" menu: the user points at a
// state of an RG or path drawing, or at a step of a chart, and the path to it is played on the
// machines (render/step_view).
#pragma once

#include "model/canvas_event.h"

namespace prospex {

void STEP_THROUGH_PATH_proc();

// the mode table's start for step_through_path: the event, in graph coordinates, points at the
// state (or the chart's step) whose path is stepped through
void pick_path_to_step(canvas_event* event);

}  // namespace prospex
