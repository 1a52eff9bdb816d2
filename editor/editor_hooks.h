// What the editor's readers and completions ask of the window: notices, the one-second pause,
// a message cleared later by a timer, the pop-up frame, node labels and machine names. The shell
// fills the table
// at start-up; a null member does nothing (a null notice answers "no"), so the editor's logic
// runs in tests without a display.
#pragma once

#include "model/graph.h"

namespace prospex {

struct editor_hook_table {
    // a modal notice: 1 for the yes button, 0 for no, -1 when it could not be shown
    int (*notice)(const char* line1, const char* line2, const char* yes, const char* no);
    void (*pause_one_second)();
    // clears the put_text line after milliseconds, unless it shows another text by then; the
    // event loop runs on meanwhile (null: the line stays)
    void (*clear_message_later)(int milliseconds);
    void (*draw_machine_name)();
    void (*write_node_label)(g_node* n);  // drawing it again erases it
    void (*set_cursor)(int which);        // one of the cursor_* values below
    // the "Popup Command Frame"
    void (*popup_show)(bool shown);
    void (*popup_set_title)(const char* text);
    void (*popup_set_field)(const char* label, const char* value);
    void (*popup_set_field2)(const char* label, const char* value, bool shown);
    void (*popup_field2_value)(char* buffer, int size);
    void (*create_protocol_frame_show)(bool shown);
    // a press at a window point while nodes are placed: 1 when it lay inside the other machine's
    // drawing and made that machine the current graph (its view set), 0 otherwise
    int (*switch_machine_under)(int window_x, int window_y);
    // the canvas takes the keyboard, wherever the pointer is (a command that reads keys starts)
    void (*take_keyboard)();
};

constexpr int cursor_wait = 0, cursor_paint = 1, cursor_link = 2, cursor_node = 3, cursor_label = 4;

extern editor_hook_table editor_hooks;

}  // namespace prospex
