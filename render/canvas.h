// The drawing state of the canvas: the display and paint window, the off-screen copy of the
// picture, the palette, the drawing contexts, the fonts, the node glyphs and canvas text.
// Every drawing call of the tool goes through the canvas_* functions below, which draw on the
// window and on the off-screen copy alike, so that an exposed part can be copied back; inside a
// batch they draw on the copy only, and the window gets the area drawn when the batch ends.
#pragma once

#include <X11/Xlib.h>

namespace prospex {

// the colour map segment description of the palette
struct cms_description {
    int type;  // 0: a static segment
    int size;
    int index;
    int rgb_count;
    unsigned char* red;
    unsigned char* green;
    unsigned char* blue;
};
constexpr int cms_static = 0;
constexpr int palette_size = 8;

enum class drawing_variant { colour, monochrome };
extern drawing_variant variant;  // chosen by the program before init_GC

// Colours the user chose for the canvas by name (X colour names or #rrggbb), each null for the
// variant's built-in colour; set before init_GC_on. A name the display does not know is reported
// and the built-in colour used.
struct canvas_colour_names {
    const char* background = nullptr;
    const char* foreground = nullptr;        // the ink of lines, glyphs and text
    const char* highlight = nullptr;         // error states and picked objects
    const char* arrow = nullptr;             // the initial node's arrow
    const char* arrow_background = nullptr;  // the square behind it
};
extern canvas_colour_names canvas_colours;

extern Display* display;
extern Window drawable;      // the canvas's paint window
extern Pixmap backing;       // off-screen copy of the whole paint window
extern int canvas_width, canvas_height;
extern XFontStruct* font;    // "9x15"
extern XFontStruct* font6;   // "6x10"
extern cms_description cms_data;
extern GC gcSet, gcINV, gcErase, gcHighlight, gcDraw, gcf, gcf6, gcfCLR, gcf6CLR;
// The inks of the live check's marks, all exclusive-or like gcINV and gcf: a ghost edge (dashed,
// in its own colour), a dimmed edge (grey; dotted in monochrome), a ringed node (red; ink in
// monochrome), the square round the node the every-capacity verdict names (orange and dashed;
// short dashes of ink in monochrome), and the text of ghost and dimmed labels at zoom 1 and 2.
struct mark_contexts {
    GC ghost_line = nullptr, dim_line = nullptr, ring_line = nullptr, capacity_line = nullptr;
    GC ghost_text = nullptr, ghost_text6 = nullptr, dim_text = nullptr, dim_text6 = nullptr;
};
extern mark_contexts mark_gcs;
extern unsigned long ghost_pixel;  // the colour a ghost edge turns the background into
extern unsigned long dim_pixel;    // and a dimmed edge
extern unsigned long capacity_pixel;  // and the every-capacity square
extern Pixmap xbitmap[13];
extern Pixmap initial_node_pixmap;

// display pixels that stand for palette entries 0 (background) and 7 (ink), and the others
extern unsigned long palette_pixel[palette_size];
extern unsigned long background_pixel;  // what clearing gives
extern unsigned long drawing_pixel;     // XOR-ed onto the canvas by lines, glyphs and text

// The pixel of a 16-bit-per-channel colour on the default visual when it is TrueColor: it follows
// from the visual's masks as the server would compute it, with no wait for the server. False
// (colour left alone) on other visuals, where a colour must be allocated.
bool computed_pixel(Display* dpy, XColor* colour);

void initialize_cms_data(cms_description* description, unsigned char* red, unsigned char* green,
                         unsigned char* blue);
// Connects the drawing state to a paint window of the given size and depth (0: the screen's
// default depth) and creates the contexts.
void init_GC_on(Display* dpy, Window window, int width, int height, int depth = 0);
void create_template();

void pwtext(int x, int y, const char* text);
void pwtextCLR(int x, int y, const char* text);

// drawing on the window and its off-screen copy
void canvas_line(GC gc, int x1, int y1, int x2, int y2);
void canvas_fill(GC gc, int x, int y, int w, int h);
void canvas_copy_plane(Pixmap bitmap, GC gc, int w, int h, int x, int y);
void canvas_text(GC gc, int x, int y, const char* text, int length);
// the outline of the ellipse in the rectangle (x, y, w, h)
void canvas_ellipse(GC gc, int x, int y, int w, int h);
// confines every drawing context to a window rectangle, and frees them again
void canvas_clip(int x, int y, int w, int h);
void canvas_unclip();
// Drawing many objects at once: between begin and end (which nest) the primitives draw on the
// off-screen copy only, and the end of the outermost batch copies the area they touched to the
// window in one request. Half the requests of drawing on both, with the same pixels.
void canvas_batch_begin();
void canvas_batch_end();
// copies a part of the off-screen picture back to the window (on expose)
void canvas_repaint(int x, int y, int w, int h);
// shows what an open batch has drawn so far and flushes the requests to the server
void canvas_flush();

}  // namespace prospex
