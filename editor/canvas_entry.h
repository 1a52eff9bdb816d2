// The canvas text entry (a name typed while the pointer is over the canvas, echoed on the
// put_text line), the pointed position for placing a sub-graph or centring a zoom, and the
// overwrite question asked before every file write. The completions of a typed name are shared
// with the pop-up's "DO IT!" (popup_completion.h).
#pragma once

#include "model/canvas_event.h"
#include "model/command_modes.h"

namespace prospex {

constexpr int name_size = 80;
constexpr int echo_line_length = 79;  // characters the put_text line shows

extern char askname[name_size];  // prompt shown in front of the text
extern char name[name_size];     // the text being typed
extern short nameptr;            // index of the last character of name; -1 when empty
extern short namelength;         // printable characters are taken while nameptr <= namelength
extern int cur_x, cur_y;         // placement offset of a sub-graph, graph coordinates

// Opens an entry: prompt and text are copied (a text that does not fit is refused on the
// put_text line and the entry is not opened: result 1), `sw` becomes purpose, the line is
// echoed and name_reader becomes the canvas reader. 0 go on, 1 stop.
int open_canvas_entry(const char* prompt, const char* text, int limit, entry_purpose purpose);

void name_reader(canvas_event* event);
// the placing of a sub-graph read from `file_name` at a pointed position (the position reader
// outside zoom centring): the left button places it there, the middle button unshifted
void place_subgraph_at(const canvas_event& event);

// the RG file operations; the shell binds them at start-up (null: not available)
extern int (*load_rg_from_file_hook)(const char* file);
extern int (*store_rg_to_file_hook)(const char* file);

// 1 when path may be written: it does not exist, or the user answered "Yes" to the notice
// "The file already exists, overwrite it?"; 0 when the user refused.
int file_name_ok(const char* path);
// 1 when the files "store protocol" writes under protocol (names_file and both machines) may
// be written: none exists, or one notice naming every one that does was answered "Yes"
int protocol_files_may_be_written(const char* protocol, const char* names_file);

// the most characters the open entry takes: its limit, the name field and the echo line
int entry_capacity();

// The completion work for a machine name and for a protocol or RG name (`sw` machine_name and
// protocol_or_rg_name), by `mode`. Results: 0 carried out (the caller ends as it ends), 1
// stopped where it was refused or failed (the canvas was given back, except for a name that
// stored_name_fault refuses: the entry then stays open), 2 the operation continues with another
// reader.
int complete_machine_name(const char* text);
// the protocol name of a sub-graph to save or place, kept apart from protocol_name; 1 (with a
// message) when it is refused
int take_subgraph_protocol_name(const char* text);
int complete_protocol_or_rg_name(const char* text);

// whether the name typed for this pending command becomes the name of a stored file (so that
// stored_name_fault must accept it)
bool names_a_stored_file(command_mode pending);

}  // namespace prospex
