// The windows of the tool and the commands that belong to them: the base frame with its control
// panel and canvas, the two pop-up command frames, the cursors, the zoom and drawing-mode
// choices, print and quit, and the canvas event plumbing. Built once by start_windows.
#pragma once

#include <X11/Intrinsic.h>

#include <string>

#include "model/canvas_event.h"
#include "shell/toolkit.h"

namespace prospex {

extern const char* tool_name;
extern const char* designer;

extern Widget frame, panel, canvas;
extern Widget subframe, popupPanel, popupMsg_item;
extern text_field popupData_item, popupData2_item;
extern Widget protocolFrame, protPanel;
extern text_field protName_item, machine1Name_item, machine2Name_item;
extern Widget msg_item, txtmsg_item, hightxtmsg_item, highertxtmsg_item;
extern Widget zoom_item, comment_item, arrow_head_drawing_mode_item, link_drawing_mode_item;
extern Cursor wait_cursor, paint_cursor, link_cursor, node_cursor, label_cursor;

// the frame colours of the drawing variant (render/canvas.h) this program was built as
struct frame_colours {
    rgb foreground, background;
};
frame_colours variant_frame_colours();

// Part of start-up: steps that build the windows, in order. Each returns 0 to go on or the
// exit status.
int init_windows(int* argc, char** argv);  // toolkit, palette, cursors, base frame, fonts, menus, panel
int init_canvas_window();                  // canvas, drawing contexts, glyphs, first clearing
void install_drawing();                    // fills the drawing seams of the other layers
// The two pop-up command frames ("Popup Command Frame" with its items, "Create Protocol Frame"),
// built on the first call: their text fields bring the toolkit's drag-and-drop set-up, a dozen
// waits for the server that start-up need not make. Null when a frame cannot be built.
Widget popup_frame();
// shows the "Popup Command Frame" with its rows laid out for the fields shown, or hides it
void show_popup_frame(bool shown);
Widget protocol_frame();

void init_menu();
void init_panel();
void init_canvas();
void init_GC();

void canvas_selected(canvas_event* event);
void canvas_expose(int x, int y, int w, int h);
void set_canvas_cursor(Cursor cursor);

// commands of the panel
void NORMAL_proc();
void HALF_proc();
void QUAR_proc();
void EIGHTH_proc();
void SIXTEENTH_proc();
void FIT_proc();  // "fit", the last item of the "Zoom" menu
void setZoomMode();
void set_arrow_head_drawing_mode(int value);
void set_link_drawing_mode(int value);
void print_proc();
// the second line of Quit's question: the machines changed and not saved, or that there are none
std::string quit_question_detail();
void exit_proc();
void popupCancel_proc();
void protCancel_proc();
void select_machine_menu_proc();

// commands of the menus
void set_tracker(canvas_event* event);
void redisplay_proc();
void REDISPLAY_proc();
void SHOW_PROTOCOL_proc();
void CREATE_PROTOCOL_proc();
void protData_proc();

// shows the message lines' texts on the panel's items
void show_message_line(int line, const char* text);

}  // namespace prospex
