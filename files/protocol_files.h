// The protocol on disk: the process names file that lists the two machine files, loading a
// protocol from it and creating one from three typed names; each then asks the window, through
// draw_hooks, to show both machines side by side.
#pragma once

namespace prospex {

// Reads the process names file: two whitespace-separated words, machine 1's full name then
// machine 2's, into the given fields (each of process_name_size). A file that cannot be opened
// ("Sorry, couldn't open <file>: <why>"; only a regular file is opened), a missing or extra
// word, a name longer than 39 characters or one holding '/' is reported ("Bad process names
// file ...") and leaves both fields unchanged. 0 go on, 1 stop.
int read_process_names(const char* file, char* machine1, char* machine2);

// Called when a loaded or created protocol has replaced the one in memory, before it is drawn:
// the window's live check drops the marks of the machines replaced and checks the new ones.
extern void (*protocol_replaced_hook)();

// Loads the protocol named protocol: the process names file, then machine 2 and machine 1 from
// their files, all into staging. Only when everything has been read do protocol_name, both
// machine names and both graphs take the new protocol, followed by protocol_replaced_hook,
// draw_hooks.paint_canvas and display_protocol. A file that cannot be opened or read is reported (naming it and why) and
// leaves everything as it was. 0 go on, 1 stop.
int load_protocol(const char* protocol);
int load_protocol();  // the protocol named by protocol_name

// The file work of the "Create Protocol Frame"'s "DO IT!": takes the three typed names over
// (a name too long for its field refuses all three), writes "<protocol>.process.names" after the
// overwrite confirmation (file_name_ok_hook), reads each machine file that exists and reports
// the ones that do not, then shows the protocol as load_protocol does. 0 go on, 1 stop.
int create_protocol(const char* protocol, const char* machine1, const char* machine2);

// After a protocol was stored or loaded: says on the message line when it cannot be explored yet
// because a machine has no initial node (the checker refuses such a protocol, the window keeps
// it for drawing on). 1 when it said so, 0 when both machines have one.
int note_protocol_not_explorable();

}  // namespace prospex
