// prospex: the window of the protocol design and state exploration tool. Read this first.
//
// main() builds everything once, in a fixed order, then hands control to the toolkit's loop:
// the toolkit and the base frame, the palette, cursors, the two pop-up command frames, fonts,
// the control panel with its menus (shell/window.cpp, over the small Motif layer of
// shell/toolkit.cpp), then the graph records and the command line (model/startup), then the
// canvas, its drawing contexts and glyphs (render/canvas.cpp), and finally the protocol named on
// the command line (files/protocol_files). From then on every user action arrives as a toolkit
// callback: a panel button or menu item runs a command procedure (the *_proc functions), and
// every canvas event goes through the single pointer `canvas_reader` (model/canvas_event.h),
// which is the idle reader until an operation installs its own. Drawing is immediate and
// exclusive-or (render/draw.cpp); an off-screen copy of the canvas repaints exposed parts, and
// whole graphs and RG levels are drawn into it alone and shown in one copy each.
// The colour and monochrome programs are this file built twice; they differ only in the
// drawing variant, which decides the drawing contexts and the frame colours.
#include <cstdio>

#include "analysis/rg.h"
#include "files/protocol_files.h"
#include "model/command_modes.h"
#include "model/protocol.h"
#include "model/startup.h"
#include "render/canvas.h"
#include "shell/toolkit.h"
#include "shell/window.h"

int main(int argc, char** argv)
{
    using namespace prospex;
#ifdef PROSPEX_MONOCHROME
    variant = drawing_variant::monochrome;
#else
    variant = drawing_variant::colour;
#endif
    if (int status = print_help_or_version(argc, argv); status >= 0) return status;  // before the toolkit
    if (int status = init_windows(&argc, argv)) return status;
    create_graph_records();
    create_rg_records();
    bool name_given = false;
    if (int status = parse_command_line(argc, argv, &name_given)) return status;
    if (int status = init_canvas_window()) return status;
    if (name_given) {
        load_protocol();
        mode = command_mode::protocol_loaded;
    }
    tk_main_loop();
    return 0;
}
