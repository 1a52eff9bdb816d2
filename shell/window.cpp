// Builds the windows in the tool's start-up order, carries the menus of every command file and
// installs every hook; holds the commands of the panel. Invariant: every window object exists
// from start-up to exit; the message lines on the panel always show the texts kept by
// model/message_lines. Called by main and the toolkit's callbacks; no shell file includes it.
#include "shell/window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "analysis/rg.h"
#include "editor/graph_ops.h"
#include "analysis/rg_draw_hooks.h"
#include "editor/canvas_entry.h"
#include "editor/edge_editing.h"
#include "editor/editor_hooks.h"
#include "editor/position.h"
#include "editor/screen.h"
#include "files/machine_file.h"
#include "files/protocol_files.h"
#include "model/draw_hooks.h"
#include "model/command_modes.h"
#include "model/geometry.h"
#include "model/graph.h"
#include "model/graph_history.h"
#include "model/message_lines.h"
#include "model/protocol.h"
#include "render/canvas.h"
#include "render/draw.h"
#include "render/print_canvas.h"
#include "render/protocol_view.h"
#include "render/rg_layout.h"
#include "render/rg_view_hooks.h"
#include "shell/create_protocol_command.h"
#include "shell/cursors.h"
#include "shell/exploration_commands.h"
#include "shell/protocol_commands.h"
#include "shell/command_start.h"
#include "shell/machine_commands.h"
#include "shell/mode_table.h"
#include "shell/hook_check.h"
#include "editor/live_mark_editing.h"
#include "shell/live_check.h"
#include "shell/machine_switch.h"

namespace prospex {

namespace {

constexpr int canvas_w = 1000;
constexpr int canvas_h = 700;

unsigned char cms_red[palette_size], cms_green[palette_size], cms_blue[palette_size];
const char* program_name = "prospex";

Cursor make_cursor(cursor_figure f)
{
    cursor_image image = cursor_image_of(f);
    return tk_cursor(image.bits, image.mask, image.hot_x, image.hot_y);
}

XFontStruct* load_font(const char* name)
{
    XFontStruct* f = tk_font(name);
    if (!f) {
        std::fprintf(stderr, "%s: Cannot use font: %s.\n", program_name, name);
        f = tk_frame_font();
    }
    return f;
}

// The canvas's X resources: its fonts and colours, by name, as the app-defaults file, the
// user's resources or -xrm set them; where none is set the built-in value stays.
void read_canvas_resources()
{
    canvas_colours.background = tk_resource("canvasBackground", "CanvasBackground");
    canvas_colours.foreground = tk_resource("canvasForeground", "CanvasForeground");
    canvas_colours.highlight = tk_resource("canvasHighlight", "CanvasHighlight");
    canvas_colours.arrow = tk_resource("initialArrow", "InitialArrow");
    canvas_colours.arrow_background = tk_resource("initialArrowBackground", "InitialArrowBackground");
}

const char* resource_or(const char* name, const char* class_name, const char* built_in)
{
    const char* value = tk_resource(name, class_name);
    return value ? value : built_in;
}

const menu_entry zoom_menu[] = {
    {"1", NORMAL_proc}, {"1/2", HALF_proc}, {"1/4", QUAR_proc}, {"1/8", EIGHTH_proc}, {"1/16", SIXTEENTH_proc},
    {"fit", FIT_proc},
};

// the canvas drawn again in the drawing modes chosen: what it shows stays (both machines of
// the protocol's view, a machine beside the other)
void redraw_all()
{
    end_operation_in_progress();
    redisplay_all();
}

// the drawing seam's members: the pointer-taking forms of the primitives
void hook_draw_link(g_link* l) { draw_link(l); }
void hook_write_edge_label(g_label* l) { write_edge_label(l); }
void hook_text_size(const char* text, int* w, int* h)
{
    if (!font || !text) {
        *w = 9 * static_cast<int>(text ? std::strlen(text) : 0);
        *h = 15;
        return;
    }
    *w = XTextWidth(font, text, static_cast<int>(std::strlen(text)));
    *h = font->ascent + font->descent;
}
void hook_highlight_state_and_node(g_node* n) { highlight_state_and_node(n); }
void hook_highlight_arc_and_link(g_link* l) { highlight_arc_and_link(l); }
void hook_dim_highlight_arc_and_link(g_link* l) { dim_highlight_arc_and_link(l); }
void hook_highlight_rg_node(g_node* n)
{
    if (n) highlight_node(n->x, n->y);
}
// The message table is listed straight on the canvas, beside what is shown, and no redisplay
// lists it again: an editing step while it is there draws the canvas anew, without it, so that
// the canvas stays what a redisplay draws. The listener the step hook had is called after.
void (*earlier_step_listener)(GRAPH*) = nullptr;
void after_editing_step(GRAPH* graph)
{
    if (listing_on_canvas && graph == g) {
        listing_on_canvas = false;
        redisplay_all();
    }
    if (earlier_step_listener) earlier_step_listener(graph);
}
void hook_print_msg_entry(int line_no, const char* line)
{
    listing_on_canvas = true;
    // straight on the canvas at x 800, baseline 20 + 16 per line, whatever the zoom and offsets
    if (line) canvas_text(gcf, 800, 20 + 16 * line_no, line, static_cast<int>(std::strlen(line)));
}
int canvas_notice(const char* line1, const char* line2, const char* yes, const char* no)
{
    return tk_notice(canvas, line1, line2, yes, no);
}
void set_cursor_by_number(int which)
{
    Cursor* cursors[] = {&wait_cursor, &paint_cursor, &link_cursor, &node_cursor, &label_cursor};
    if (which >= 0 && which < 5) set_canvas_cursor(*cursors[which]);
}

// a level of an RG and the arcs into it each reach the window in one copy of the area drawn
void batched_draw_state_list(state_list& list, int depth)
{
    canvas_batch_begin();
    draw_state_list(list, depth);
    canvas_batch_end();
}
void batched_draw_arc_list(const arc_list& arcs, int depth, const state_list& from, const state_list& to)
{
    canvas_batch_begin();
    draw_arc_list(arcs, depth, from, to);
    canvas_batch_end();
}
void clear_whole_canvas()
{
    listing_on_canvas = false;
    pwClearBackground(0, 0, canvas_width, canvas_height);
}

}  // namespace

frame_colours variant_frame_colours()
{
    if (variant == drawing_variant::colour) return {{0, 0, 0}, {128, 128, 128}};
    return {{255, 255, 255}, {0, 0, 0}};
}

void show_message_line(int line, const char* text)
{
    Widget items[4] = {msg_item, txtmsg_item, hightxtmsg_item, highertxtmsg_item};
    if (line >= 0 && line < 4) tk_set_message(items[line], text);
}

namespace {
void message_line_to_panel(message_line_id line, const char* text) { show_message_line(line, text); }
}  // namespace

// Every hook of the window is installed here, in this order: the drawing seams (draw_hooks, the
// RG views' hooks, the protocol view), the canvas dispatch and the editor's hooks, then the
// commands' own bindings (the exploration commands, the live check on editing_step_hook and
// protocol_replaced_hook). No installer wraps a hook another one set, so the order is free
// within each group; calling this again binds the same functions again.
void install_drawing()
{
    draw_hooks.clear_canvas = clear_whole_canvas;
    draw_hooks.draw_channels = put_channels;
    draw_hooks.draw_graph = draw_graph;
    draw_hooks.erase_graph = erase_graph;
    rg_view_hooks.draw_node = draw_node;
    rg_view_hooks.draw_vector = draw_vector;
    rg_view_hooks.draw_link = hook_draw_link;
    rg_view_hooks.write_edge_label = hook_write_edge_label;
    rg_view_hooks.pwtext = pwtext;
    rg_view_hooks.text_size = hook_text_size;
    rg_view_hooks.highlight_node = highlight_node;
    rg_view_hooks.highlight_state_and_node = hook_highlight_state_and_node;
    rg_view_hooks.highlight_arc_and_link = hook_highlight_arc_and_link;
    rg_view_hooks.dim_highlight_arc_and_link = hook_dim_highlight_arc_and_link;
    rg_draw_hooks.highlight_node = hook_highlight_rg_node;
    rg_draw_hooks.print_msg_entry = hook_print_msg_entry;
    install_rg_layout();
    rg_draw_hooks.draw_state_list = batched_draw_state_list;
    rg_draw_hooks.draw_arc_list = batched_draw_arc_list;
    install_protocol_view();
    select_tracker = set_tracker;
    key_tracker = canvas_key_command;
    file_name_ok_hook = file_name_ok;
    editor_hooks.notice = canvas_notice;
    editor_hooks.set_cursor = set_cursor_by_number;
    editor_hooks.create_protocol_frame_show = show_create_protocol_frame;
    editor_hooks.switch_machine_under = switch_to_machine_under;
    editor_hooks.take_keyboard = [] { tk_take_keyboard(canvas); };
    install_exploration_commands();
    install_live_check();
    earlier_step_listener = editing_step_hook;
    editing_step_hook = after_editing_step;
}

int init_windows(int* argc, char** argv)
{
    if (*argc > 0 && argv[0]) program_name = argv[0];
    frame_colours colours = variant_frame_colours();
    if (!tk_initialize(argc, argv, colours.foreground, colours.background)) {
        std::fputs("Can't create frame", stderr);
        return 1;
    }
    initialize_cms_data(&cms_data, cms_red, cms_green, cms_blue);
    read_canvas_resources();
    wait_cursor = make_cursor(hourglass_figure);
    paint_cursor = make_cursor(arrow_figure);
    link_cursor = make_cursor(circle_figure);
    node_cursor = make_cursor(cross_hair_figure);
    label_cursor = make_cursor(bracket_figure);
    frame = tk_create_frame(tool_name);
    if (!frame) {
        std::fputs("Can't create frame", stderr);
        return 1;
    }

    tk_set_icon_label(frame, "MIVO");

    font = load_font(resource_or("canvasFont", "CanvasFont", "9x15"));
    font6 = load_font(resource_or("canvasSmallFont", "CanvasSmallFont", "6x10"));
    std::fputs("after create font.\n", stderr);
    std::fputs("after create GC.\n", stderr);

    init_menu();
    panel = tk_create_panel(frame, 0, 0, canvas_w, 55);
    if (!panel) return 1;
    init_panel();
    std::fputs("after init_panel.\n", stderr);
    tk_fit(panel);
    std::fputs("after init_menu.\n", stderr);
    return 0;
}

namespace {

// A command chosen from a menu starts a command of its own and ends the pending one: a pop-up
// still open for the pending one is taken down, so that its "DO IT!" cannot act later on
// whatever the new command shows (an RG, a listing) instead of what it was opened for.
// The top message line of the command before ("Reading in the machines of the protocol") goes too.
void take_down_command_frames()
{
    popupCancel_proc();
    show_create_protocol_frame(false);
    show_message_item("");
}

}  // namespace

void init_menu()
{
    // the menus are made with the panel's buttons that carry them (tk_menu_button)
}

void init_panel()
{
    msg_item = tk_message_item(panel, 10, 1, designer);
    // the lines of a prompt read top to bottom: the put_text_higher line first, the put_text
    // line, which ends every prompt, last
    highertxtmsg_item = tk_message_item(panel, 10, 15, "");
    hightxtmsg_item = tk_message_item(panel, 10, 30, "");
    txtmsg_item = tk_message_item(panel, 10, 45, "");
    message_sink = message_line_to_panel;
    tk_menu_button(panel, 10, 60, "Protocol", "State Exploration", exploration_menu, exploration_menu_size,
                   nullptr, take_down_command_frames);
    tk_menu_button(panel, 110, 60, "Machine", "Edit Machine", machine_menu, machine_menu_size, select_machine_menu_proc,
                   take_down_command_frames);
    zoom_item = tk_menu_button(panel, 200, 60, "Zoom", "Zoom Scale", zoom_menu, sizeof zoom_menu / sizeof *zoom_menu,
                               nullptr, take_down_command_frames);
    comment_item = tk_menu_button(panel, 270, 60, "Comment", "Comment", comment_menu, comment_menu_size, nullptr,
                                  take_down_command_frames);
    tk_menu_button(panel, 365, 60, "Edge Type", "Edge Type", edge_type_menu, edge_type_menu_size, nullptr);
    tk_button(panel, 480, 60, "Quit", exit_proc);
    tk_button(panel, 550, 60, "Print", print_proc);
    static const char* const heads[] = {"solid", "spear", "no"};
    arrow_head_drawing_mode_item = tk_choice(panel, 610, 60, "Arrow Head", heads, 3, 0, set_arrow_head_drawing_mode);
    static const char* const draws[] = {"delicately", "fast"};
    // "Draw" at 800 unless the "Arrow Head" choices reach that far: then just after them
    int draw_x = std::max(800, tk_right(arrow_head_drawing_mode_item) + 14);
    link_drawing_mode_item = tk_choice(panel, draw_x, 60, "Draw", draws, 2, 1, set_link_drawing_mode);
}

int init_canvas_window()
{
    canvas = tk_canvas(frame, 0, 90, canvas_w, canvas_h, canvas_selected, canvas_expose);
    if (!canvas) return 1;
    std::fputs("after init_canvas.\n", stderr);
    XtRealizeWidget(XtParent(frame));
    init_canvas();
    init_GC();
    create_template();
    std::fputs("after init_GC()\n", stderr);
    install_drawing();
    check_hooks_bound();
    paint_canvas();
    return 0;
}

void init_canvas()
{
    canvas_reader = canvas_basereader;
    set_canvas_cursor(paint_cursor);
}

void init_GC() { init_GC_on(tk_display(), tk_window(canvas), canvas_w, canvas_h, tk_depth(canvas)); }

void canvas_selected(canvas_event* event)
{
    if (canvas_reader) canvas_reader(event);
}

void canvas_expose(int x, int y, int w, int h) { canvas_repaint(x, y, w, h); }



// ---- panel commands --------------------------------------------------------------------

void setZoomMode()
{
    mode = command_mode::zoom_centre;
    canvas_reader = position_reader;
    put_text("Please point to the position to be the center of zooming");
}

namespace {
void zoom_to(int factor)
{
    end_operation_in_progress();
    clear_msg();
    oldzoom = zoom;
    zoom = factor;
    setZoomMode();
}
}  // namespace

void NORMAL_proc() { zoom_to(1); }
void HALF_proc() { zoom_to(2); }
void QUAR_proc() { zoom_to(4); }
void EIGHTH_proc() { zoom_to(8); }

void FIT_proc()
{
    end_operation_in_progress();
    clear_msg();
    int width = 0, height = 0;
    tk_widget_size(canvas, &width, &height);
    fit_view(width, height);
}

void SIXTEENTH_proc()
{
    if (!g || g->type != 0) {
        put_text("ZoomScale 16 Only valid for Reachability Graph!");
        return;
    }
    zoom_to(16);
}

void set_arrow_head_drawing_mode(int value)
{
    arrow_head_drawing_mode = value;
    save_arrow_head_drawing_mode = value;
    redraw_all();
}

void set_link_drawing_mode(int value)
{
    link_drawing_mode = value;
    save_link_drawing_mode = value;
    redraw_all();
}

void print_proc()
{
    // the canvas's picture, written by the program itself: no outside program, no wait
    if (print_canvas("temp.ps") == 0) put_text("Printed to temp.ps");
}

std::string quit_question_detail()
{
    std::string names;
    auto note = [&](const GRAPH* machine, const char* machine_name) {
        if (machine && machine->type == 1 && machine->status)
            names += (names.empty() ? "" : ", ") + std::string(machine_name);
    };
    for (int i : {1, 0}) note(P[i].g, P[i].name);
    if (g != P[0].g && g != P[1].g) note(g, g ? g->name : "");  // a machine loaded or created on its own
    return names.empty() ? "Nothing is unsaved." : "Not saved: " + names;
}

void exit_proc()
{
    if (tk_notice(panel, "Are you sure you want to quit?", quit_question_detail().c_str(), "Confirm", "Cancel") == 1)
        std::exit(0);
}

void select_machine_menu_proc()
{
    // an action in progress is ended properly, not left with its feedback on the canvas
    end_operation_in_progress();
    reset_canvas_reader();
}

// ---- menu commands ---------------------------------------------------------------------

void set_tracker(canvas_event* event)
{
    if (event->release) return;  // a click starts a command once, on the press
    std::fputs("set_tracker: enter\n", stderr);
    // a click inside the other machine's drawing edits that machine
    if (event->code == ms_left || event->action == action_select) {
        if (switch_to_machine_under(event->x, event->y)) show_edited_machine();
    }
    event->x = static_cast<short>(event->x * zoom - DX);
    event->y = static_cast<short>(event->y * zoom - DY);
    std::fputs("set_tracker: mode=\n", stderr);
    // the pending mode's row first: "place  edge" takes a ghost edge as the edge to place; a row
    // that starts an operation takes the click; the marks of the live check come second
    if (live_checks_on && mode == command_mode::place_edge && start_ghost_fix(event->x, event->y)) return;
    const mode_row* row = find_mode_row(mode_table, mode_table_size, mode);
    // a mark's path is shown whatever command is pending, unless the click is on a node the
    // pending command takes
    bool row_takes_click = row && row->start && g && node_search(g, event->x, event->y, node_pick_half_side);
    if (live_checks_on && !row_takes_click && show_mark_path_at(event->x, event->y, live_check_generation())) return;
    start_pending_mode(mode_table, mode_table_size, event);
}


}  // namespace prospex
