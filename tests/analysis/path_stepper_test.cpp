// Stepping through paths of the RG on the bundled examples and on generated protocols: the
// pictures met forward and back are the path's states in the tables and what the machines make
// of them; the moves enabled at a state are its out-arcs; free play reaches only RG states.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "analysis/explore.h"
#include "analysis/msc.h"
#include "analysis/path_stepper.h"
#include "files/protocol_files.h"
#include "fixture.h"
#include "model/message_lines.h"
#include "model/protocol.h"

using namespace prospex;
using namespace prospex_test;

namespace {

struct protocol_case {
    const char* name;
    const char* example;    // a bundled example, or null for a generated protocol
    const char* generator;  // gen_random_protocol's options
    int bb, ws, depth;
    stop_reason stop;       // how the exploration is to end
};

const protocol_case protocol_cases[] = {
    {"reqack", "reqack", nullptr, 10, 10, 8, stop_reason::none},
    {"connect", "connect", nullptr, 10, 10, 12, stop_reason::none},
    {"window", "window", nullptr, 10, 10, 30, stop_reason::none},
    {"window_overflow", "window", nullptr, 3, 3, 30, stop_reason::overflow},
    {"window_at_the_window", "window", nullptr, 6, 3, 30, stop_reason::window},
    {"random_263", nullptr, "-s 263 -n 16 -m 4 -e 4", 4, 4, 40, stop_reason::none},
    {"random_347", nullptr, "-s 347 -n 10 -m 3 -e 4", 4, 4, 9, stop_reason::none},  // to a depth
    {"random_dual_23", nullptr, "-s 23 -n 10 -m 4 -e 3 -d", 6, 5, 40, stop_reason::none},
    {"random_dual_16", nullptr, "-s 16 -n 3 -m 1 -e 2 -d", 3, 2, 40, stop_reason::window},
    {"random_dual_11", nullptr, "-s 11 -n 12 -m 5 -e 3 -d", 6, 5, 40, stop_reason::window},
};

// the folder holding a case's protocol files; generated ones go to a scratch folder
std::string protocol_folder(const protocol_case& c)
{
    if (c.example) return PROSPEX_EXAMPLES;
    static std::string scratch;
    if (scratch.empty()) {
        char pattern[] = "/tmp/prospex_stepper_XXXXXX";
        if (!mkdtemp(pattern)) return "";
        scratch = pattern;
    }
    std::string command = std::string(GEN_RANDOM_PROTOCOL) + " " + c.generator + " -C " + scratch + " " + c.name;
    if (std::system(command.c_str()) != 0) return "";
    return scratch;
}

// loads the case's protocol and explores it as "RG from initial state" does
void explore_case(const protocol_case& c)
{
    fresh_tool();
    std::string folder = protocol_folder(c);
    ASSERT_FALSE(folder.empty()) << "no protocol for " << c.name;
    char home[4096];
    ASSERT_NE(getcwd(home, sizeof home), nullptr);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    ::testing::internal::CaptureStdout();
    int loaded = load_protocol(c.example ? c.example : c.name);
    ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(chdir(home), 0);
    ASSERT_EQ(loaded, 0) << message_line(txtmsg_line);
    BB = c.bb;
    WS = c.ws;
    exploration_result r = explore_from_initial(c.depth);
    ASSERT_EQ(r.stop, c.stop) << c.name;
    ASSERT_GT(cssno, 1) << c.name;
}

// the picture an arc's machine edge makes of a picture, worked out from the machine drawing
step_picture fire(step_picture p, int a)
{
    const ARC& step = arc[a];
    int i = arc_processno(step);
    const g_link* e = P[i].g->first_link;
    while (e && e->no != step.edgeno) e = e->next;
    EXPECT_NE(e, nullptr) << "arc " << a << " names no edge";
    if (!e) return p;
    p.pn[i] = e->dst_port.node->no;
    if (step.kind == '-') p.channel[i] += step.abn;
    if (step.kind == '+') {
        EXPECT_FALSE(p.channel[1 - i].empty()) << "arc " << a << " receives from an empty channel";
        EXPECT_EQ(p.channel[1 - i][0], step.abn) << "arc " << a << " receives a message not at the head";
        if (!p.channel[1 - i].empty()) p.channel[1 - i].erase(0, 1);
    }
    return p;
}

// the states of the path of parent arcs to k, read backwards from the table, root first
std::vector<int> chain_states(int k)
{
    std::vector<int> states{k};
    while (ss[k].parentarcno != -1) {
        k = arc[ss[k].parentarcno].srcssno;
        states.push_back(k);
    }
    std::reverse(states.begin(), states.end());
    return states;
}

TEST(PathStepper, ThePicturesMetForwardAndBackAreThePathsStates)
{
    for (const protocol_case& c : protocol_cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(explore_case(c));
        int longest = 0;
        for (int k = 0; k <= cssno; ++k) {
            path_stepper s;
            ASSERT_EQ(start_stepper(s, k), 0);
            std::vector<int> states = chain_states(k);
            ASSERT_EQ(stepper_steps(s), static_cast<int>(states.size()) - 1);
            longest = std::max(longest, stepper_steps(s));
            // forward from the root: each picture is the table's and what the machines make
            step_picture played = state_picture(states[0]);
            EXPECT_EQ(stepper_state(s), states[0]);
            for (size_t j = 1; j < states.size(); ++j) {
                int next = stepper_next_arc(s);
                ASSERT_TRUE(step_forward(s));
                played = fire(played, next);
                EXPECT_EQ(stepper_state(s), states[j]);
                EXPECT_EQ(state_picture(stepper_state(s)), state_picture(states[j]));
                EXPECT_EQ(played, state_picture(states[j])) << "state " << states[j];
            }
            EXPECT_FALSE(step_forward(s));
            EXPECT_EQ(stepper_next_arc(s), -1);
            // and back again to the root
            for (size_t j = states.size() - 1; j > 0; --j) {
                ASSERT_TRUE(step_back(s));
                EXPECT_EQ(state_picture(stepper_state(s)), state_picture(states[j - 1]));
            }
            EXPECT_FALSE(step_back(s));
            EXPECT_EQ(step_to_end(s), states.size() > 1);
            EXPECT_EQ(stepper_state(s), k);
            EXPECT_EQ(step_to_start(s), states.size() > 1);
            EXPECT_EQ(stepper_state(s), states[0]);
        }
        EXPECT_GE(longest, 2);
    }
}

TEST(PathStepper, TheMovesOfAnExpandedStateAreItsOutArcs)
{
    for (const protocol_case& c : protocol_cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(explore_case(c));
        int expanded = 0, blocked_seen = 0;
        for (int k = 0; k <= cssno; ++k) {
            std::vector<enabled_move> moves = enabled_moves(k);
            std::multiset<int> taken, out;
            bool blocked = false, unmatched = false;
            for (const enabled_move& m : moves) {
                blocked |= m.blocked;
                if (m.blocked) {
                    EXPECT_EQ(m.arcno, -1);
                }
                if (m.arcno >= 0) {
                    taken.insert(m.arcno);
                    EXPECT_EQ(arc[m.arcno].srcssno, k);
                    EXPECT_EQ(state_picture(decode_ref(arc[m.arcno].dstssno)), m.to);
                    EXPECT_EQ(m.to, fire(state_picture(k), m.arcno));
                } else if (!m.blocked) {
                    unmatched = true;
                }
            }
            for (int a = ss[k].out_first; a < ss[k].out_first + ss[k].out_count; ++a) out.insert(a);
            blocked_seen += blocked;
            if (ss[k].out_count == 0) {
                EXPECT_TRUE(taken.empty()) << "state " << k;
                continue;
            }
            // every out-arc is a move; an expansion is whole unless the exploration stopped in it
            EXPECT_EQ(taken, out) << "state " << k;
            if (!blocked) {
                ++expanded;
                EXPECT_FALSE(unmatched) << "state " << k << ": a move without its arc";
            }
        }
        EXPECT_GT(expanded, 2);
        if (c.stop == stop_reason::none) {
            EXPECT_EQ(blocked_seen, 0);
        } else {
            EXPECT_GE(blocked_seen, 1);  // the state whose send stopped the exploration
        }
    }
}

// free play: random walks by the moves that have arcs reach RG states only, with the picture
// each move promised; a taken move ends the path there, wherever the stepper stood
TEST(PathStepper, FreePlayReachesOnlyRgStates)
{
    unsigned seed = 12345;
    auto below = [&seed](size_t n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<size_t>((seed >> 16) % n);
    };
    for (const protocol_case& c : protocol_cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(explore_case(c));
        for (int walk = 0; walk < 20; ++walk) {
            path_stepper s;
            ASSERT_EQ(start_stepper(s, static_cast<int>(below(static_cast<size_t>(cssno) + 1))), 0);
            s.at = static_cast<int>(below(s.arcs.size() + 1));
            for (int step = 0; step < 40; ++step) {
                std::vector<enabled_move> moves;
                for (const enabled_move& m : enabled_moves(stepper_state(s)))
                    if (m.arcno >= 0) moves.push_back(m);
                if (moves.empty()) break;
                const enabled_move& m = moves[below(moves.size())];
                int before = s.at;
                ASSERT_EQ(stepper_take(s, m.arcno), 0);
                EXPECT_EQ(s.at, before + 1);
                EXPECT_EQ(stepper_steps(s), s.at);
                int reached = stepper_state(s);
                ASSERT_GE(reached, 0);
                ASSERT_LE(reached, cssno);
                EXPECT_EQ(state_picture(reached), m.to);
                EXPECT_EQ(reached, decode_ref(arc[m.arcno].dstssno));
            }
            // the walk is a path of the tables: it replays forward from its root
            int end = -1;
            EXPECT_TRUE(path_is_chain(s.root, s.arcs, end));
            EXPECT_EQ(end, stepper_state(s));
            // an arc that leaves another state is refused and changes nothing
            path_stepper before = s;
            for (int a = 0; a <= arc_no; ++a)
                if (arc[a].srcssno != stepper_state(s)) {
                    EXPECT_EQ(stepper_take(s, a), 1);
                    break;
                }
            EXPECT_EQ(stepper_take(s, arc_no + 1), 1);
            EXPECT_EQ(s.arcs, before.arcs);
            EXPECT_EQ(s.at, before.at);
        }
    }
}

TEST(PathStepper, UnexpandedStatesHaveMovesWithoutArcs)
{
    ASSERT_NO_FATAL_FAILURE(explore_case({"reqack_shallow", "reqack", nullptr, 10, 10, 3, stop_reason::none}));
    int unexpanded = 0;
    for (const STATELST& entry : rg[0]->unexpstatelst) {
        int k = decode_ref(entry.ssno);
        std::vector<enabled_move> moves = enabled_moves(k);
        EXPECT_FALSE(moves.empty()) << "state " << k;
        for (const enabled_move& m : moves) EXPECT_EQ(m.arcno, -1);
        ++unexpanded;
    }
    EXPECT_GT(unexpanded, 0);
}

TEST(PathStepper, StepTextsAndChannelNames)
{
    fresh_tool();
    make_machine(1, "p.S", 3, {{1, 2, "-req"}, {2, 3, "+ack"}});
    make_machine(0, "p.R", 3, {{1, 2, "+req"}, {2, 3, "work"}, {3, 1, "-ack"}});
    ASSERT_EQ(explore_from_initial(8).stop, stop_reason::none);
    // the deepest state: all five steps
    int end = 0;
    for (int k = 0; k <= cssno; ++k)
        if (chain_states(k).size() > chain_states(end).size()) end = k;
    path_stepper s;
    ASSERT_EQ(start_stepper(s, end), 0);
    std::vector<std::string> texts;
    for (int a : s.arcs) texts.push_back(step_text_of_arc(a));
    EXPECT_EQ(texts, (std::vector<std::string>{"P1 -req", "P2 +req", "P2 work", "P2 -ack", "P1 +ack"}));
    EXPECT_EQ(step_text_of_arc(-1), "");
    step_forward(s);
    EXPECT_EQ(channel_message_names(state_picture(stepper_state(s)).channel[1]), std::vector<std::string>{"req"});
    std::string two{state_picture(stepper_state(s)).channel[1] + state_picture(stepper_state(s)).channel[1]};
    EXPECT_EQ(channel_message_names(two), (std::vector<std::string>{"req", "req"}));

    // state 0 has a path of no steps; a list of arcs that is not a chain is refused
    ASSERT_EQ(start_stepper(s, 0), 0);
    EXPECT_EQ(stepper_steps(s), 0);
    EXPECT_EQ(stepper_state(s), 0);
    EXPECT_FALSE(step_forward(s));
    EXPECT_EQ(start_stepper_on(s, 0, {1}), 1);
    EXPECT_EQ(start_stepper_on(s, 0, {0, 0}), 1);
    EXPECT_EQ(start_stepper_on(s, cssno + 1, {}), 1);
    EXPECT_EQ(start_stepper(s, cssno + 1), 1);
    EXPECT_EQ(message_line(txtmsg_line), "There is no state " + std::to_string(cssno + 1) + ".");
}

}  // namespace
