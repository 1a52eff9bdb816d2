// One run of the window program on its own X server, as the black-box tests drive it: started
// in a copy of a folder, its menus chosen by item (menu_layout.h), its canvas clicked. Each test
// derives its own session from it with the helpers only it needs.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/menu_layout.h"
#include "tests/support/x_session.h"

class blackbox_session : public prospex::x_session {
public:
    // program started with args, in a copy of folder, writing its traces to prospex.log there;
    // screenshots go to shots. ready() says whether its window came up.
    void open(const std::string& shots, const std::string& folder, const std::string& program,
              const std::vector<std::string>& args)
    {
        shots_dir = shots;
        if (!make_workdir(folder)) return;
        if (!start_server("/dev/null")) return;
        if (!start_program(program, args, "prospex.log", "prospex.log")) return;
        base = top(20000);
    }
    bool ready() const { return base != 0; }
    std::string file(const std::string& name) const { return workdir + "/" + name; }

    void protocol_menu(protocol_item i) { choose_menu_item(protocol_button, protocol_entries, i); }
    void machine_menu(machine_item i) { choose_menu_item(machine_button, machine_entries, i); }
    void zoom_menu(zoom_item i) { choose_menu_item(zoom_button, zoom_entries, i); }
    void click_canvas(int x, int y, int button = 1) { click(canvas(), x, y, button); }

    // until every event sent so far has been handled (no menu open, the idle reader traced)
    void settle()
    {
        EXPECT_TRUE(wait_menus_closed());
        idle();
    }

    // the canvas now, and the canvas after "redisplay": equal when nothing is left over
    void expect_canvas_is_redisplay(const std::string& after);

    // "save  machine" as protocol.machine, the file removed first so that no overwrite question
    // comes; what was written
    std::string save_machine_as(const std::string& protocol, const std::string& machine);
};

// how many pixels differ from the first (the background): how much is drawn
inline int ink(const std::vector<unsigned long>& pixels)
{
    int count = 0;
    for (unsigned long p : pixels) count += p != pixels.front();
    return count;
}

inline std::string blackbox_session::save_machine_as(const std::string& protocol, const std::string& machine)
{
    std::string written = file(protocol + "." + machine);
    std::remove(written.c_str());
    machine_menu(save_machine);
    prospex::geometry frame = shell_named("Popup Command Frame");
    EXPECT_TRUE(frame.mapped) << "the pop-up is not shown";
    std::vector<prospex::geometry> fields = frame_fields(frame);
    EXPECT_GE(fields.size(), 2u);
    if (fields.size() < 2) return "";
    fill_field(fields[0], protocol);
    fill_field(fields[1], machine);
    click_centre(frame_do_it(frame));
    prospex::wait_until([&] { return !prospex::file_text(written).empty(); }, 5000);
    return prospex::file_text(written);
}

inline void blackbox_session::expect_canvas_is_redisplay(const std::string& after)
{
    settle();
    std::vector<unsigned long> shown = canvas_pixels();
    protocol_menu(redisplay);
    settle();
    std::vector<unsigned long> drawn = canvas_pixels();
    int differ = 0;
    for (size_t i = 0; i < shown.size(); ++i) differ += shown[i] != drawn[i];
    EXPECT_EQ(differ, 0) << after << ": the canvas differs from a redisplay in " << differ << " pixels";
    EXPECT_GT(ink(drawn), 500) << after << ": the canvas is blank";
}

// a folder without any protocol under parent (one unrelated file, which the copy needs)
inline std::string folder_without_protocol(const std::string& parent, const std::string& name)
{
    std::string folder = parent + "/" + name;
    std::string line = "mkdir -p " + folder + " && echo nothing > " + folder + "/notes";
    if (std::system(line.c_str()) != 0) ADD_FAILURE() << "cannot make " << folder;
    return folder;
}
