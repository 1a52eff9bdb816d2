// Screenshots of the GUI tests as PNG files, written in-process with libpng, so that taking a
// picture needs no outside program. Rows of 8-bit red, green and blue, top row first.
#pragma once

#include <string>
#include <vector>

namespace prospex {

// one picture: width * height pixels of three bytes each (red, green, blue)
struct rgb_picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
};

// Writes picture to path (its folder is created when missing); false, with the reason in
// *why when given, when it cannot be written.
bool write_png(const std::string& path, const rgb_picture& picture, std::string* why = nullptr);

// Reads a PNG written by write_png (8-bit RGB) back; false when it is not one.
bool read_png(const std::string& path, rgb_picture& picture);

}  // namespace prospex
