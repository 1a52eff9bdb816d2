// The real prospex on its own Xvfb display, driven with xdotool as a new user would draw the
// request/acknowledge protocol from nothing: "create protocol", place the nodes and the labelled
// edges of both machines, store the protocol, explore it and store the RG. The files must be
// what prospex-check computes for the stored machines, and the panel and frames show every item.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/blackbox_session.h"

namespace {

using prospex::geometry;
using prospex::pause_ms;
using prospex::wait_until;
using prospex::summary_of;

std::string slurp(const std::string& path) { return prospex::file_text(path); }


// the menus: panel x of their buttons, windows in their panes, item positions

// an RG file from its state table on: what the exploration computed
std::string tables_of(const std::string& rg)
{
    size_t at = rg.find("No. of states");
    return at == std::string::npos ? std::string() : rg.substr(at);
}


bool overlap(const geometry& a, const geometry& b)
{
    return a.x < b.x + static_cast<int>(b.width) && b.x < a.x + static_cast<int>(a.width) &&
           a.y < b.y + static_cast<int>(b.height) && b.y < a.y + static_cast<int>(a.height);
}

class session : public blackbox_session {
public:
    session()
    {
        open(PROSPEX_SHOTS, folder_without_protocol(PROSPEX_SHOTS, "empty_folder"), PROSPEX_PROGRAM, {});
    }



    // one label typed on the canvas and confirmed with Return
    void type_on_canvas(const std::string& text)
    {
        move_to(canvas(), 980, 680);
        if (!text.empty()) xdotool("type --delay 30 -- '" + text + "'");
        xdotool("key Return");
    }

    void popup(const std::string& text)
    {
        geometry frame = shell_named("Popup Command Frame");
        ASSERT_TRUE(frame.mapped) << "the pop-up is not shown";
        std::vector<geometry> fields = frame_fields(frame);
        ASSERT_FALSE(fields.empty());
        fill_field(fields[0], text);
        click_centre(frame_do_it(frame));
        pause_ms(500);
    }

    bool answer_notice_if_shown(bool yes)
    {
        geometry notice = shell_named("notice_popup", 1500);
        if (!notice.mapped) return false;
        x_session::answer_notice(notice, yes);
        pause_ms(300);
        return true;
    }

    // a machine of four nodes in a column at window x, with the three labelled edges between them
    void draw_chain(int x, const char* const labels[3])
    {
        machine_menu(place_node);
        for (int k = 0; k < 4; ++k) click_canvas(x, 150 + 130 * k);
        machine_menu(place_edge);
        for (int k = 0; k < 3; ++k) {
            click_canvas(x, 150 + 130 * k);
            click_canvas(x, 150 + 130 * (k + 1), 2);
            type_on_canvas(labels[k]);
        }
    }


    void run_checker(const std::string& rg)
    {
        std::string line = "cd " + workdir + " && " + PROSPEX_CHECK + " --max-states 1000 --max-arcs 2000 -n 8 --rg " +
                           rg + " drawn >checked.out 2>&1";
        std::system(line.c_str());
    }
};

TEST(DrawingBlackBox, ANewUserDrawsTheRequestAcknowledgeProtocolAndExploresIt)
{
    session s;
    ASSERT_TRUE(s.ready()) << "prospex did not open its window";

    // every item of the panel lies inside it and none covers another
    std::vector<geometry> items;
    for (const geometry& c : s.children(s.panel()))
        if (c.mapped) items.push_back(c);
    ASSERT_GE(items.size(), 10u);
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_GE(items[i].x, 0);
        EXPECT_LE(items[i].x + static_cast<int>(items[i].width), 1000) << "panel item at x " << items[i].x;
        for (size_t j = i + 1; j < items.size(); ++j)
            EXPECT_FALSE(overlap(items[i], items[j])) << "panel items at x " << items[i].x << " and " << items[j].x;
    }
    s.screenshot("drawing_panel");

    // create protocol: the frame's fields all show whole
    s.protocol_menu(create_protocol);
    geometry frame = s.shell_named("Create Protocol Frame");
    ASSERT_TRUE(frame.mapped) << "no Create Protocol Frame";
    std::vector<geometry> frame_items = s.frame_items(frame);
    for (size_t i = 0; i < frame_items.size(); ++i) {
        EXPECT_GE(frame_items[i].y, 0) << "a frame item starts above its panel";
        for (size_t j = i + 1; j < frame_items.size(); ++j)
            EXPECT_FALSE(overlap(frame_items[i], frame_items[j])) << "frame items " << i << " and " << j << " overlap";
    }
    std::vector<geometry> fields = s.frame_fields(frame);
    ASSERT_EQ(fields.size(), 3u) << "the three name fields";
    s.screenshot_of(frame.w, "drawing_create_protocol_frame");
    s.fill_field(fields[0], "drawn");
    s.fill_field(fields[1], "drawn.client");
    s.fill_field(fields[2], "drawn.server");
    s.click_centre(s.frame_do_it(frame));
    pause_ms(500);
    ASSERT_EQ(slurp(s.file("drawn.process.names")), "drawn.client\ndrawn.server\n");

    // machine 1 on the left, then machine 2 on the right
    const char* const client[3] = {"-req", "+ack", "-fin"};
    const char* const server[3] = {"+req", "-ack", "+fin"};
    s.draw_chain(170, client);
    s.screenshot("drawing_client");
    s.machine_menu(edit_another_machine);
    s.type_on_canvas("");  // Return keeps the machine's name
    s.draw_chain(670, server);
    s.screenshot("drawing_both_machines");

    // store the protocol under its name: the process names file is the one this window wrote
    // at "create protocol", unchanged since, so nothing is asked
    s.protocol_menu(store_protocol);
    s.popup("drawn");
    EXPECT_FALSE(s.answer_notice_if_shown(true)) << "an overwrite question for the names file written here";
    std::string client_file = slurp(s.file("drawn.client"));
    std::string server_file = slurp(s.file("drawn.server"));
    ASSERT_FALSE(client_file.empty()) << "drawn.client was not written";
    ASSERT_FALSE(server_file.empty()) << "drawn.server was not written";
    EXPECT_NE(client_file.find("4 -req"), std::string::npos) << client_file;
    EXPECT_NE(server_file.find("4 -ack"), std::string::npos) << server_file;

    // explore 8 levels and store the RG: the checker computes the same file from the stored machines
    s.protocol_menu(rg_from_initial_state);
    s.popup("8");
    s.screenshot("drawing_rg");
    s.protocol_menu(store_rg);
    s.move_to(s.canvas(), 980, 680);
    s.xdotool("key ctrl+u");
    s.type_on_canvas("drawn");
    // the program writes the file once it has taken the Return: wait for it
    wait_until([&] { return !slurp(s.file("drawn.rg")).empty(); });
    std::string stored = slurp(s.file("drawn.rg"));
    ASSERT_FALSE(stored.empty()) << "drawn.rg was not written";
    // the exploration's tables are what the checker computes from the stored machines; the machine
    // sections before them keep the numbers the objects had while drawn
    s.run_checker("checked.rg");
    std::string checked = slurp(s.file("checked.rg"));
    ASSERT_FALSE(checked.empty()) << slurp(s.file("checked.out"));
    EXPECT_EQ(tables_of(stored), tables_of(checked));

    // loaded back from its files, the protocol explores to the checker's file byte for byte
    s.protocol_menu(load_protocol);
    s.popup("drawn");
    s.protocol_menu(rg_from_initial_state);
    s.popup("8");
    s.protocol_menu(store_rg);
    s.move_to(s.canvas(), 980, 680);
    s.xdotool("key ctrl+u");
    s.type_on_canvas("reloaded");
    wait_until([&] { return !slurp(s.file("reloaded.rg")).empty(); });
    EXPECT_EQ(slurp(s.file("reloaded.rg")), checked);

    // the same protocol as the bundled one: as many states, arcs and levels, the same verdict
    std::string bundled = std::string(PROSPEX_CHECK) + " --max-states 1000 --max-arcs 2000 -n 8 -C " +
                          PROSPEX_EXAMPLES + " reqack > " + s.file("bundled.out") + " 2>&1";
    std::system(bundled.c_str());
    EXPECT_EQ(summary_of(slurp(s.file("checked.out"))), summary_of(slurp(s.file("bundled.out"))));
}

}  // namespace
