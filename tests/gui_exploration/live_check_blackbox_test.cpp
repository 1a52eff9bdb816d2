// The real prospex on its own Xvfb display, driven with xdotool, checking while the user draws:
// the request/acknowledge example loaded, the client's "+ack" edge removed, and the live check
// must draw a ghost edge at the client's node 2 (pixels of the ghost colour there) and name the
// reception on its status line (traced on standard error as "live check: ..."); a click on the
// ghost with "place  edge" pending and one on node 3 add the edge, and the check says "no problem
// found". Then the client's "-fin" edge removed leaves the server's "+fin" never firing: drawn
// dimmed. Screenshots show each stage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/blackbox_session.h"

namespace {

using prospex::pause_ms;


// the example's machines on the canvas: the client at offset (-6, 5), the server at (500, 5)
int client_x(int x) { return x - 6; }
int server_x(int x) { return x + 500; }
int canvas_y(int y) { return y + 5; }

constexpr unsigned long ghost_colour = 0xc000c0, dim_colour = 0xa8a8a8;

class session : public blackbox_session {
public:
    session()
    {
        open(PROSPEX_SHOTS, PROSPEX_EXAMPLES, PROSPEX_PROGRAM, {"reqack"});
    }


    // "Exit to Edit Machine", answered with machine 1 (the client), its name kept
    void edit_client()
    {
        protocol_menu(exit_to_edit_machine);
        prospex::geometry notice = shell_named("notice_popup", 10000);
        ASSERT_TRUE(notice.mapped) << "no notice asking which machine";
        answer_notice(notice, true);
        ASSERT_TRUE(wait_unmapped(notice.w));
        prospex::geometry frame = shell_named("Popup Command Frame");
        ASSERT_TRUE(frame.mapped) << "the pop-up is not shown";
        click_centre(frame_do_it(frame));
        ASSERT_TRUE(wait_unmapped(frame.w));
    }

    // the live check's status lines traced so far
    std::vector<std::string> statuses()
    {
        std::vector<std::string> lines;
        std::string log = prospex::file_text(workdir + "/prospex.log");
        for (size_t at = log.find("live check: "); at != std::string::npos; at = log.find("live check: ", at + 1)) {
            size_t end = log.find('\n', at);
            lines.push_back(log.substr(at + 12, end == std::string::npos ? std::string::npos : end - at - 12));
        }
        return lines;
    }
    // waits for a status line after the first `after` ones that holds text; the last line
    bool status_after(size_t after, const std::string& text, std::string* last)
    {
        bool seen = prospex::wait_until([&] {
            std::vector<std::string> lines = statuses();
            for (size_t k = after; k < lines.size(); ++k)
                if (lines[k].find(text) != std::string::npos) return true;
            return false;
        });
        std::vector<std::string> lines = statuses();
        *last = lines.empty() ? "" : lines.back();
        return seen;
    }
    // pixels of a colour in a canvas rectangle
    size_t colour_in(unsigned long colour, int x0, int y0, int x1, int y1)
    {
        std::vector<unsigned long> p = canvas_pixels();
        size_t count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) count += (p[static_cast<size_t>(y) * 1000 + x] & 0xffffff) == colour;
        return count;
    }
};

TEST(LiveCheckBlackBox, AMissingReceptionIsAGhostEdgeFixedWithAClickAndADeadEdgeIsDimmed)
{
    session s;
    ASSERT_TRUE(s.ready()) << "prospex did not open its window";
    std::string last;
    ASSERT_TRUE(s.status_after(0, "no problem found", &last)) << "the loaded protocol is checked: " << last;
    s.idle();
    s.screenshot("live_0_loaded");

    // the client's "+ack" edge (node 2 to node 3) removed
    s.edit_client();
    size_t seen = s.statuses().size();
    s.machine_menu(remove_edge);
    s.click_canvas(client_x(170), canvas_y(300));
    ASSERT_TRUE(s.status_after(seen, "reception not taken", &last)) << last;
    EXPECT_NE(last.find("1 reception not taken"), std::string::npos) << last;
    s.idle();
    // the ghost leaves node 2 (170, 230) to the left
    EXPECT_GT(s.colour_in(ghost_colour, client_x(70), canvas_y(215), client_x(155), canvas_y(275)), 30u)
        << "no ghost edge at the client's node 2";
    s.screenshot("live_1_ghost");

    // fixed with a click on the ghost and one on node 3
    seen = s.statuses().size();
    s.machine_menu(place_edge);
    s.click_canvas(client_x(121), canvas_y(248));
    s.click_canvas(client_x(170), canvas_y(370));
    ASSERT_TRUE(s.status_after(seen, "no problem found", &last)) << last;
    s.idle();
    EXPECT_EQ(s.colour_in(ghost_colour, 0, 0, 1000, 700), 0u) << "the ghost is gone";
    s.screenshot("live_2_fixed");

    // the client's "-fin" edge (node 3 to node 4) removed: the server's "+fin" never fires
    seen = s.statuses().size();
    s.machine_menu(remove_edge);
    s.click_canvas(client_x(170), canvas_y(440));
    ASSERT_TRUE(s.status_after(seen, "transition never fires", &last)) << last;
    s.idle();
    EXPECT_GT(s.colour_in(dim_colour, server_x(160), canvas_y(390), server_x(220), canvas_y(490)), 30u)
        << "the server's +fin edge is not dimmed";
    s.screenshot("live_3_dimmed");
}

}  // namespace
