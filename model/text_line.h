// Reading text files line by line: the one line reader behind the machine, RG and
// message-table readers, which differ only in what they make of a line's ending.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace prospex {

// how reading one line ended
enum class line_status {
    newline,       // a line, ended by its newline
    unterminated,  // the last line of the stream, without a newline
    end,           // nothing was left to read
    nul,           // the line holds a NUL byte (line holds what came before it)
    too_long,      // the line is longer than the limit (line holds the first `longest` characters)
    unreadable,    // the stream failed
};

// Reads one line, without its newline, into line: at most `longest` characters.
line_status read_stream_line(std::FILE* stream, std::string& line, size_t longest);

}  // namespace prospex
