// Reading one pointed position on the canvas: the centre of the canvas after a zoom change
// (`mode` zoom_centre, installed by the zoom commands) or the place of a sub-graph read from a file.
#pragma once

#include "model/canvas_event.h"

namespace prospex {

extern int oldzoom;  // the zoom factor in force before the last zoom command

void position_reader(canvas_event* event);

}  // namespace prospex
