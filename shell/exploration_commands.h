// The commands of the "State Exploration" menu, the "Popup Command Frame" with its "DO IT!" and
// "CANCEL!", and the canvas pointings those commands wait for (the exploration and path rows of
// the mode table).
#pragma once

#include "model/canvas_event.h"
#include "shell/toolkit.h"

namespace prospex {

void LOAD_proc();
void STORE_proc();
void ANALYZE_proc();
void EXPLORE_proc();
void SHOW_PATH_proc();
void DETAIL_proc();
void SHOW_RG_proc();
void PRINT_MSGTBL_proc();
void STORE_RG_proc();
void LOAD_RG_proc();
void EDIT_MACHINE_proc();
void popupData_proc();
void popupCancel_proc();
// The "Popup Command Frame" with its items, built on the first call: its text fields bring the
// toolkit's drag-and-drop set-up, a dozen waits for the server that start-up need not make. Null
// when the frame cannot be built.
Widget popup_frame();
// shows the "Popup Command Frame" with its rows laid out for the fields shown, or hides it
void show_popup_frame(bool shown);
void read_protocol_name();

// The "State Exploration" menu in its order (the commands that exist).
extern const menu_entry exploration_menu[];
extern const int exploration_menu_size;

// What a select starts in the modes of these commands (rows of the mode table), the event
// already in graph coordinates: the state to explore from (explore_from_state), the path's end
// state (show_path), where the explored level goes (place_explored_level) and where the path is
// drawn (place_path). Pointing at nothing starts nothing.
void pick_state_to_explore(canvas_event* event);
void pick_path_end(canvas_event* event);
void place_explored_level(canvas_event* event);
void place_path(canvas_event* event);

// Binds the editor's and the RG file's window hooks (pop-up, pauses, notices, labels) to the
// windows; called once the windows exist.
void install_exploration_commands();

}  // namespace prospex
