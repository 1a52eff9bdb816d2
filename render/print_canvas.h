// "Print": the canvas's picture, read from its off-screen copy, written as a PostScript page
// (render/postscript_page.h). Called by the shell's "Print" button.
#pragma once

#include "render/postscript_page.h"

namespace prospex {

// the off-screen copy of the canvas as red, green and blue bytes; empty when there is none
rgb_picture_data canvas_picture();

// Writes the canvas's picture to path as a PostScript page. 0 written; 1 not, with the reason on
// the message line.
int print_canvas(const char* path);

}  // namespace prospex
