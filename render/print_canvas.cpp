// The canvas's off-screen copy read back from the X server and turned into red, green and blue
// bytes: each distinct pixel value is looked up once in the canvas's colour map, so any visual
// works. Needs the drawing state of render/canvas.h.
#include "render/print_canvas.h"

#include <X11/Xutil.h>

#include <map>
#include <vector>

#include "model/message_lines.h"
#include "render/canvas.h"

namespace prospex {

rgb_picture_data canvas_picture()
{
    rgb_picture_data picture;
    if (!display || !backing || canvas_width <= 0 || canvas_height <= 0) return picture;
    canvas_flush();
    XImage* image = XGetImage(display, backing, 0, 0, static_cast<unsigned>(canvas_width),
                              static_cast<unsigned>(canvas_height), AllPlanes, ZPixmap);
    if (!image) return picture;
    std::map<unsigned long, XColor> colours;
    for (int y = 0; y < canvas_height; ++y)
        for (int x = 0; x < canvas_width; ++x) colours.emplace(XGetPixel(image, x, y), XColor{});
    std::vector<XColor> asked;
    for (auto& [pixel, colour] : colours) {
        XColor c{};
        c.pixel = pixel;
        asked.push_back(c);
    }
    XQueryColors(display, DefaultColormap(display, DefaultScreen(display)), asked.data(), static_cast<int>(asked.size()));
    for (const XColor& c : asked) colours[c.pixel] = c;
    picture.width = canvas_width;
    picture.height = canvas_height;
    picture.rgb.resize(static_cast<size_t>(canvas_width) * static_cast<size_t>(canvas_height) * 3);
    unsigned char* out = picture.rgb.data();
    for (int y = 0; y < canvas_height; ++y) {
        for (int x = 0; x < canvas_width; ++x) {
            const XColor& c = colours[XGetPixel(image, x, y)];
            *out++ = static_cast<unsigned char>(c.red >> 8);
            *out++ = static_cast<unsigned char>(c.green >> 8);
            *out++ = static_cast<unsigned char>(c.blue >> 8);
        }
    }
    XDestroyImage(image);
    return picture;
}

int print_canvas(const char* path)
{
    rgb_picture_data picture = canvas_picture();
    if (picture.rgb.empty()) {
        put_text("Nothing to print: the canvas has no picture");
        return 1;
    }
    return write_postscript_page(path, picture);
}

}  // namespace prospex
