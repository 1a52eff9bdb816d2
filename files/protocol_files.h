// The protocol on disk: the process names file that lists the two machine files, loading a
// protocol from it and creating one from three typed names; each then asks the window, through
// draw_hooks, to show both machines side by side.
#pragma once

namespace prospex {

// Reads the process names file: two whitespace-separated words, machine 1's full name then
// machine 2's, into the given fields (each of process_name_size). A missing or extra word, a
// name longer than 39 characters or one holding '/' is reported ("Bad process names file ...")
// and leaves both fields unchanged. 0 go on, 1 stop (a file that cannot be opened is not
// reported: the callers say what that means for them).
int read_process_names(const char* file, char* machine1, char* machine2);

// Loads the protocol named by protocol_name: the process names file, then machine 2 and
// machine 1 from their files; stops silently at a missing machine file; then shows the protocol
// (draw_hooks.paint_canvas and display_protocol). 0 go on, 1 stop.
int load_protocol();

// The file work of the "Create Protocol Frame"'s "DO IT!": takes the three typed names over
// (a name too long for its field refuses all three), writes "<protocol>.process.names" after the
// overwrite confirmation (file_name_ok_hook), reads each machine file that exists and reports
// the ones that do not, then shows the protocol as load_protocol does. 0 go on, 1 stop.
int create_protocol(const char* protocol, const char* machine1, const char* machine2);

}  // namespace prospex
