// A canvas event as the canvas readers see it: the event code (a character, a mouse button or
// a pointer-motion code), the semantic action, whether a button went up, and the position in
// paint-window pixels. The window fills it from X events; readers in every layer take it.
#pragma once

namespace prospex {

// event codes besides characters (Ctrl-C 3, Backspace 8, Return 13, Ctrl-U 21, Delete 127)
constexpr int ms_left = 32624;
constexpr int ms_middle = 32625;
constexpr int ms_right = 32626;
constexpr int loc_move = 32512;
constexpr int loc_drag = 32515;
constexpr int loc_windowenter = 32516;
constexpr int loc_windowexit = 32517;
// keys without a character: the arrows left and right, Home and End (Escape is 27, Space 32)
constexpr int key_left = 32640;
constexpr int key_right = 32641;
constexpr int key_home = 32642;
constexpr int key_end = 32643;

// semantic actions; no_action when the event has none
constexpr int no_action = 0;
constexpr int action_select = 31744;  // the left button
constexpr int action_adjust = 31745;  // the middle button
constexpr int action_menu = 31746;    // the right button

struct canvas_event {
    int code;
    int action;
    bool release;  // a button or key went up
    int x, y;
};

// the code a reader acts on: the action when there is one, else the code
inline int event_action(const canvas_event& e) { return e.action != no_action ? e.action : e.code; }

// the function that receives every canvas event; installed by the window and the operations
using canvas_reader_fn = void (*)(canvas_event* event);
extern canvas_reader_fn canvas_reader;
// the idle reader: traces every event and passes select events to select_tracker
void canvas_basereader(canvas_event* event);
// installs canvas_basereader: the operation in progress, if any, has ended
void reset_canvas_reader();
// where the idle reader sends a select event (the window installs set_tracker); null: nowhere
extern canvas_reader_fn select_tracker;
// where the idle reader sends a key press (the window installs its undo and redo keys); null: nowhere
extern canvas_reader_fn key_tracker;

}  // namespace prospex
