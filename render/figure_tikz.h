// The TikZ form of a figure for LaTeX users: a tikzpicture over the same scene the cairo figures
// draw, one \node per state (named by its label, made safe for TikZ), one \draw per edge with its
// label as a node on the path; only the tikz package and its arrows.meta library. Called by
// write_figure (render/figure) for .tex files.
#pragma once

#include <string>

#include "render/figure.h"

namespace prospex {

// the tikzpicture of a framed scene, or with options.standalone a whole document around it
std::string tikz_text(const figure_scene& scene, const figure_options& options);

// a name TikZ accepts for a node: letters and digits kept, every other character '-'; "n" when
// that leaves nothing, and a letter first
std::string tikz_name(const std::string& text);

// text set in LaTeX: its special characters escaped
std::string tikz_escaped(const std::string& text);

}  // namespace prospex
