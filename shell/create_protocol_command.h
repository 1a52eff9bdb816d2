// "create protocol", the first item of "State Exploration", with its "Create Protocol Frame":
// the new protocol's machines are shown, machine 1 is edited and "place  node" is pending, so
// that a click in either machine places its first node. Invariant: included only by the menus'
// files and the window, never by the machine commands it starts. Called by the menu, the
// editor's create-protocol hook and the frame's buttons.
#pragma once

#include <X11/Intrinsic.h>

namespace prospex {

// The "Create Protocol Frame" with its items, built on the first call. Null when the frame
// cannot be built.
Widget protocol_frame();
// shows the "Create Protocol Frame" or hides it
void show_create_protocol_frame(bool shown);

void CREATE_PROTOCOL_proc();
void protData_proc();
void protCancel_proc();

}  // namespace prospex
