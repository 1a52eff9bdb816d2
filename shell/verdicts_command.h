// "show verdicts", the 17th item of the "State Exploration" menu: the further verdicts of the
// last exploration from the initial state listed on the canvas; pointing at a listed state shows
// its path as "show path to specific state" draws it.
#pragma once

#include "model/canvas_event.h"

namespace prospex {

void SHOW_VERDICTS_proc();

// the mode table's start for show_verdicts: the event, in graph coordinates, points at a line
// of the listing
void pick_verdict_state(canvas_event* event);

// Clears the canvas and draws the chart of the run only the channels allow (the listing's
// "synchronizable: no" line), which becomes the current graph. 0, or 1 with a message.
int show_witness_chart();
// The same for the run to where the machines are not shown safe for every capacity (the
// listing's "not shown for every capacity" line).
int show_capacity_witness_chart();

}  // namespace prospex
