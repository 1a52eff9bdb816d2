// The line reader of the text files: reads a byte at a time up to the newline, so that a
// stream is left just after the line it read. Called by the file readers.
#include "model/text_line.h"

namespace prospex {

line_status read_stream_line(std::FILE* stream, std::string& line, size_t longest)
{
    line.clear();
    bool any = false, ended = false;
    int c;
    while ((c = std::getc(stream)) != EOF) {
        any = true;
        if (c == '\n') {
            ended = true;
            break;
        }
        if (c == '\0') return line_status::nul;
        if (line.size() >= longest) return line_status::too_long;
        line.push_back(static_cast<char>(c));
    }
    if (std::ferror(stream)) return line_status::unreadable;
    if (!any) return line_status::end;
    return ended ? line_status::newline : line_status::unterminated;
}

}  // namespace prospex
