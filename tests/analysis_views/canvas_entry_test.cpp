// The canvas text entry: editing keys, limits, completions by purpose and the overwrite
// question, run in a scratch directory with recording hooks.
#include "editor/canvas_entry.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "editor/editor_hooks.h"
#include "editor/position.h"
#include "files/machine_file.h"
#include "model/command_modes.h"
#include "model/message_lines.h"
#include "model/protocol.h"

namespace prospex::testing {
namespace {

struct entry_record {
    int notices = 0;
    int answer = 0;  // what the notice answers
    int pauses = 0;
    std::string loaded, stored;
};
entry_record seen;

class CanvasEntry : public ::testing::Test {
protected:
    void SetUp() override
    {
        seen = entry_record{};
        editor_hooks = {};
        editor_hooks.notice = [](const char* line1, const char*, const char* yes, const char* no) {
            ++seen.notices;
            EXPECT_STREQ(line1, "The file already exists, overwrite it?");
            EXPECT_STREQ(yes, "Yes");
            EXPECT_STREQ(no, "No");
            return seen.answer;
        };
        editor_hooks.pause_one_second = [] { ++seen.pauses; };
        load_rg_from_file_hook = [](const char* f) { seen.loaded = f; return 0; };
        store_rg_to_file_hook = [](const char* f) {
            seen.stored = f;
            std::ofstream(f) << "written\n";
            return 0;
        };
        char pattern[] = "/tmp/prospex_entry_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        ASSERT_EQ(chdir(dir.c_str()), 0);
        clear_msg();
        mode = command_mode::none;
        copy_name(protocol_name, "temp");
        copy_name(process_name, "M1");
    }
    void TearDown() override
    {
        ASSERT_EQ(chdir("/"), 0);
        std::string command = "rm -rf " + dir;
        ASSERT_EQ(std::system(command.c_str()), 0);
        editor_hooks = {};
        load_rg_from_file_hook = store_rg_to_file_hook = nullptr;
        reset_canvas_reader();
    }
    void key(int code, bool release = false)
    {
        canvas_event e{code, no_action, release, 10, 10};
        canvas_reader(&e);
    }
    void type(const char* text)
    {
        for (const char* p = text; *p; ++p) key(*p);
    }
    const std::string& echo_line() { return message_line(txtmsg_line); }
    std::string dir;
};

TEST_F(CanvasEntry, OpeningEchoesThePromptAndText)
{
    mode = command_mode::load_rg;
    ASSERT_EQ(open_canvas_entry("Please enter the name of the RG : ", "temp", 80, entry_purpose::protocol_or_rg_name), 0);
    EXPECT_EQ(canvas_reader, name_reader);
    EXPECT_EQ(nameptr, 3);
    EXPECT_EQ(sw, entry_purpose::protocol_or_rg_name);
    EXPECT_EQ(echo_line(), "Please enter the name of the RG : [temp]");  // offered selected
}

// the text offered is selected: the first key typed replaces it, Backspace, Delete and Ctrl-U
// empty it, an arrow key, Home or End keep it for adding to it; Return takes it as it is
TEST_F(CanvasEntry, TheOfferedTextIsSelected)
{
    struct Case {
        std::vector<int> keys;
        const char* name;
        const char* echo;
    } cases[] = {
        {{'W', 'A'}, "WA", "Name : WA"},
        {{8}, "", "Name : "},
        {{127, 'x'}, "x", "Name : x"},
        {{21}, "", "Name : "},
        {{key_end, '2'}, "ab2", "Name : ab2"},
        {{key_left, 8}, "a", "Name : a "},
        {{key_home}, "ab", "Name : ab"},
        {{}, "ab", "Name : [ab]"},
    };
    for (const Case& c : cases) {
        open_canvas_entry("Name : ", "ab", 80, entry_purpose::protocol_or_rg_name);
        for (int code : c.keys) key(code);
        EXPECT_STREQ(name, c.name) << c.echo;
        EXPECT_EQ(echo_line(), c.echo);
    }
}

TEST_F(CanvasEntry, EditingKeys)
{
    open_canvas_entry("Name : ", "ab", 80, entry_purpose::protocol_or_rg_name);
    key(key_end);  // the offered text is kept
    type("c");
    EXPECT_EQ(echo_line(), "Name : abc");
    key(8);
    EXPECT_EQ(echo_line(), "Name : ab ");  // the blank the removed letter leaves is echoed
    EXPECT_STREQ(name, "ab");
    key(127);
    EXPECT_STREQ(name, "a");
    key('x', true);  // releases are ignored
    EXPECT_STREQ(name, "a");
    for (int code : {9, 27, 65470, loc_move, ms_right}) key(code);  // ignored
    EXPECT_STREQ(name, "a");
    key(21);
    EXPECT_EQ(echo_line(), "Name :  ");
    EXPECT_STREQ(name, "");
    EXPECT_EQ(nameptr, -1);
    put_text("untouched");
    key(8);  // nothing to remove: nothing echoed
    EXPECT_EQ(echo_line(), "untouched");
    key(21);  // Ctrl-U on an empty text echoes the bare prompt
    EXPECT_EQ(echo_line(), "Name : ");
}

TEST_F(CanvasEntry, CtrlCCancelsAndKeepsTheCommand)
{
    mode = command_mode::store_rg;
    open_canvas_entry("Name : ", "ab", 80, entry_purpose::protocol_or_rg_name);
    put_text_high("high");
    key(3);
    EXPECT_EQ(echo_line(), "Operation canceled !");
    EXPECT_EQ(message_line(hightxtmsg_line), "");
    EXPECT_EQ(canvas_reader, canvas_basereader);
    EXPECT_EQ(mode, command_mode::store_rg);
    EXPECT_EQ(sw, entry_purpose::protocol_or_rg_name);
}

TEST_F(CanvasEntry, TextStopsWhereTheEchoLineEnds)
{
    // the machine name entry: 58 characters by its limit, but prompt and text share 79
    open_canvas_entry("Enter the machine name : ", "", 56, entry_purpose::machine_name);
    EXPECT_EQ(entry_capacity(), 79 - 25);
    for (int i = 0; i < 60; ++i) key('m');
    EXPECT_EQ(std::strlen(name), 54u);
    EXPECT_NE(echo_line().find("No more than 54 characters"), std::string::npos);
    key('m' + 1);
    EXPECT_EQ(std::strlen(name), 54u);
    // a short prompt: the entry's own limit, namelength + 2
    open_canvas_entry("N: ", "", 10, entry_purpose::machine_name);
    for (int i = 0; i < 20; ++i) key('a');
    EXPECT_EQ(std::strlen(name), 12u);
}

TEST_F(CanvasEntry, ProtocolNameAsksForTheMachineNameNext)
{
    mode = command_mode::place_subgraph;
    copy_name(protocol_name, "mine");
    open_canvas_entry("Enter the protocol name of the graph : ", "test", 60, entry_purpose::subgraph_protocol_name);
    key(13);
    EXPECT_EQ(sw, entry_purpose::machine_name);
    EXPECT_EQ(namelength, 56);
    EXPECT_EQ(echo_line(), "Enter the machine name : [M1]");
    EXPECT_EQ(canvas_reader, name_reader);
    // the piece's file is named by the names typed; the protocol being edited keeps its name
    key(13);
    EXPECT_STREQ(file_name, "test.M1");
    EXPECT_STREQ(protocol_name, "mine");
    EXPECT_EQ(canvas_reader, position_reader);
}

TEST_F(CanvasEntry, StoringAnRgAsksBeforeOverwriting)
{
    struct Case {
        bool exists;
        int answer;
        bool written;
        int notices;
    } cases[] = {{false, 0, true, 0}, {true, 0, false, 1}, {true, 1, true, 1}};
    for (const Case& c : cases) {
        TearDown();  // a fresh directory for each case
        SetUp();
        if (c.exists) std::ofstream("temp.rg") << "old\n";
        seen.answer = c.answer;
        mode = command_mode::store_rg;
        open_canvas_entry("Please enter the name of the RG : ", "temp", 80, entry_purpose::protocol_or_rg_name);
        key(ms_middle);
        EXPECT_EQ(seen.notices, c.notices);
        EXPECT_EQ(seen.stored, c.written ? "temp.rg" : "");
        std::ifstream in("temp.rg");
        std::string first;
        std::getline(in, first);
        EXPECT_EQ(first, c.written ? "written" : "old");
        EXPECT_EQ(canvas_reader, canvas_basereader);
        EXPECT_EQ(seen.pauses, c.written ? 1 : 0);  // the closing step only after a write
        if (c.written) {
            EXPECT_EQ(message_line(hightxtmsg_line), "");
        }
    }
}

TEST_F(CanvasEntry, LoadingAnRgAppendsTheSuffix)
{
    mode = command_mode::load_rg;
    open_canvas_entry("Please enter the name of the RG : ", "temp", 80, entry_purpose::protocol_or_rg_name);
    key(key_end);
    type("2");
    key(13);
    EXPECT_EQ(seen.loaded, "temp2.rg");
    EXPECT_STREQ(name, "temp2.rg");
    EXPECT_EQ(seen.pauses, 1);
}

// on the canvas too, a name a file would be written under is refused by the one check: the
// message says why, nothing is written and the entry stays open for a correction
TEST_F(CanvasEntry, NamesThatNameNoPlainFileAreRefusedAndTheEntryStaysOpen)
{
    for (command_mode pending : {command_mode::store_rg, command_mode::store_protocol}) {
        for (const char* bad : {"a b", "../up", "..", "/tmp/abs"}) {
            SCOPED_TRACE(bad);
            mode = pending;
            seen.stored.clear();
            open_canvas_entry("Please enter the name : ", "", 80, entry_purpose::protocol_or_rg_name);
            for (const char* p = bad; *p; ++p) key(static_cast<unsigned char>(*p));
            key(13);
            EXPECT_NE(canvas_reader, canvas_basereader) << "the entry stays open";
            EXPECT_EQ(seen.stored, "");
            EXPECT_EQ(complete_protocol_or_rg_name(bad), 1);
            EXPECT_EQ(message_line(txtmsg_line).rfind("The name may not", 0), 0u) << message_line(txtmsg_line);
            reset_canvas_reader();
        }
    }
}

TEST_F(CanvasEntry, NamesThatDoNotFitTheirFieldAreRefused)
{
    mode = command_mode::store_rg;
    std::string long_name(77, 'r');
    EXPECT_EQ(complete_protocol_or_rg_name(long_name.c_str()), 1);
    EXPECT_NE(message_line(txtmsg_line).find("too long"), std::string::npos);
    EXPECT_EQ(seen.stored, "");

    std::string long_machine(40, 'm');
    mode = command_mode::edit_machine_name;
    EXPECT_EQ(complete_machine_name(long_machine.c_str()), 1);
    EXPECT_STREQ(process_name, "M1");

    mode = command_mode::load_protocol;
    std::string long_protocol(60, 'p');
    EXPECT_EQ(complete_protocol_or_rg_name(long_protocol.c_str()), 1);
    EXPECT_STREQ(protocol_name, "temp");
}

TEST_F(CanvasEntry, RenamingTheMachineBeingEdited)
{
    GRAPH* graph = new_graph(1, 1);
    g = graph;
    P[1].g = graph;
    copy_name(P[1].name, "old");
    mode = command_mode::edit_machine_name;
    open_canvas_entry("Please correct the machine name : ", "old", 80, entry_purpose::machine_name);
    key(21);
    type("temp.S2");
    key(13);
    EXPECT_STREQ(g->name, "temp.S2");
    EXPECT_STREQ(P[1].name, "temp.S2");
    EXPECT_STREQ(file_name, "temp.temp.S2");
    EXPECT_EQ(g->status, 1);
    release_graph();
    P[1].g = nullptr;
}

TEST_F(CanvasEntry, RefusedSubgraphSaveAbandonsTheCommand)
{
    std::ofstream("temp.sub") << "x\n";
    mode = command_mode::save_subgraph;
    open_canvas_entry("Enter the protocol name of the sub-graph : ", "temp", 80, entry_purpose::subgraph_protocol_name);
    key(13);
    key(21);
    type("sub");
    key(13);
    EXPECT_EQ(mode, command_mode::abandoned);
    EXPECT_EQ(echo_line(), "Please select the command in the middle button menu.");
    EXPECT_EQ(canvas_reader, canvas_basereader);
}

TEST_F(CanvasEntry, FileNameOkAsksOnlyForAnExistingFile)
{
    EXPECT_EQ(file_name_ok("absent"), 1);
    EXPECT_EQ(seen.notices, 0);
    std::ofstream("present") << "x\n";
    seen.answer = 1;
    EXPECT_EQ(file_name_ok("present"), 1);
    seen.answer = 0;
    EXPECT_EQ(file_name_ok("present"), 0);
    editor_hooks.notice = nullptr;  // no window to ask: never overwrite
    EXPECT_EQ(file_name_ok("present"), 0);
}

}  // namespace
}  // namespace prospex::testing

namespace prospex::testing {
namespace {

// places the one-node machine stored as sub.m (node at 100, 100) with a pointing
int placed_node_x(const canvas_event& e)
{
    GRAPH* stored = new_graph(1, 2);
    g = stored;
    g_node* n = new_node();
    n->no = 1;
    n->x = n->y = 100;
    n->label = copy_text("S");
    insert_node(n);
    stored->node_no = 1;
    stored->initial_node = n;
    EXPECT_EQ(store_graph_file(stored, "sub.m"), 0);
    release_graph();

    GRAPH* target = new_graph(1, 1);
    g = target;
    copy_name(file_name, "sub.m");
    mode = command_mode::place_subgraph;
    place_subgraph_at(e);
    int x = g->first_node ? g->first_node->x : -1;
    g = target;
    release_graph();
    return x;
}

// the left press puts the piece's upper left corner (the node figure's, 16 from its centre)
// at the graph point pointed; the middle button places it where it was drawn
TEST_F(CanvasEntry, SubgraphIsPlacedAtTheLeftPressOrUnshiftedByTheMiddle)
{
    zoom = 2;
    DX = 10;
    DY = 0;
    EXPECT_EQ(placed_node_x({ms_left, action_select, false, 50, 60}), 50 * 2 - 10 + 16);
    EXPECT_EQ(cur_y, 120);
    EXPECT_EQ(message_line(txtmsg_line), "Please select the command in the middle button menu.");
    EXPECT_EQ(message_line(hightxtmsg_line), "");
    EXPECT_EQ(placed_node_x({ms_middle, action_adjust, false, 50, 60}), 100);
    EXPECT_EQ(cur_x, 0);
    EXPECT_EQ(placed_node_x({ms_left, action_select, true, 50, 60}), -1);  // a release places nothing
    zoom = 1;
    DX = 0;
}

}  // namespace
}  // namespace prospex::testing
