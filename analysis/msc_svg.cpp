// Writes a laid-out message sequence chart as SVG text: one group for the frame (title,
// lifelines) and one per event in the chart's order, each carrying its kind, row, machine and
// message as attributes, so that a reader can take the events back without looking at pixels.
// Called by the checker's --msc.
#include "analysis/msc_svg.h"

#include <cstdio>

namespace prospex {

namespace {

const char style[] =
    "text{font-family:monospace;font-size:15px;fill:#000}"
    "line,polyline{stroke:#000;stroke-width:1;fill:none}"
    ".frame line{stroke:#777}"
    ".internal polyline{fill:#eef}"
    ".in-flight line,.in-flight polyline,.queued line,.queued polyline{stroke:#c00}"
    ".in-flight text,.queued text{fill:#c00}"
    ".property text,.stuck text{font-weight:bold}";

void append_points(std::string& out, const msc_polyline& p)
{
    char buffer[64];
    if (p.points.size() == 2) {
        std::snprintf(buffer, sizeof buffer, "<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\"/>\n", p.points[0].x,
                      p.points[0].y, p.points[1].x, p.points[1].y);
        out += buffer;
        return;
    }
    out += "<polyline points=\"";
    for (size_t k = 0; k < p.points.size(); ++k) {
        std::snprintf(buffer, sizeof buffer, "%s%d,%d", k ? " " : "", p.points[k].x, p.points[k].y);
        out += buffer;
    }
    out += "\"/>\n";
}

void append_text(std::string& out, const msc_text& t)
{
    // the drawing's y is the middle of the line; the baseline lies 5 below it
    out += "<text x=\"" + std::to_string(t.x) + "\" y=\"" + std::to_string(t.y + 5) + "\" xml:space=\"preserve\">" +
           xml_text(t.text) + "</text>\n";
}

// the lines and texts of one event (or of the frame, event -1), in drawing order
void append_marks(std::string& out, const msc_drawing& drawing, int event)
{
    for (const msc_polyline& p : drawing.lines)
        if (p.event == event) append_points(out, p);
    for (const msc_text& t : drawing.texts)
        if (t.event == event) append_text(out, t);
}

}  // namespace

std::string xml_text(const std::string& latin1)
{
    std::string out;
    for (unsigned char c : latin1) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            if (c < 0x20 || (c >= 0x7f && c < 0xa0)) {
                out += "\xef\xbf\xbd";  // U+FFFD: XML holds no control characters
            } else if (c < 0x80) {
                out += static_cast<char>(c);
            } else {
                out += static_cast<char>(0xc0 | (c >> 6));
                out += static_cast<char>(0x80 | (c & 0x3f));
            }
        }
    }
    return out;
}

std::string msc_svg_text(const msc_chart& chart)
{
    msc_drawing drawing;
    lay_out_msc(chart, drawing);
    std::string w = std::to_string(drawing.width), h = std::to_string(drawing.height);
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + w + "\" height=\"" + h +
                      "\" viewBox=\"0 0 " + w + " " + h + "\">\n";
    out += "<title>" + xml_text(chart.title) + "</title>\n";
    out += std::string("<style>") + style + "</style>\n";
    out += "<rect width=\"" + w + "\" height=\"" + h + "\" fill=\"#fff\"/>\n";
    out += "<g class=\"frame\" data-lane1=\"" + std::to_string(drawing.lane_x[1]) + "\" data-lane2=\"" +
           std::to_string(drawing.lane_x[2]) + "\">\n";
    append_marks(out, drawing, -1);
    out += "</g>\n";
    for (size_t n = 0; n < chart.events.size(); ++n) {
        const msc_event& e = chart.events[n];
        out += std::string("<g class=\"") + msc_kind_name(e.kind) + "\" data-row=\"" + std::to_string(e.row) +
               "\" data-machine=\"" + std::to_string(e.machine) + "\"";
        if (e.message >= 0) out += " data-message=\"" + std::to_string(e.message) + "\"";
        if (e.arcno >= 0) out += " data-arc=\"" + std::to_string(e.arcno) + "\"";
        if (e.state >= 0) out += " data-state=\"" + std::to_string(e.state) + "\"";
        out += " data-text=\"" + xml_text(e.text) + "\">\n";
        append_marks(out, drawing, static_cast<int>(n));
        out += "</g>\n";
    }
    out += "</svg>\n";
    return out;
}

}  // namespace prospex
