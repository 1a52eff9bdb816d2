// The message sequence chart of the path from the root of the state table to a state: the
// events of the path (sends, receptions, internal steps, machine states, messages still in
// flight, the final property and channel contents) and where each piece of the chart goes.
// One chart serves the checker's SVG file and the window's drawing, so both show the same.
#pragma once

#include <string>
#include <vector>

#include "analysis/rg.h"

namespace prospex {

enum class msc_kind {
    lane,       // a machine's lifeline, text: the machine's name
    state,      // a machine's state after the row's step (row 0: at the start), text: node label
    send,       // text: message name; message: its number in the chart
    receive,    // text: message name; message: the number of the send it receives
    internal,   // text: the internal transition's label
    queued,     // a message already in a channel at the start of the path (row 0)
    in_flight,  // a message sent and never received (end rows)
    property,   // text: the end state's property ("" for none)
    stuck,      // an unspecified reception: machine cannot receive the message in text
    channel,    // the end state's channel from machine (1: 1->2, 2: 2->1), text: names, blank-separated
};

const char* msc_kind_name(msc_kind kind);  // "send", "in-flight", ...

struct msc_event {
    msc_kind kind;
    int row;          // 0 the start, 1..steps the path's steps, later rows the end
    int machine;      // 1 or 2; 0 for the property
    int message = -1; // send, receive, queued, in_flight: index in msc_chart::messages
    int arcno = -1;   // the RG arc of a step's event
    int state = -1;   // the RG state reached (state events, property)
    std::string text;
};

struct msc_message {
    int sender;            // 1 or 2
    int send_row;          // 0 when it was in the channel at the start
    int receive_row = -1;  // -1 while in flight at the end
    std::string name;
};

// Invariants: events are in drawing order: the two lanes, the start, each step with the
// state its machine reaches, the messages in flight, then property, stuck and channels; every
// message has one send or queued event and one receive or in_flight event.
struct msc_chart {
    std::string title;
    int end_state = 0;
    int root = 0;   // the state the path starts from (state 0 unless an RG file had other roots)
    int steps = 0;  // arcs on the path
    std::vector<msc_event> events;
    std::vector<msc_message> messages;
};

// The parent arcs from the root of state k's chain (state 0, or a root an RG file gave) to
// state k, first arc first, into arcs; false when the chain leaves the tables or loops (a
// damaged table), so that a bad chain is never followed for ever. k must be a state.
bool path_arcs_to(int k, arc_list& arcs);

// The root of state k's chain of parent arcs and those arcs, first arc first. Returns 0, or 1
// with a message when k is not a state of the table or its chain can't be followed.
int path_to_state(int k, int& root, arc_list& arcs);

// Builds the chart of the path to state k (the chain of parent arcs). Returns 0, or 1 with a
// message when k is not a state of the table or its chain of parent arcs cannot be followed.
int build_msc(int k, msc_chart& chart);
// Builds the chart of any path of the tables: the arcs in firing order from state root (a path
// stepped through with free play). 1 with a message when the arcs are not a chain from root.
int build_msc_of_path(int root, const arc_list& arcs, msc_chart& chart);
// true, with the state the path reaches in end, when root is a state and each arc leaves the
// state the one before reaches (the first leaves root) and reaches a state of the tables
bool path_is_chain(int root, const arc_list& arcs, int& end);
// the same as 0 (go on), or 1 with a message saying the path can't be followed
int follow_path(int root, const arc_list& arcs, int& end);

// one step of a run of the machines that starts at their initial nodes with both channels
// empty (a run of the capacity-1 system, or a path a check reported): the machine (as P: 1
// machine 1, 0 machine 2) and the machine edge that fires
struct run_step {
    int machine;
    const g_link* edge;
};

// Builds the chart of a run; no state of the tables belongs to it (the state events name -1).
// Returns 0, or 1 with a message when a step's edge does not leave the node its machine is at,
// or receives from an empty channel (a run that does not fit the machines as they are).
int build_msc_of_run(const std::vector<run_step>& run, const std::string& title, msc_chart& chart);

// the first deadlock or unspecified reception found (the lowest state number in RG 0's
// lists), or -1 when there is none
int first_error_state();

// ---- layout: graph coordinates, y growing downwards, the chart's top left corner at 0, 0 ----

constexpr int msc_char_width = 9;   // the canvas font's cell (9x15), and the SVG's monospace 15px
constexpr int msc_text_height = 15;
constexpr int msc_row_height = 40;

struct msc_point {
    int x, y;
    bool operator==(const msc_point&) const = default;
};

// a straight line or a polyline; event is the index of its event or -1 for the frame
struct msc_polyline {
    std::vector<msc_point> points;
    int event;
};

// one line of text: x its left end, y the middle of its line (the baseline is 5 lower)
struct msc_text {
    int x, y;
    std::string text;  // bytes as the machines hold them (Latin-1)
    int event;
};

struct msc_drawing {
    int width = 0, height = 0;
    int lane_x[3] = {0, 0, 0};  // lane_x[1], lane_x[2]: the lifelines of machine 1 and 2
    std::vector<msc_polyline> lines;
    std::vector<msc_text> texts;
};

void lay_out_msc(const msc_chart& chart, msc_drawing& drawing);

// the step of a chart of `steps` steps whose band holds chart y (the band from a step's line
// down to the next shows the states that step reached; 0 the start), or -1 outside the steps
int msc_step_at(int y, int steps);

// width of a text in the chart's font
inline int msc_text_width(const std::string& text) { return msc_char_width * static_cast<int>(text.size()); }

}  // namespace prospex
