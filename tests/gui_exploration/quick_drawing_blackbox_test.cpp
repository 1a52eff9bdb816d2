// The shortest drawing loop on a 1280 x 768 screen, driven with xdotool from an empty folder: a
// new protocol is one name and Return; each node is one click and one word (its label typed as
// it is placed), the second machine is drawn by clicking in it, each edge is two clicks, a word
// and Return; then the protocol is stored and explored with the depth offered, and the message
// line counts what the checker finds in the stored files. The test counts its own actions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/menu_layout.h"
#include "tests/support/x_session.h"

namespace {

using prospex::geometry;
using prospex::wait_until;

enum protocol_item { create_protocol = 0, store_protocol = 3, rg_from_initial_state = 4 };
enum machine_item { place_edge = 8 };

// the program run by one user, every action of the user counted: a click, a word typed, a key;
// a menu choice is two clicks (the button, the item)
class counted_session : public prospex::x_session {
public:
    int actions = 0;

    counted_session()
    {
        shots_dir = PROSPEX_SHOTS;
        screen = "1280x768x24";
        std::string empty = std::string(PROSPEX_SHOTS) + "/quick_empty_folder";
        std::system(("mkdir -p " + empty + " && echo nothing > " + empty + "/notes").c_str());
        if (!make_workdir(empty) || !start_server("/dev/null")) return;
        if (!start_program(PROSPEX_PROGRAM, {}, "prospex.log", "prospex.log")) return;
        base = top(20000);
    }
    bool ready_for_test() const { return base != 0; }

    void protocol_menu(protocol_item i)
    {
        actions += 2;
        choose_menu_item(protocol_button, protocol_entries, i);
    }
    void machine_menu(machine_item i)
    {
        actions += 2;
        choose_menu_item(machine_button, machine_entries, i);
    }
    void click_canvas(int x, int y, int button = 1)
    {
        ++actions;
        click(canvas(), x, y, button);
    }
    void word(const std::string& text)
    {
        ++actions;
        xdotool("type --delay 30 -- '" + text + "'");
    }
    void key(const std::string& name)
    {
        ++actions;
        xdotool("key " + name);
    }
    // a node placed (its label typed at once); the next click takes the label
    void node(int x, int y, const std::string& label)
    {
        click_canvas(x, y);
        word(label);
    }
    void edge(int x0, int y0, int x1, int y1, const std::string& label)
    {
        click_canvas(x0, y0);
        click_canvas(x1, y1, 2);
        word(label);
        key("Return");
    }
    std::string log() { return prospex::file_text(workdir + "/prospex.log"); }
    std::string file(const std::string& name) { return prospex::file_text(workdir + "/" + name); }
};

TEST(QuickDrawingBlackBox, TheRequestAcknowledgeProtocolInAtMostFortyActions)
{
    counted_session s;
    ASSERT_TRUE(s.ready_for_test()) << "prospex did not open its window";

    // one name and Return: the machine fields follow it (reqack.1, reqack.2)
    s.protocol_menu(create_protocol);
    geometry frame = s.shell_named("Create Protocol Frame");
    ASSERT_TRUE(frame.mapped) << "no Create Protocol Frame";
    s.word("reqack");  // the offered name is selected: typing replaces it
    s.screenshot_of(frame.w, "quick_create_protocol");
    s.key("Return");
    ASSERT_TRUE(wait_until([&] { return s.file("reqack.process.names") == "reqack.1\nreqack.2\n"; }))
        << s.file("reqack.process.names");

    // the nodes of both machines, placing on from machine 1 into machine 2 with no command
    s.node(170, 150, "idle");
    s.node(170, 330, "wait");
    s.node(670, 150, "idle");
    s.node(670, 330, "busy");
    s.screenshot("quick_nodes");
    // the edges: machine 2 is edited now; a click in machine 1 takes the edges there
    s.machine_menu(place_edge);
    s.edge(670, 150, 670, 330, "+req");
    s.edge(670, 330, 670, 150, "-ack");
    s.edge(170, 150, 170, 330, "-req");
    s.edge(170, 330, 170, 150, "+ack");
    s.idle();
    s.screenshot("quick_both_machines");

    // stored under the name offered (answering the overwrite question if one comes)
    s.protocol_menu(store_protocol);
    ASSERT_TRUE(s.shell_named("Popup Command Frame").mapped) << "no pop-up for the protocol name";
    s.key("Return");
    geometry notice = s.shell_named("notice_popup", 1500);
    if (notice.mapped) {
        ++s.actions;
        s.answer_notice(notice, true);
    }
    ASSERT_TRUE(wait_until([&] { return s.file("reqack.2").find("-ack") != std::string::npos; }))
        << "reqack.2 was not written";
    std::string client = s.file("reqack.1"), server = s.file("reqack.2");
    for (const char* text : {"idle", "wait", "-req", "+ack"}) EXPECT_NE(client.find(text), std::string::npos) << text;
    for (const char* text : {"idle", "busy", "+req", "-ack"}) EXPECT_NE(server.find(text), std::string::npos) << text;

    // explored with the depth offered; the message line counts what the exploration found
    ASSERT_TRUE(wait_until([&] { return s.log().find("live check: ") != std::string::npos; }))
        << "no live check answered";
    s.protocol_menu(rg_from_initial_state);
    ASSERT_TRUE(s.shell_named("Popup Command Frame").mapped) << "no pop-up for the depth";
    s.key("Return");
    std::string counts;
    ASSERT_TRUE(wait_until([&] {
        std::string log = s.log();
        size_t at = log.find("exploration: ");
        if (at == std::string::npos) return false;
        counts = log.substr(at + 13, log.find('\n', at) - at - 13);
        return true;
    })) << "no counts after the exploration";
    s.idle();
    s.screenshot("quick_explored");

    // the checker on the stored files counts the same: states, and a cycle with no error and no
    // end ("states: 4, arcs: 4, ..." and "deadlocks: 0, unspecified receptions: 0, proper
    // terminations: 0")
    std::string checked = s.workdir + "/checked.out";
    std::system(("cd " + s.workdir + " && " + PROSPEX_CHECK + " reqack > " + checked + " 2>&1").c_str());
    std::string report = prospex::file_text(checked);
    size_t at = report.find("states: ");
    ASSERT_NE(at, std::string::npos) << report;
    std::string states = report.substr(at + 8, report.find(',', at) - at - 8);
    EXPECT_NE(report.find("deadlocks: 0, unspecified receptions: 0, proper terminations: 0"), std::string::npos)
        << report;
    EXPECT_EQ(counts, states + " states: 0 deadlocks, 0 unspecified receptions, 0 proper terminations; complete")
        << report;

    EXPECT_LE(s.actions, 40) << "actions counted";
    std::printf("actions: %d\n", s.actions);
}

}  // namespace
