// A small protocol, hand-filled state and arc tables and recording drawing hooks, shared by
// the layout, path and detail tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/rg.h"
#include "model/protocol.h"
#include "render/rg_layout_math.h"
#include "render/rg_view_hooks.h"

namespace prospex::testing {

struct drawn_text {
    int x, y;
    std::string text;
    bool operator==(const drawn_text&) const = default;
};

struct drawn_line {
    int x1, y1, x2, y2;
    bool operator==(const drawn_line&) const = default;
};

struct recorder {
    std::vector<drawn_text> texts;
    std::vector<drawn_line> lines;
    std::vector<std::pair<int, int>> nodes;
    std::vector<g_link*> links;
    std::vector<std::string> labels;
    std::vector<std::string> calls;  // highlights, in order
};

extern recorder drawn;

// machine graphs P[1] (nodes 1 "S", 2 "S2", 3 "Wait") and P[0] (nodes 1 "R", 2 "R2"),
// empty state and arc tables, recording hooks, view transform 0, 0, 1
class ViewTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // adds state k (the next number) with machine nodes and channel contents
    int add_state(int pn1, int pn0, const char* c1 = "", const char* c0 = "", char property = 0,
                  int parentarcno = -1);
    // adds an arc and links it into its source's out range (arcs of one source must be
    // added consecutively)
    int add_arc(int src, int dst_ref, const char* label, int edgeno = 1);

    GRAPH* rg_graph = nullptr;
};

}  // namespace prospex::testing
