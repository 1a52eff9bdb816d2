// The line reader of the text files: how each line ends (newline, the last line without one,
// the end), the faults (a NUL byte, a line past the limit, a stream that cannot be read), and
// that a fault leaves the rest of the stream unread.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "model/text_line.h"

using namespace prospex;
using namespace std::string_literals;

namespace {

struct read_step {
    line_status status;
    std::string line;
};

TEST(TextLine, ReadsLineByLineAndTellsHowEachEnded)
{
    struct stream_case {
        const char* what;
        std::string text;
        std::vector<read_step> steps;  // the reads in order
    } cases[] = {
        {"two lines, the last unterminated", "ab\ncd",
         {{line_status::newline, "ab"}, {line_status::unterminated, "cd"}, {line_status::end, ""}}},
        {"an empty line", "\n", {{line_status::newline, ""}, {line_status::end, ""}}},
        {"nothing", "", {{line_status::end, ""}}},
        {"a NUL byte", "x\0y\nz\n"s, {{line_status::nul, "x"}, {line_status::newline, "y"}}},
        {"four characters are the limit", "abcd\nabcde\n",
         {{line_status::newline, "abcd"}, {line_status::too_long, "abcd"}, {line_status::newline, ""}}},
    };
    for (const stream_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = c.text;
        std::FILE* stream = fmemopen(text.data(), text.size(), "r");
        if (text.empty()) stream = std::fopen("/dev/null", "r");
        ASSERT_NE(stream, nullptr);
        for (const read_step& step : c.steps) {
            std::string line = "old";
            EXPECT_EQ(read_stream_line(stream, line, 4), step.status);
            EXPECT_EQ(line, step.line);
        }
        std::fclose(stream);
    }
}

TEST(TextLine, AStreamThatCannotBeReadIsReported)
{
    std::FILE* stream = std::fopen("/dev/null", "w");
    ASSERT_NE(stream, nullptr);
    std::string line;
    EXPECT_EQ(read_stream_line(stream, line, 100), line_status::unreadable);
    std::fclose(stream);
}

}  // namespace
