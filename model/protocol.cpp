// Storage of the protocol's globals.
#include "model/protocol.h"

#include <cstring>

#include "model/integer_text.h"

namespace prospex {

PROCESS P[2];
char protocol_name[protocol_name_size] = "temp";
char process_name[process_name_size] = "M1";
char file_name[file_name_size];
int channels_exist = 0;
int machine_exist[2];
int BB = 10;
int WS = 10;
int debug = 0;

bool copy_name(char* field, int field_size, const char* text)
{
    size_t n = std::strlen(text);
    // n + 1 counts the NUL: a 39-character name fits a 40-byte field, while a 40-character one is
    // refused and the field is left untouched.
    if (n + 1 > static_cast<size_t>(field_size)) return false;
    std::memcpy(field, text, n + 1);
    return true;
}

const char* stored_name_fault(const char* text)
{
    if (!text || !text[0]) return "The name may not be empty.";
    for (const char* p = text; *p; ++p) {
        if (*p == '/') return "The name may not hold a '/': it names a file in this folder.";
        // The cast to unsigned char lets bytes above 127 pass; 32 and below catches the blank and
        // the control characters, and 127 is DEL.
        if (static_cast<unsigned char>(*p) <= 32 || *p == 127) return "The name may not hold blanks or control characters.";
    }
    if (!std::strcmp(text, ".") || !std::strcmp(text, "..")) return "The name may not be . or ..";
    // a protocol name is the checker's argument, and a word that begins with '-' is an option
    if (text[0] == '-') return "The name may not begin with '-': the checker would take it for an option.";
    return nullptr;
}

bool read_channel_size(const char* text, int& out)
{
    int value = atoi_value(text);
    // A text with no digits reads as 0, so "", "0", "1" and "-5" all give 10; the bound is tested
    // after this, so "65" is refused and out keeps its old value.
    if (value <= 1) value = 10;
    if (value > max_channel_capacity) return false;
    out = value;
    return true;
}

}  // namespace prospex
