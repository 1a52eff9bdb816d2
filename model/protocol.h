// The protocol in memory: the two machines P[1] (machine 1) and P[0] (machine 2), the names the
// commands work on, and the channel bounds. Defined once in protocol.cpp.
#pragma once

#include "model/graph.h"

namespace prospex {

constexpr int process_name_size = 40;   // PROCESS.name and process_name: 39 characters
constexpr int protocol_name_size = 60;  // 59 characters
constexpr int file_name_size = 200;     // 199 characters

struct PROCESS {
    char name[process_name_size];  // full machine name, also its machine graph file's name
    GRAPH* g;
};

extern PROCESS P[2];
extern char protocol_name[protocol_name_size];
extern char process_name[process_name_size];
extern char file_name[file_name_size];
extern int machine_exist[2];
extern int channels_exist;  // 1 while the two channel boxes are drawn on the canvas
extern int BB;  // channel capacity, in messages
extern int WS;  // flow-control window, in messages
extern int debug;

// Copies text into a fixed field when it fits (with its NUL); returns false and leaves the
// field unchanged when it does not, so that no name is ever cut silently.
bool copy_name(char* field, int field_size, const char* text);

// Why a name that a file is written under (a protocol, machine, RG or sub-graph name, or a
// machine's full name) is refused, or null when it is good: it may not be empty, hold a blank,
// a '/' or a control character, be "." or "..", or begin with '-', so that it names one file in
// the folder the tool works in, reads back as one word and is no option to the checker. The one check of every such name.
const char* stored_name_fault(const char* text);

template <int N>
bool copy_name(char (&field)[N], const char* text)
{
    return copy_name(field, N, text);
}

// the largest channel capacity (-b) and window (-w) the tool takes
constexpr int max_channel_capacity = 64;

// A -b or -w value as the tool reads it: as atoi reads it, 1 or less giving 10. False, out
// unchanged, when the value is above max_channel_capacity.
bool read_channel_size(const char* text, int& out);

}  // namespace prospex
