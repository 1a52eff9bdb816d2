// A picture as a one-page PostScript file, written without a display: the picture's pixels at a
// scale that fits the printable part of both A4 and Letter paper. Used by "Print" (print_canvas)
// to write temp.ps; the file goes through the atomic writer.
#pragma once

#include <string>
#include <vector>

namespace prospex {

// a picture of width * height pixels, three bytes (red, green, blue) each, rows from the top
struct rgb_picture_data {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
};

// Where the picture lies on the page, in points from the page's lower left corner: its lower
// left corner (x, y) and the points per pixel. The scale is the largest multiple of 1/8 point
// that fits the picture in 523 x 720 points (A4's width and Letter's height less half-inch
// margins), so that every pixel becomes whole device pixels at 144 or 576 dots per inch; the
// picture is centred across the page and its top lies half an inch below a Letter page's top.
struct page_placement {
    int x = 0, y = 0;
    double scale = 1;
};
page_placement place_on_page(int width, int height);

// the whole PostScript text of the page
std::string postscript_page(const rgb_picture_data& picture);

// Writes the page to path through the atomic writer; 0 written, 1 not (the reason is on the
// message line, or "Nothing to print" for an empty picture).
int write_postscript_page(const char* path, const rgb_picture_data& picture);

}  // namespace prospex
