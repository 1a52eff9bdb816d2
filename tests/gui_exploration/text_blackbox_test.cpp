// The real prospex on its own Xvfb display, driven with xdotool: an fsm file loaded through
// "load protocol" and drawn laid out; machine 1 edited as text (a line typed at the end of its
// lines) and seen drawn and saved with the new node and edge; "tidy layout" moves the nodes and
// keeps every label and edge; "undo" takes the tidying back, then the whole text edit. Checked on
// the saved machine files; screenshots show each stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/blackbox_session.h"

namespace {

using prospex::geometry;

const char request_ack_fsm[] =
    ".outputs client\n.state graph\nq0 1 ! req q1\nq1 1 ? ack q0\n.marking q0\n.end\n"
    ".outputs server\n.state graph\nq0 0 ? req q1\nq1 0 ! ack q0\n.marking q0\n.end\n";

class session : public blackbox_session {
public:
    session()
    {
        std::string start = std::string(PROSPEX_SHOTS) + "/text_folder";
        std::system(("mkdir -p " + start).c_str());
        std::ofstream(start + "/ra.fsm") << request_ack_fsm;
        std::system(("cp " + std::string(PROSPEX_SMTP_FSM) + " " + start + "/smtp.fsm").c_str());
        open(PROSPEX_SHOTS, start, PROSPEX_PROGRAM, {});
    }

    void answer_notice_if_shown(bool yes)
    {
        geometry notice = shell_named("notice_popup", 3000);
        if (!notice.mapped) return;
        answer_notice(notice, yes);
        EXPECT_TRUE(wait_unmapped(notice.w));
    }

    void popup(const std::string& text)
    {
        geometry frame = shell_named("Popup Command Frame");
        ASSERT_TRUE(frame.mapped) << "the pop-up is not shown";
        std::vector<geometry> fields = frame_fields(frame);
        ASSERT_FALSE(fields.empty());
        fill_field(fields[0], text);
        click_centre(frame_do_it(frame));
        EXPECT_TRUE(wait_unmapped(frame.w)) << "the pop-up stays shown";
    }

    // "save  machine" as ra.client; what was written
    std::string save()
    {
        std::string written = save_machine_as("ra", "client");
        idle();
        return written;
    }
};

// the texts of a machine file's node and label records (the last field of each), sorted: what
// the drawing says, wherever it stands
std::vector<std::string> texts_of(const std::string& machine_file)
{
    std::vector<std::string> texts;
    std::stringstream in(machine_file);
    std::string line;
    bool records = false;
    while (std::getline(in, line)) {
        if (line.rfind("first_link->no", 0) == 0 || line == "***") records = false;
        if (records) texts.push_back(line.substr(line.rfind(' ') + 1));
        if (line.rfind("initial node no.", 0) == 0 || line.rfind("first_label->no", 0) == 0) records = true;
    }
    std::sort(texts.begin(), texts.end());
    return texts;
}

int ink(const std::vector<unsigned long>& pixels)
{
    int n = 0;
    for (unsigned long p : pixels) n += p != pixels.back();
    return n;
}

TEST(TextBlackBox, AMachineTypedAsTextIsDrawnUndoneAndTidied)
{
    session s;
    ASSERT_TRUE(s.ready()) << "prospex did not open its window";
    s.idle();

    // the fsm file through "load protocol": both machines drawn
    s.protocol_menu(load_protocol);
    s.popup("ra.fsm");
    ASSERT_TRUE(prospex::wait_until([&] { return ink(s.canvas_pixels()) > 500; })) << "nothing drawn";
    s.screenshot("text_fsm_loaded");
    s.protocol_menu(exit_to_edit_machine);
    s.answer_notice_if_shown(true);
    s.idle();
    std::string loaded = s.save();
    ASSERT_FALSE(loaded.empty());
    EXPECT_EQ(texts_of(loaded), (std::vector<std::string>{"+ack", "-req", "q0", "q1"}));

    // a line typed at the end of the text: a new node and edge, drawn
    std::vector<unsigned long> before = s.canvas_pixels();
    s.machine_menu(edit_as_text);
    geometry frame = s.shell_named("Edit As Text Frame");
    ASSERT_TRUE(frame.mapped) << "the text frame is not shown";
    s.screenshot_of(frame.w, "text_frame_opened");
    std::vector<geometry> items = s.frame_items(frame);
    auto area = std::max_element(items.begin(), items.end(),
                                 [](const geometry& a, const geometry& b) { return a.height < b.height; });
    ASSERT_NE(area, items.end());
    s.click(area->w, 20, 20);
    s.xdotool("key ctrl+End");
    s.xdotool("type --delay 30 -- 'q1 -extra q9'");
    s.screenshot_of(frame.w, "text_frame_typed");
    s.click_centre(s.frame_do_it(frame));
    EXPECT_TRUE(s.wait_unmapped(frame.w)) << "the text frame stays shown";
    s.idle();
    EXPECT_NE(s.canvas_pixels(), before) << "the new node and edge are not drawn";
    s.screenshot("text_edited");
    std::string edited = s.save();
    EXPECT_EQ(texts_of(edited), (std::vector<std::string>{"+ack", "-extra", "-req", "q0", "q1", "q9"}));

    // tidy layout: the same labels and edges, in new places
    s.machine_menu(tidy_layout);
    s.idle();
    s.screenshot("text_tidied");
    std::vector<unsigned long> tidied_canvas = s.canvas_pixels();
    s.machine_menu(redisplay_machine);
    s.idle();
    EXPECT_EQ(s.canvas_pixels(), tidied_canvas) << "the tidied canvas is not what redisplay draws";
    std::string tidied = s.save();
    EXPECT_EQ(texts_of(tidied), texts_of(edited));
    EXPECT_NE(tidied, edited) << "tidy layout moved nothing";

    // undo twice: the tidying, then the whole text edit, go
    s.machine_menu(undo);
    s.idle();
    EXPECT_EQ(s.save(), edited);
    s.machine_menu(undo);
    s.idle();
    s.screenshot("text_undone");
    EXPECT_EQ(s.save(), loaded);
}

// a protocol of 54 transitions a machine comes in laid out: each machine's nodes apart, where the
// protocol view shows them
TEST(TextBlackBox, ALargerFsmProtocolLoadsLaidOut)
{
    session s;
    ASSERT_TRUE(s.ready()) << "prospex did not open its window";
    s.idle();
    s.protocol_menu(load_protocol);
    s.popup("smtp.fsm");
    ASSERT_TRUE(prospex::wait_until([&] { return ink(s.canvas_pixels()) > 5000; })) << "nothing drawn";
    s.idle();
    s.screenshot("text_smtp_loaded");
    s.protocol_menu(exit_to_edit_machine);
    s.answer_notice_if_shown(true);
    s.idle();
    s.screenshot("text_smtp_client");
    std::string client = s.save();
    EXPECT_EQ(texts_of(client).size(), 24u + 54u) << "not the 24 states and 54 labelled edges of the client";
}

}  // namespace
