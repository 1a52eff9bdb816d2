// The one scanner of decimal integers and its readings. The scanner never overflows: it stops
// growing a magnitude at 2^32. Called by the command-line parsers, the depth answer and the
// machine, RG and message-table readers.
#include "model/integer_text.h"

#include <climits>

namespace prospex {

namespace {

constexpr long long magnitude_limit = 1LL << 32;

bool digit(char c) { return c >= '0' && c <= '9'; }

// the white space strtol and atoi skip (the C locale's isspace)
const char* skip_white_space(const char* text)
{
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
    return text;
}

}  // namespace

size_t scan_integer(const char* text, long long& value)
{
    const char* p = text;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    value = 0;
    if (!digit(*p)) return 0;
    long long magnitude = 0;
    for (; digit(*p); ++p) {
        magnitude = magnitude * 10 + (*p - '0');
        if (magnitude > magnitude_limit) magnitude = magnitude_limit;
    }
    value = negative ? -magnitude : magnitude;
    return static_cast<size_t>(p - text);
}

int atoi_value(const char* text)
{
    long long value = 0;
    scan_integer(skip_white_space(text), value);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

bool whole_integer(const char* text, long long& value)
{
    const char* start = skip_white_space(text);
    long long scanned = 0;
    size_t length = scan_integer(start, scanned);
    if (length == 0 || start[length] != '\0') return false;
    value = scanned;
    return true;
}

}  // namespace prospex
