// "show path as chart", the last item of the "State Exploration" menu: the user points at a
// state of an RG or path drawing and the message sequence chart of its path replaces the
// drawing on the canvas.
#pragma once

#include "model/canvas_event.h"

namespace prospex {

// the pending command's `mode`: the next pointing picks the chart's end state
constexpr int path_chart_mode = 225;

void SHOW_PATH_CHART_proc();

// set_tracker's work for path_chart_mode, with the event in graph coordinates; false for
// any other mode
bool path_chart_tracker(canvas_event* event);

}  // namespace prospex
