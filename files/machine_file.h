// Machine graph files: one machine's whole drawing (nodes, edges, rest points, labels) as
// numbered text records, with the commands built on them ("save machine", "load machine",
// "place subgraph", "store protocol") and the machine sections that RG files embed.
#pragma once

#include <cstdio>
#include <string>

#include "model/graph.h"

namespace prospex {

// How the objects of a machine section are numbered in the text.
enum class section_numbering {
    file_numbers,  // machine files: 1..count in list order; line 2 holds the object counts
    own_numbers,   // RG files: the objects' own `no`; line 2 holds the counters, then four exact_ lines
};

// A text stream read line by line; names the file and counts lines for messages.
struct text_source {
    FILE* stream;
    const char* name;                // file name shown in messages
    int line = 0;                    // number of the last line read
    const char* kind = "machine";    // "Bad <kind> file ..." in messages
};

// The overwrite confirmation asked before a file is replaced (the window's file_name_ok):
// returns 1 when path may be written, 0 when the user refused. Null means always yes.
extern int (*file_name_ok_hook)(const char* path);
int file_name_ok_or_yes(const char* path);  // asks the hook, or answers 1 when there is none

// Longest line the readers take (texts longer than the drawing's line limits are read whole).
constexpr int max_text_line = 65536;

// Reads one text line (without its newline) into line and counts it; 0 go on, 1 at the end of
// the stream or on a read error, a NUL byte, a line longer than max_text_line or one that ends
// in a carriage return (*error says which).
int read_text_line(text_source& source, std::string& line, const char** error);

// Writes graph in the machine file layout (file numbers) to an open stream, and the trace
// "Save number: ..." to standard error. The graph is not changed. 0 go on, 1 when the graph
// cannot be written faithfully (reported) or the stream failed (not reported: the caller does).
int save_graph_to_file(const GRAPH* graph, FILE* stream);

// Writes one RG-file machine section (counters, exact_ counts, own numbers) to an open stream.
// Same results as save_graph_to_file; no trace.
int save_machine_section(const GRAPH* graph, FILE* stream);

// Reads one machine section from source into graph. Everything is checked; on any fault the
// message "Bad <kind> file <name>: line <n>: <what>" goes to the put_text line, the graph is left
// exactly as it was and the result is 1. On success the graph's objects, counters, list heads and
// type are replaced (name, no, DX, DY kept) and the next line of the stream is the one after "***".
int read_machine_section(GRAPH* graph, text_source& source, section_numbering numbering);

// Reads one machine graph file from an open stream into graph (as read_machine_section with file
// numbers; text after the end line "***" is refused), with the trace "first_link->no = %d,
// last_link->no = %d\n". The caller opens and closes the stream; name is used in messages (null
// gives "(stream)"). 0 go on, 1 stop.
int load_graph_from_file(GRAPH* graph, FILE* stream, const char* name = nullptr);

// Moves every object, counter and list head of source into target, whose own objects are freed
// first; source is left empty. type, name, no, DX and DY of target stay. For readers that stage.
void take_graph_objects(GRAPH* target, GRAPH* source);

// How load_file puts a file's objects into the current graph.
enum class load_placement {
    replace,        // "load machine", a machine of "load protocol": the file's objects replace g's
    add_at_offset,  // "place subgraph": added to g, renumbered and shifted by the offset
    corner_at,      // "place subgraph" at a pointed place: added as above, shifted so that the
                    // upper left corner of its drawing lands on the graph point given; the view
                    // stays as it is
};

// "load machine" / "place subgraph": reads the named file and replaces the current graph's
// objects or adds them shifted by (offset_x, offset_y), as placement says. Then names `g` after
// `process_name` when it was replaced (a placed piece leaves the machine its own name), sets its
// offsets to 300, 5 and draws it. On failure (reported) the current graph is unchanged. 0 go on,
// 1 stop.
int load_file(const char* name, load_placement placement, int offset_x = 0, int offset_y = 0);

// Writes graph to the named file, replacing it atomically; reports "Sorry, couldn't open %s"
// or "Sorry, couldn't write %s". 0 go on, 1 stop.
int store_graph_file(const GRAPH* graph, const char* name);

// "save machine": writes `g` to "<protocol_name>.<process_name>" (built in `file_name`);
// refused (refuse_unless_machine_shown) when `g` is an RG or path drawing.
int store_file();

// 0 when the current graph `g` is a machine; 1, after saying on the message line that name is
// not saved because an RG or a path is shown, when it is not.
int refuse_unless_machine_shown(const char* name);

// The file name "store protocol" gives machine full_name under protocol: "<protocol>.<m>",
// m being the text after the first dot of full_name (the whole name when it has none).
// 0 go on; 1 when the result does not fit a machine name (reported).
int stored_machine_name(const char* protocol, const char* full_name, char* out, int out_size);

// Writes machine 1 then machine 2 to their stored names under protocol, asking the overwrite
// confirmation for each; each machine written takes its stored name as P[i].name. Stops at the
// first refusal or failure. 0 go on, 1 stop.
int write_machines(const char* protocol);

// Writes the process names file: P[1].name and P[0].name on two lines. 0 go on, 1 stop.
int write_process_names(const char* file);

// "store protocol" under protocol: asks the confirmation for "<protocol>.process.names", writes
// both machines (write_machines) and then the process names file listing their new names.
int store_protocol(const char* protocol);

}  // namespace prospex
