// PostScript page of a picture: DSC header, the placement, and the pixels as one hexadecimal
// colorimage. Display-free; the picture comes from print_canvas (render/print_canvas.cpp).
#include "render/postscript_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "files/atomic_file.h"
#include "model/message_lines.h"

namespace prospex {

namespace {

constexpr int printable_width = 595 - 72;   // A4's width less two half-inch margins
constexpr int printable_height = 792 - 72;  // Letter's height likewise
constexpr int letter_top = 792;
constexpr int margin = 36;

void append_hex_rows(std::string& out, const rgb_picture_data& picture)
{
    static const char digits[] = "0123456789abcdef";
    size_t row_bytes = static_cast<size_t>(picture.width) * 3;
    for (int y = 0; y < picture.height; ++y) {
        const unsigned char* row = picture.rgb.data() + row_bytes * static_cast<size_t>(y);
        for (size_t k = 0; k < row_bytes; ++k) {
            out += digits[row[k] >> 4];
            out += digits[row[k] & 15];
            if (k % 36 == 35) out += '\n';  // lines of 72 characters
        }
        if (row_bytes % 36 != 0) out += '\n';
    }
}

}  // namespace

page_placement place_on_page(int width, int height)
{
    page_placement p;
    if (width <= 0 || height <= 0) return p;
    double fit = std::min(static_cast<double>(printable_width) / width, static_cast<double>(printable_height) / height);
    p.scale = std::max(1.0, std::floor(fit * 8)) / 8;
    if (fit < 1.0 / 8) p.scale = fit;  // a picture too large for whole eighths still fits
    double w = width * p.scale, h = height * p.scale;
    p.x = static_cast<int>(std::floor((595 - w) / 2));
    p.y = static_cast<int>(std::floor(letter_top - margin - h));
    return p;
}

std::string postscript_page(const rgb_picture_data& picture)
{
    page_placement p = place_on_page(picture.width, picture.height);
    double w = picture.width * p.scale, h = picture.height * p.scale;
    char head[1024];
    std::snprintf(head, sizeof head,
                  "%%!PS-Adobe-3.0\n"
                  "%%%%Creator: prospex\n"
                  "%%%%Title: the canvas\n"
                  "%%%%BoundingBox: %d %d %d %d\n"
                  "%%%%Pages: 1\n"
                  "%%%%EndComments\n"
                  "%%%%Page: 1 1\n"
                  "%% the canvas: %d x %d pixels at (%d, %d), %g points per pixel\n"
                  "gsave\n"
                  "%d %d translate\n"
                  "%g %g scale\n"
                  "/row %d string def\n"
                  "%d %d 8 [%d 0 0 %d 0 %d] { currentfile row readhexstring pop } false 3 colorimage\n",
                  p.x, p.y, p.x + static_cast<int>(std::ceil(w)), p.y + static_cast<int>(std::ceil(h)),
                  picture.width, picture.height, p.x, p.y, p.scale, p.x, p.y, w, h, picture.width * 3,
                  picture.width, picture.height, picture.width, -picture.height, picture.height);
    std::string out = head;
    out.reserve(out.size() + picture.rgb.size() * 2 + picture.rgb.size() / 36 + 64);
    append_hex_rows(out, picture);
    out += "grestore\nshowpage\n%%EOF\n";
    return out;
}

int write_postscript_page(const char* path, const rgb_picture_data& picture)
{
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgb.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 3) {
        put_text("Nothing to print");
        return 1;
    }
    std::string text = postscript_page(picture);
    return write_file_atomically(
        path,
        [](FILE* stream, void* context) {
            const std::string& t = *static_cast<const std::string*>(context);
            return std::fwrite(t.data(), 1, t.size(), stream) == t.size() ? 0 : 1;
        },
        &text);
}

}  // namespace prospex
