// The commands that show or start the protocol as a whole: "redisplay", "show protocol",
// "create protocol" with its "Create Protocol Frame". Invariant: includes no other command file,
// so that the menus of every command file can carry them without an include loop. Called by the
// menus, the editor's create-protocol hook and the frame's buttons.
#pragma once

#include <X11/Intrinsic.h>

namespace prospex {

// The "Create Protocol Frame" with its items, built on the first call (see popup_frame). Null
// when the frame cannot be built.
Widget protocol_frame();
// shows the "Create Protocol Frame" or hides it
void show_create_protocol_frame(bool shown);

// Whether the message table is listed on the canvas: the listing sets it, a redisplay or a
// clearing of the whole canvas ends it (the window's drawing hooks and redisplay_proc).
extern bool listing_on_canvas;
void redisplay_proc();
void REDISPLAY_proc();
void SHOW_PROTOCOL_proc();
void CREATE_PROTOCOL_proc();
void protData_proc();
void protCancel_proc();

}  // namespace prospex
