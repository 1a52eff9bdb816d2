// What a message sequence chart shows, read back from either side: the checker's SVG file
// (parsed as XML) or the window's chart graph. Both become the same plain picture, so the
// tests compare them and check the chart's geometry without looking at pixels.
#pragma once

#include <string>
#include <vector>

#include "model/graph.h"

namespace prospex_test {

struct picture_point {
    int x, y;
    bool operator==(const picture_point&) const = default;
    auto operator<=>(const picture_point&) const = default;
};

struct picture_text {
    int x, y;          // left end, middle of the line
    std::string text;  // UTF-8
    bool operator==(const picture_text&) const = default;
    auto operator<=>(const picture_text&) const = default;
};

// one event group of the SVG, in document order
struct picture_event {
    std::string kind;
    int row = -1, machine = -1, message = -1, arc = -1, state = -1;
    std::string text;  // the data-text attribute, UTF-8
    std::vector<std::vector<picture_point>> lines;
    std::vector<picture_text> texts;
};

struct chart_picture {
    int width = 0, height = 0;
    int lane_x[3] = {0, 0, 0};
    std::vector<std::vector<picture_point>> lines;  // every line, in drawing order
    std::vector<picture_text> texts;                // every text, in drawing order
    std::vector<int> arcs;                          // the RG arc of each step's lines, in order, repeats merged
    std::vector<picture_event> events;              // SVG only
};

// Parses an SVG document; false with the parser's complaint in error when it is not
// well-formed XML or lacks the chart's structure.
bool read_svg_picture(const std::string& svg, chart_picture& picture, std::string& error);

// The chart graph as the graph drawing shows it: each edge's polyline, each label's text.
chart_picture graph_picture(const prospex::GRAPH* graph);

// the UTF-8 form of Latin-1 bytes
std::string utf8_of_latin1(const std::string& latin1);

}  // namespace prospex_test
