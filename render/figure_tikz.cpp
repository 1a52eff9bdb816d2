// Writes a figure's scene as TikZ. Coordinates stay canvas pixels (y downward), which the picture's
// x and y units turn into points at the figure's scale; styles named prospex state, prospex edge
// and prospex text let a user restyle the whole picture in one place.
#include "render/figure_tikz.h"

#include <cstdio>
#include <set>

namespace prospex {

// Each byte is kept if it is an ASCII letter or digit and becomes '-' otherwise, so a multi-byte
// UTF-8 character turns into several dashes; "q_1" becomes "q-1".
std::string tikz_name(const std::string& text)
{
    std::string name;
    for (unsigned char c : text) {
        bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        name += keep ? static_cast<char>(c) : '-';
    }
    // A name that comes out empty or starts with a digit or dash gets an "n" in front: "" gives
    // "n", and "3a" gives "n3a".
    if (name.empty() || !((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z')))
        name = "n" + name;
    return name;
}

// Works byte by byte, so the bytes of UTF-8 characters fall to the default case and pass through
// unchanged. Characters that need a command (~, ^, \) get a trailing {} so that a following letter
// is not read as part of the command name.
std::string tikz_escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '#': case '$': case '%': case '&': case '_': case '{': case '}':
            out += '\\';
            out += c;
            break;
        case '~': out += "\\textasciitilde{}"; break;
        case '^': out += "\\textasciicircum{}"; break;
        case '\\': out += "\\textbackslash{}"; break;
        default: out += c;
        }
    }
    return out;
}

namespace {

std::string point(int x, int y)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "(%d,%d)", x, y);
    return buf;
}

// The prospex text style anchors at base west, so the node's point is the text_piece's left end
// and baseline, as the canvas places it.
std::string text_node(const text_piece& t)
{
    return "node[prospex text] at " + point(t.x, t.y) + " {" + tikz_escaped(t.text) + "}";
}

// pieces that join end to start are written as one path; the others start a subpath
std::string polyline(const std::vector<line_piece>& pieces)
{
    std::string out;
    bool first = true;
    int ex = 0, ey = 0;
    for (const line_piece& p : pieces) {
        // A point is written only at the start or where a piece does not begin at the previous
        // end. For example, (0,0)-(10,0), (10,0)-(10,5), (20,20)-(30,20) gives "(0,0) -- (10,0) --
        // (10,5) (20,20) -- (30,20)". No pieces give an empty string.
        if (first || p.x1 != ex || p.y1 != ey) out += (first ? "" : " ") + point(p.x1, p.y1);
        out += " -- " + point(p.x2, p.y2);
        ex = p.x2;
        ey = p.y2;
        first = false;
    }
    return out;
}

// Returns a fragment with a leading comma, appended inside an already open option list; plain and
// capacity add nothing.
const char* ink_style(figure_ink ink, bool mono)
{
    switch (ink) {
    case figure_ink::ghost: return mono ? ", dash pattern=on 6bp off 4bp" : ", dash pattern=on 6bp off 4bp, magenta!75!black";
    case figure_ink::dimmed: return mono ? ", dotted" : ", gray!65";
    case figure_ink::ring: return mono ? "" : ", red";
    default: return "";
    }
}

}  // namespace

std::string tikz_text(const figure_scene& scene, const figure_options& options)
{
    char buf[512];
    std::string out;
    double unit = options.scale;
    double w = scene.width * unit, h = scene.height * unit;
    // the typewriter font whose advance is the canvas's 9 pixels (it advances 0.525 of its size)
    double font = 9 * unit / 0.525;
    // The page is exactly the figure: a 400-pixel-wide scene at scale 1 gives a 400bp paper width,
    // with every margin zeroed.
    if (options.standalone) {
        std::snprintf(buf, sizeof buf,
                      "\\documentclass{article}\n\\usepackage{tikz}\n"
                      "\\usetikzlibrary{arrows.meta}\n\\pagestyle{empty}\n"
                      "\\paperwidth=%.2fbp \\paperheight=%.2fbp\n"
                      "\\ifdefined\\pdfpagewidth \\pdfpagewidth=\\paperwidth \\pdfpageheight=\\paperheight \\fi\n"
                      "\\hoffset=-1in \\voffset=-1in \\oddsidemargin=0pt \\topmargin=0pt \\headheight=0pt "
                      "\\headsep=0pt \\parindent=0pt \\topskip=0pt\n"
                      "\\textwidth=\\paperwidth \\textheight=\\paperheight \\maxdepth=0pt\n\\begin{document}\n",
                      w, h);
        out += buf;
    } else {
        out += "% needs \\usepackage{tikz} and \\usetikzlibrary{arrows.meta}\n";
    }
    // x=unit and y=-unit let the scene's canvas pixels be written as they are, with y still
    // pointing down. The head's Stealth tip is 9 by 8 canvas pixels at the same scale.
    std::snprintf(buf, sizeof buf,
                  "\\begin{tikzpicture}[x=%.3fbp, y=-%.3fbp, line width=%.3fbp,\n"
                  "  prospex font/.style={font=\\ttfamily\\fontsize{%.2fbp}{%.2fbp}\\selectfont},\n"
                  "  prospex state/.style={draw, rectangle, inner sep=0pt, prospex font, align=center},\n"
                  "  prospex edge/.style={},\n"
                  "  prospex head/.style={-{Stealth[length=%.2fbp, width=%.2fbp]}},\n"
                  "  prospex text/.style={prospex font, anchor=base west, inner sep=0pt}]\n",
                  unit, unit, unit, font, font, 9 * unit, 8 * unit);
    out += buf;
    // Pins the picture to the scene's frame, so the scene must have been framed before; marks
    // outside the frame do not enlarge it.
    out += "\\path[use as bounding box] " + point(scene.left, scene.top) + " rectangle " +
           point(scene.left + scene.width, scene.top + scene.height) + ";\n";
    // Highlights are filled first so that the nodes and edges drawn later lie over them.
    for (const figure_box& b : scene.highlights)
        out += std::string("\\fill[") + (options.mono ? "black!25" : "yellow") + "] " + point(b.x, b.y) +
               " rectangle " + point(b.x + b.w, b.y + b.h) + ";\n";
    std::set<std::string> used;
    std::vector<std::string> names;
    for (const figure_node& n : scene.nodes) {
        std::string name = tikz_name(n.name);
        // Repeated labels get numbered suffixes: the second "q1" becomes "q1-2", the third "q1-3".
        // The loop checks against every name used so far, so a label that already reads "q1-2" is
        // skipped over.
        for (int k = 2; used.count(name); ++k) name = tikz_name(n.name) + "-" + std::to_string(k);
        used.insert(name);
        names.push_back(name);
        // A machine node's box is 31 by 30, centred one pixel above cy. Any other figure is
        // treated as an RG state: a 63 by 63 double box.
        bool machine = n.figure != stateTp;
        std::snprintf(buf, sizeof buf, "\\node[prospex state, minimum width=%gbp, minimum height=%gbp%s] (%s) at (%d,%d) {",
                      (machine ? 31 : 63) * unit, (machine ? 30 : 63) * unit, machine ? "" : ", double", name.c_str(),
                      n.cx, machine ? n.cy - 1 : n.cy);
        out += buf;
        // a machine state carries its label inside; an RG state's texts stand around it
        if (machine) {
            for (size_t i = 0; i < n.texts.size(); ++i) out += (i ? "\\\\" : "") + tikz_escaped(n.texts[i].text);
            out += "};\n";
        } else {
            out += "};\n";
            // Only the marks inside the outline are drawn, because the node itself draws the
            // outline.
            std::vector<line_piece> marks = node_lines(n, false);
            if (!marks.empty()) out += "\\draw" + polyline(marks) + ";\n";
            for (const text_piece& t : n.texts) out += "\\path " + text_node(t) + ";\n";
        }
    }
    for (const figure_edge& e : scene.edges) {
        out += "% edge";
        // from and to index names, which runs parallel to scene.nodes.
        if (e.from >= 0) out += " from " + names[static_cast<size_t>(e.from)];
        if (e.to >= 0) out += " to " + names[static_cast<size_t>(e.to)];
        out += "\n\\draw[prospex edge";
        if (!e.head.empty()) out += ", prospex head";
        out += ink_style(e.ink, options.mono);
        // Only the body lines are written; the arrow tip comes from the prospex head style and not
        // from the head lines.
        out += "] " + polyline(e.body);
        if (e.has_label) out += " " + text_node(e.label);
        out += ";\n";
    }
    for (const text_piece& t : scene.texts)
        if (!t.text.empty()) out += "\\path " + text_node(t) + ";\n";
    if (!scene.thick_lines.empty()) {
        // All channel box segments go into one path, three canvas pixels wide.
        std::snprintf(buf, sizeof buf, "\\draw[line width=%.3fbp] ", 3 * unit);
        out += buf;
        out += polyline(scene.thick_lines) + ";\n";
    }
    // A vertical arrow down the middle column of the 16 by 16 cell, from row 2 to row 16.
    for (const figure_box& a : scene.arrows)
        out += "\\draw[-{Stealth[length=" + std::to_string(6 * unit) + "bp]}, line width=" + std::to_string(2 * unit) +
               "bp, " + (options.mono ? "black" : "red") + "] " +
               point(a.x + 8, a.y + 2) + " -- " + point(a.x + 8, a.y + 16) + ";\n";
    for (const figure_box& r : scene.rings) {
        // Radii are half the box's sides, so the ellipse touches all four sides of the box.
        std::snprintf(buf, sizeof buf, "\\draw%s (%g,%g) ellipse [x radius=%g, y radius=%g];\n", options.mono ? "" : "[red]",
                      r.x + r.w / 2.0, r.y + r.h / 2.0, r.w / 2.0, r.h / 2.0);
        out += buf;
    }
    for (const figure_box& q : scene.squares) {
        std::snprintf(buf, sizeof buf, "\\draw[dashed%s] (%d,%d) rectangle (%d,%d);\n", options.mono ? "" : ", orange",
                      q.x, q.y, q.x + q.w, q.y + q.h);
        out += buf;
    }
    out += "\\end{tikzpicture}\n";
    if (options.standalone) out += "\\end{document}\n";
    return out;
}

}  // namespace prospex
