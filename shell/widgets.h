// The window's widgets and cursors, by name: the base frame, panel and canvas, the items of the
// two pop-up command frames and of the panel, the canvas cursors. Invariant: includes no command
// file, so that every command file can use the widgets without an include loop. Made by
// shell/window.cpp (start-up) and the frames' builders; read by the commands.
#pragma once

#include <X11/Intrinsic.h>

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
extern Cursor cur_cursor;  // the cursor the paint window shows

void set_canvas_cursor(Cursor cursor);

}  // namespace prospex
