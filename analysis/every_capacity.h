// Safe for every channel capacity: whether the two machines are k-multiparty compatible for some
// small k, which for basic machines shows them free of unspecified receptions, orphan messages
// and machines waiting for ever, whatever the channel capacity and for unbounded channels.
// Reads the machines P[1], P[0] by their edge labels (no exploration or message table needed);
// touches no table. Used by the checker (--every-capacity, --sweep; the window's live check runs it
// that way) and the window's verdict listing.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace prospex {

// ---- the words ------------------------------------------------------------------------
// A machine is basic when it is deterministic (no node has two outgoing edges with the same
// label), has no internal edge (every label starts with '-' for a send or '+' for a reception)
// and no mixed node (a node whose outgoing edges are some sends and some receptions). A node
// with sends only is a sending node, with receptions only a receiving node, with none final.
//
// A configuration is both machines' nodes and both channels' contents. It is k-reachable when
// some run from the initial configuration reaches it in which no channel ever holds more than k
// messages (a send into a channel holding k waits); RS_k is the set of them, and the k-bounded
// transition graph joins them by the single steps of that bound. A reception takes the
// channel's head only.
//
// k-exhaustive: in every configuration of RS_k, each machine p at a sending node can fire every
// send of that node after some k-bounded run in which p does not move (the other machine
// alone receives and sends). As p stays put, that is: the other machine's moves lead to a
// configuration where p's channel holds fewer than k messages.
// k-safe: in every configuration of RS_k, the head of each non-empty channel is received after
// some k-bounded run (eventual reception), and each machine at a receiving node receives after
// some k-bounded run (progress). The head of a channel stays its head until its reader receives,
// so both say: some reception by that machine is reachable.
// k-MC: k-exhaustive and k-safe. Two basic machines that are k-MC for some k have, for every
// capacity and for unbounded channels, no unspecified reception, no orphan message and no
// machine waiting for ever for a message.

enum class every_capacity_verdict {
    safe,            // k-MC for the k given
    not_shown,       // not k-MC for any k tried (or RS_k grew beyond the limit)
    not_applicable,  // a machine is not basic: the theorem says nothing
};

// one step of a witness run
struct every_capacity_step {
    int machine;          // 1 or 2, as the reports number them
    char kind;            // '-' a send, '+' a reception
    std::string message;  // the message name
    int edge;             // the machine edge that fires: its place in the machine's edge list, from 1
};

// where a verdict that is not "safe" points
struct every_capacity_witness {
    bool present = false;
    // for not shown: the configuration where the property fails and the run to it from the
    // initial configuration, fewest steps first among the failures found
    // indexed as P and the state table: [1] machine 1 and the channel it sends on (1->2), [0]
    // machine 2 and channel 2->1; channel messages by name, oldest first
    std::string node_label[2];
    std::vector<std::string> channel[2];
    std::vector<every_capacity_step> run;
    // the machine (1 or 2) and its node the reason names: the one that cannot send or never
    // receives, the reader of the channel whose head is never received, or the node that makes a
    // machine not basic; 0 and -1 when none (a missing initial node, RS_k too large)
    int machine = 0;
    int node_number = -1;  // the node's g_node::no
    int node_place = 0;    // its place in the machine's node list, from 1 (0 for none)
};

// which parts of k-MC failed at the k reported (all false for safe and not applicable)
struct every_capacity_failures {
    bool exhaustive = false;
    bool eventual_reception = false;
    bool progress = false;
};

struct every_capacity_result {
    every_capacity_verdict verdict = every_capacity_verdict::not_applicable;
    int k = 0;                  // the least k found (safe); the largest k tried (not shown); 0 not applicable
    std::string reason;         // "2-MC", "not 2-exhaustive: ...", "machine 2 node IDLE mixes sends and receptions"
    every_capacity_witness witness;
    every_capacity_failures failures;
    size_t configurations = 0;  // the size of RS_k explored for k
    size_t arcs = 0;            // the steps of RS_k's transition graph
    bool over_limit = false;    // RS_k had more configurations than allowed: nothing judged at k
};

constexpr int every_capacity_default_k = 4;
constexpr int every_capacity_most_k = 8;
constexpr size_t every_capacity_default_limit = 4000000;

// Why the machines are not basic ("machine 2 node IDLE mixes sends and receptions", ...), or ""
// when both are, with the node named in witness.
std::string every_capacity_basic_fault(every_capacity_witness& witness);

// Judges k-MC for one k (1 .. every_capacity_most_k): safe when it holds, else not shown with
// the first failure, or not applicable. RS_k beyond most_configurations: not shown, over_limit.
every_capacity_result check_bounded_compatibility(int k, size_t most_configurations = every_capacity_default_limit);

// k = 1 .. most_k (at most every_capacity_most_k): safe at the least k that is k-MC; else the
// result of the largest k judged. An RS_k over the limit ends the search: the result of the k
// before it stands (for k = 1, the over-limit result itself).
every_capacity_result check_every_capacity(int most_k = every_capacity_default_k,
                                           size_t most_configurations = every_capacity_default_limit);

// The verdict line: "safe for every channel capacity: 2-MC (RS_2 holds 57 configurations)",
// "not shown for every capacity: <reason> (RS_4 holds ...)", "not applicable: <reason>"; with
// a newline.
std::string every_capacity_line(const every_capacity_result& r);
// The witness of a not shown verdict as the checker prints paths: the configuration and the run
// to it, a step a line; "" otherwise.
std::string every_capacity_details(const every_capacity_result& r);
// "safe", "not shown", "not applicable"
const char* every_capacity_verdict_text(every_capacity_verdict v);
// Adds "every_capacity": {verdict, k, reason, configurations, witness} to a report (texts as
// UTF-8). witness is null for safe; for not applicable it names the machine and node only; for
// not shown the machine and node the reason names, the configuration and the run to it.
void add_every_capacity_json(nlohmann::ordered_json& report, const every_capacity_result& r);
// the same member's value as one line of JSON text (for documents written as text)
std::string every_capacity_json_text(const every_capacity_result& r);

}  // namespace prospex
