// The message sequence chart of a path as a standalone SVG document (no external files), its
// events as groups in chart order, its texts converted from the machines' Latin-1 to UTF-8.
#pragma once

#include <string>

#include "analysis/msc.h"

namespace prospex {

// the whole SVG document of a chart
std::string msc_svg_text(const msc_chart& chart);

// Latin-1 bytes as UTF-8 XML character data, with &, <, >, " and ' escaped; characters XML
// cannot hold (control characters) become U+FFFD
std::string xml_text(const std::string& latin1);

}  // namespace prospex
