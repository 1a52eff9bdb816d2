// The message sequence chart of a path on small protocols explored in process: its events,
// the SVG read back as XML (lanes, arrow order, messages in flight, internal boxes, texts),
// and the window's chart graph against the SVG of the same path.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/explore.h"
#include "analysis/msc.h"
#include "analysis/msc_svg.h"
#include "chart_picture.h"
#include "fixture.h"
#include "model/message_lines.h"
#include "model/protocol.h"
#include "render/msc_view.h"

using namespace prospex;
using namespace prospex_test;

namespace {

void explore_all()
{
    number = INT_MAX;
    ASSERT_EQ(exploreRG0(), 0);
}

// the state with these machine nodes and channels, or -1
int state_at(int pn1, int pn0, const char* c1 = "", const char* c0 = "")
{
    for (int k = 0; k <= cssno; ++k)
        if (ss[k].pn[1] == pn1 && ss[k].pn[0] == pn0 && std::string(state_channel(k, 1)) == c1 &&
            std::string(state_channel(k, 0)) == c0)
            return k;
    return -1;
}

// kind machine text of each event, one line each
std::string events_text(const msc_chart& chart)
{
    std::string out;
    for (const msc_event& e : chart.events)
        out += std::string(msc_kind_name(e.kind)) + " " + std::to_string(e.machine) + " " + e.text + "\n";
    return out;
}

std::string events_text(const chart_picture& picture)
{
    std::string out;
    for (const picture_event& e : picture.events) out += e.kind + " " + std::to_string(e.machine) + " " + e.text + "\n";
    return out;
}

chart_picture svg_of(int k, msc_chart& chart)
{
    chart_picture picture;
    EXPECT_EQ(build_msc(k, chart), 0) << message_line(txtmsg_line);
    std::string error;
    EXPECT_TRUE(read_svg_picture(msc_svg_text(chart), picture, error)) << error;
    return picture;
}

const picture_event* event_of(const chart_picture& p, const std::string& kind, int message)
{
    for (const picture_event& e : p.events)
        if (e.kind == kind && e.message == message) return &e;
    return nullptr;
}

// the point both strokes of an arrow head end at
picture_point head_tip(const picture_event& e)
{
    EXPECT_EQ(e.lines.size(), 2u);
    if (e.lines.size() != 2) return {};
    EXPECT_EQ(e.lines[0].back(), e.lines[1].back());
    return e.lines[0].back();
}

void request_ack_fin()
{
    fresh_tool();
    make_machine(1, "raf.client", 4, {{1, 2, "-req"}, {2, 3, "+ack"}, {3, 4, "-fin"}});
    make_machine(0, "raf.server", 4, {{1, 2, "+req"}, {2, 3, "-ack"}, {3, 4, "+fin"}});
}

void lost_message()
{
    fresh_tool();
    make_machine(1, "lost.S", 3, {{1, 2, "-a"}, {2, 3, "-b"}});
    make_machine(0, "lost.R", 2, {{1, 2, "+a"}});
}

void internal_steps()
{
    fresh_tool();
    make_machine(1, "int.S", 3, {{1, 2, "think"}, {2, 3, "-a"}});
    make_machine(0, "int.R", 3, {{1, 2, "+a"}, {2, 3, "log"}});
}

// Makes a protocol, explores it to the end and charts the path to the state with these
// machine nodes and channel from machine 1; the state's number, or -1 when there is none.
int chart_of(void (*make)(), int pn1, int pn0, const char* c1, msc_chart& chart, chart_picture& svg)
{
    make();
    number = INT_MAX;
    exploreRG0();
    int end = state_at(pn1, pn0, c1);
    if (end >= 0) svg = svg_of(end, chart);
    return end;
}

TEST(Msc, ArrowsRunBetweenTheRightLanesInPathOrder)
{
    msc_chart chart;
    chart_picture svg;
    int end = chart_of(request_ack_fin, 4, 4, "", chart, svg);
    ASSERT_GE(end, 0);
    EXPECT_EQ(events_text(chart),
              "lane 1 raf.client\nlane 2 raf.server\nstate 1 1\nstate 2 1\n"
              "send 1 req\nstate 1 2\nreceive 2 req\nstate 2 2\nsend 2 ack\nstate 2 3\nreceive 1 ack\nstate 1 3\n"
              "send 1 fin\nstate 1 4\nreceive 2 fin\nstate 2 4\n"
              "property 0 Proper_termination\nchannel 1 \nchannel 2 \n");
    EXPECT_EQ(events_text(svg), events_text(chart));
    arc_list path;
    ASSERT_TRUE(path_arcs_to(end, path));
    EXPECT_EQ(svg.arcs, std::vector<int>(path.begin(), path.end()));

    int previous_y = -1;
    for (int m = 0; m < 3; ++m) {
        SCOPED_TRACE(m);
        const picture_event* send = event_of(svg, "send", m);
        const picture_event* receive = event_of(svg, "receive", m);
        ASSERT_TRUE(send && receive);
        ASSERT_EQ(send->lines.size(), 1u);
        const std::vector<picture_point>& arrow = send->lines[0];
        int from = send->machine, to = 3 - from;
        EXPECT_EQ(receive->machine, to);
        EXPECT_LE(std::abs(arrow.front().x - svg.lane_x[from]), 1) << "the arrow leaves its sender's lifeline";
        EXPECT_LE(std::abs(arrow.back().x - svg.lane_x[to]), 1) << "the arrow reaches the receiver's lifeline";
        EXPECT_LT(arrow.front().y, arrow.back().y) << "a message is received after it is sent";
        EXPECT_GT(arrow.front().y, previous_y) << "messages are drawn in path order";
        previous_y = arrow.back().y;
        EXPECT_EQ(head_tip(*receive), arrow.back());
        ASSERT_EQ(send->texts.size(), 1u);
        EXPECT_EQ(send->texts[0].text, send->text);
    }
}

TEST(Msc, MessageNeverReceivedEndsInFlight)
{
    msc_chart chart;
    chart_picture svg;
    int end = chart_of(lost_message, 3, 2, "b", chart, svg);
    ASSERT_GE(end, 0);
    EXPECT_STREQ(state_property(end), "Unspecified_reception");
    ASSERT_EQ(chart.messages.size(), 2u);
    EXPECT_EQ(chart.messages[1].name, "b");
    EXPECT_EQ(chart.messages[1].receive_row, -1);
    const picture_event* flight = event_of(svg, "in-flight", 1);
    const picture_event* send = event_of(svg, "send", 1);
    ASSERT_TRUE(flight && send);
    EXPECT_EQ(event_of(svg, "receive", 1), nullptr);
    EXPECT_EQ(flight->machine, 1);
    // the arrow ends between the lanes, at its arrow head and marker, noted as in flight
    picture_point end_point = send->lines[0].back();
    EXPECT_GT(end_point.x, svg.lane_x[1] + 10);
    EXPECT_LT(end_point.x, svg.lane_x[2] - 10);
    EXPECT_GT(end_point.y, send->lines[0].front().y);
    ASSERT_EQ(flight->lines.size(), 3u);  // two head strokes and the marker
    EXPECT_EQ(flight->lines[0].back(), end_point);
    EXPECT_EQ(flight->lines[1].back(), end_point);
    EXPECT_EQ(flight->lines[2].size(), 5u);
    ASSERT_EQ(flight->texts.size(), 1u);
    EXPECT_EQ(flight->texts[0].text, "in flight");
    // the end: machine 2 cannot take b, which is still in machine 1's channel
    std::string tail;
    for (const picture_event& e : svg.events)
        if (e.kind == "property" || e.kind == "stuck" || e.kind == "channel")
            tail += e.kind + " " + std::to_string(e.machine) + " " + e.texts.at(0).text + "\n";
    EXPECT_EQ(tail,
              "property 0 state " + std::to_string(end) + ": Unspecified_reception\n"
              "stuck 2 lost.R cannot receive b\n"
              "channel 1 channel lost.S -> lost.R: b\n"
              "channel 2 channel lost.R -> lost.S: (empty)\n");
}

TEST(Msc, InternalStepsAreBoxesOnTheirLanes)
{
    msc_chart chart;
    chart_picture svg;
    ASSERT_GE(chart_of(internal_steps, 3, 3, "", chart, svg), 0);
    int boxes = 0;
    for (const picture_event& e : svg.events) {
        if (e.kind != "internal") continue;
        SCOPED_TRACE(e.text);
        ++boxes;
        EXPECT_EQ(e.text, e.machine == 1 ? "think" : "log");
        ASSERT_EQ(e.lines.size(), 1u);
        const std::vector<picture_point>& box = e.lines[0];
        ASSERT_EQ(box.size(), 5u);
        EXPECT_EQ(box.front(), box.back());
        int lane = svg.lane_x[e.machine];
        EXPECT_EQ(box[0].x + box[1].x, 2 * lane) << "the box is centred on its lifeline";
        ASSERT_EQ(e.texts.size(), 1u);
        EXPECT_GT(e.texts[0].x, box[0].x);
        EXPECT_LT(e.texts[0].x + 9 * static_cast<int>(e.text.size()), box[1].x);
        // the lifeline stops above the box and goes on below it, so no line runs through the text
        bool above = false, below = false, through = false;
        for (const std::vector<picture_point>& l : svg.lines) {
            if (l.size() != 2 || l[0].x != lane || l[1].x != lane) continue;
            above |= l[1].y < box[0].y && l[1].y >= box[0].y - 2;
            below |= l[0].y > box[2].y && l[0].y <= box[2].y + 2;
            through |= l[0].y < box[0].y && l[1].y > box[2].y;
        }
        EXPECT_TRUE(above && below && !through);
    }
    EXPECT_EQ(boxes, 2);
    EXPECT_NE(events_text(chart).find("state 2 1\ninternal 1 think\nstate 1 2\nsend 1 a\nstate 1 3\nreceive 2 a\n"
                                      "state 2 2\ninternal 2 log\nstate 2 3\n"),
              std::string::npos);
}

TEST(Msc, MessagesInTheChannelAtTheStartComeFromTheChannel)
{
    // an RG file may hold roots other than state 0; the chart of a state below one starts there
    fresh_tool();
    make_machine(1, "q.S", 2, {{1, 2, "-a"}});
    make_machine(0, "q.R", 2, {{1, 2, "+a"}});
    explore_all();
    int root = state_at(2, 1, "a"), end = state_at(2, 2);
    ASSERT_GE(root, 0);
    ASSERT_GE(end, 0);
    ss[root].parentarcno = -1;
    msc_chart chart;
    chart_picture svg = svg_of(end, chart);
    EXPECT_EQ(chart.root, root);
    EXPECT_NE(chart.title.find("from state " + std::to_string(root)), std::string::npos);
    const picture_event* queued = event_of(svg, "queued", 0);
    const picture_event* receive = event_of(svg, "receive", 0);
    ASSERT_TRUE(queued && receive);
    EXPECT_EQ(queued->row, 0);
    EXPECT_EQ(head_tip(*receive), queued->lines[0].back());
    EXPECT_LE(std::abs(queued->lines[0].back().x - svg.lane_x[2]), 1);
}

TEST(Msc, TextsAreLatin1WrittenAsEscapedUtf8)
{
    fresh_tool();
    make_machine(1, "caf\xe9<&>", 2, {{1, 2, "-\xfc\x62\x65r&\"x'"}});
    make_machine(0, "R\x01", 2, {{1, 2, "+\xfc\x62\x65r&\"x'"}});
    free_text(P[1].g->first_node->label);
    P[1].g->first_node->label = copy_text("\xa9</g>");
    explore_all();
    msc_chart chart;
    chart_picture svg = svg_of(state_at(2, 2), chart);
    ASSERT_FALSE(svg.events.empty());
    std::vector<std::string> texts;
    for (const picture_text& t : svg.texts) texts.push_back(t.text);
    auto shown = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
    EXPECT_TRUE(shown("caf\xc3\xa9<&>"));
    EXPECT_TRUE(shown("R\xef\xbf\xbd")) << "a control character becomes U+FFFD";
    EXPECT_TRUE(shown("\xc2\xa9</g>"));
    EXPECT_TRUE(shown("\xc3\xbc\x62\x65r&\"x'"));
    EXPECT_EQ(svg.events[0].text, "caf\xc3\xa9<&>");
    EXPECT_EQ(xml_text("a&b<c>d\"e'f\xff"), "a&amp;b&lt;c&gt;d&quot;e&apos;f\xc3\xbf");
}

TEST(Msc, WindowGraphShowsTheSvgsChart)
{
    struct fixture {
        const char* name;
        void (*make)();
        int pn1, pn0;
        const char* c1;
    } fixtures[] = {
        {"request_ack_fin", request_ack_fin, 4, 4, ""},
        {"lost_message", lost_message, 3, 2, "b"},
        {"internal_steps", internal_steps, 3, 3, ""},
        {"start", request_ack_fin, 1, 1, ""},
    };
    for (const fixture& f : fixtures) {
        SCOPED_TRACE(f.name);
        msc_chart chart;
        chart_picture svg;
        ASSERT_GE(chart_of(f.make, f.pn1, f.pn0, f.c1, chart, svg), 0);
        msc_drawing drawing;
        lay_out_msc(chart, drawing);
        GRAPH* saved = g;
        g = new_graph(chart_graph_type, 0);
        build_chart_graph(chart, drawing);
        const char* fault = check_graph(g);
        EXPECT_EQ(fault, nullptr) << fault;
        chart_picture window = graph_picture(g);
        free_graph(g);
        g = saved;
        EXPECT_EQ(window.lines, svg.lines);
        std::sort(window.texts.begin(), window.texts.end());
        std::sort(svg.texts.begin(), svg.texts.end());
        EXPECT_EQ(window.texts, svg.texts);
        EXPECT_EQ(window.arcs, svg.arcs);
        EXPECT_EQ(static_cast<int>(svg.arcs.size()), chart.steps);
    }
}

TEST(Msc, StatesWithoutAChartAreReported)
{
    request_ack_fin();
    explore_all();
    msc_chart chart;
    EXPECT_EQ(build_msc(cssno + 1, chart), 1);
    EXPECT_EQ(message_line(txtmsg_line), "There is no state " + std::to_string(cssno + 1) + ".");
    EXPECT_EQ(build_msc(-1, chart), 1);
    int end = state_at(4, 4);
    ss[1].parentarcno = ss[end].parentarcno;  // a loop no exploration makes
    ss[end].parentarcno = ss[2].parentarcno;
    arc[ss[2].parentarcno].srcssno = end;
    EXPECT_EQ(build_msc(end, chart), 1);
    EXPECT_EQ(message_line(txtmsg_line), "The path to state " + std::to_string(end) + " can't be followed in the tables.");
    EXPECT_TRUE(chart.events.empty());
}

TEST(Msc, StateZeroIsAChartWithoutSteps)
{
    request_ack_fin();
    explore_all();
    msc_chart chart;
    chart_picture svg = svg_of(0, chart);
    EXPECT_EQ(chart.steps, 0);
    EXPECT_TRUE(svg.arcs.empty());
    EXPECT_EQ(events_text(chart), "lane 1 raf.client\nlane 2 raf.server\nstate 1 1\nstate 2 1\nproperty 0 \nchannel 1 \nchannel 2 \n");
}

TEST(Msc, FirstErrorStateIsTheLowestFound)
{
    fresh_tool();
    // sending x leaves machine 2 stuck on it (state 1); sending y and its reception end in a
    // deadlock (state 3)
    make_machine(1, "fe.S", 4, {{1, 2, "-x"}, {1, 3, "-y"}, {3, 4, "+z"}});
    make_machine(0, "fe.R", 3, {{1, 2, "+y"}, {2, 3, "+w"}});
    explore_all();
    ASSERT_EQ(rg[0]->unspecified_reception.size(), 1u);
    ASSERT_EQ(rg[0]->deadlock.size(), 1u);
    int unspecified = decode_ref(rg[0]->unspecified_reception.front().ssno);
    EXPECT_LT(unspecified, decode_ref(rg[0]->deadlock.front().ssno));
    EXPECT_EQ(first_error_state(), unspecified);
    fresh_tool();
    make_machine(1, "ok.S", 1, {});
    make_machine(0, "ok.R", 1, {});
    explore_all();
    EXPECT_EQ(first_error_state(), -1);
}

}  // namespace

namespace {

// the machine edge of an arc
const g_link* edge_of_arc(int a)
{
    for (const g_link* e = P[arc_processno(arc[a])].g->first_link; e; e = e->next)
        if (e->no == arc[a].edgeno) return e;
    return nullptr;
}

}  // namespace

// A run of the machines that is no path of the tables (the send sequence only the channels
// allow, a path a live check reported) is charted as the same steps would be from the tables.
TEST(Msc, RunChartEqualsThePathChartOfTheSameSteps)
{
    for (auto [make, pn1, pn0, c1] : {std::tuple{&request_ack_fin, 4, 4, ""}, std::tuple{&lost_message, 3, 2, "b"}}) {
        msc_chart from_tables;
        chart_picture svg;
        int end = chart_of(make, pn1, pn0, c1, from_tables, svg);
        ASSERT_GE(end, 0);
        arc_list path;
        ASSERT_TRUE(path_arcs_to(end, path));
        std::vector<run_step> run;
        for (int a : path) run.push_back({arc_processno(arc[a]), edge_of_arc(a)});
        msc_chart from_run;
        ASSERT_EQ(build_msc_of_run(run, "a run", from_run), 0) << message_line(txtmsg_line);
        // the same events but the end state's property and stuck marks, which name a state
        auto without_end_marks = [](const msc_chart& chart) {
            std::string out;
            for (const msc_event& e : chart.events)
                if (e.kind != msc_kind::property && e.kind != msc_kind::stuck)
                    out += std::string(msc_kind_name(e.kind)) + " " + std::to_string(e.machine) + " " + e.text + "\n";
            return out;
        };
        EXPECT_EQ(without_end_marks(from_run), without_end_marks(from_tables));
        EXPECT_EQ(from_run.steps, from_tables.steps);
        EXPECT_EQ(from_run.title, "a run");
        ASSERT_EQ(from_run.messages.size(), from_tables.messages.size());
        for (size_t m = 0; m < from_run.messages.size(); ++m)
            EXPECT_EQ(from_run.messages[m].receive_row, from_tables.messages[m].receive_row);
        for (const msc_event& e : from_run.events) EXPECT_EQ(e.state, -1) << "a run names no state of the tables";
    }
}

TEST(Msc, RunThatDoesNotFitTheMachinesIsRefused)
{
    request_ack_fin();
    explore_all();
    arc_list path;
    ASSERT_TRUE(path_arcs_to(state_at(4, 4), path));
    ASSERT_GE(path.size(), 2u);
    msc_chart chart;
    struct refused_case {
        const char* what;
        std::vector<run_step> run;
    } cases[] = {
        {"the second step first: its edge leaves another node", {{arc_processno(arc[path[1]]), edge_of_arc(path[1])}}},
        {"a step without an edge", {{1, nullptr}}},
    };
    for (const refused_case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(build_msc_of_run(c.run, "refused", chart), 1);
        EXPECT_EQ(message_line(txtmsg_line), "Step 1 of the run does not fit the machines as they are.");
        EXPECT_TRUE(chart.events.empty());
    }
}
