// Holds the window's widget and cursor handles; see widgets.h. Invariant: a handle is null until
// start-up or its frame's builder makes the widget, and stays from then to exit.
#include "shell/widgets.h"

namespace prospex {

const char* designer = "designed by the prospex developers";
const char* tool_name = "prospex 1.1: STATE EXPLORATION TOOL FOR  PROTOCOL DESIGN  designed by the prospex developers";

Widget frame, panel, canvas;
Widget subframe, popupPanel, popupMsg_item;
text_field popupData_item, popupData2_item;
Widget protocolFrame, protPanel;
text_field protName_item, machine1Name_item, machine2Name_item;
Widget msg_item, txtmsg_item, hightxtmsg_item, highertxtmsg_item;
Widget zoom_item, comment_item, arrow_head_drawing_mode_item, link_drawing_mode_item;
Cursor wait_cursor, paint_cursor, link_cursor, node_cursor, label_cursor;

Cursor cur_cursor;  // the cursor the paint window shows

void set_canvas_cursor(Cursor cursor)
{
    cur_cursor = cursor;
    tk_set_cursor(canvas, cursor);
}

}  // namespace prospex
