// The figures of the reachability-graph and path layouts, checked as plain arithmetic.
#include <gtest/gtest.h>

#include "render/rg_layout_math.h"

namespace prospex {
namespace {

// Gathers level_state_x for every index from 0 to count − 1, so a whole row of positions is
// checked in one comparison.
std::vector<int> level_xs(int count)
{
    std::vector<int> xs;
    for (int i = 0; i < count; ++i) xs.push_back(level_state_x(count, i));
    return xs;
}

std::vector<int> bend_xs(int count)
{
    std::vector<int> xs;
    for (int i = 0; i < count; ++i) xs.push_back(bend_x(count, i));
    return xs;
}

// Two and eight states sit 80 apart and nine sit 70 apart, all centred on zero; rows are 110
// apart, so row 3 is at 330.
TEST(LevelLayout, StatesAreCentredWithTheSpacingOfTheirCount)
{
    EXPECT_EQ(level_xs(1), (std::vector<int>{0}));
    EXPECT_EQ(level_xs(2), (std::vector<int>{-40, 40}));
    EXPECT_EQ(level_xs(8), (std::vector<int>{-280, -200, -120, -40, 40, 120, 200, 280}));
    EXPECT_EQ(level_xs(9), (std::vector<int>{-280, -210, -140, -70, 0, 70, 140, 210, 280}));
    EXPECT_EQ(level_row_y(0), 0);
    EXPECT_EQ(level_row_y(3), 330);
}

// Bend rows lie halfway between state rows: row 1's bends are at 55, halfway from 0 to 110. Four
// bends sit 80 apart and five sit 50 apart.
TEST(LevelLayout, BendPointsLieHalfwayWithTheSpacingOfTheirCount)
{
    EXPECT_EQ(bend_xs(1), (std::vector<int>{0}));
    EXPECT_EQ(bend_xs(4), (std::vector<int>{-120, -40, 40, 120}));
    EXPECT_EQ(bend_xs(5), (std::vector<int>{-100, -50, 0, 50, 100}));
    EXPECT_EQ(bend_row_y(1), 55);
    EXPECT_EQ(bend_row_y(2), 165);
}

TEST(StateText, ChannelsOfFiveLettersFitOneLineLongerOnesTwo)
{
    struct Case {
        const char* content;
        std::vector<text_piece> expected;
    } cases[] = {
        {"", {{100, 50, ""}}},
        {"a", {{97, 50, "a"}}},
        {"abcde", {{85, 50, "abcde"}}},
        {"abcdefg", {{85, 46, "abcde"}, {85, 54, "fg"}}},
    };
    for (const Case& c : cases) {
        std::vector<text_piece> got = channel_text_pieces(c.content, 100, 50);
        ASSERT_EQ(got.size(), c.expected.size()) << c.content;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].x, c.expected[i].x) << c.content;
            EXPECT_EQ(got[i].y, c.expected[i].y) << c.content;
            EXPECT_EQ(got[i].text, c.expected[i].text) << c.content;
        }
    }
}

TEST(StateText, OnlyOneCharacterMachineLabelsShift)
{
    EXPECT_EQ(machine_label_shift("S"), 4);
    EXPECT_EQ(machine_label_shift("S1"), 0);
    EXPECT_EQ(machine_label_shift(""), 0);
    EXPECT_EQ(machine_label_shift(nullptr), 0);
}

// The result is the bend x minus half the width: −100 − 22.5 = −122.5, kept as −122.
TEST(ArcLabel, CentredOnTheBendTruncatedTowardZero)
{
    EXPECT_EQ(arc_label_x(0, 36), -18);
    EXPECT_EQ(arc_label_x(0, 45), -22);   // -22.5 truncates toward zero
    EXPECT_EQ(arc_label_x(50, 45), 27);   // 27.5
    EXPECT_EQ(arc_label_x(-100, 45), -122);
}

// Columns are 144 apart from 36, so index 5 is at 36 + 720 = 756. Index 12 is two rows down: 200 +
// 256 = 456.
TEST(PathLayout, SixStatesARowRowsOneHundredTwentyEightApart)
{
    EXPECT_EQ(path_state_point(0, 200).x, 36);
    EXPECT_EQ(path_state_point(5, 200).x, 756);
    EXPECT_EQ(path_state_point(5, 200).y, 200);
    EXPECT_EQ(path_state_point(6, 200).x, 36);
    EXPECT_EQ(path_state_point(6, 200).y, 328);
    EXPECT_EQ(path_state_point(12, 200).y, 456);
}

}  // namespace
}  // namespace prospex
