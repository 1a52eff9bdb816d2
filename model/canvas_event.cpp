// The canvas reader: the one pointer through which every canvas event reaches the operation in
// progress, and the idle reader. Kept here so that the readers of every layer can give the
// canvas back without knowing the window.
#include "model/canvas_event.h"

#include <cstdio>

#include "model/command_modes.h"

namespace prospex {

canvas_reader_fn canvas_reader = canvas_basereader;
canvas_reader_fn select_tracker = nullptr;
canvas_reader_fn key_tracker = nullptr;

void canvas_basereader(canvas_event* event)
{
    std::fprintf(stderr, "event=%d, x=%d, y=%d\n", event->code, event->x, event->y);
    if (event_action(*event) == action_select && select_tracker)
        select_tracker(event);
    else if (event->code > 0 && event->code < 256 && !event->release && key_tracker)
        key_tracker(event);
}

void reset_canvas_reader()
{
    canvas_reader = canvas_basereader;
    action_in_progress = nullptr;
}

}  // namespace prospex
