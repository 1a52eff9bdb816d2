// What the black-box GUI tests share for driving the real program on an X server of their own:
// the server, the program's run in a scratch copy of the examples, the window tree, xdotool,
// waiting for a condition and screenshots (PNG, written in-process). Include it after <gtest/gtest.h> (Xlib's macros break
// gtest's headers).
//
// Waiting: the program handles its events in the order the server sent them, so input needs no
// pause; a test waits only before it reads the program's state (a window, a file, a pixel) and
// before it uses a window the program must show first. It polls for that condition, never
// sleeps a fixed time.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/png_file.h"

namespace prospex {

void pause_ms(int ms);

// polls condition every 50 ms until it holds or wait_ms have passed; returns its last answer
bool wait_until(const std::function<bool()>& condition, int wait_ms = 15000);

// the whole text of a file ("" when it cannot be read)
std::string file_text(const std::string& path);
// the lines of prospex-check's report that sum up an exploration: states and arcs, how it ended,
// the error states and the verdict
std::string summary_of(const std::string& checker_output);

// one window as the server reports it
struct geometry {
    Window w;
    int x, y;  // relative to the parent
    unsigned width, height;
    bool mapped;
};

// A private Xvfb and one run of the program on it; the destructor ends both and removes the
// scratch folder (kept when the test failed, for a look at the program's output).
struct x_session {
    Display* dpy = nullptr;
    pid_t server = -1, tool = -1;
    std::string display_name;  // ":N"
    std::string workdir;       // where the program runs, a copy of the examples
    std::string shots_dir;     // where screenshot() writes
    std::string trace_path;    // the program's standard error: its idle canvas reader traces events there
    std::string screen = "1280x1024x24";  // the server's screen, set before start_server
    Window base = 0;           // the program's base frame
    int exit_status = -1;      // once the program has ended

    x_session() = default;
    x_session(const x_session&) = delete;
    x_session& operator=(const x_session&) = delete;
    ~x_session();

    bool start_server(const std::string& log_path);
    bool make_workdir(const std::string& examples_dir);
    // starts the program in workdir with DISPLAY set; out_path and err_path may be the same file
    bool start_program(const std::string& program, const std::vector<std::string>& args,
                       const std::string& out_path, const std::string& err_path);
    bool running();

    std::vector<geometry> children(Window parent);
    std::string title(Window w);
    Window top(int wait_ms);
    geometry child_at(Window parent, int x, int y);
    Window board() { return children(base)[0].w; }
    Window canvas() { return child_at(board(), 0, 90).w; }
    Window panel() { return child_at(board(), 0, 0).w; }
    geometry panel_item(int x);
    std::vector<geometry> other_windows();
    geometry shell_named(const std::string& prefix, int wait_ms = 3000);
    std::vector<geometry> posted_menu_items(size_t at_least = 3);
    // until no menu is posted: no override-redirect window is shown and no client holds a grab
    bool wait_menus_closed(int wait_ms = 10000);
    bool wait_unmapped(Window w, int wait_ms = 10000);
    // Until the program has handled every event sent so far: moves the pointer to a fresh point
    // of the canvas and waits for the idle reader's trace of it. Only while the idle reader holds
    // the canvas (no command is halfway, no notice is up).
    bool idle(int wait_ms = 20000);

    void xdotool(const std::string& command);
    void move_to(Window w, int x, int y);
    void click(Window w, int x, int y, int button = 1);
    void click_centre(const geometry& c) { click(c.w, static_cast<int>(c.width / 2), static_cast<int>(c.height / 2)); }
    void answer_notice(const geometry& notice, bool yes);

    // chooses item `index` of the menu on the panel button at panel x `button_x`, whose pane
    // shows `entries` windows (title, separator and the items)
    void choose_menu_item(int button_x, size_t entries, size_t index);
    // the text fields and buttons of a shown command frame ("Popup Command Frame", "Create
    // Protocol Frame"): its mapped items, top to bottom
    std::vector<geometry> frame_items(const geometry& frame);
    // the text fields of a shown command frame, top to bottom: the right item of each row that
    // holds a label and its field (the title row holds one item, the buttons are the last row)
    std::vector<geometry> frame_fields(const geometry& frame);
    // replaces the text of a field (clicks it, deletes what it holds, types text)
    void fill_field(const geometry& field, const std::string& text);
    // the frame's "DO IT!": the leftmost item of its lowest row
    geometry frame_do_it(const geometry& frame);

    // the canvas's 1000 x 700 pixels (0 where the window shows less of it)
    std::vector<unsigned long> canvas_pixels();
    rgb_picture window_picture(Window w);
    // shots_dir/<name>.png of the base frame; needs no outside program
    void screenshot(const std::string& name);
    void screenshot_of(Window w, const std::string& name);  // another top window, such as a frame
};

}  // namespace prospex
