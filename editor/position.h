// Reading one pointed position on the canvas: the centre of the canvas after a zoom change
// (`mode` zoom_centre, installed by the zoom commands) or the place of a sub-graph read from a file.
#pragma once

#include "model/canvas_event.h"

namespace prospex {

extern int oldzoom;  // the zoom factor in force before the last zoom command

void position_reader(canvas_event* event);

// "fit": the largest zoom factor (1, 1/2, ... 1/8, 1/16 for an RG) at which what the canvas shows
// (the machines, an RG, a chart) fits the part of it the frame shows (window pixels), centred
// there; 1 when nothing is drawn (said on the message line)
int fit_view(int shown_width, int shown_height);

}  // namespace prospex
