// Opening a file the tool reads. Only a regular file is opened, and never by waiting: a FIFO, a
// device or a directory given as a file is refused at once, with the reason in words.
#pragma once

#include <cstdio>
#include <string>

namespace prospex {

// Opens path for reading when it is a regular file; otherwise returns null with the reason in
// why ("No such file or directory", "it is a directory", "it is not a regular file", ...).
FILE* open_input_file(const char* path, std::string& why);

}  // namespace prospex
