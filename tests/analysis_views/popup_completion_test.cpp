// The pop-up's "DO IT!" by purpose: machine files loaded and saved under the two typed names,
// the depth answers, and the purposes that do nothing.
#include "shell/popup_completion.h"

#include <gtest/gtest.h>
#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "analysis/rg.h"
#include "editor/canvas_entry.h"
#include "editor/editor_hooks.h"
#include "files/machine_file.h"
#include "files/protocol_files.h"
#include "model/command_modes.h"
#include "model/message_lines.h"
#include "model/protocol.h"
#include "render/live_marks.h"
#include "shell/live_check.h"

namespace prospex::testing {
namespace {

std::string second_field_text;
int frame_shows = 0;
int notice_answer = 0;

std::string slurp(const char* path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class PopupCompletion : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor_hooks = {};
        editor_hooks.popup_field2_value = [](char* buffer, int size) {
            std::snprintf(buffer, static_cast<size_t>(size), "%s", second_field_text.c_str());
        };
        editor_hooks.popup_show = [](bool shown) { frame_shows += shown; };
        editor_hooks.notice = [](const char*, const char*, const char*, const char*) { return notice_answer; };
        frame_shows = 0;
        notice_answer = 0;
        char pattern[] = "/tmp/prospex_popup_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        ASSERT_EQ(chdir(dir.c_str()), 0);
        copy_name(protocol_name, "temp");
        copy_name(process_name, "M1");
        graph = new_graph(1, 1);
        g = graph;
        clear_msg();
        sw = entry_purpose::none;
        mode = command_mode::none;
    }
    void TearDown() override
    {
        g = graph;
        release_graph();
        ASSERT_EQ(chdir("/"), 0);
        ASSERT_EQ(std::system(("rm -rf " + dir).c_str()), 0);
        editor_hooks = {};
    }
    // a machine of one node labelled label, stored under name
    void machine_file(const char* name, const char* label)
    {
        GRAPH* m = new_graph(1, 2);
        GRAPH* saved = g;
        g = m;
        g_node* n = new_node();
        n->no = 1;
        n->label = copy_text(label);
        n->x = n->y = 100;
        insert_node(n);
        m->node_no = 1;
        m->initial_node = n;
        ASSERT_EQ(store_graph_file(m, name), 0);
        release_graph();
        g = saved;
    }
    // the names of the files in the scratch folder, one per line
    std::string slurp_listing()
    {
        std::string names;
        if (DIR* d = opendir(".")) {
            while (dirent* e = readdir(d))
                if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) names += std::string(e->d_name) + "\n";
            closedir(d);
        }
        return names;
    }
    std::string dir;
    GRAPH* graph = nullptr;
};

TEST_F(PopupCompletion, NothingAskedOnlyTraces)
{
    popup_data_complete("anything");
    EXPECT_EQ(sw, entry_purpose::none);
    EXPECT_EQ(mode, command_mode::none);
    EXPECT_EQ(frame_shows, 0);
}

TEST_F(PopupCompletion, DepthAnswers)
{
    struct Case {
        const char* text;
        int value;  // 0: not a depth
    } cases[] = {{"8", 8},   {" 12 ", 12}, {"1", 1},     {"2147483647", 2147483647}, {"0", 0},
                 {"-5", 0},  {"abc", 0},   {"12abc", 0}, {"", 0},                    {"99999999999999", 0}};
    for (const Case& c : cases) EXPECT_EQ(depth_value(c.text), c.value) << c.text;

    sw = entry_purpose::depth_from_state;
    popup_data_complete("8");
    EXPECT_EQ(number, 8);
    EXPECT_EQ(mode, command_mode::place_explored_level);
    EXPECT_EQ(message_line(msg_item_line), "please point the place where the root of the RG should be.");
}

// an answer that is not a depth of at least 1 is refused on the message line, nothing is
// explored, and the pop-up comes back for a correction with the purpose unchanged
TEST_F(PopupCompletion, WhatIsNotADepthIsRefused)
{
    for (entry_purpose purpose : {entry_purpose::depth_from_initial, entry_purpose::depth_from_state}) {
        for (const char* text : {"0", "-5", "abc", "99999999999999"}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(purpose)) + " " + text);
            sw = purpose;
            mode = command_mode::explore_from_initial;
            number = 8;
            frame_shows = 0;
            clear_msg();
            popup_data_complete(text);
            EXPECT_EQ(message_line(txtmsg_line), std::string("The depth must be a whole number of levels from 1 to "
                                                             "2147483647, not \"") + text + "\"");
            EXPECT_EQ(number, 8);
            EXPECT_EQ(sw, purpose);
            EXPECT_EQ(mode, command_mode::explore_from_initial);
            EXPECT_EQ(frame_shows, 1);
        }
    }
}

TEST_F(PopupCompletion, LoadMachineKeepsTheProtocolName)
{
    machine_file("temp.S", "Idle");
    sw = entry_purpose::load_machine;
    mode = command_mode::load_machine;
    second_field_text = "S";
    popup_data_complete("temp");
    EXPECT_STREQ(protocol_name, "temp");
    EXPECT_STREQ(process_name, "S");
    EXPECT_STREQ(file_name, "temp.S");
    ASSERT_NE(g->first_node, nullptr);
    EXPECT_STREQ(g->first_node->label, "Idle");
    EXPECT_EQ(g->type, 1);
}

// A machine of the protocol loaded or created in place of the edited one: the live check's marks
// of the objects released go (new objects could take their places), and a check of the new
// drawing is asked for when both machines can be checked.
TEST_F(PopupCompletion, ReplacingAMachineDropsItsMarksAndChecksAgain)
{
    struct replace_case {
        entry_purpose purpose;
        command_mode command;
        const char* status;
    } cases[] = {
        {entry_purpose::load_machine, command_mode::load_machine, "checking..."},
        {entry_purpose::create_machine, command_mode::create_machine, "Creating machine temp.S"},
    };
    machine_file("temp.S", "Idle");
    machine_file("temp.R", "Wait");
    GRAPH* other = new_graph(1, 0);
    g = other;
    ASSERT_EQ(load_file("temp.R", load_placement::replace), 0);
    g = graph;
    P[1].g = graph;
    P[0].g = other;
    bool checks_were_on = live_checks_on;
    live_checks_on = true;
    for (const replace_case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.purpose));
        ASSERT_EQ(load_file("temp.S", load_placement::replace), 0);
        live_marks = {};
        live_marks.machine[1].graph = graph;
        live_marks.machine[1].ringed = graph->first_node;
        live_marks.machine[0].graph = other;
        live_marks.machine[0].ringed = other->first_node;
        clear_msg();
        sw = c.purpose;
        mode = c.command;
        second_field_text = "S";
        popup_data_complete("temp");
        EXPECT_FALSE(live_marks.any());
        EXPECT_EQ(message_line(highertxtmsg_line), c.status);
    }
    live_checks_on = checks_were_on;
    live_check_cancel();
    P[1].g = P[0].g = nullptr;
    g = other;
    release_graph();
    g = graph;
}

TEST_F(PopupCompletion, AProtocolThatCannotBeLoadedLeavesTheProtocolName)
{
    sw = entry_purpose::protocol_or_rg_name;
    mode = command_mode::load_protocol;
    ::testing::internal::CaptureStdout();
    popup_data_complete("nothing");
    ::testing::internal::GetCapturedStdout();
    EXPECT_STREQ(protocol_name, "temp");
    EXPECT_EQ(message_line(txtmsg_line), "Sorry, couldn't open nothing.process.names: No such file or directory");
}

TEST_F(PopupCompletion, RefusedSaveKeepsTheFileAndItsMessage)
{
    std::ofstream("temp.R") << "mine\n";
    sw = entry_purpose::save_machine;
    mode = command_mode::save_machine;
    second_field_text = "R";
    popup_data_complete("temp");
    EXPECT_EQ(slurp("temp.R"), "mine\n");
    EXPECT_EQ(message_line(highertxtmsg_line), "Saving machine to File temp.R");
    notice_answer = 1;
    popup_data_complete("temp");
    EXPECT_NE(slurp("temp.R"), "mine\n");
    EXPECT_EQ(message_line(highertxtmsg_line), "Machine temp.R is saved");
}

// "save  machine" (the pop-up) and the machine name of "store protocol" (the canvas entry)
// write the machine shown; while an RG or a path drawing is shown there is no machine to save:
// the command refuses, saying why, and writes nothing (an RG drawing written as a machine file is
// a file "load   machine" refuses). Every file written loads back as a machine.
TEST_F(PopupCompletion, MachineSavesWriteOnlyAMachineAndWhatTheyWriteLoadsBack)
{
    struct view_case {
        const char* what;
        int type;  // of the graph shown
        bool saved;
    } views[] = {{"a machine", 1, true}, {"an RG", 0, false}, {"a path", 3, false}};
    for (const view_case& v : views) {
        for (bool popup : {true, false}) {
            SCOPED_TRACE(std::string(v.what) + (popup ? ", save machine" : ", store protocol's machine name"));
            std::remove("temp.S");
            g->type = v.type;
            g_node* n = new_node();
            n->no = static_cast<short>(++g->node_no);
            n->x = n->y = 100 * g->node_no;
            n->label = copy_text("1");
            insert_node(n);
            g->initial_node = n;
            clear_msg();
            if (popup) {
                sw = entry_purpose::save_machine;
                second_field_text = "S";
                popup_data_complete("temp");
            } else {
                mode = command_mode::store_protocol;
                copy_name(protocol_name, "temp");
                complete_machine_name("S");
            }
            std::string text = slurp("temp.S");
            if (!v.saved) {
                EXPECT_EQ(text, "") << "nothing is written";
                EXPECT_NE(message_line(txtmsg_line).find("temp.S is not saved: an RG or a path is shown"),
                          std::string::npos)
                    << message_line(txtmsg_line);
                continue;
            }
            GRAPH* back = new_graph(1, 2);
            FILE* in = std::fopen("temp.S", "r");
            ASSERT_NE(in, nullptr);
            ::testing::internal::CaptureStdout();
            EXPECT_EQ(load_graph_from_file(back, in), 0) << message_line(txtmsg_line);
            ::testing::internal::GetCapturedStdout();
            std::fclose(in);
            EXPECT_EQ(back->node_no, g->node_no);
            GRAPH* saved = g;
            g = back;
            release_graph();
            g = saved;
        }
    }
    g->type = 1;
}

TEST_F(PopupCompletion, ProtocolNameThenMachineNameShowsTheFrameAgain)
{
    sw = entry_purpose::subgraph_protocol_name;
    mode = command_mode::place_subgraph;
    copy_name(protocol_name, "mine");
    popup_data_complete("proto");
    EXPECT_STREQ(protocol_name, "mine") << "the sub-graph's name replaced the protocol being edited";
    EXPECT_EQ(sw, entry_purpose::machine_name);
    EXPECT_EQ(frame_shows, 1);
    EXPECT_EQ(mode, command_mode::place_subgraph);
}

TEST_F(PopupCompletion, CreateMachineEmptiesTheGraphAndWritesNothing)
{
    machine_file("x.S", "Idle");
    g = graph;
    load_file("x.S", load_placement::replace);
    ASSERT_NE(g->first_node, nullptr);
    sw = entry_purpose::create_machine;
    mode = command_mode::create_machine;
    second_field_text = "New";
    DX = 40;
    popup_data_complete("proto");
    EXPECT_EQ(g->first_node, nullptr);
    EXPECT_EQ(DX, 0);
    EXPECT_STREQ(file_name, "proto.New");
    EXPECT_NE(access("proto.New", F_OK), 0);
    EXPECT_EQ(message_line(txtmsg_line), "Please select the editing commands in the Machine menu.");
}

// Every name a file would be written under goes through the same check: a protocol name for
// "store protocol" or a sub-graph, an RG name for "store RG to   file", both names of "save
// machine" and "create machine", a machine name, and the three names of "create protocol". A
// name that is empty, holds a blank, a '/' or a control character, or is . or .., is refused
// with a message, nothing is written, and the pop-up (or frame) is shown again for a correction.
TEST_F(PopupCompletion, NamesThatFilesAreWrittenUnderAreCheckedAlike)
{
    struct entry {
        const char* what;
        entry_purpose purpose;
        command_mode pending;
        bool bad_in_second;  // the bad name goes into the second field ("temp" in the first)
    } entries[] = {
        {"store protocol", entry_purpose::protocol_or_rg_name, command_mode::store_protocol, false},
        {"store RG", entry_purpose::protocol_or_rg_name, command_mode::store_rg, false},
        {"load protocol (its name is stored under later)", entry_purpose::protocol_or_rg_name,
         command_mode::load_protocol, false},
        {"save machine, protocol name", entry_purpose::save_machine, command_mode::none, false},
        {"save machine, machine name", entry_purpose::save_machine, command_mode::none, true},
        {"create machine, machine name", entry_purpose::create_machine, command_mode::none, true},
        {"sub-graph protocol name", entry_purpose::subgraph_protocol_name, command_mode::save_subgraph, false},
        {"sub-graph machine name", entry_purpose::machine_name, command_mode::save_subgraph, false},
        {"machine name of store protocol", entry_purpose::machine_name, command_mode::store_protocol, false},
    };
    const char* bad_names[] = {"", "a b", "../up", "/tmp/abs", ".", "..", "a\x15" "b", "tab\tname", "-1"};
    for (const entry& e : entries) {
        for (const char* bad : bad_names) {
            SCOPED_TRACE(std::string(e.what) + " [" + bad + "]");
            sw = e.purpose;
            mode = e.pending;
            frame_shows = 0;
            clear_msg();
            second_field_text = e.bad_in_second ? bad : "M";
            popup_data_complete(e.bad_in_second ? "temp" : bad);
            EXPECT_EQ(frame_shows, 1) << "the pop-up comes back for a correction";
            EXPECT_EQ(sw, e.purpose);
            EXPECT_EQ(message_line(txtmsg_line).rfind("The name may not", 0), 0u) << message_line(txtmsg_line);
            EXPECT_EQ(slurp_listing(), "") << "nothing is written";
        }
    }
    // the create protocol frame's names go through the same check in the writer
    for (const char* bad : bad_names) {
        SCOPED_TRACE(std::string("create protocol [") + bad + "]");
        EXPECT_EQ(create_protocol(bad, "p.S", "p.R"), 1);
        EXPECT_EQ(create_protocol("p", bad, "p.R"), 1);
        EXPECT_EQ(create_protocol("p", "p.S", bad), 1);
        EXPECT_EQ(slurp_listing(), "");
    }
}

TEST_F(PopupCompletion, TooLongNamesAreRefused)
{
    std::string long_name(45, 'n');
    sw = entry_purpose::load_machine;
    mode = command_mode::load_machine;
    second_field_text = long_name;
    popup_data_complete("temp");
    EXPECT_STREQ(process_name, "M1");
    EXPECT_NE(message_line(txtmsg_line).find("too long"), std::string::npos);
}

// "load   machine" of a file that is missing or malformed leaves the machine shown as it was:
// nothing of it is released before the file has been read whole.
TEST_F(PopupCompletion, ALoadThatFailsKeepsTheMachine)
{
    machine_file("temp.S", "Idle");
    ASSERT_EQ(load_file("temp.S", load_placement::replace), 0);
    std::ofstream("temp.Bad") << "not a machine\n";
    for (const char* machine : {"Missing", "Bad"}) {
        SCOPED_TRACE(machine);
        sw = entry_purpose::load_machine;
        mode = command_mode::load_machine;
        second_field_text = machine;
        ::testing::internal::CaptureStdout();
        popup_data_complete("temp");
        ::testing::internal::GetCapturedStdout();
        ASSERT_NE(g->first_node, nullptr) << "the machine was released";
        EXPECT_STREQ(g->first_node->label, "Idle");
        EXPECT_EQ(g->type, 1);
    }
}

// "store protocol" of machines without an initial node writes them as they are, for drawing on
// later, and says that the protocol cannot be explored yet; with both initial nodes it says nothing.
TEST_F(PopupCompletion, StoringAProtocolWithoutInitialNodesSaysItCannotBeExplored)
{
    GRAPH* other = new_graph(1, 0);
    P[1].g = graph;
    P[0].g = other;
    copy_name(P[1].name, "temp.S");
    copy_name(P[0].name, "temp.R");
    for (bool with_nodes : {false, true}) {
        SCOPED_TRACE(with_nodes ? "both machines have an initial node" : "empty machines");
        if (with_nodes) {
            machine_file("temp.S", "Idle");
            machine_file("temp.R", "Wait");
            g = other;
            ASSERT_EQ(load_file("temp.R", load_placement::replace), 0);
            g = graph;
            ASSERT_EQ(load_file("temp.S", load_placement::replace), 0);
        }
        clear_msg();
        sw = entry_purpose::protocol_or_rg_name;
        mode = command_mode::store_protocol;
        notice_answer = 1;  // over the files of the round before
        popup_data_complete("empty");
        EXPECT_EQ(access("empty.process.names", F_OK), 0);
        EXPECT_EQ(access("empty.S", F_OK), 0);
        EXPECT_EQ(access("empty.R", F_OK), 0);
        std::string line = message_line(txtmsg_line);
        if (with_nodes) {
            EXPECT_EQ(line.find("cannot be explored"), std::string::npos) << line;
        } else {
            EXPECT_EQ(line, "The protocol cannot be explored until both machines have an initial node: empty.S has none");
        }
    }
    P[1].g = P[0].g = nullptr;
    g = other;
    release_graph();
    g = graph;
}

}  // namespace
}  // namespace prospex::testing
