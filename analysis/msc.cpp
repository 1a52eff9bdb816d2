// Builds the message sequence chart of a path and lays it out. The events follow the parent
// arcs of the end state; sends and receptions are paired by replaying both channels as FIFO
// queues, so the messages left in them are exactly the end state's channel contents.
// Called by the checker's SVG writer and the window's "show path as chart".
#include "analysis/msc.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "analysis/explore.h"
#include "analysis/msg_table.h"
#include "analysis/node_class.h"
#include "model/message_lines.h"
#include "model/protocol.h"

namespace prospex {

namespace {

// machine index (P[1] machine 1, P[0] machine 2) of a chart machine number, and back
int index_of(int machine) { return machine == 1 ? 1 : 0; }
int machine_of(int index) { return index == 1 ? 1 : 2; }

std::string node_text(int i, int no)
{
    const g_node* n = P[i].g ? search_node(P[i].g, no) : nullptr;
    return n && n->label ? n->label : "";
}

const g_link* machine_edge(int i, int no)
{
    for (const g_link* e = P[i].g ? P[i].g->first_link : nullptr; e; e = e->next)
        if (e->no == no) return e;
    return nullptr;
}

// the text of an arc as the machine's edge shows it: the message name of a send or reception
// (the label without its sign), the whole label of an internal transition
std::string step_text(const ARC& a)
{
    const g_link* e = machine_edge(arc_processno(a), a.edgeno);
    const char* label = e && e->label && e->label->name ? e->label->name : nullptr;
    char kind = a.kind;
    if (kind == ' ') return label ? label : std::string(1, a.abn);
    if (label && label[0] == kind) return label + 1;
    return message_name(a.abn);
}

std::string channel_names(const char* content)
{
    std::string names;
    for (const char* c = content; *c; ++c) names += (names.empty() ? "" : " ") + message_name(*c);
    return names;
}

// the message machine index i cannot receive in state k (its input's head), or 0 when it can
char stuck_message(int k, int i)
{
    const char* input = state_channel(k, 1 - i);
    if (!input[0]) return 0;
    const g_node* n = P[i].g ? search_node(P[i].g, ss[k].pn[i]) : nullptr;
    if (finalnode(n)) return input[0];
    if (!rcvnode(n)) return 0;
    for (const g_link* e = n->outlink; e; e = e->outlink)
        if (e->label && e->label->abn == input[0]) return 0;
    return input[0];
}

void add(msc_chart& chart, msc_event event) { chart.events.push_back(std::move(event)); }

// one step of a path: its event, paired with the oldest message of the input channel for a
// reception, then the node its machine reaches (state: the state of the tables, or -1)
struct step_event {
    int row, machine;
    char kind;  // '-', '+', ' '
    int arcno;
    std::string text;
};

void add_step(msc_chart& chart, std::deque<int> (&channel)[3], const step_event& s, int state, const std::string& node)
{
    if (s.kind == '-') {
        int id = static_cast<int>(chart.messages.size());
        chart.messages.push_back({s.machine, s.row, -1, s.text});
        channel[s.machine].push_back(id);
        add(chart, {msc_kind::send, s.row, s.machine, id, s.arcno, -1, s.text});
    } else if (s.kind == '+') {
        int id = -1;
        std::deque<int>& input = channel[3 - s.machine];
        if (!input.empty()) {
            id = input.front();
            input.pop_front();
            chart.messages[id].receive_row = s.row;
        }
        add(chart, {msc_kind::receive, s.row, s.machine, id, s.arcno, -1, s.text});
    } else {
        add(chart, {msc_kind::internal, s.row, s.machine, -1, s.arcno, -1, s.text});
    }
    add(chart, {msc_kind::state, s.row, s.machine, -1, -1, state, node});
}

// the messages sent and never received, a row each after the last step's row
void add_in_flight(msc_chart& chart, const std::deque<int> (&channel)[3], int& row)
{
    for (int machine : {1, 2})
        for (int id : channel[machine])
            add(chart, {msc_kind::in_flight, ++row, machine, id, -1, -1, chart.messages[id].name});
}

}  // namespace

bool path_arcs_to(int k, arc_list& arcs) { return parent_chain(k, arcs); }

const char* msc_kind_name(msc_kind kind)
{
    switch (kind) {
    case msc_kind::lane: return "lane";
    case msc_kind::state: return "state";
    case msc_kind::send: return "send";
    case msc_kind::receive: return "receive";
    case msc_kind::internal: return "internal";
    case msc_kind::queued: return "queued";
    case msc_kind::in_flight: return "in-flight";
    case msc_kind::property: return "property";
    case msc_kind::stuck: return "stuck";
    case msc_kind::channel: return "channel";
    }
    return "";
}

int first_error_state()
{
    int first = -1;
    for (const state_list* list : {&rg[0]->deadlock, &rg[0]->unspecified_reception})
        for (const STATELST& entry : *list) {
            int k = decode_ref(entry.ssno);
            if (k <= cssno && (first < 0 || k < first)) first = k;
        }
    return first;
}

int path_to_state(int k, int& root, arc_list& arcs)
{
    if (!ss || k < 0 || k > cssno) {
        warning("There is no state %d.", k);
        return 1;
    }
    if (!path_arcs_to(k, arcs)) {
        warning("The path to state %d can't be followed in the tables.", k);
        return 1;
    }
    root = arcs.empty() ? k : arc[arcs.front()].srcssno;
    return 0;
}

int build_msc(int k, msc_chart& chart)
{
    chart = msc_chart{};
    int root = k;
    arc_list arcs;
    if (path_to_state(k, root, arcs)) return 1;
    return build_msc_of_path(root, arcs, chart);
}

bool path_is_chain(int root, const arc_list& arcs, int& end)
{
    if (!ss || root < 0 || root > cssno) return false;
    int k = root;
    for (int a : arcs) {
        if (a < 0 || a > arc_no || arc[a].srcssno != k) return false;
        k = decode_ref(arc[a].dstssno);
        if (k < 0 || k > cssno) return false;
    }
    end = k;
    return true;
}

int follow_path(int root, const arc_list& arcs, int& end)
{
    if (path_is_chain(root, arcs, end)) return 0;
    warning("The path from state %d can't be followed in the tables.", root);
    return 1;
}

int build_msc_of_path(int root, const arc_list& arcs, msc_chart& chart)
{
    chart = msc_chart{};
    int k = root;
    if (follow_path(root, arcs, k)) return 1;
    chart.end_state = k;
    chart.root = root;
    chart.steps = static_cast<int>(arcs.size());
    chart.title = std::string(protocol_name) + ": path to state " + std::to_string(k);
    if (chart.root != 0) chart.title += " from state " + std::to_string(chart.root);

    add(chart, {msc_kind::lane, 0, 1, -1, -1, -1, P[1].name});
    add(chart, {msc_kind::lane, 0, 2, -1, -1, -1, P[0].name});
    for (int machine : {1, 2}) {
        int i = index_of(machine);
        add(chart, {msc_kind::state, 0, machine, -1, -1, chart.root, node_text(i, ss[chart.root].pn[i])});
    }
    // channel[m]: the messages machine m has sent that the other has not received, oldest first
    std::deque<int> channel[3];
    for (int machine : {1, 2}) {
        for (const char* c = state_channel(chart.root, index_of(machine)); *c; ++c) {
            int id = static_cast<int>(chart.messages.size());
            chart.messages.push_back({machine, 0, -1, message_name(*c)});
            channel[machine].push_back(id);
            add(chart, {msc_kind::queued, 0, machine, id, -1, -1, chart.messages[id].name});
        }
    }
    int row = 0;
    for (int a : arcs) {
        ++row;
        const ARC& step = arc[a];
        int i = arc_processno(step);
        int reached = decode_ref(step.dstssno);
        add_step(chart, channel, {row, machine_of(i), step.kind, a, step_text(step)}, reached,
                 node_text(i, ss[reached].pn[i]));
    }
    add_in_flight(chart, channel, row);
    ++row;
    add(chart, {msc_kind::property, row, 0, -1, -1, k, state_property(k)});
    if (ss[k].property == unspecified_reception_property)
        for (int machine : {1, 2})
            if (char m = stuck_message(k, index_of(machine)))
                add(chart, {msc_kind::stuck, row, machine, -1, -1, k, message_name(m)});
    for (int machine : {1, 2})
        add(chart, {msc_kind::channel, row, machine, -1, -1, k, channel_names(state_channel(k, index_of(machine)))});
    return 0;
}

int build_msc_of_run(const std::vector<run_step>& run, const std::string& title, msc_chart& chart)
{
    chart = msc_chart{};
    chart.title = title;
    chart.end_state = chart.root = -1;
    chart.steps = static_cast<int>(run.size());
    const g_node* at[2] = {P[0].g ? P[0].g->initial_node : nullptr, P[1].g ? P[1].g->initial_node : nullptr};
    if (!at[0] || !at[1]) {
        warning("A machine has no initial node: the run can't be drawn.");
        return 1;
    }
    add(chart, {msc_kind::lane, 0, 1, -1, -1, -1, P[1].name});
    add(chart, {msc_kind::lane, 0, 2, -1, -1, -1, P[0].name});
    for (int machine : {1, 2}) {
        const g_node* n = at[index_of(machine)];
        add(chart, {msc_kind::state, 0, machine, -1, -1, -1, n->label ? n->label : ""});
    }
    std::deque<int> channel[3];
    int row = 0;
    for (const run_step& s : run) {
        ++row;
        int i = s.machine == 1 ? 1 : 0;
        const g_link* e = s.edge;
        char kind = !e ? ' ' : sends(e) ? '-' : receives(e) ? '+' : ' ';
        if (!e || e->src_port.node != at[i] || !e->dst_port.node || (kind == '+' && channel[3 - machine_of(i)].empty())) {
            warning("Step %d of the run does not fit the machines as they are.", row);
            chart = msc_chart{};
            return 1;
        }
        const char* text = label_text(e);
        at[i] = e->dst_port.node;
        add_step(chart, channel, {row, machine_of(i), kind, -1, kind == ' ' ? std::string(text) : std::string(text).substr(1)}, -1,
                 at[i]->label ? at[i]->label : "");
    }
    add_in_flight(chart, channel, row);
    ++row;
    add(chart, {msc_kind::property, row, 0, -1, -1, -1, ""});
    for (int machine : {1, 2}) {
        std::string names;
        for (int id : channel[machine]) names += (names.empty() ? "" : " ") + chart.messages[id].name;
        add(chart, {msc_kind::channel, row, machine, -1, -1, -1, names});
    }
    return 0;
}

// ---- layout ----------------------------------------------------------------------------

namespace {

constexpr int margin = 8;
constexpr int title_y = 12;
constexpr int lane_name_y = 34;
constexpr int lifeline_top = 46;
constexpr int gap_to_text = 8;     // between a lifeline and the texts beside it
constexpr int box_half_height = 10;
constexpr int head_length = 10;
constexpr int marker_radius = 6;
constexpr int in_flight_offset = 50;  // the in-flight markers' columns, either side of the middle

int row_y(int row) { return lifeline_top + msc_row_height * row; }
// the middle of the band below a row, where the states reached by the row's step are written
int state_y(int row) { return row_y(row) + msc_row_height / 2; }

const std::string& lane_name(const msc_chart& chart, int machine) { return chart.events[machine - 1].text; }

void line(msc_drawing& out, int event, std::initializer_list<msc_point> points) { out.lines.push_back({points, event}); }

void text(msc_drawing& out, int event, int x, int y, const std::string& t) { out.texts.push_back({x, y, t, event}); }

// the two strokes of an arrow head at tip, for an arrow coming from from
void arrow_head(msc_drawing& out, int event, msc_point from, msc_point tip)
{
    double angle = std::atan2(static_cast<double>(tip.y - from.y), static_cast<double>(tip.x - from.x));
    for (double turn : {0.45, -0.45}) {
        int x = tip.x - static_cast<int>(std::lround(head_length * std::cos(angle + turn)));
        int y = tip.y - static_cast<int>(std::lround(head_length * std::sin(angle + turn)));
        line(out, event, {{x, y}, tip});
    }
}

void diamond(msc_drawing& out, int event, int x, int y)
{
    int r = marker_radius;
    line(out, event, {{x - r, y}, {x, y - r}, {x + r, y}, {x, y + r}, {x - r, y}});
}

// where a message line leaves or reaches a lane: one pixel off the lifeline, so that the
// exclusive-or drawing never cancels the lifeline's own pixels
int lane_end(const msc_drawing& out, int machine, int towards) { return out.lane_x[machine] + (towards > out.lane_x[machine] ? 1 : -1); }

}  // namespace

int msc_step_at(int y, int steps)
{
    if (y < lifeline_top) return -1;
    int step = (y - lifeline_top) / msc_row_height;
    return step <= steps ? step : -1;
}

void lay_out_msc(const msc_chart& chart, msc_drawing& out)
{
    out = msc_drawing{};
    // widths of the columns: the state numbers, each lane's states and boxes, the messages
    // a run that is no path of the tables (root -1) names no states: no column for them
    int number_width = chart.root < 0 ? 0 : msc_text_width("state " + std::to_string(std::max(chart.end_state, chart.root)));
    int label_width[3] = {0, 0, 0}, box_width[3] = {0, 0, 0}, name_width[3] = {0, 0, 0};
    int message_width = 0;
    int last_row = 0;
    for (const msc_event& e : chart.events) {
        int w = msc_text_width(e.text);
        last_row = std::max(last_row, e.row);
        switch (e.kind) {
        case msc_kind::lane: name_width[e.machine] = w; break;
        case msc_kind::state: label_width[e.machine] = std::max(label_width[e.machine], w); break;
        case msc_kind::internal: box_width[e.machine] = std::max(box_width[e.machine], w + 12); break;
        case msc_kind::send:
        case msc_kind::queued: message_width = std::max(message_width, w); break;
        default: break;
        }
    }
    int left_of_lane1 = std::max({label_width[1] + gap_to_text, name_width[1] / 2, box_width[1] / 2});
    int right_of_lane2 = std::max({label_width[2] + gap_to_text, name_width[2] / 2, box_width[2] / 2});
    int gap = std::max({240, message_width + 2 * gap_to_text + 40, (box_width[1] + box_width[2]) / 2 + 40,
                        (name_width[1] + name_width[2]) / 2 + 24});
    out.lane_x[1] = margin + number_width + 16 + left_of_lane1;
    out.lane_x[2] = out.lane_x[1] + gap;
    int channel_x = (out.lane_x[1] + out.lane_x[2]) / 2;
    // Messages in flight end at a marker in their channel's column, machine 1's left of the
    // middle, machine 2's right of it, each with its note towards the middle: arrows reach
    // the markers from their own side only, so no arrow crosses a note.
    auto flight_x = [&](int sender) { return channel_x + (sender == 1 ? -1 : 1) * in_flight_offset; };
    auto flight_tip = [&](int sender, int row) {
        return msc_point{flight_x(sender) + (sender == 1 ? -1 : 1) * (marker_radius + 1), row_y(row)};
    };
    int end_y = row_y(last_row);  // the lifelines' bottom: below the last step's band and in-flight row

    text(out, -1, margin, title_y, chart.title);
    // the lifelines, broken around the boxes of internal steps so no text lies on a line
    for (int machine : {1, 2}) {
        int x = out.lane_x[machine];
        int top = lifeline_top;
        for (const msc_event& e : chart.events) {
            if (e.kind != msc_kind::internal || e.machine != machine) continue;
            line(out, -1, {{x, top}, {x, row_y(e.row) - box_half_height - 1}});
            top = row_y(e.row) + box_half_height + 1;
        }
        line(out, -1, {{x, top}, {x, end_y}});
    }

    int footer_y = end_y + 24;
    for (size_t n = 0; n < chart.events.size(); ++n) {
        const msc_event& e = chart.events[n];
        int event = static_cast<int>(n);
        int lane = e.machine ? out.lane_x[e.machine] : 0;
        int w = msc_text_width(e.text);
        switch (e.kind) {
        case msc_kind::lane:
            text(out, event, lane - w / 2, lane_name_y, e.text);
            break;
        case msc_kind::state:
            // the system state's number once per band, in the left column
            if (e.state >= 0 && (e.row > 0 || e.machine == 1))
                text(out, event, margin, state_y(e.row), "state " + std::to_string(e.state));
            text(out, event, e.machine == 1 ? lane - gap_to_text - w : lane + gap_to_text, state_y(e.row), e.text);
            break;
        case msc_kind::send:
        case msc_kind::queued: {
            const msc_message& m = chart.messages[e.message];
            int towards = m.sender == 1 ? out.lane_x[2] : out.lane_x[1];
            msc_point from = e.kind == msc_kind::queued ? msc_point{channel_x, lifeline_top + 4}
                                                         : msc_point{lane_end(out, m.sender, towards), row_y(e.row)};
            msc_point to = {lane_end(out, 3 - m.sender, lane), row_y(m.receive_row)};
            if (m.receive_row < 0) {
                for (const msc_event& f : chart.events)
                    if (f.kind == msc_kind::in_flight && f.message == e.message) to = flight_tip(m.sender, f.row);
            }
            line(out, event, {from, to});
            if (e.kind == msc_kind::queued) {
                diamond(out, event, channel_x, lifeline_top + 4 - marker_radius - 1);
                text(out, event, channel_x + gap_to_text + marker_radius, lifeline_top - 2, e.text);
            } else if (m.sender == 1) {
                text(out, event, lane + gap_to_text, row_y(e.row) - 12, e.text);
            } else {
                text(out, event, lane - gap_to_text - w, row_y(e.row) - 12, e.text);
            }
            break;
        }
        case msc_kind::receive: {
            msc_point tip = {lane_end(out, e.machine, channel_x), row_y(e.row)};
            msc_point from = tip;
            if (e.message >= 0) {
                const msc_message& m = chart.messages[e.message];
                from = m.send_row > 0 ? msc_point{lane_end(out, m.sender, lane), row_y(m.send_row)}
                                      : msc_point{channel_x, lifeline_top + 4};
                arrow_head(out, event, from, tip);
            } else {  // a reception the tables give no send for: its name beside the lane
                text(out, event, e.machine == 1 ? lane + gap_to_text : lane - gap_to_text - w, row_y(e.row), e.text);
            }
            break;
        }
        case msc_kind::internal:
            line(out, event,
                 {{lane - box_width[e.machine] / 2, row_y(e.row) - box_half_height},
                  {lane + box_width[e.machine] / 2, row_y(e.row) - box_half_height},
                  {lane + box_width[e.machine] / 2, row_y(e.row) + box_half_height},
                  {lane - box_width[e.machine] / 2, row_y(e.row) + box_half_height},
                  {lane - box_width[e.machine] / 2, row_y(e.row) - box_half_height}});
            text(out, event, lane - w / 2, row_y(e.row), e.text);
            break;
        case msc_kind::in_flight: {
            const msc_message& m = chart.messages[e.message];
            msc_point tip = flight_tip(m.sender, e.row);
            msc_point from = m.send_row > 0 ? msc_point{lane_end(out, m.sender, channel_x), row_y(m.send_row)}
                                            : msc_point{channel_x, lifeline_top + 4};
            arrow_head(out, event, from, tip);
            diamond(out, event, flight_x(m.sender), row_y(e.row));
            std::string note = "in flight";
            int x = m.sender == 1 ? flight_x(1) + marker_radius + 4 : flight_x(2) - marker_radius - 4 - msc_text_width(note);
            text(out, event, x, row_y(e.row), note);
            break;
        }
        case msc_kind::property:
            if (e.state < 0) break;  // a run ends in no state of the tables
            text(out, event, margin, footer_y,
                 "state " + std::to_string(e.state) + ": " + (e.text.empty() ? std::string("no property") : e.text));
            footer_y += 20;
            break;
        case msc_kind::stuck:
            text(out, event, margin, footer_y, lane_name(chart, e.machine) + " cannot receive " + e.text);
            footer_y += 20;
            break;
        case msc_kind::channel:
            text(out, event, margin, footer_y,
                 "channel " + lane_name(chart, e.machine) + " -> " + lane_name(chart, 3 - e.machine) + ": " +
                     (e.text.empty() ? std::string("(empty)") : e.text));
            footer_y += 20;
            break;
        }
    }
    int width = out.lane_x[2] + right_of_lane2 + margin;
    for (const msc_text& t : out.texts) width = std::max(width, t.x + msc_text_width(t.text) + margin);
    out.width = width;
    out.height = footer_y;
}

}  // namespace prospex
