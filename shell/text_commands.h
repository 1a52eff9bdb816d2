// "tidy layout" and "edit as text", the 25th and 26th items of the "Edit Machine" menu: the
// edited machine laid out by Graphviz, and the edited machine as SRC LABEL DST lines in a pop-up
// text area ("Edit As Text Frame") whose "DO IT!" replaces the machine by the text. Each is one
// undoable step; the live check follows it as it follows every step.
#pragma once

namespace prospex {

void TIDY_LAYOUT_proc();
void EDIT_AS_TEXT_proc();

// "DO IT!" of the text frame with the text it holds: 0 the machine was replaced and the frame
// closed; 1 the text was refused (the put_text line says which line and why) or no machine is
// edited, and nothing changed.
int edit_as_text_done(const char* text);

}  // namespace prospex
