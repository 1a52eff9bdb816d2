// The character set of names: the window draws them with ISO 8859-1 fonts, so every name the
// tool reads is Latin-1 text, one byte a character. Text for other tools (JSON, DOT) is UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace prospex {

// The UTF-8 form of a Latin-1 text: bytes below 0x80 stay, each other byte becomes two.
std::string utf8_from_latin1(std::string_view text);

}  // namespace prospex
