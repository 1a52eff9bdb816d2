// Reading decimal integers from the texts the tool takes in: command-line values, typed
// answers and file fields. One scanner; the readers differ only in what they take around it.
#pragma once

#include <cstddef>

namespace prospex {

// Scans an optional sign and the decimal digits after it at the start of text. Returns the
// number of characters scanned, or 0 (value 0) when no digit follows the sign. A magnitude
// beyond 2^32 is held at 2^32, so that a value outside the int range stays outside it.
size_t scan_integer(const char* text, long long& value);

// atoi's reading: leading white space, a sign, the digits up to the first other character, 0
// when there are none; values beyond the int range saturate instead of being undefined.
int atoi_value(const char* text);

// True when the whole text is one integer (leading white space allowed, nothing after the
// digits), with its value in value; false for anything else.
bool whole_integer(const char* text, long long& value);

}  // namespace prospex
