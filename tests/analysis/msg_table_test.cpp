// Message abbreviations, the refusals before an exploration, and the table's listing.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/msg_table.h"
#include "analysis/rg_draw_hooks.h"
#include "fixture.h"
#include "model/message_lines.h"
#include "model/protocol.h"

using namespace prospex;
using namespace prospex_test;

namespace {

// Clears the table first, so each call starts with every letter free. Each name adds exactly one
// character to the result, even when that character is '\0'.
std::string resolve_all(const std::vector<std::string>& names)
{
    clear_msg_table();
    std::string letters;
    for (const std::string& name : names) letters += msg_abb_name_resolution(name.c_str());
    return letters;
}

TEST(Abbreviations, FollowTheOrderOfFirstMeeting)
{
    struct abbreviation_case {
        std::vector<std::string> names;
        const char* letters;
    } cases[] = {
        {{"req", "rel", "ack", "reject"}, "r0a1"},
        {{"0k", "1st", "1x"}, "012"},       // '0' and '1' taken: the next goes to '2'
        {{"Ack", "ack"}, "Aa"},             // case matters
        {{"data", "data", "dat"}, "dd0"},   // a known name keeps its letter
        {{"#x", "0y", " z"}, "012"},        // below '0': the first free from '0' on
        {{"\x7f" "del", "~t", "~u"}, "0~1"}, // above '~' likewise
    };
    for (const abbreviation_case& c : cases) {
        SCOPED_TRACE(c.names.front());
        // The expected string is built with an explicit length, so exactly one letter per name is
        // compared, '\0' included.
        EXPECT_EQ(resolve_all(c.names), std::string(c.letters, c.names.size()));
    }
    // The empty name gets '\0' and is not entered, so msgno stays 0.
    EXPECT_EQ(resolve_all({""}), std::string(1, '\0'));
    EXPECT_EQ(msgno, 0);
}

TEST(Abbreviations, AllSeventyNineTakenGivesABlankAndKeepsNothing)
{
    clear_msg_table();
    // Each name m0, m1, … is distinct and each one is entered, as msgno reaching 79 shows.
    for (int k = 0; k < abbreviation_count; ++k) {
        std::string name = "m" + std::to_string(k);
        ASSERT_NE(msg_abb_name_resolution(name.c_str()), ' ');
    }
    // Once every letter is taken, one more new name gets ' ' and is not entered.
    EXPECT_EQ(msgno, 79);
    EXPECT_EQ(msg_abb_name_resolution("one_more"), ' ');
    EXPECT_EQ(msgno, 79);
}

TEST(Abbreviations, LabelsOfBothMachinesShareOneTable)
{
    fresh_tool();
    make_machine(1, "p.S", 3, {{1, 2, "-data"}, {2, 3, "t"}, {3, 1, "-tick"}});
    make_machine(0, "p.R", 2, {{1, 2, "+data"}, {2, 1, "+tick"}});
    ASSERT_EQ(decide_abb_name_of_msg(), 0);
    std::string letters;
    // The walk goes machine 1 then machine 2, and within each node along its out-chain, so the
    // letters follow the order in which make_machine added the edges.
    for (int i : {1, 0})
        for (g_node* n = P[i].g->first_node; n; n = n->next)
            for (g_link* e = n->outlink; e; e = e->outlink) letters += e->label->abn;
    // -data d, internal t keeps 't' without taking it, -tick t; +data d, +tick t
    EXPECT_EQ(letters, "dttdt");
    // Only data and tick are entered in the table.
    EXPECT_EQ(msgno, 2);
}

TEST(Abbreviations, ProtocolsThatCannotBeExploredAreRefused)
{
    struct refusal_case {
        const char* what;
        std::vector<edge_def> machine1;
        int initial1;
        const char* expected;  // part of the message
    } cases[] = {
        {"edge without label", {{1, 2, nullptr}}, 1, "Machine 1 (p.S): edge 1 from node 1 has no label"},
        {"empty label", {{1, 2, ""}}, 1, "has no label"},
        {"receive of nothing", {{1, 2, "+"}}, 1, "\"+\" names no message"},
        {"send of nothing", {{1, 2, "-"}}, 1, "\"-\" names no message"},
        {"no initial node", {{1, 2, "-a"}}, 0, "Machine 1 (p.S) has no initial node"},
    };
    for (const refusal_case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_tool();
        make_machine(1, "p.S", 2, c.machine1, c.initial1);
        make_machine(0, "p.R", 2, {{1, 2, "+a"}});
        clear_msg_table();
        EXPECT_EQ(decide_abb_name_of_msg(), 1);
        // The expected text is matched as a substring of the message line, so a case can pin just
        // part of it.
        EXPECT_NE(message_line(txtmsg_line).find(c.expected), std::string::npos) << message_line(txtmsg_line);
    }
    fresh_tool();
    std::vector<edge_def> many;
    std::vector<std::string> names;
    // names is filled completely before many takes c_str pointers from it. Growing names later
    // could move the strings and leave those pointers dangling before make_machine copies the
    // labels.
    for (int k = 0; k < 80; ++k) names.push_back("-msg" + std::to_string(k));
    for (const std::string& name : names) many.push_back({1, 1, name.c_str()});
    make_machine(1, "p.S", 1, many);
    make_machine(0, "p.R", 1, {});
    clear_msg_table();
    EXPECT_EQ(decide_abb_name_of_msg(), 1);
    // 80 distinct sends need more than the 79 letters; msg0 to msg78 take them all, so msg79 is
    // the one refused.
    EXPECT_NE(message_line(txtmsg_line).find("no abbreviation left for message msg79"), std::string::npos);
}

// runs in a scratch folder so that the listing's files land there
class ListingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // print_msg_table writes its files into the current folder, so each test changes into a
        // new mkdtemp folder.
        char pattern[] = "/tmp/prospex_listing_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        ASSERT_NE(getcwd(home, sizeof home), nullptr);
        ASSERT_EQ(chdir(folder.c_str()), 0);
        lines.clear();
        // The lambda captures nothing, which is why lines is static. Each printed line is kept as
        // its number, '|', then its text.
        rg_draw_hooks.print_msg_entry = [](int line_no, const char* line) {
            lines.push_back(std::to_string(line_no) + "|" + line);
        };
    }
    void TearDown() override
    {
        rg_draw_hooks.print_msg_entry = nullptr;
        // Both files are removed before going back, so the rmdir below meets an empty folder.
        for (const char* name : {"message_table", "msgtbl"}) std::remove(name);
        ASSERT_EQ(chdir(home), 0);
        rmdir(folder.c_str());
    }
    static std::vector<std::string> lines;
    std::string folder;
    char home[4096];
};
std::vector<std::string> ListingTest::lines;

std::string file_text(const char* name)
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(ListingTest, WritesBothFilesAndDrawsTheSortedTable)
{
    // The names resolve to r, 0, a, Z and 1, since 'a' is already taken when "a b" arrives.
    resolve_all({"req", "rel", "ack", "Zulu", "a b"});
    ASSERT_EQ(print_msg_table(), 0);
    EXPECT_EQ(file_text("message_table"), "r req\n0 rel\na ack\nZ Zulu\n1 a b\n");
    // message_table keeps the order of entry, while msgtbl is sorted by byte value: '0' and '1'
    // sort before 'Z', which sorts before 'a' and 'r'. The drawn lines are four heading lines,
    // then one per entry in msgtbl's order.
    EXPECT_EQ(file_text("msgtbl"), "0 rel\n1 a b\nZ Zulu\na ack\nr req\n");  // by byte
    std::vector<std::string> expected = {
        "0|   message table", "1|   -------------", "2|abb. name  full name", "3|=========  =========",
        "4|    0      rel       ", "5|    1      a b       ", "6|    Z      Zulu      ", "7|    a      ack       ",
        "8|    r      req       ",
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(ListingTest, AnEmptyTableDrawsTheHeadingOnly)
{
    clear_msg_table();
    ASSERT_EQ(print_msg_table(), 0);
    EXPECT_EQ(lines.size(), 4u);
    EXPECT_EQ(file_text("msgtbl"), "");
}

TEST_F(ListingTest, FilesThatCannotBeWrittenAreReported)
{
    // a folder in the place of a file: its replacement fails, whoever runs the test
    struct failure_case {
        const char* blocked;
        const char* message;
    } cases[] = {
        {"message_table", "Sorry, couldn't write message_table: Is a directory"},
        {"msgtbl", "Sorry, couldn't write msgtbl: Is a directory"},
    };
    for (const failure_case& c : cases) {
        SCOPED_TRACE(c.blocked);
        lines.clear();
        // The message line carries the system's error text for writing to a directory.
        ASSERT_EQ(mkdir(c.blocked, 0700), 0);
        resolve_all({"req"});
        EXPECT_EQ(print_msg_table(), 1);
        EXPECT_EQ(message_line(txtmsg_line), c.message);
        // No line is drawn even when only the second file fails, so both files are written before
        // the table is drawn.
        EXPECT_TRUE(lines.empty());
        // Removing the folder frees that name again before the next case.
        rmdir(c.blocked);
    }
}

// The listing's files are replaced through temporary files of their own: a link planted at any
// fixed name beside them ("message_table.tmp", "msgtbl.tmp") or at the files themselves is
// never written through.
TEST_F(ListingTest, PlantedLinksAreNotWrittenThrough)
{
    // Each planted link points at its own precious_ file.
    const char* planted[] = {"message_table.tmp", "msgtbl.tmp", "message_table", "msgtbl"};
    for (const char* link : planted) {
        std::string precious = std::string("precious_") + link;
        std::ofstream(precious) << "keep me\n";
        ASSERT_EQ(symlink(precious.c_str(), link), 0);
    }
    resolve_all({"req", "ack"});
    ASSERT_EQ(print_msg_table(), 0) << message_line(txtmsg_line);
    for (const char* link : planted) EXPECT_EQ(file_text((std::string("precious_") + link).c_str()), "keep me\n");
    // the files themselves are new regular files in place of the links
    struct stat info;
    ASSERT_EQ(lstat("message_table", &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(file_text("message_table"), "r req\na ack\n");
    EXPECT_EQ(file_text("msgtbl"), "a ack\nr req\n");
    // Four heading lines plus one line each for req and ack.
    EXPECT_EQ(lines.size(), 6u);
    // The .tmp links are left as links. They are removed here so that TearDown's rmdir finds the
    // folder empty.
    for (const char* link : {"message_table.tmp", "msgtbl.tmp"}) {
        ASSERT_EQ(lstat(link, &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << link;
        std::remove(link);
    }
    for (const char* link : planted) std::remove((std::string("precious_") + link).c_str());
}

TEST(MessageTableSection, ReadsBackWhatItWrites)
{
    resolve_all({"req", "ack", "a b", "0k"});
    char* text = nullptr;
    size_t size = 0;
    // text and size hold the written bytes only after fclose.
    FILE* out = open_memstream(&text, &size);
    save_msg_table(out);
    std::fclose(out);
    std::string written(text, size);
    std::free(text);
    msg_table_copy before;
    // The table is copied before it is cleared, so that what is loaded back can be compared with
    // it.
    take_msg_table(before);
    clear_msg_table();
    FILE* in = fmemopen(written.data(), written.size(), "r");
    ASSERT_EQ(load_msg_table(in), 0);
    std::fclose(in);
    EXPECT_EQ(msgno, 4);
    // Entries are numbered from 1, up to msgno.
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(msgtbl[k].mes, before.entries[k].mes);
        EXPECT_EQ(msgtbl[k].msg, before.entries[k].msg);
    }
    // The first 79 bytes of abnuse must also come back unchanged, not just the entries.
    EXPECT_EQ(std::string(abnuse, 79), std::string(before.abnuse, 79));
}

}  // namespace
