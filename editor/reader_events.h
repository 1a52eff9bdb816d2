// What the editor's canvas readers ask of a canvas event: which button, motion, the keys they
// know, and the event's position in graph coordinates of the current view.
#pragma once

#include "model/canvas_event.h"
#include "model/graph.h"

namespace prospex {

constexpr int key_ctrl_c = 3, key_backspace = 8, key_return = 13, key_ctrl_u = 21, key_delete = 127;

inline bool is_left(const canvas_event& e) { return e.code == ms_left || e.action == action_select; }
inline bool is_middle(const canvas_event& e) { return e.code == ms_middle || e.action == action_adjust; }
inline bool is_motion(const canvas_event& e) { return e.code == loc_move; }
inline bool is_drag(const canvas_event& e) { return e.code == loc_drag; }
inline bool is_pointer_move(const canvas_event& e) { return e.code == loc_move || e.code == loc_drag; }

// the event's window position as a graph point: (x * zoom - DX, y * zoom - DY)
inline int graph_x(const canvas_event& e) { return e.x * zoom - DX; }
inline int graph_y(const canvas_event& e) { return e.y * zoom - DY; }

}  // namespace prospex
