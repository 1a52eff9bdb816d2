// The message table: every message name of the two machines with its one-character
// abbreviation, the letters in use, and the table's listing and file section.
// Invariant: entries 1..msgno hold distinct names with distinct abbreviations, each marked in
// abnuse; entry 0 is the empty name with abbreviation NUL.
#pragma once

#include <cstdio>
#include <string>

namespace prospex {

// the abbreviations are the characters '0' (48) to '~' (126)
constexpr int abbreviation_count = 79;
constexpr char first_abbreviation = '0';

struct MSGTBL {
    std::string mes;  // message name, whole
    char msg;         // its abbreviation
};

extern MSGTBL msgtbl[abbreviation_count + 1];  // entries 1..msgno in use
extern int msgno;
extern char abnuse[abbreviation_count];  // abnuse[k]: the character 48 + k is in use

// empties the table (no letter in use, no entries)
void clear_msg_table();

// Gives every edge label of machine 1, then machine 2, its abbreviation. Returns 1, with a
// message naming the machine and the edge, when the machines cannot be explored: an edge
// without a label, a send or receive with an empty message name, a message that finds no
// free abbreviation, or a machine without an initial node. Otherwise 0.
int decide_abb_name_of_msg();

// the abbreviation of a message name, entering the name when it is new; a blank when all
// 79 characters are in use (the name is then not entered)
char msg_abb_name_resolution(const char* name);

// Writes "message_table", sorts it into "msgtbl" and draws the listing through the drawing
// seam. Returns 0, or 1 with a message when a file cannot be written or read or sort fails.
int print_msg_table();

// the name of the message with an abbreviation; the abbreviation itself when no entry has it
std::string message_name(char abbreviation);

// draws one line of the listing (through the drawing seam; nothing without a window)
void print_msg_entry(int line_no, const char* line);

// the table section of an RG file
void save_msg_table(FILE* file);

// a whole message table, for reading into without touching the live one
struct msg_table_copy {
    char abnuse[abbreviation_count];
    int msgno;
    MSGTBL entries[abbreviation_count + 1];
};
void take_msg_table(msg_table_copy& copy);
void put_msg_table(const msg_table_copy& copy);

// Reads a table section into copy; the line count is advanced for every line read. Returns 0,
// or 1 with a description of the fault in error (nothing of the live table is touched).
int read_msg_table(FILE* file, msg_table_copy& copy, int& line, std::string& error);

// Reads a table section into the live table: 0, or 1 (with a message, table unchanged).
int load_msg_table(FILE* file);

}  // namespace prospex
