// Drives the real program on a private Xvfb for the black-box GUI tests (tests/gui and
// tests/gui_exploration). Every process it starts, it ends: the program, then the server.
// Window positions follow the base frame's layout: the panel at (0, 0), the canvas at (0, 90).

// gtest before Xlib: Xlib's macros (None, Bool) break gtest's headers
#include <gtest/gtest.h>

#include "tests/support/x_session.h"

#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace prospex {

namespace {

// windows of the program come and go while the tests look at them (a notice is destroyed once
// answered): a request about a window that is gone fails, and the test reads it as "not there"
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

}  // namespace

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool wait_until(const std::function<bool()>& condition, int wait_ms)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return condition();
        pause_ms(50);
    }
    return true;
}

std::string file_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string summary_of(const std::string& checker_output)
{
    std::string kept, line;
    std::istringstream in(checker_output);
    while (std::getline(in, line))
        for (const char* start : {"states:", "exploration:", "deadlocks:", "verdict:"})
            if (line.rfind(start, 0) == 0) kept += line + "\n";
    return kept;
}

x_session::~x_session()
{
    if (tool > 0 && exit_status < 0) {
        kill(tool, SIGTERM);
        waitpid(tool, nullptr, 0);
    }
    if (dpy) XCloseDisplay(dpy);
    if (server > 0) {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
    }
    if (!workdir.empty() && !::testing::Test::HasFailure()) {
        std::string remove = "rm -rf " + workdir;
        if (std::system(remove.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", workdir.c_str());
    }
}

// the server picks a free display itself and writes its number to a pipe; a display that is
// still being released makes it fail, so it is tried again
bool x_session::start_server(const std::string& log_path)
{
    for (int attempt = 0; attempt < 5 && !dpy; attempt++) {
        if (attempt) pause_ms(500);
        int fds[2];
        if (pipe(fds) != 0) return false;
        server = fork();
        if (server == 0) {
            close(fds[0]);
            int log = open(log_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (log >= 0) dup2(log, 2);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // the number and its newline come in two writes: closing the pipe before the newline
        // has arrived would kill the server
        char buffer[16] = {};
        size_t n = 0;
        while (server > 0 && n < sizeof buffer - 1 && (n == 0 || buffer[n - 1] != '\n')) {
            ssize_t got = read(fds[0], buffer + n, sizeof buffer - 1 - n);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            n += static_cast<size_t>(got);
        }
        close(fds[0]);
        if (n > 0) {
            display_name = ":" + std::to_string(std::atoi(buffer));
            XSetErrorHandler(ignore_x_error);
            for (int i = 0; i < 50 && !dpy; i++) {
                dpy = XOpenDisplay(display_name.c_str());
                if (!dpy) pause_ms(100);
            }
        }
        if (!dpy && server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
            server = -1;
        }
    }
    return dpy != nullptr;
}

bool x_session::make_workdir(const std::string& examples_dir)
{
    char folder[] = "/tmp/prospex_gui_XXXXXX";
    if (!mkdtemp(folder)) return false;
    workdir = folder;
    std::string copy = "cp " + examples_dir + "/* " + workdir + "/";
    return std::system(copy.c_str()) == 0;
}

bool x_session::start_program(const std::string& program, const std::vector<std::string>& args,
                              const std::string& out_path, const std::string& err_path)
{
    trace_path = err_path.empty() || err_path[0] == '/' ? err_path : workdir + "/" + err_path;
    tool = fork();
    if (tool == 0) {
        if (chdir(workdir.c_str()) != 0) _exit(127);
        setenv("DISPLAY", display_name.c_str(), 1);
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = err_path == out_path ? out : open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0) _exit(127);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    return tool > 0;
}

bool x_session::running()
{
    if (exit_status >= 0 || tool <= 0) return false;
    int status = 0;
    if (waitpid(tool, &status, WNOHANG) == tool) {
        exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        return false;
    }
    return true;
}

std::vector<geometry> x_session::children(Window parent)
{
    std::vector<geometry> list;
    Window root, up, *kids = nullptr;
    unsigned n = 0;
    if (!XQueryTree(dpy, parent, &root, &up, &kids, &n)) return list;
    for (unsigned i = 0; i < n; i++) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(dpy, kids[i], &a)) continue;
        list.push_back({kids[i], a.x, a.y, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                        a.map_state == IsViewable});
    }
    if (kids) XFree(kids);
    return list;
}

std::string x_session::title(Window w)
{
    char* name = nullptr;
    std::string text;
    if (XFetchName(dpy, w, &name) && name) {
        text = name;
        XFree(name);
    }
    return text;
}

// the base frame: the mapped top-level window whose title is the program's
Window x_session::top(int wait_ms)
{
    for (int i = 0; i < wait_ms / 100; i++) {
        XSync(dpy, False);
        for (const geometry& c : children(DefaultRootWindow(dpy)))
            if (c.mapped && title(c.w).rfind("prospex 1.1", 0) == 0) return c.w;
        pause_ms(100);
    }
    return 0;
}

geometry x_session::child_at(Window parent, int x, int y)
{
    for (const geometry& c : children(parent))
        if (c.x == x && c.y == y) return c;
    return {0, 0, 0, 0, 0, false};
}

// the panel's item windows at (x, 60): a menu bar, a button or a radio box
geometry x_session::panel_item(int x)
{
    for (const geometry& c : children(panel()))
        if (c.y >= 58 && c.y <= 62 && c.x == x) return c;
    return {0, 0, 0, 0, 0, false};
}

// mapped top-level windows other than the base frame (menus, notices, pop-up frames)
std::vector<geometry> x_session::other_windows()
{
    std::vector<geometry> list;
    XSync(dpy, False);
    for (const geometry& c : children(DefaultRootWindow(dpy)))
        if (c.mapped && c.w != base) list.push_back(c);
    return list;
}

// a mapped top-level window other than the base frame whose title starts with prefix
geometry x_session::shell_named(const std::string& prefix, int wait_ms)
{
    for (int i = 0; i < wait_ms / 100; i++) {
        for (const geometry& c : other_windows())
            if (title(c.w).rfind(prefix, 0) == 0) return c;
        pause_ms(100);
    }
    return {0, 0, 0, 0, 0, false};
}

// the mapped item windows of a posted menu, top to bottom (title, separator, items): an
// override shell holding one pane; waits until the pane shows at least at_least of them
std::vector<geometry> x_session::posted_menu_items(size_t at_least)
{
    for (int i = 0; i < 100; i++) {
        for (const geometry& shell : other_windows()) {
            std::vector<geometry> inside = children(shell.w);
            if (inside.size() != 1) continue;
            std::vector<geometry> items;
            for (const geometry& c : children(inside[0].w))
                if (c.mapped) items.push_back(c);
            std::sort(items.begin(), items.end(), [](const geometry& a, const geometry& b) { return a.y < b.y; });
            if (items.size() >= at_least) return items;
        }
        pause_ms(100);
    }
    return {};
}

bool x_session::wait_menus_closed(int wait_ms)
{
    return wait_until(
        [&] {
            XSync(dpy, False);
            for (const geometry& c : children(DefaultRootWindow(dpy))) {
                XWindowAttributes a;
                bool on_screen = c.x + static_cast<int>(c.width) > 0 && c.y + static_cast<int>(c.height) > 0;
                if (c.mapped && on_screen && XGetWindowAttributes(dpy, c.w, &a) && a.override_redirect) return false;
            }
            // a grab of our own succeeds only when no other client holds one
            Window root = DefaultRootWindow(dpy);
            bool free = XGrabPointer(dpy, root, False, 0, GrabModeAsync, GrabModeAsync, None, None, CurrentTime) ==
                        GrabSuccess;
            if (free) XUngrabPointer(dpy, CurrentTime);
            free = free && XGrabKeyboard(dpy, root, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
            if (free) XUngrabKeyboard(dpy, CurrentTime);
            XSync(dpy, False);
            return free;
        },
        wait_ms);
}

bool x_session::wait_unmapped(Window w, int wait_ms)
{
    return wait_until(
        [&] {
            XSync(dpy, False);
            XWindowAttributes a;
            return !XGetWindowAttributes(dpy, w, &a) || a.map_state != IsViewable;
        },
        wait_ms);
}

bool x_session::idle(int wait_ms)
{
    // fresh points in the canvas's lower right corner, where no test points
    static int fences = 0;
    int n = fences++;
    XWindowAttributes a;
    int bottom = XGetWindowAttributes(dpy, canvas(), &a) ? std::min(a.height, 700) - 1 : 699;
    int x = 999 - n % 40, y = bottom - n / 40 % 40;
    move_to(canvas(), x, y);
    std::string traced = ", x=" + std::to_string(x) + ", y=" + std::to_string(y) + "\n";
    bool done = wait_until([&] { return file_text(trace_path).find(traced) != std::string::npos; }, wait_ms);
    EXPECT_TRUE(done) << "the program did not trace the pointer at " << x << ", " << y;
    return done;
}

void x_session::xdotool(const std::string& command)
{
    std::string line = "DISPLAY=" + display_name + " xdotool " + command;
    EXPECT_EQ(std::system(line.c_str()), 0) << line;
}

void x_session::move_to(Window w, int x, int y)
{
    int rx, ry;
    Window child;
    XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), x, y, &rx, &ry, &child);
    xdotool("mousemove " + std::to_string(rx) + " " + std::to_string(ry));
}

void x_session::click(Window w, int x, int y, int button)
{
    move_to(w, x, y);
    xdotool("click " + std::to_string(button));
}

// a notice's yes button sits at its lower left, its no button at its lower right (the
// dialog's buttons are gadgets without windows of their own)
void x_session::answer_notice(const geometry& notice, bool yes)
{
    click(notice.w, yes ? 40 : static_cast<int>(notice.width) - 40, static_cast<int>(notice.height) - 28);
}

void x_session::choose_menu_item(int button_x, size_t entries, size_t index)
{
    geometry button = panel_item(button_x);
    ASSERT_NE(button.w, 0u) << "no panel button at x " << button_x;
    click_centre(button);
    std::vector<geometry> items = posted_menu_items(entries);
    ASSERT_EQ(items.size(), entries) << "the menu of the button at x " << button_x;
    click_centre(items[index + 2]);
    pause_ms(300);
}

std::vector<geometry> x_session::frame_items(const geometry& frame)
{
    std::vector<geometry> items;
    std::vector<geometry> board = children(frame.w);
    if (board.empty()) return items;
    std::vector<geometry> panels = children(board[0].w);
    if (panels.empty()) return items;
    for (const geometry& c : children(panels[0].w))
        if (c.mapped) items.push_back(c);
    std::sort(items.begin(), items.end(), [](const geometry& a, const geometry& b) { return a.y < b.y; });
    return items;
}

std::vector<geometry> x_session::frame_fields(const geometry& frame)
{
    std::vector<geometry> items = frame_items(frame);
    std::vector<std::vector<geometry>> rows;
    for (const geometry& c : items) {
        // a label is centred on its field: items whose vertical middles are close share a row
        int middle = c.y + static_cast<int>(c.height) / 2;
        if (!rows.empty()) {
            const geometry& r = rows.back().front();
            if (std::abs(middle - (r.y + static_cast<int>(r.height) / 2)) <= 6) {
                rows.back().push_back(c);
                continue;
            }
        }
        rows.push_back({c});
    }
    std::vector<geometry> fields;
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        if (rows[i].size() != 2) continue;
        fields.push_back(rows[i][0].x > rows[i][1].x ? rows[i][0] : rows[i][1]);
    }
    return fields;
}

void x_session::fill_field(const geometry& field, const std::string& text)
{
    click_centre(field);
    xdotool("key End");
    for (int i = 0; i < 4; i++) xdotool("key --repeat 20 BackSpace");
    if (!text.empty()) xdotool("type --delay 30 '" + text + "'");
}

geometry x_session::frame_do_it(const geometry& frame)
{
    std::vector<geometry> items = frame_items(frame);
    geometry doit{0, 0, 0, 0, 0, false};
    int lowest = -1;
    for (const geometry& c : items) lowest = std::max(lowest, c.y);
    for (const geometry& c : items)
        if (c.y >= lowest - 4 && (doit.w == 0 || c.x < doit.x)) doit = c;
    return doit;
}

// the canvas's 1000 x 700 pixels, row by row (all 0 if it cannot be read)
std::vector<unsigned long> x_session::canvas_pixels()
{
    XSync(dpy, False);
    std::vector<unsigned long> pixels(1000 * 700, 0);
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, canvas(), &a)) return pixels;
    int width = std::min(a.width, 1000), height = std::min(a.height, 700);
    XImage* image = XGetImage(dpy, canvas(), 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (!image) return pixels;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) pixels[static_cast<size_t>(y) * 1000 + x] = XGetPixel(image, x, y);
    XDestroyImage(image);
    return pixels;
}

// the window's pixels as red, green and blue, one colour query per distinct pixel value
rgb_picture x_session::window_picture(Window w)
{
    rgb_picture picture;
    XSync(dpy, False);
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, w, &a)) return picture;
    XImage* image = XGetImage(dpy, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes,
                              ZPixmap);
    if (!image) return picture;
    picture.width = a.width;
    picture.height = a.height;
    picture.rgb.resize(static_cast<size_t>(a.width) * a.height * 3);
    std::map<unsigned long, XColor> colours;
    for (int y = 0; y < a.height; y++)
        for (int x = 0; x < a.width; x++) {
            unsigned long pixel = XGetPixel(image, x, y);
            auto found = colours.find(pixel);
            if (found == colours.end()) {
                XColor colour{};
                colour.pixel = pixel;
                XQueryColor(dpy, a.colormap, &colour);
                found = colours.emplace(pixel, colour).first;
            }
            unsigned char* out = &picture.rgb[(static_cast<size_t>(y) * a.width + x) * 3];
            out[0] = static_cast<unsigned char>(found->second.red >> 8);
            out[1] = static_cast<unsigned char>(found->second.green >> 8);
            out[2] = static_cast<unsigned char>(found->second.blue >> 8);
        }
    XDestroyImage(image);
    return picture;
}

// the base frame as shots_dir/<name>.png, written in-process
void x_session::screenshot(const std::string& name) { screenshot_of(base, name); }

void x_session::screenshot_of(Window w, const std::string& name)
{
    std::string why;
    EXPECT_TRUE(write_png(shots_dir + "/" + name + ".png", window_picture(w), &why)) << why;
}

}  // namespace prospex
