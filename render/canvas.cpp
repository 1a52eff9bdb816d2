// Creates and keeps the canvas drawing state. Invariant: the off-screen copy `backing` always
// holds the picture the window shows: every drawing call goes to both, or, inside a batch, to
// the copy alone with the area it touched copied to the window when the batch ends. The palette is
// translated into the display's pixels: clearing gives palette entry 0 (the background), and
// exclusive-or drawing uses background ^ ink, so that it stays self-inverse and turns the
// background into the ink. Called by the window's start-up and by every drawing primitive.
#include "render/canvas.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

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
mark_contexts mark_gcs;
unsigned long ghost_pixel;
unsigned long capacity_pixel;
unsigned long dim_pixel;

namespace {

GC copy_gc;  // plain copy from the off-screen picture to the window

// the open batches, and the part of the off-screen picture they drew that the window does not
// show yet (empty when x0 >= x1)
int batch_depth = 0;
struct area {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
} unshown;

void touch(int x, int y, int w, int h)
{
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(x + w, canvas_width), y1 = std::min(y + h, canvas_height);
    if (x0 >= x1 || y0 >= y1) return;
    if (unshown.x0 >= unshown.x1) {
        unshown = {x0, y0, x1, y1};
        return;
    }
    unshown = {std::min(unshown.x0, x0), std::min(unshown.y0, y0), std::max(unshown.x1, x1), std::max(unshown.y1, y1)};
}

void show_unshown()
{
    area a = unshown;
    unshown = {};
    canvas_repaint(a.x0, a.y0, a.x1 - a.x0, a.y1 - a.y0);
}

// the window as well as the off-screen copy, outside batches
bool to_window() { return batch_depth == 0; }

// the palette, four entries a row
// clang-format off
const unsigned char palette_rgb[palette_size][3] = {
    {255, 255, 255}, {255, 0, 0},     {0, 255, 0},     {0, 0, 255},
    {255, 255, 0},   {188, 143, 143}, {220, 220, 220}, {0, 0, 0},
};
// clang-format on

// the pixel of a colour: computed on a TrueColor visual, else allocated in the default colour
// map; false when the colour map has no room
bool colour_pixel(Display* dpy, XColor* colour)
{
    return computed_pixel(dpy, colour) || XAllocColor(dpy, DefaultColormap(dpy, DefaultScreen(dpy)), colour);
}

unsigned long alloc_pixel(Display* dpy, int r, int g, int b)
{
    XColor colour;
    colour.red = static_cast<unsigned short>(r * 257);
    colour.green = static_cast<unsigned short>(g * 257);
    colour.blue = static_cast<unsigned short>(b * 257);
    colour.flags = DoRed | DoGreen | DoBlue;
    int screen = DefaultScreen(dpy);
    if (!colour_pixel(dpy, &colour))
        return (r + g + b) / 3 > 127 ? WhitePixel(dpy, screen) : BlackPixel(dpy, screen);
    return colour.pixel;
}

// the named colour's pixel, or built_in when there is no name or the display cannot give it
unsigned long chosen_pixel(Display* dpy, const char* name, unsigned long built_in)
{
    if (!name) return built_in;
    XColor colour;
    Colormap map = DefaultColormap(dpy, DefaultScreen(dpy));
    if (XParseColor(dpy, map, name, &colour) && colour_pixel(dpy, &colour)) return colour.pixel;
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

// an exclusive-or context whose lines are dashes of on, off pixels (solid for 0)
GC make_mark_gc(unsigned long colour, int on, int off, XFontStruct* text_font)
{
    GC gc = make_gc(GXxor, background_pixel ^ colour, 0, text_font);
    if (on > 0) {
        char dashes[2] = {static_cast<char>(on), static_cast<char>(off)};
        XSetLineAttributes(display, gc, 0, LineOnOffDash, CapButt, JoinMiter);
        XSetDashes(display, gc, 0, dashes, 2);
    }
    return gc;
}

// Marks of the live check. Colour: a ghost edge magenta and dashed, a dimmed edge grey, a ring
// red, the every-capacity square orange and dashed. Monochrome has the ink alone: the ghost
// dashed, the dimmed edge dotted and its text stippled (every other pixel), the ring solid, the
// every-capacity square in short dashes.
void make_mark_contexts(Display* dpy, unsigned long ink)
{
    bool colour = variant == drawing_variant::colour;
    ghost_pixel = colour ? alloc_pixel(dpy, 192, 0, 192) : ink;
    dim_pixel = colour ? alloc_pixel(dpy, 168, 168, 168) : ink;
    unsigned long dim = dim_pixel;
    unsigned long ring = colour ? palette_pixel[1] : ink;
    mark_gcs.ghost_line = make_mark_gc(ghost_pixel, 6, 4, nullptr);
    mark_gcs.dim_line = make_mark_gc(dim, colour ? 0 : 1, 3, nullptr);
    mark_gcs.ring_line = make_mark_gc(ring, 0, 0, nullptr);
    capacity_pixel = colour ? alloc_pixel(dpy, 232, 128, 0) : ink;
    mark_gcs.capacity_line = make_mark_gc(capacity_pixel, colour ? 5 : 2, colour ? 3 : 2, nullptr);
    mark_gcs.ghost_text = make_mark_gc(ghost_pixel, 0, 0, font);
    mark_gcs.ghost_text6 = make_mark_gc(ghost_pixel, 0, 0, font6);
    mark_gcs.dim_text = make_mark_gc(dim, 0, 0, font);
    mark_gcs.dim_text6 = make_mark_gc(dim, 0, 0, font6);
    if (!colour) {
        static const char half[] = {0x55, 0x2a, 0x55, 0x2a, 0x55, 0x2a, 0x55, 0x2a};
        Pixmap stipple = XCreateBitmapFromData(dpy, drawable, half, 8, 8);
        for (GC gc : {mark_gcs.dim_text, mark_gcs.dim_text6}) {
            XSetStipple(dpy, gc, stipple);
            XSetFillStyle(dpy, gc, FillStippled);
        }
    }
}

}  // namespace

bool computed_pixel(Display* dpy, XColor* colour)
{
    const Visual* visual = DefaultVisual(dpy, DefaultScreen(dpy));
    if (visual->c_class != TrueColor) return false;
    unsigned long pixel = 0;
    for (auto [mask, value] : {std::pair{visual->red_mask, colour->red}, std::pair{visual->green_mask, colour->green},
                               std::pair{visual->blue_mask, colour->blue}}) {
        if (!mask) continue;
        int shift = __builtin_ctzl(mask);
        int bits = __builtin_popcountl(mask);
        unsigned long channel = bits >= 16 ? value : static_cast<unsigned long>(value) >> (16 - bits);
        pixel |= (channel << shift) & mask;
    }
    colour->pixel = pixel;
    return true;
}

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

void init_GC_on(Display* dpy, Window window, int width, int height, int depth)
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
    make_mark_contexts(dpy, ink);

    XGCValues copy_values;
    copy_values.graphics_exposures = False;  // the source is a pixmap: nothing to expose
    copy_gc = XCreateGC(dpy, window, GCGraphicsExposures, &copy_values);
    if (depth <= 0) depth = DefaultDepth(dpy, screen);
    backing = XCreatePixmap(dpy, window, static_cast<unsigned>(width), static_cast<unsigned>(height),
                            static_cast<unsigned>(depth));
    batch_depth = 0;
    unshown = {};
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
    if (to_window()) XDrawLine(display, drawable, gc, x1, y1, x2, y2);
    XDrawLine(display, backing, gc, x1, y1, x2, y2);
    if (!to_window()) touch(std::min(x1, x2) - 1, std::min(y1, y2) - 1, std::abs(x2 - x1) + 3, std::abs(y2 - y1) + 3);
}

void canvas_fill(GC gc, int x, int y, int w, int h)
{
    if (!ready() || w <= 0 || h <= 0) return;
    if (to_window()) XFillRectangle(display, drawable, gc, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h));
    XFillRectangle(display, backing, gc, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h));
    if (!to_window()) touch(x, y, w, h);
}

void canvas_copy_plane(Pixmap bitmap, GC gc, int w, int h, int x, int y)
{
    if (!ready() || !bitmap) return;
    if (to_window())
        XCopyPlane(display, bitmap, drawable, gc, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h), x, y, 1);
    XCopyPlane(display, bitmap, backing, gc, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h), x, y, 1);
    if (!to_window()) touch(x, y, w, h);
}

void canvas_text(GC gc, int x, int y, const char* text, int length)
{
    if (!ready() || length <= 0) return;
    if (to_window()) XDrawString(display, drawable, gc, x, y, text, length);
    XDrawString(display, backing, gc, x, y, text, length);
    if (to_window()) return;
    // the ink lies within the font's widest cell around each character
    const XFontStruct* f = gc == gcf6 || gc == mark_gcs.ghost_text6 || gc == mark_gcs.dim_text6 ? font6 : font;
    if (!f) {
        touch(0, 0, canvas_width, canvas_height);
        return;
    }
    int cell = std::max<int>(f->max_bounds.width, f->max_bounds.rbearing - f->min_bounds.lbearing);
    touch(x - cell, y - f->max_bounds.ascent, (length + 2) * cell, f->max_bounds.ascent + f->max_bounds.descent);
}

void canvas_ellipse(GC gc, int x, int y, int w, int h)
{
    if (!ready() || w <= 0 || h <= 0) return;
    auto uw = static_cast<unsigned>(w), uh = static_cast<unsigned>(h);
    if (to_window()) XDrawArc(display, drawable, gc, x, y, uw, uh, 0, 360 * 64);
    XDrawArc(display, backing, gc, x, y, uw, uh, 0, 360 * 64);
    if (!to_window()) touch(x - 1, y - 1, w + 3, h + 3);
}

void canvas_batch_begin() { ++batch_depth; }

void canvas_batch_end()
{
    if (batch_depth > 0 && --batch_depth == 0) show_unshown();
}

namespace {
GC* clipped_contexts[] = {&gcSet,
                          &gcINV,
                          &gcErase,
                          &gcHighlight,
                          &gcDraw,
                          &gcf,
                          &gcf6,
                          &gcfCLR,
                          &mark_gcs.ghost_line,
                          &mark_gcs.dim_line,
                          &mark_gcs.ring_line,
                          &mark_gcs.capacity_line,
                          &mark_gcs.ghost_text,
                          &mark_gcs.ghost_text6,
                          &mark_gcs.dim_text,
                          &mark_gcs.dim_text6};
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
    show_unshown();
    if (display) XFlush(display);
}

}  // namespace prospex
