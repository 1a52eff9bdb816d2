// The real prospex on its own Xvfb display, driven with xdotool: a machine drawn from nothing and
// saved, a node with two edges removed and saved again, then undone and redone with the keys
// (Ctrl-Z, Shift-Ctrl-Z) and with the menu's "undo" and "redo"; after each the saved file must be,
// byte for byte, the one saved before the removal (undo) or after it (redo). Screenshots show
// each stage.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/blackbox_session.h"

namespace {

using prospex::geometry;
using prospex::pause_ms;


class session : public blackbox_session {
public:
    session()
    {
        open(PROSPEX_SHOTS, folder_without_protocol(PROSPEX_SHOTS, "undo_empty_folder"), PROSPEX_PROGRAM, {});
    }


    // a key pressed with the pointer over the canvas, handled before the test goes on
    void canvas_key(const std::string& keys)
    {
        move_to(canvas(), 980, 680);
        xdotool("key " + keys);
        idle();
    }

    void type_on_canvas(const std::string& text)
    {
        move_to(canvas(), 980, 680);
        xdotool("type --delay 30 -- '" + text + "'");
        xdotool("key Return");
    }

    // "save  machine" as protocol "undo", machine "client", answering the overwrite question;
    // returns what was written
    std::string save() { return save_machine_as("undo", "client"); }
};

TEST(UndoBlackBox, ARemovedNodeComesBackByUndoAndGoesAgainByRedo)
{
    session s;
    ASSERT_TRUE(s.ready()) << "prospex did not open its window";

    s.protocol_menu(create_protocol);
    geometry frame = s.shell_named("Create Protocol Frame");
    ASSERT_TRUE(frame.mapped) << "no Create Protocol Frame";
    std::vector<geometry> fields = s.frame_fields(frame);
    ASSERT_EQ(fields.size(), 3u);
    s.fill_field(fields[0], "undo");
    s.fill_field(fields[1], "undo.client");
    s.fill_field(fields[2], "undo.server");
    s.click_centre(s.frame_do_it(frame));
    pause_ms(500);

    // a ring of four nodes; node 2 has an edge in and an edge out
    const int xs[4] = {120, 300, 300, 120}, ys[4] = {150, 150, 450, 450};  // left of the channels
    const char* labels[4] = {"-req", "+ack", "-fin", "+done"};
    s.machine_menu(place_node);
    for (int k = 0; k < 4; ++k) s.click_canvas(xs[k], ys[k]);
    s.machine_menu(place_edge);
    for (int k = 0; k < 4; ++k) {
        s.click_canvas(xs[k], ys[k]);
        s.click_canvas(xs[(k + 1) % 4], ys[(k + 1) % 4], 2);
        s.type_on_canvas(labels[k]);
    }
    s.idle();
    std::string before = s.save();
    ASSERT_NE(before.find("+done"), std::string::npos) << before;
    s.screenshot("undo_0_drawn");

    s.machine_menu(remove_node);
    s.click_canvas(xs[1], ys[1]);
    s.idle();
    std::string after = s.save();
    ASSERT_NE(after, before);
    EXPECT_EQ(after.find("-req"), std::string::npos) << "the edge into node 2 went with it";
    s.screenshot("undo_1_removed");

    s.canvas_key("ctrl+z");
    EXPECT_EQ(s.save(), before) << "undo by Ctrl-Z";
    s.screenshot("undo_2_undone_by_key");
    s.canvas_key("ctrl+shift+z");
    EXPECT_EQ(s.save(), after) << "redo by Shift-Ctrl-Z";
    s.screenshot("undo_3_redone_by_key");
    s.machine_menu(undo);
    EXPECT_EQ(s.save(), before) << "undo from the menu";
    s.machine_menu(redo);
    EXPECT_EQ(s.save(), after) << "redo from the menu";
    s.canvas_key("ctrl+z");
    s.canvas_key("ctrl+y");
    EXPECT_EQ(s.save(), after) << "undo by Ctrl-Z, redo by Ctrl-Y";
    s.canvas_key("ctrl+z");
    s.screenshot("undo_4_undone_again");
    EXPECT_EQ(s.save(), before);
}

}  // namespace
