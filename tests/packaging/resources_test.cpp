// The window's X resources, on the real programs: the built-in fonts and colours stay whether
// the app-defaults file is found or not, and the canvas's and the panel's fonts and colours set
// by -xrm or by the user's resources on the server (what xrdb loads from ~/.Xresources) win over
// that file. Each run has its own Xvfb; screenshots are kept under the build's screenshots/.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/x_session.h"

using namespace prospex;

namespace {

const std::string colour_program = PROSPEX_PROGRAM;
const std::string mono_program = PROSPEX_MONO_PROGRAM;

// a window's pixels as 0xrrggbb (the servers run at depth 24)
struct picture {
    int width = 0, height = 0;
    std::vector<unsigned long> pixels;
    unsigned long at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool operator==(const picture& o) const { return width == o.width && height == o.height && pixels == o.pixels; }
    int count_other_than(unsigned long colour) const
    {
        int n = 0;
        for (unsigned long p : pixels) n += p != colour;
        return n;
    }
};

picture grab(Display* dpy, Window w)
{
    picture p;
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, w, &a)) return p;
    XImage* image = XGetImage(dpy, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes,
                              ZPixmap);
    if (!image) return p;
    p.width = a.width;
    p.height = a.height;
    for (int y = 0; y < a.height; y++)
        for (int x = 0; x < a.width; x++) p.pixels.push_back(XGetPixel(image, x, y) & 0xffffff);
    XDestroyImage(image);
    return p;
}

struct resource_run {
    std::string program = colour_program;
    std::vector<std::string> xrm;       // each given with -xrm
    bool app_defaults = false;          // the packaging's app-defaults file is found
    std::string user_resources;         // put on the server as xrdb would, when not empty
};

// One run of a program on reqack; its whole base frame and its canvas once the picture holds still.
struct resource_session : x_session {
    picture frame, canvas_picture;
    std::string errors;

    bool run(const resource_run& r, const std::string& shot)
    {
        shots_dir = PROSPEX_SCREENSHOT_DIR;
        mkdir(shots_dir.c_str(), 0755);
        if (!start_server(shots_dir + "/xvfb.log") || !make_workdir(PROSPEX_EXAMPLES_DIR)) return false;
        if (!r.user_resources.empty())
            XChangeProperty(dpy, DefaultRootWindow(dpy), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(r.user_resources.c_str()),
                            static_cast<int>(r.user_resources.size()));
        XSync(dpy, False);
        // only the resources a case gives: no file of the user's, none installed on this machine
        std::string search = r.app_defaults ? std::string(PROSPEX_APP_DEFAULTS_DIR) + "/%N" : workdir + "/none/%N";
        setenv("XFILESEARCHPATH", search.c_str(), 1);
        setenv("HOME", workdir.c_str(), 1);
        unsetenv("XAPPLRESDIR");
        unsetenv("XENVIRONMENT");
        std::vector<std::string> args;
        for (const std::string& x : r.xrm) args.insert(args.end(), {"-xrm", x});
        args.push_back("reqack");
        if (!start_program(r.program, args, workdir + "/stdout.txt", workdir + "/stderr.txt")) return false;
        if (!(base = top(10000))) return false;
        // the picture holds still once the protocol is drawn: three equal grabs in a row
        int same = 0;
        for (int i = 0; i < 80 && same < 3; i++) {
            pause_ms(250);
            XSync(dpy, False);
            picture now = grab(dpy, base);
            same = now == frame ? same + 1 : 0;
            frame = now;
        }
        canvas_picture = grab(dpy, canvas());
        screenshot(shot);
        std::ifstream err(workdir + "/stderr.txt");
        std::stringstream text;
        text << err.rdbuf();
        errors = text.str();
        return same >= 3 && !frame.pixels.empty();
    }
    unsigned long canvas_background() const { return canvas_picture.at(999, 699); }
    // the panel's background: its top right corner, clear of every item
    unsigned long panel_background() const { return frame.at(995, 3); }
};

// the traces without the live check's lines
std::string without_live_check(const std::string& traces)
{
    std::string out;
    std::istringstream in(traces);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("live check: ", 0) != 0) out += line + "\n";
    return out;
}

TEST(resources, app_defaults_file_changes_nothing)
{
    struct variant_case {
        std::string program, name;
        unsigned long canvas_background, panel_background;
    } variants[] = {
        {colour_program, "colour", 0xffffff, 0x808080},
        {mono_program, "mono", 0x000000, 0x000000},
    };
    for (const variant_case& v : variants) {
        SCOPED_TRACE(v.name);
        resource_session without, with;
        resource_run plain;
        plain.program = v.program;
        ASSERT_TRUE(without.run(plain, "resources_" + v.name + "_built_in"));
        resource_run found = plain;
        found.app_defaults = true;
        ASSERT_TRUE(with.run(found, "resources_" + v.name + "_app_defaults"));
        EXPECT_EQ(without.canvas_background(), v.canvas_background);
        EXPECT_EQ(without.panel_background(), v.panel_background);
        EXPECT_GT(without.canvas_picture.count_other_than(v.canvas_background), 1000) << "reqack is drawn";
        EXPECT_TRUE(with.frame == without.frame) << "the window differs when the app-defaults file is found";
        // the live check's traces come when its answer does, among the event traces
        EXPECT_EQ(without_live_check(with.errors), without_live_check(without.errors));
        EXPECT_EQ(with.errors.find("live check: no problem found (7 states)") == std::string::npos,
                  without.errors.find("live check: no problem found (7 states)") == std::string::npos);
    }
}

TEST(resources, user_settings_win_over_the_app_defaults_file)
{
    resource_session reference;
    resource_run plain;
    plain.app_defaults = true;
    ASSERT_TRUE(reference.run(plain, "resources_reference"));
    int reference_ink = reference.canvas_picture.count_other_than(0xffffff);

    struct setting_case {
        const char* name;
        resource_run run;
        unsigned long canvas_background, panel_background;
    } cases[] = {
        {"canvas_background_xrm", {colour_program, {"*canvasBackground: #0000ff"}, true, ""}, 0x0000ff, 0x808080},
        {"canvas_background_user", {colour_program, {}, true, "*canvasBackground: #00ffff\n"}, 0x00ffff, 0x808080},
        {"panel_background", {colour_program, {"prospex*background: #00ff00"}, true, ""}, 0xffffff, 0x00ff00},
        {"canvas_font", {colour_program, {"*canvasFont: 10x20"}, true, ""}, 0xffffff, 0x808080},
    };
    for (const setting_case& c : cases) {
        SCOPED_TRACE(c.name);
        resource_session s;
        ASSERT_TRUE(s.run(c.run, std::string("resources_") + c.name));
        EXPECT_EQ(s.canvas_background(), c.canvas_background);
        EXPECT_EQ(s.panel_background(), c.panel_background);
        EXPECT_EQ(s.errors.find("Cannot use"), std::string::npos) << s.errors;
        if (std::string(c.name) == "canvas_font") {
            // the same drawing in a larger font: more ink on the canvas
            EXPECT_GT(s.canvas_picture.count_other_than(0xffffff), reference_ink + 200);
        }
    }

    // the live check runs on the loaded protocol unless liveChecks is false
    EXPECT_NE(reference.errors.find("live check: no problem found (7 states)"), std::string::npos) << reference.errors;
    resource_session unchecked;
    ASSERT_TRUE(unchecked.run({colour_program, {"*liveChecks: false"}, true, ""}, "resources_live_checks_off"));
    EXPECT_EQ(unchecked.errors.find("live check:"), std::string::npos) << unchecked.errors;

    // a font the server does not have is reported by its name, and the tool carries on
    resource_session missing;
    ASSERT_TRUE(missing.run({colour_program, {"*canvasFont: no-such-font"}, true, ""}, "resources_missing_font"));
    EXPECT_NE(missing.errors.find(": Cannot use font: no-such-font."), std::string::npos) << missing.errors;

    // the monochrome program's ink, by its own instance name
    resource_session mono;
    ASSERT_TRUE(mono.run({mono_program, {"prospex-mono*canvasForeground: #ff0000"}, true, ""}, "resources_mono_ink"));
    EXPECT_EQ(mono.canvas_background(), 0x000000u);
    EXPECT_GT(mono.canvas_picture.count_other_than(0x000000), 1000);
    int red = 0;
    for (unsigned long p : mono.canvas_picture.pixels) red += p == 0xff0000;
    EXPECT_GT(red, 1000) << "the lines and text are drawn in the chosen ink";
}

}  // namespace
