// The window and what installs its menus and hooks: the base frame with its control panel and
// canvas, the zoom and drawing-mode choices, print and quit, and the canvas event plumbing. Built
// once by init_windows and init_canvas_window. Invariant: it includes every command file (menus,
// hooks, the mode table) and only main and the tests include it, so that no include runs in a
// loop; the widgets are in shell/widgets.h, the protocol commands in shell/protocol_commands.h.
#pragma once

#include <X11/Intrinsic.h>

#include <string>

#include "model/canvas_event.h"
#include "shell/create_protocol_command.h"
#include "shell/protocol_commands.h"
#include "shell/toolkit.h"
#include "shell/widgets.h"

namespace prospex {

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

void init_menu();
void init_panel();
void init_canvas();
void init_GC();

void canvas_selected(canvas_event* event);
void canvas_expose(int x, int y, int w, int h);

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
void select_machine_menu_proc();

// commands of the menus
void set_tracker(canvas_event* event);

// shows the message lines' texts on the panel's items
void show_message_line(int line, const char* text);

}  // namespace prospex
