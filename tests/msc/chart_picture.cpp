// Reads chart pictures: the SVG through libxml2 (any fault in the XML, the encoding or the
// escaping makes the parse fail), the window's graph through its edge and label lists.
#include "chart_picture.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

namespace prospex_test {

namespace {

// A missing attribute and an empty one both give an empty string; the libxml2 copy is freed after
// it is turned into a std::string.
std::string attribute(xmlNode* node, const char* name)
{
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!value) return "";
    std::string out = reinterpret_cast<const char*>(value);
    xmlFree(value);
    return out;
}

// Absent or empty text gives missing, which is -1 by default, while atoi reads other text by its
// leading digits and gives 0 when there are none.
int number(xmlNode* node, const char* name, int missing = -1)
{
    std::string text = attribute(node, name);
    return text.empty() ? missing : std::atoi(text.c_str());
}

// The element check comes first, so text and comment nodes never match a name.
bool named(xmlNode* node, const char* name)
{
    return node->type == XML_ELEMENT_NODE && !std::strcmp(reinterpret_cast<const char*>(node->name), name);
}

std::string content(xmlNode* node)
{
    xmlChar* text = xmlNodeGetContent(node);
    std::string out = text ? reinterpret_cast<const char*>(text) : "";
    xmlFree(text);
    return out;
}

// the lines and texts directly inside a group
void read_marks(xmlNode* group, std::vector<std::vector<picture_point>>& lines, std::vector<picture_text>& texts)
{
    // Only direct children are read; nested groups are not descended into.
    for (xmlNode* c = group->children; c; c = c->next) {
        if (named(c, "line")) {
            lines.push_back({{number(c, "x1"), number(c, "y1")}, {number(c, "x2"), number(c, "y2")}});
        } else if (named(c, "polyline")) {
            std::vector<picture_point> points;
            std::istringstream in(attribute(c, "points"));
            int x, y;
            char comma;
            while (in >> x >> comma >> y) points.push_back({x, y});
            lines.push_back(points);
        } else if (named(c, "text")) {
            // Moves the SVG's y up by 5 to the middle-of-line y that picture_text holds.
            texts.push_back({number(c, "x"), number(c, "y") - 5, content(c)});
        }
    }
}

}  // namespace

bool read_svg_picture(const std::string& svg, chart_picture& picture, std::string& error)
{
    // The picture is reset first, so a failure leaves it empty or half filled, never mixed with
    // earlier content.
    picture = chart_picture{};
    // NONET forbids network loads, and NOERROR and NOWARNING keep libxml2 quiet, so the message is
    // fetched from xmlGetLastError instead.
    xmlDoc* doc = xmlReadMemory(svg.data(), static_cast<int>(svg.size()), "chart.svg", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) {
        const xmlError* e = xmlGetLastError();
        error = e && e->message ? e->message : "not well-formed";
        return false;
    }
    xmlNode* root = xmlDocGetRootElement(doc);
    if (!root || !named(root, "svg")) {
        error = "the root element is not svg";
        xmlFreeDoc(doc);
        return false;
    }
    picture.width = number(root, "width");
    picture.height = number(root, "height");
    // The frame group gives the lane positions; every other g child, whatever its class, becomes
    // an event.
    for (xmlNode* c = root->children; c; c = c->next) {
        if (!named(c, "g")) continue;
        std::string kind = attribute(c, "class");
        if (kind == "frame") {
            picture.lane_x[1] = number(c, "data-lane1");
            picture.lane_x[2] = number(c, "data-lane2");
            read_marks(c, picture.lines, picture.texts);
            continue;
        }
        picture_event e;
        e.kind = kind;
        e.row = number(c, "data-row");
        e.machine = number(c, "data-machine");
        e.message = number(c, "data-message");
        e.arc = number(c, "data-arc");
        e.state = number(c, "data-state");
        e.text = attribute(c, "data-text");
        read_marks(c, e.lines, e.texts);
        // An event's marks are also added to the picture-wide lists, which keeps the overall
        // drawing order.
        picture.lines.insert(picture.lines.end(), e.lines.begin(), e.lines.end());
        picture.texts.insert(picture.texts.end(), e.texts.begin(), e.texts.end());
        // An arc is recorded only when its group drew lines and only when it differs from the last
        // one, so arcs 3, 3, 5, 3 become 3, 5, 3.
        if (e.arc >= 0 && !e.lines.empty() && (picture.arcs.empty() || picture.arcs.back() != e.arc))
            picture.arcs.push_back(e.arc);
        picture.events.push_back(e);
    }
    xmlFreeDoc(doc);
    // A lane stays 0 when no frame group was read, or when the attribute held 0.
    if (!picture.lane_x[1] || !picture.lane_x[2]) {
        error = "no frame group with the lanes";
        return false;
    }
    return true;
}

// Each byte from 0x80 up becomes two bytes; for example, 0xE9 gives 0xC3 0xA9.
std::string utf8_of_latin1(const std::string& latin1)
{
    std::string out;
    for (unsigned char c : latin1) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xc0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3f));
        }
    }
    return out;
}

// Each edge becomes one polyline from its source port through its rest points to its destination
// port, with arcs merged as in the SVG and negative arc numbers skipped. A null label name gives
// empty text, and events, width and height stay empty.
chart_picture graph_picture(const prospex::GRAPH* graph)
{
    chart_picture picture;
    for (const prospex::g_link* l = graph->first_link; l; l = l->next) {
        std::vector<picture_point> points{{l->src_port.x, l->src_port.y}};
        for (const prospex::g_rspt* r = l->rest_points; r; r = r->next_inlink) points.push_back({r->x, r->y});
        points.push_back({l->dst_port.x, l->dst_port.y});
        picture.lines.push_back(points);
        if (l->arcno >= 0 && (picture.arcs.empty() || picture.arcs.back() != l->arcno)) picture.arcs.push_back(l->arcno);
    }
    for (const prospex::g_label* l = graph->first_label; l; l = l->next)
        picture.texts.push_back({l->x, l->y, utf8_of_latin1(l->name ? l->name : "")});
    return picture;
}

}  // namespace prospex_test
