// The real prospex on its own Xvfb display, driven with xdotool as a user reuses a piece of a
// machine: on the bundled request/acknowledge protocol, "save   subgraph" over the first three
// states of the client, "create machine" in its place, "place  subgraph" twice (unshifted, then
// shifted), "remove subgraph" of the second copy, "move   subgraph" of one state, "store
// protocol", and prospex-check on what was stored. Screenshots show each stage.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "files/machine_file.h"
#include "files/sub_topology_file.h"
#include "model/graph.h"
#include "tests/support/blackbox_session.h"

namespace {

using prospex::geometry;
using prospex::pause_ms;
using prospex::file_text;



// machine 1 of a loaded protocol is drawn with the offsets (-6, 5)
constexpr int client_dx = -6, client_dy = 5;

class session : public blackbox_session {
public:
    session()
    {
        open(PROSPEX_SHOTS, PROSPEX_EXAMPLES, PROSPEX_PROGRAM, {"reqack"});
    }


    // a name typed on the canvas in place of the one offered, confirmed with Return
    void retype_on_canvas(const std::string& text)
    {
        move_to(canvas(), 980, 680);
        xdotool("key ctrl+u");
        xdotool("type --delay 30 -- '" + text + "'");
        xdotool("key Return");
        pause_ms(200);
    }

    // the pop-up's fields filled in order, then "DO IT!"
    void popup(const std::vector<std::string>& texts)
    {
        geometry frame = shell_named("Popup Command Frame");
        ASSERT_TRUE(frame.mapped) << "the pop-up is not shown";
        std::vector<geometry> fields = frame_fields(frame);
        ASSERT_GE(fields.size(), texts.size());
        for (size_t i = 0; i < texts.size(); ++i) fill_field(fields[i], texts[i]);
        click_centre(frame_do_it(frame));
        pause_ms(300);
    }

    void answer_notice_if_shown(bool yes)
    {
        geometry notice = shell_named("notice_popup", 1500);
        if (notice.mapped) answer_notice(notice, yes);
        pause_ms(300);
    }

    // waits until a file exists (the program writes it on an event it is still handling)
    bool wait_for_file(const std::string& name)
    {
        struct stat info;
        return prospex::wait_until([&] { return stat(file(name).c_str(), &info) == 0; }, 5000);
    }
};

// prospex-check's report on a protocol of the work folder: its exit status and its summary
struct check_result {
    int status;
    std::string summary;
};

check_result check(const session& s, const std::string& protocol)
{
    std::string out = s.file(protocol + ".check");
    std::string command = std::string(PROSPEX_CHECK) + " -n 8 -C " + s.workdir + " " + protocol + " >" + out + " 2>&1";
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, prospex::summary_of(file_text(out))};
}

std::set<std::string> labels_of(const std::string& text)
{
    prospex::GRAPH* m = prospex::new_graph(1, 1);
    FILE* in = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    std::set<std::string> labels;
    if (in && prospex::load_graph_from_file(m, in, "stored") == 0) {
        for (prospex::g_node* n = m->first_node; n; n = n->next) labels.insert(std::string("node ") + n->label);
        for (prospex::g_label* b = m->first_label; b; b = b->next) labels.insert(std::string("edge ") + b->name);
    }
    if (in) std::fclose(in);
    prospex::free_graph(m);
    return labels;
}

TEST(SubgraphBlackBox, APieceOfTheClientIsSavedPlacedIntoANewMachineStoredAndChecked)
{
    session s;
    ASSERT_TRUE(s.ready()) << "prospex did not open its window";
    s.screenshot("subgraph_0_loaded");

    // edit the client (machine 1), keeping its name
    s.protocol_menu(exit_to_edit_machine);
    s.answer_notice_if_shown(true);
    s.popup({});

    // save the rectangle over the client's first three states, dragged on the canvas
    const int x0 = 120, y0 = 60, x1 = 220, y1 = 420;  // window pixels
    s.machine_menu(save_subgraph);
    s.retype_on_canvas("piece");
    s.retype_on_canvas("part");
    s.click(s.canvas(), x0, y0);
    s.move_to(s.canvas(), 170, 300);
    s.move_to(s.canvas(), x1, y1);
    pause_ms(300);
    s.screenshot("subgraph_1_rectangle");
    s.click(s.canvas(), x1, y1, 2);
    ASSERT_TRUE(s.wait_for_file("piece.part")) << "piece.part was not written";
    s.screenshot("subgraph_2_saved");

    // the file holds exactly what the same rectangle of the client's file holds
    prospex::GRAPH* client = prospex::new_graph(1, 1);
    FILE* in = std::fopen(s.file("reqack.client").c_str(), "r");
    ASSERT_NE(in, nullptr);
    ASSERT_EQ(prospex::load_graph_from_file(client, in, "reqack.client"), 0);
    std::fclose(in);
    std::string expected_piece = s.file("expected.part");
    ASSERT_EQ(prospex::store_sub_topology(client,
                                          prospex::rect_between(x0 - client_dx, y0 - client_dy, x1 - client_dx,
                                                                y1 - client_dy),
                                          expected_piece.c_str()),
              0);
    prospex::free_graph(client);
    std::string piece = file_text(s.file("piece.part"));
    EXPECT_EQ(piece, file_text(expected_piece));
    EXPECT_EQ(labels_of(piece), (std::set<std::string>{"node 1", "node 2", "node 3", "edge -req", "edge +ack"}));

    // a new machine in the client's place, and the piece placed into it where it was drawn
    s.machine_menu(create_machine);
    s.answer_notice_if_shown(true);  // the renamed client counts as changed
    s.popup({"fresh", "M"});
    s.screenshot("subgraph_3_new_machine");
    s.machine_menu(place_subgraph);
    s.retype_on_canvas("piece");
    s.retype_on_canvas("part");
    s.click(s.canvas(), 500, 600, 2);  // the middle button: unshifted
    pause_ms(500);
    s.screenshot("subgraph_4_placed");

    // a second copy with its upper left corner where the user clicks, the window point
    // (700, 100): its states' figures start there, in the window column x 716
    s.machine_menu(place_subgraph);
    s.retype_on_canvas("piece");
    s.retype_on_canvas("part");
    s.click(s.canvas(), 700, 100);
    pause_ms(500);
    s.screenshot("subgraph_5_placed_twice");

    // "remove subgraph" takes the second copy away again
    s.machine_menu(remove_subgraph);
    s.click(s.canvas(), 920, 520);  // from the lower right corner
    s.move_to(s.canvas(), 800, 300);
    s.move_to(s.canvas(), 690, 90);
    s.click(s.canvas(), 690, 90, 2);
    pause_ms(300);
    s.screenshot("subgraph_6_removed");

    // "move   subgraph" takes state 3 (window 470, 375) 100 to the right; its edge follows
    s.machine_menu(move_subgraph);
    s.click(s.canvas(), 440, 345);
    s.move_to(s.canvas(), 500, 405);
    s.click(s.canvas(), 500, 405, 2);
    s.move_to(s.canvas(), 550, 405);
    s.move_to(s.canvas(), 600, 405);
    pause_ms(300);
    s.screenshot("subgraph_7_dragged");
    s.click(s.canvas(), 600, 405, 2);
    pause_ms(300);
    s.screenshot("subgraph_8_moved");

    // store the protocol; what was stored is checked by prospex-check
    s.protocol_menu(store_protocol);
    s.popup({"fresh"});
    s.answer_notice_if_shown(true);
    ASSERT_TRUE(s.wait_for_file("fresh.process.names"));
    EXPECT_EQ(file_text(s.file("fresh.process.names")), "fresh.M\nfresh.server\n");
    std::string stored = file_text(s.file("fresh.M"));
    EXPECT_EQ(labels_of(stored), labels_of(piece)) << stored;
    EXPECT_NE(stored.find(" 0 270 370 0 "), std::string::npos) << "state 3 not moved to (270, 370):\n" << stored;
    s.screenshot("subgraph_9_stored");

    // the stored protocol explores as the piece with the bundled server does
    std::ofstream(s.file("piece.process.names")) << "piece.part\nreqack.server\n";
    check_result fresh = check(s, "fresh");
    check_result reference = check(s, "piece");
    EXPECT_NE(fresh.status, 2) << file_text(s.file("fresh.check"));
    EXPECT_NE(fresh.summary.find("states: 5, arcs: 4"), std::string::npos) << fresh.summary;
    EXPECT_EQ(fresh.status, reference.status);
    EXPECT_EQ(fresh.summary, reference.summary);
}

}  // namespace
