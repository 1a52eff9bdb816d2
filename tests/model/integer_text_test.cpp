// The integer scanner and its readings: atoi's reading (the depth answer, -b and -w), whole
// texts (the checker's options, the message count) and the field scan of the file readers,
// above all at the ends of the int range, where no text may overflow.
#include <gtest/gtest.h>

#include <climits>

#include "model/integer_text.h"
#include "model/protocol.h"

using namespace prospex;

namespace {

TEST(IntegerText, ScanReadsASignAndDigitsAndKeepsOutOfRangeValuesOutside)
{
    struct scan_case {
        const char* text;
        size_t length;
        long long value;
    } cases[] = {
        {"42 rest", 2, 42},
        {"-7,", 2, -7},
        {"+3", 2, 3},
        {"-", 0, 0},
        {"+x", 0, 0},
        {" 5", 0, 0},  // blanks are the callers' business
        {"", 0, 0},
        {"2147483647", 10, INT_MAX},
        {"-2147483648", 11, INT_MIN},
        {"2147483648", 10, 2147483648LL},
        {"-2147483649", 11, -2147483649LL},
        {"99999999999999999999999", 23, 1LL << 32},
        {"-99999999999999999999999", 24, -(1LL << 32)},
    };
    for (const scan_case& c : cases) {
        long long value = -1;
        EXPECT_EQ(scan_integer(c.text, value), c.length) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(IntegerText, AtoiAndWholeReadings)
{
    struct reading_case {
        const char* text;
        int atoi;       // atoi_value
        bool whole;     // whole_integer accepts it
        long long value;  // and gives
    } cases[] = {
        {"8", 8, true, 8},
        {"  12", 12, true, 12},
        {"\t-3", -3, true, -3},
        {"12abc", 12, false, 0},
        {"12 ", 12, false, 0},
        {"abc", 0, false, 0},
        {"", 0, false, 0},
        {"-", 0, false, 0},
        {"99999999999999", INT_MAX, true, 1LL << 32},
        {"-99999999999999", INT_MIN, true, -(1LL << 32)},
    };
    for (const reading_case& c : cases) {
        EXPECT_EQ(atoi_value(c.text), c.atoi) << c.text;
        long long value = 0;
        EXPECT_EQ(whole_integer(c.text, value), c.whole) << c.text;
        if (c.whole) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(IntegerText, ChannelSizesAsTheToolReadsThem)
{
    struct size_case {
        const char* text;
        bool taken;
        int value;
    } cases[] = {
        {"2", true, 2},   {"1", true, 10},  {"0", true, 10},  {"-5", true, 10},
        {"abc", true, 10}, {"12x", true, 12}, {"64", true, 64}, {"65", false, 0},
        {"99999999999999999999", false, 0}, {"-99999999999999999999", true, 10},
    };
    for (const size_case& c : cases) {
        int out = -1;
        EXPECT_EQ(read_channel_size(c.text, out), c.taken) << c.text;
        EXPECT_EQ(out, c.taken ? c.value : -1) << c.text;
    }
}

}  // namespace
