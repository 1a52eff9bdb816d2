// Keeps the four message texts and passes every change to the registered sink; prints the
// console traces while they are on.
#include "model/message_lines.h"

#include <cstdarg>
#include <cstdio>

namespace prospex {

// With no sink, set_line still stores each text, so message_line reads it back even when no window
// is shown.
message_line_sink message_sink = nullptr;
bool console_traces = true;

void console_trace(FILE* stream, const char* format, ...)
{
    if (!console_traces) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(stream, format, args);
    va_end(args);
}

namespace {

// Indexed by message_line_id: the ids run from msg_item_line (0) to highertxtmsg_line (3), so the
// four entries are exactly the four lines.
std::string lines[4];

void set_line(message_line_id line, const char* text)
{
    // A null text is stored as the empty string, so the sink and message_line never see null.
    lines[line] = text ? text : "";
    if (message_sink) message_sink(line, lines[line].c_str());
}

}  // namespace

void put_text(const char* text) { set_line(txtmsg_line, text); }
void put_text_high(const char* text) { set_line(hightxtmsg_line, text); }
void put_text_higher(const char* text) { set_line(highertxtmsg_line, text); }
void show_message_item(const char* text) { set_line(msg_item_line, text); }
void clear_message() { set_line(txtmsg_line, ""); }

void clear_msg()
{
    set_line(txtmsg_line, "");
    set_line(hightxtmsg_line, "");
    set_line(highertxtmsg_line, "");
}

void write_text(const char* s1, const char* s2)
{
    // 80 bytes hold 79 characters and the NUL; snprintf cuts anything longer, so a 50-character
    // prompt with a 40-character text shows only the first 79 characters.
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, "%s%s", s1 ? s1 : "", s2 ? s2 : "");
    set_line(txtmsg_line, buffer);
}

void warning(const char* format, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    set_line(txtmsg_line, buffer);
}

// The reference is to the stored string, so the next change of that line also changes what the
// caller sees through it.
const std::string& message_line(message_line_id line) { return lines[line]; }

}  // namespace prospex
