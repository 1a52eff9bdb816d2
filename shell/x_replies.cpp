// Xlib calls the toolkit makes at start-up, answered with fewer replies from the server: the atom
// preload narrowed to one batch of the atoms used, key and modifier maps copied from the first
// answer, TrueColor colours computed. Invariant: every answer is the one the server would give
// (or, for the preload, whose answers the toolkit throws away, none); other displays and colour
// maps go to Xlib unchanged. Armed by tk_initialize.
#include "shell/x_replies.h"

#include <X11/Intrinsic.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>

namespace prospex {

namespace {

bool narrowing = false;
Display* toolkit_display = nullptr;  // whose key map, modifier map and colours are answered here

// the first and last names of the list the toolkit interns when it makes its display object
constexpr const char* preload_first = "Customize Data:0";
constexpr const char* preload_last = "WM_PROTOCOLS";
constexpr int preload_size = 50;

// the atoms of that list start-up uses, with those Xt, the window manager properties and the
// toolkit's text drawing ask for one by one (the charset of the frame font among them): one
// batch, one wait, sent when the toolkit asks for its first atom
const char* start_up_atoms[] = {
    "Custom Init",      "Custom Data",      "Customize Data:0", "WM_DELETE_WINDOW", "WM_PROTOCOLS",
    "_MOTIF_DRAG_WINDOW", "_MOTIF_WM_INFO", "_MOTIF_WM_OFFSET", "_MOTIF_WM_MESSAGES", "WM_LOCALE_NAME",
    "WM_CLIENT_LEADER", "AVERAGE_WIDTH",    "PIXEL_SIZE",       "RESOLUTION_Y",     "CHARSET_REGISTRY",
    "ISO8859",
};

bool is_toolkit_preload(char** names, int count)
{
    return count == preload_size && names && names[0] && names[count - 1] &&
           std::strcmp(names[0], preload_first) == 0 && std::strcmp(names[count - 1], preload_last) == 0;
}

using intern_atoms_proc = Status (*)(Display*, char**, int, Bool, Atom*);

intern_atoms_proc xlib_intern_atoms()
{
    static auto proc = reinterpret_cast<intern_atoms_proc>(dlsym(RTLD_NEXT, "XInternAtoms"));
    return proc;
}

// the start-up batch, once: its answers stay in Xlib's atom cache, where the toolkit's later
// requests for those names find them without asking the server
void intern_start_up_atoms(Display* display)
{
    static bool done = false;
    intern_atoms_proc xlib = xlib_intern_atoms();
    if (done || !xlib) return;
    done = true;
    Atom atoms[std::size(start_up_atoms)];
    xlib(display, const_cast<char**>(start_up_atoms), static_cast<int>(std::size(start_up_atoms)), False, atoms);
}

// The default colour map of the toolkit's display when its visual is TrueColor with the same
// number of bits in each channel: its cells are fixed, so what the server would answer to an
// allocation or a query is computed here (as the server computes it). Null otherwise.
const Visual* true_colour_visual(Display* display, Colormap map)
{
    if (!display || display != toolkit_display) return nullptr;
    int screen = DefaultScreen(display);
    const Visual* visual = DefaultVisual(display, screen);
    if (map != DefaultColormap(display, screen) || visual->c_class != TrueColor) return nullptr;
    int bits = visual->bits_per_rgb;
    for (unsigned long mask : {visual->red_mask, visual->green_mask, visual->blue_mask})
        if (bits < 1 || bits > 16 || __builtin_popcountl(mask) != bits) return nullptr;
    return visual;
}

// the channel's value in the cell for a requested 16-bit value, and its bits in the pixel
unsigned short cell_value(unsigned short requested, int bits)
{
    unsigned long level = requested >> (16 - bits);
    return static_cast<unsigned short>(level * 65535 / ((1ul << bits) - 1));
}

void allocate(const Visual* visual, XColor* colour)
{
    int bits = visual->bits_per_rgb;
    colour->pixel = 0;
    for (auto [mask, value] : {std::pair{visual->red_mask, &colour->red}, std::pair{visual->green_mask, &colour->green},
                               std::pair{visual->blue_mask, &colour->blue}}) {
        unsigned long level = *value >> (16 - bits);
        colour->pixel |= (level << __builtin_ctzl(mask)) & mask;
        *value = cell_value(*value, bits);
    }
}

void query(const Visual* visual, XColor* colour)
{
    int bits = visual->bits_per_rgb;
    for (auto [mask, value] : {std::pair{visual->red_mask, &colour->red}, std::pair{visual->green_mask, &colour->green},
                               std::pair{visual->blue_mask, &colour->blue}}) {
        unsigned long level = (colour->pixel & mask) >> __builtin_ctzl(mask);
        *value = static_cast<unsigned short>(level * 65535 / ((1ul << bits) - 1));
    }
    colour->flags = DoRed | DoGreen | DoBlue;
}

}  // namespace

void x_narrow_toolkit_atoms() { narrowing = true; }

void x_answer_locally(Display* display) { toolkit_display = display; }

}  // namespace prospex

// Xlib's XInternAtom and XInternAtoms, seen first by the toolkit: its first atom brings the
// start-up batch; its preload (whose answers only fill Xlib's atom cache) is left out, the batch
// having cached the atoms of it that are used
extern "C" Atom XInternAtom(Display* display, const char* name, Bool only_if_exists)
{
    using namespace prospex;
    if (narrowing) intern_start_up_atoms(display);
    static auto xlib = reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(dlsym(RTLD_NEXT, "XInternAtom"));
    return xlib ? xlib(display, name, only_if_exists) : None;
}

extern "C" Status XInternAtoms(Display* display, char** names, int count, Bool only_if_exists, Atom* atoms)
{
    using namespace prospex;
    intern_atoms_proc xlib = xlib_intern_atoms();
    if (!xlib) return 0;
    if (!narrowing || only_if_exists || !is_toolkit_preload(names, count))
        return xlib(display, names, count, only_if_exists, atoms);
    intern_start_up_atoms(display);
    for (int i = 0; i < count; ++i) atoms[i] = None;
    return 1;
}

// Xlib's XGetKeyboardMapping: for the toolkit's display, the keys asked for are copied from the
// toolkit's copy of the whole map (fetched once, renewed on every MappingNotify) instead of
// being asked for again; the toolkit's key bindings look up each of their keys this way
extern "C" KeySym* XGetKeyboardMapping(Display* display, KeyCode first, int count, int* per_keycode)
{
    using namespace prospex;
    using keyboard_mapping_proc = KeySym* (*)(Display*, KeyCode, int, int*);
    static auto xlib = reinterpret_cast<keyboard_mapping_proc>(dlsym(RTLD_NEXT, "XGetKeyboardMapping"));
    static bool inside = false;  // the toolkit fetches its copy through this very call
    if (display && display == toolkit_display && count > 0 && !inside) {
        KeyCode min_code = 0;
        int per = 0;
        int min_keycode = 0, max_keycode = 0;
        XDisplayKeycodes(display, &min_keycode, &max_keycode);
        inside = true;
        KeySym* table = XtGetKeysymTable(display, &min_code, &per);
        inside = false;
        if (table && per > 0 && first >= min_code && first + count - 1 <= max_keycode) {
            size_t n = static_cast<size_t>(count) * static_cast<size_t>(per);
            auto* copy = static_cast<KeySym*>(std::malloc(n * sizeof(KeySym)));  // XFree frees it;
            if (copy) {
                std::memcpy(copy, table + static_cast<size_t>(first - min_code) * static_cast<size_t>(per),
                            n * sizeof(KeySym));
                *per_keycode = per;
                return copy;
            }
        }
    }
    return xlib ? xlib(display, first, count, per_keycode) : nullptr;
}

// Xlib's colour allocation and query: answered here for the toolkit's TrueColor colour map (the
// toolkit allocates its shadow colours and asks for the background's colour this way)
extern "C" Status XAllocColor(Display* display, Colormap map, XColor* colour)
{
    using namespace prospex;
    if (const Visual* visual = true_colour_visual(display, map)) {
        allocate(visual, colour);
        return 1;
    }
    static auto xlib = reinterpret_cast<Status (*)(Display*, Colormap, XColor*)>(dlsym(RTLD_NEXT, "XAllocColor"));
    return xlib ? xlib(display, map, colour) : 0;
}

extern "C" int XQueryColors(Display* display, Colormap map, XColor* colours, int count)
{
    using namespace prospex;
    if (const Visual* visual = true_colour_visual(display, map)) {
        for (int i = 0; i < count; ++i) query(visual, &colours[i]);
        return 1;
    }
    static auto xlib = reinterpret_cast<int (*)(Display*, Colormap, XColor*, int)>(dlsym(RTLD_NEXT, "XQueryColors"));
    return xlib ? xlib(display, map, colours, count) : 0;
}

extern "C" int XQueryColor(Display* display, Colormap map, XColor* colour)
{
    return XQueryColors(display, map, colour, 1);
}

namespace prospex {
namespace {

XModifierKeymap* toolkit_modifiers = nullptr;  // the toolkit display's modifier map, as last asked

}  // namespace
}  // namespace prospex

// Xlib's modifier map: asked once for the toolkit's display and copied from then on (Xt, the
// toolkit and Xlib each ask for it at start-up); a MappingNotify, which Xt hands to
// XRefreshKeyboardMapping, drops the copy
extern "C" XModifierKeymap* XGetModifierMapping(Display* display)
{
    using namespace prospex;
    static auto xlib = reinterpret_cast<XModifierKeymap* (*)(Display*)>(dlsym(RTLD_NEXT, "XGetModifierMapping"));
    if (!xlib) return nullptr;
    if (!display || display != toolkit_display) return xlib(display);
    if (!toolkit_modifiers) toolkit_modifiers = xlib(display);
    if (!toolkit_modifiers) return nullptr;
    XModifierKeymap* copy = XNewModifiermap(toolkit_modifiers->max_keypermod);
    if (copy)
        std::memcpy(copy->modifiermap, toolkit_modifiers->modifiermap,
                    8 * static_cast<size_t>(toolkit_modifiers->max_keypermod));
    return copy;
}

extern "C" int XRefreshKeyboardMapping(XMappingEvent* event)
{
    using namespace prospex;
    static auto xlib = reinterpret_cast<int (*)(XMappingEvent*)>(dlsym(RTLD_NEXT, "XRefreshKeyboardMapping"));
    if (event && event->display == toolkit_display && event->request != MappingPointer && toolkit_modifiers) {
        XFreeModifiermap(toolkit_modifiers);
        toolkit_modifiers = nullptr;
    }
    return xlib ? xlib(event) : 0;
}
