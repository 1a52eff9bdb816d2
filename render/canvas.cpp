// Creates and keeps the canvas drawing state. Invariant: the off-screen copy `backing` always
// holds the picture the window shows, because every drawing call goes to both. The palette is
// translated into the display's pixels: clearing gives palette entry 0 (the background), and
// exclusive-or drawing uses background ^ ink, so that it stays self-inverse and turns the
// background into the ink. Called by the window's start-up and by every drawing primitive.
#include "render/canvas.h"

#include <cstdio>
#include <cstring>

#include "model/graph.h"
#include "render/glyphs.h"

namespace prospex {

drawing_variant variant = drawing_variant::colour;
canvas_colour_names canvas_colours;
Display* display = nullptr;
Window drawable = 0;
Pixmap backing = 0;
int canvas_width = 0, canvas_height = 0;
XFontStruct* font = nullptr;
XFontStruct* font6 = nullptr;
cms_description cms_data;
GC gcSet, gcINV, gcErase, gcHighlight, gcDraw, gcf, gcf6, gcfCLR, gcf6CLR;
Pixmap xbitmap[13];
Pixmap initial_node_pixmap;
unsigned long palette_pixel[palette_size];
unsigned long background_pixel;
unsigned long drawing_pixel;

namespace {

GC copy_gc;  // plain copy from the off-screen picture to the window

// the palette, four entries a row
// clang-format off
const unsigned char palette_rgb[palette_size][3] = {
    {255, 255, 255}, {255, 0, 0},     {0, 255, 0},     {0, 0, 255},
    {255, 255, 0},   {188, 143, 143}, {220, 220, 220}, {0, 0, 0},
};
// clang-format on

unsigned long alloc_pixel(Display* dpy, int r, int g, int b)
{
    XColor colour;
    colour.red = static_cast<unsigned short>(r * 257);
    colour.green = static_cast<unsigned short>(g * 257);
    colour.blue = static_cast<unsigned short>(b * 257);
    colour.flags = DoRed | DoGreen | DoBlue;
    int screen = DefaultScreen(dpy);
    if (!XAllocColor(dpy, DefaultColormap(dpy, screen), &colour))
        return (r + g + b) / 3 > 127 ? WhitePixel(dpy, screen) : BlackPixel(dpy, screen);
    return colour.pixel;
}

// the named colour's pixel, or built_in when there is no name or the display cannot give it
unsigned long chosen_pixel(Display* dpy, const char* name, unsigned long built_in)
{
    if (!name) return built_in;
    XColor colour;
    Colormap map = DefaultColormap(dpy, DefaultScreen(dpy));
    if (XParseColor(dpy, map, name, &colour) && XAllocColor(dpy, map, &colour)) return colour.pixel;
    std::fprintf(stderr, "prospex: cannot use the colour %s; the built-in colour stays\n", name);
    return built_in;
}

GC make_gc(int function, unsigned long foreground, unsigned long background, XFontStruct* text_font)
{
    XGCValues values;
    unsigned long mask = GCFunction | GCForeground | GCBackground;
    values.function = function;
    values.foreground = foreground;
    values.background = background;
    if (text_font) {
        values.font = text_font->fid;
        mask |= GCFont;
    }
    return XCreateGC(display, drawable, mask, &values);
}

bool ready() { return display && drawable; }

}  // namespace

void initialize_cms_data(cms_description* description, unsigned char* red, unsigned char* green,
                         unsigned char* blue)
{
    for (int i = 0; i < palette_size; i++) {
        red[i] = palette_rgb[i][0];
        green[i] = palette_rgb[i][1];
        blue[i] = palette_rgb[i][2];
    }
    description->type = cms_static;
    description->size = palette_size;
    description->index = 0;
    description->rgb_count = palette_size;
    description->red = red;
    description->green = green;
    description->blue = blue;
}

void init_GC_on(Display* dpy, Window window, int width, int height)
{
    display = dpy;
    drawable = window;
    canvas_width = width;
    canvas_height = height;
    int screen = DefaultScreen(dpy);
    for (int i = 0; i < palette_size; i++)
        palette_pixel[i] = alloc_pixel(dpy, palette_rgb[i][0], palette_rgb[i][1], palette_rgb[i][2]);
    unsigned long ink;
    if (variant == drawing_variant::colour) {
        // the palette on the paint window: foreground entry 7, background entry 0
        background_pixel = palette_pixel[0];
        ink = palette_pixel[7];
    } else {
        // all ones is the background and zero the ink, as on a one-bit display
        background_pixel = BlackPixel(dpy, screen);
        ink = WhitePixel(dpy, screen);
    }
    background_pixel = chosen_pixel(dpy, canvas_colours.background, background_pixel);
    ink = chosen_pixel(dpy, canvas_colours.foreground, ink);
    drawing_pixel = background_pixel ^ ink;
    XSetWindowBackground(dpy, window, background_pixel);
    std::fputs("after xv_get display and drawable.\n", stderr);

    if (variant == drawing_variant::colour) {
        gcSet = make_gc(GXcopy, background_pixel, ink, nullptr);
        std::fputs("after create gcClear.\n", stderr);
        gcINV = make_gc(GXxor, drawing_pixel, 0, nullptr);
        gcErase = make_gc(GXcopy, background_pixel, ink, nullptr);
        gcHighlight = make_gc(GXxor, background_pixel ^ chosen_pixel(dpy, canvas_colours.highlight, palette_pixel[4]),
                              0, nullptr);
    } else {
        gcSet = make_gc(GXcopy, background_pixel, ink, nullptr);
        std::fputs("after create gcClear.\n", stderr);
        gcINV = make_gc(GXxor, drawing_pixel, 0, nullptr);
        gcErase = make_gc(GXcopy, background_pixel, ink, nullptr);
        if (canvas_colours.highlight)
            gcHighlight = make_gc(GXxor, background_pixel ^ chosen_pixel(dpy, canvas_colours.highlight, ink), 0, nullptr);
        else
            gcHighlight = make_gc(GXinvert, drawing_pixel, 0, nullptr);
    }
    gcf = make_gc(GXxor, drawing_pixel, 0, font);
    gcf6 = make_gc(GXxor, drawing_pixel, 0, font6);
    gcf6CLR = gcf6;
    // the arrow in colour; in monochrome an inverted copy of it
    bool colour = variant == drawing_variant::colour;
    gcDraw = make_gc(GXcopy, chosen_pixel(dpy, canvas_colours.arrow, colour ? palette_pixel[1] : background_pixel),
                     chosen_pixel(dpy, canvas_colours.arrow_background, colour ? palette_pixel[3] : ink), nullptr);
    gcfCLR = make_gc(GXcopy, background_pixel, ink, font);

    copy_gc = XCreateGC(dpy, window, 0, nullptr);
    XWindowAttributes attributes;
    XGetWindowAttributes(dpy, window, &attributes);
    backing = XCreatePixmap(dpy, window, static_cast<unsigned>(width), static_cast<unsigned>(height),
                            static_cast<unsigned>(attributes.depth));
    XFillRectangle(dpy, backing, gcSet, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
}

void create_template()
{
    if (!ready()) return;
    for (int i = 0; i < 13; i++)
        xbitmap[i] = XCreateBitmapFromData(display, drawable,
                                           reinterpret_cast<const char*>(glyph_bits(xbitmap_figure(i))),
                                           glyph_size, glyph_size);
    initial_node_pixmap =
        XCreateBitmapFromData(display, drawable, reinterpret_cast<const char*>(init_bits()), init_size, init_size);
}

void pwtext(int x, int y, const char* text)
{
    if (!text) return;
    if (zoom == 1)
        canvas_text(gcf, x, y, text, static_cast<int>(std::strlen(text)));
    else if (zoom == 2)
        canvas_text(gcf6, x, y, text, static_cast<int>(std::strlen(text)));
}

void pwtextCLR(int x, int y, const char* text)
{
    if (!text) return;
    if (zoom == 1)
        canvas_text(gcfCLR, x, y, text, static_cast<int>(std::strlen(text)));
    else if (zoom == 2)
        canvas_text(gcf6CLR, x, y, text, static_cast<int>(std::strlen(text)));
}

void canvas_line(GC gc, int x1, int y1, int x2, int y2)
{
    if (!ready()) return;
    XDrawLine(display, drawable, gc, x1, y1, x2, y2);
    XDrawLine(display, backing, gc, x1, y1, x2, y2);
}

void canvas_fill(GC gc, int x, int y, int w, int h)
{
    if (!ready() || w <= 0 || h <= 0) return;
    XFillRectangle(display, drawable, gc, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h));
    XFillRectangle(display, backing, gc, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h));
}

void canvas_copy_plane(Pixmap bitmap, GC gc, int w, int h, int x, int y)
{
    if (!ready() || !bitmap) return;
    XCopyPlane(display, bitmap, drawable, gc, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h), x, y, 1);
    XCopyPlane(display, bitmap, backing, gc, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h), x, y, 1);
}

void canvas_text(GC gc, int x, int y, const char* text, int length)
{
    if (!ready() || length <= 0) return;
    XDrawString(display, drawable, gc, x, y, text, length);
    XDrawString(display, backing, gc, x, y, text, length);
}

namespace {
GC* clipped_contexts[] = {&gcSet, &gcINV, &gcErase, &gcHighlight, &gcDraw, &gcf, &gcf6, &gcfCLR};
}  // namespace

void canvas_clip(int x, int y, int w, int h)
{
    if (!ready()) return;
    XRectangle r = {static_cast<short>(x), static_cast<short>(y), static_cast<unsigned short>(w < 0 ? 0 : w),
                    static_cast<unsigned short>(h < 0 ? 0 : h)};
    for (GC* gc : clipped_contexts)
        if (*gc) XSetClipRectangles(display, *gc, 0, 0, &r, 1, Unsorted);
}

void canvas_unclip()
{
    if (!ready()) return;
    for (GC* gc : clipped_contexts)
        if (*gc) XSetClipMask(display, *gc, None);
}

void canvas_repaint(int x, int y, int w, int h)
{
    if (!ready() || !backing || w <= 0 || h <= 0) return;
    XCopyArea(display, backing, drawable, copy_gc, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), x, y);
}

void canvas_flush()
{
    if (display) XFlush(display);
}

}  // namespace prospex
