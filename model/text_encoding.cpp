// Converts the tool's Latin-1 names for output that other tools read as UTF-8. Every byte is a
// Latin-1 character, so the result is always valid UTF-8. Called by the checker's JSON and DOT.
#include "model/text_encoding.h"

namespace prospex {

std::string utf8_from_latin1(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(0xC0 | (byte >> 6));
            out += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return out;
}

}  // namespace prospex
