// The tool's one-line messages: the panel's top message item and the three message lines
// below it. The texts are kept here so that every layer (and every test) can set and read them;
// the window, when there is one, registers a sink that shows each change on the panel. Also the
// switch of the console traces that the file readers and writers print.
#pragma once

#include <cstdio>
#include <string>

namespace prospex {

enum message_line_id {
    msg_item_line = 0,        // the panel's message item
    txtmsg_line = 1,          // put_text
    hightxtmsg_line = 2,      // put_text_high
    highertxtmsg_line = 3,    // put_text_higher
};

void put_text(const char* text);
void put_text_high(const char* text);
void put_text_higher(const char* text);
void clear_msg();      // empties the three message lines, not the message item
void clear_message();  // empties the put_text line
void write_text(const char* s1, const char* s2);  // prompt and text, cut to the 79-character line
void show_message_item(const char* text);          // the panel's top message item
// formats into a 256-byte buffer (longer results are cut) and shows it on the put_text line
void warning(const char* format, ...) __attribute__((format(printf, 1, 2)));

const std::string& message_line(message_line_id line);

// called with every change of a line; null when nothing shows the lines
using message_line_sink = void (*)(message_line_id line, const char* text);
extern message_line_sink message_sink;

// Whether the file readers and writers print their console traces ("P1 = ...", "loading ...",
// "first_link->no = ...", "Save number: ...", the state lines of an RG load) and echo the
// messages of a bad file to standard error. On by default, as the window prints them; the
// checker turns it off unless asked to be verbose, and reports a failure once itself.
extern bool console_traces;
// fprintf to stream when console_traces is on
void console_trace(FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace prospex
