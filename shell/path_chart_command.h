// "show path as chart", the last item of the "State Exploration" menu: the user points at a
// state of an RG or path drawing and the message sequence chart of its path replaces the
// drawing on the canvas.
#pragma once

#include "model/canvas_event.h"

namespace prospex {

void SHOW_PATH_CHART_proc();

// the mode table's start for show_path_chart: the event, in graph coordinates, points at the
// chart's end state
void pick_path_chart_end(canvas_event* event);

}  // namespace prospex
