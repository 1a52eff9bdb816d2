// The small window layer the rest of the shell calls: frames, panels and their items, command
// menus, notices, the canvas, cursors, fonts and the main loop, in the terms of the tool's
// design. Only toolkit.cpp knows that Motif over Xt lies underneath.
#pragma once

#include <X11/Intrinsic.h>

#include "model/canvas_event.h"

namespace prospex {

struct rgb {
    int r, g, b;
};

struct text_field {
    Widget label;
    Widget field;
};

struct menu_entry {
    const char* label;
    void (*proc)();
};

// Initialises the toolkit with the command line (which loses the toolkit's own options), with
// the frame colours that every window inherits unless a resource sets them. False when it fails.
bool tk_initialize(int* argc, char** argv, rgb foreground, rgb background);
// an application resource of the program (instance.name, class Prospex.class_name) as the
// app-defaults file, the user's resources or -xrm set it; null when none is set
const char* tk_resource(const char* name, const char* class_name);
// the base frame with its title and a container for panel and canvas; null when it fails
Widget tk_create_frame(const char* title);
void tk_set_icon_label(Widget frame, const char* label);
Display* tk_display();
XtAppContext tk_app();

// a command frame: a transient shell with a panel at (10, 10); hidden until shown, then fitted to
// its shown items, beside or over the base frame and wholly on the screen, its top field taking
// the keys
Widget tk_create_command_frame(Widget parent, const char* title, int width, int height, Widget* panel);
void tk_show_frame(Widget frame, bool shown);
bool tk_frame_shown(Widget frame);

// the control panel of the base frame
Widget tk_create_panel(Widget parent, int x, int y, int width, int height);
// fits a panel (or command frame) to its items
void tk_fit(Widget w);

Widget tk_message_item(Widget panel, int x, int y, const char* text);
void tk_set_message(Widget item, const char* text);
const char* tk_message_text(Widget item);  // for tests; valid until the next call

// the lower and the right edge of an item in its panel
int tk_bottom(Widget w);
int tk_right(Widget w);
void tk_set_x(Widget w, int x);

// a text field whose top is at y, its label to the left and centred on it
text_field tk_text_field(Widget panel, int x, int y, const char* label, const char* value, int columns);
void tk_set_field_label(const text_field& f, const char* label);
void tk_set_field_value(const text_field& f, const char* value);
// the value into buffer (cut to size - 1 characters)
void tk_field_value(const text_field& f, char* buffer, int size);
void tk_show_field(const text_field& f, bool shown);
bool tk_field_shown(const text_field& f);
// Return in the field runs proc (a field empties itself on Ctrl-U)
void tk_on_return(const text_field& f, void (*proc)());
// every change of the field's text (typed or set) runs proc
void tk_on_change(const text_field& f, void (*proc)());
void tk_set_y(Widget w, int y);
int tk_height(Widget w);
void tk_widget_size(Widget w, int* width, int* height);  // as the toolkit keeps it: no wait for the server
// the height of a line of the panels' font
int tk_line_height();

Widget tk_button(Widget panel, int x, int y, const char* label, void (*proc)());
// a button carrying a command menu; own_proc (may be null) runs when the menu opens, before_each
// (may be null) before the proc of whichever entry is chosen
Widget tk_menu_button(Widget panel, int x, int y, const char* label, const char* title, const menu_entry* entries,
                      int count, void (*own_proc)(), void (*before_each)() = nullptr);
// an exclusive choice: a label and its choices in a row; proc gets the chosen index
Widget tk_choice(Widget panel, int x, int y, const char* label, const char* const* choices, int count, int initial,
                 void (*proc)(int value));

// A modal notice over `over` at the pointer (moved as far as needed to lie wholly on the screen) with two lines and two buttons; blocks until one
// is pressed and returns 1 for yes, 0 for no.
int tk_notice(Widget over, const char* line1, const char* line2, const char* yes, const char* no);

// the canvas: a drawing area no taller than the screen leaves room for, which follows the base
// frame's size up to width x height; every input event goes to reader as a canvas event, exposure to
// expose (window pixels)
Widget tk_canvas(Widget parent, int x, int y, int width, int height, void (*reader)(canvas_event*),
                 void (*expose)(int x, int y, int w, int h));
Window tk_window(Widget w);
int tk_depth(Widget w);  // the depth of its window, known without asking the server

// a cursor from a 16 x 16 one-bit image and its mask
Cursor tk_cursor(const unsigned char* bits, const unsigned char* mask, int hot_x, int hot_y);
void tk_set_cursor(Widget w, Cursor cursor);
// the keyboard goes to w's window, wherever the pointer is (nothing when it is not viewable)
void tk_take_keyboard(Widget w);

// a font by name; null when there is none of that name
XFontStruct* tk_font(const char* name);
// the panel's font "fixed", loaded once
XFontStruct* tk_frame_font();

void tk_main_loop();
// runs proc once from the main loop after milliseconds (a toolkit timer; nothing blocks)
void tk_after(int milliseconds, void (*proc)());
// runs pending events without blocking (for tests and pauses)
void tk_process_pending();

}  // namespace prospex
