// Promela export: writes the loaded protocol as a model for the SPIN model checker.
// Invariant: the model's reachable states are the tool's system states one to one. Each machine
// node is one control location of its process, each transition one indivisible step, the
// channels hold exactly the messages the tool's channels hold, and everything else in the state
// vector is either the same in every stored state (the monitor's location, the stop flags) or a
// function of a process's location (the node classes the monitor reads).
// Called by prospex-check --promela and by the SPIN cross-check tests.
#include "analysis/promela_export.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "analysis/msg_table.h"
#include "analysis/node_class.h"
#include "analysis/rg.h"
#include "files/atomic_file.h"
#include "model/message_lines.h"
#include "model/protocol.h"

namespace prospex {

namespace {

// one machine as the model names it
struct machine_names {
    int i;              // machine index: 1 machine 1, 0 machine 2
    const char* proc;   // its process
    const char* out;    // the channel it sends into (c[i])
    const char* in;     // the channel it receives from (c[1 - i])
};

// Machine 1 comes first, so every loop over this table writes P1's text before P2's. Each entry's
// out channel is the other entry's in channel, so the two processes share exactly two channels,
// one in each direction.
const machine_names machines[2] = {
    {1, "P1", "P1_to_P2", "P2_to_P1"},
    {0, "P2", "P2_to_P1", "P1_to_P2"},
};

// The format attribute lets the compiler check each call's arguments against its format string, as
// it does for printf.
void append_format(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));

void append_format(std::string& text, const char* format, ...)
{
    // The text is formatted into a 512-byte stack buffer first. vsnprintf returns the full length
    // the text needs, so text that fits is appended at once. Only longer text (say n = 700) takes
    // a second pass into a heap vector of n + 1 bytes.
    char buffer[512];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // A negative result is an encoding error, and nothing is appended.
    if (n < 0) return;
    if (n < static_cast<int>(sizeof buffer)) {
        text.append(buffer, n);
        return;
    }
    std::vector<char> big(n + 1);
    // The first vsnprintf used up the va_list, so it must be started again before the arguments
    // can be read a second time.
    va_start(args, format);
    std::vsnprintf(big.data(), big.size(), format, args);
    va_end(args);
    // Exactly n bytes are appended, leaving out the terminating NUL that vsnprintf wrote.
    text.append(big.data(), n);
}

// the control location of a node; final nodes are valid end states
std::string location(const g_node* n)
{
    // For example, final node 7 gives "end_s7" and non-final node 12 gives "s12". The "end_"
    // prefix is SPIN's mark for a valid end state. Even "end_sm" plus the digits of any int fits
    // in 32 bytes.
    char buffer[32];
    // a negative number (no reader gives one) would not make an identifier
    std::snprintf(buffer, sizeof buffer, "%ss%s%d", finalnode(n) ? "end_" : "", n->no < 0 ? "m" : "", std::abs(n->no));
    return buffer;
}

bool identifier_char(char c)
{
    // This is a plain ASCII range test rather than std::isalnum, so the result does not depend on
    // the locale.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// a user's text made safe inside a comment: no comment end, no control characters
std::string comment_text(const char* text)
{
    std::string out;
    for (const char* p = text ? text : ""; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c < 32 || c == 127)
            out += '?';
        else if (c == '/' && !out.empty() && out.back() == '*')
            out += " /";
        else
            out += static_cast<char>(c);
    }
    return out;
}

// a user's text made safe inside a printf format string
std::string string_text(const char* text)
{
    // Only letters, digits, '_' and the listed punctuation pass through. Every other character,
    // including '"', '\\' and '%', becomes '?', so the text can neither end the string literal nor
    // add a conversion to the printf it sits in.
    std::string out;
    for (const char* p = text ? text : ""; *p; ++p) {
        char c = *p;
        if (identifier_char(c) || std::strchr(" .,:;-+*/()[]<>=!?&|^~#@'", c))
            out += c;
        else
            out += '?';
    }
    return out;
}

// Words the model cannot use for messages: Promela's keywords and reserved names, names the
// preprocessor replaces, and the names this model declares itself.
const char* const reserved_words[] = {
    "active", "assert", "atomic", "bit", "bool", "break", "byte", "c_code", "c_decl", "c_expr",
    "c_state", "c_track", "chan", "d_proctype", "d_step", "do", "else", "empty", "enabled",
    "eval", "false", "fi", "for", "full", "get_priority", "goto", "hidden", "if", "in", "init",
    "inline", "int", "len", "local", "ltl", "mtype", "nempty", "never", "nfull", "notrace",
    "np_", "od", "of", "pc_value", "pid", "printf", "printm", "priority", "proctype",
    "provided", "run", "select", "set_priority", "short", "show", "skip", "timeout", "trace",
    "true", "typedef", "unless", "unsigned", "xr", "xs", "always", "eventually", "until",
    "weakuntil", "stronguntil", "implies", "equivalent", "release", "STDIN", "linux", "unix",
    "i386", "i686", "x86_64", "amd64", "P1", "P2", "monitor", "P1_to_P2", "P2_to_P1",
    "SEND_LIMIT", "unspecified_reception", "unspecified_reception_rule", "finished_and_waiting",
    "channel_overflow_P1_to_P2", "channel_overflow_P2_to_P1", "window_P1_to_P2",
    "window_P2_to_P1", "P1_input_stuck", "P2_input_stuck", "P1_waits", "P2_waits", "P1_final",
    "P2_final", "P1_receiving", "P2_receiving", "end_monitor", "P1_class", "P2_class",
};

bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// a name that could be mistaken for a control location label (s<n>, end_s<n>)
bool looks_like_location(const std::string& name)
{
    // p skips an "end_" prefix when there is one. "s12" and "end_s3" count as location-like. "s",
    // "end_s", "s1a" and "x12" do not.
    size_t p = name.rfind("end_", 0) == 0 ? 4 : 0;
    if (p >= name.size() || name[p] != 's' || p + 1 >= name.size()) return false;
    for (size_t k = p + 1; k < name.size(); ++k)
        if (name[k] < '0' || name[k] > '9') return false;
    return true;
}

// A plain name longer than this takes the "m_" form, whose base is cut at this many characters
// before any "_k" suffix is added.
constexpr size_t longest_identifier = 48;

// The Promela name of a message: the message name itself when it is a fresh identifier,
// otherwise "m_" and its letters and digits with '_' for any other character, made unique.
std::string message_identifier(const std::string& name, std::set<std::string>& taken)
{
    // A name is kept as it stands only if it is non-empty, at most 48 characters, starts with a
    // letter, has only identifier characters, is not taken and does not look like a location. For
    // example, "ack" stays "ack", "do" (reserved) becomes "m_do", and "data-1" becomes "m_data_1".
    bool plain = !name.empty() && name.size() <= longest_identifier && letter(name[0]);
    for (char c : name) plain = plain && identifier_char(c);
    if (plain && !taken.count(name) && !looks_like_location(name)) {
        taken.insert(name);
        return name;
    }
    std::string base = "m_";
    for (char c : name) {
        if (base.size() >= longest_identifier) break;
        base += identifier_char(c) ? c : '_';
    }
    std::string candidate = base;
    // Suffixes count up from 2 until a name is free. For example, a second message that maps to
    // "m_do" becomes "m_do_2". Every name chosen is added to taken, so later messages see it.
    for (int k = 2; taken.count(candidate); ++k) candidate = base + "_" + std::to_string(k);
    taken.insert(candidate);
    return candidate;
}

// "a || b || c" over the terms, or "false" for none
std::string any_of(const std::vector<std::string>& terms)
{
    // With nothing to join, "false" still gives a valid Promela expression.
    if (terms.empty()) return "false";
    std::string out;
    for (size_t k = 0; k < terms.size(); ++k) {
        if (k) out += " || ";
        out += terms[k];
    }
    return out;
}

// the nodes of a machine, the initial node first (its process starts there)
std::vector<const g_node*> nodes_in_model_order(const GRAPH* graph)
{
    // A proctype starts at its first statement, so the initial node's label must come first. The
    // test below keeps the initial node from appearing twice.
    std::vector<const g_node*> nodes;
    nodes.push_back(graph->initial_node);
    for (const g_node* n = graph->first_node; n; n = n->next)
        if (n != graph->initial_node) nodes.push_back(n);
    return nodes;
}

// How the rule for an unspecified reception sees a machine's node: 0 the node sends or moves
// internally, 1 it is final, 2 + k it receives only, the messages of receive set k.
struct node_classes {
    // Nodes missing from this map read as class 0 through of().
    std::map<int, int> of_node;                            // by node number
    std::vector<std::vector<unsigned char>> receive_sets;  // abbreviations, in chain order
    int of(const g_node* n) const
    {
        auto found = of_node.find(n->no);
        return found == of_node.end() ? 0 : found->second;
    }
};

node_classes classify(const GRAPH* graph)
{
    // Each node is first set to class 0, so a node that neither ends nor only receives keeps 0.
    node_classes c;
    for (const g_node* n = graph->first_node; n; n = n->next) {
        c.of_node[n->no] = 0;
        if (finalnode(n)) {
            c.of_node[n->no] = 1;
        } else if (rcvnode(n)) {
            std::vector<unsigned char> set;
            // The distinct abbreviations of the node's outgoing edges are collected in edge order.
            for (const g_link* e = n->outlink; e; e = e->outlink) {
                unsigned char abbreviation = static_cast<unsigned char>(e->label->abn);
                if (std::find(set.begin(), set.end(), abbreviation) == set.end()) set.push_back(abbreviation);
            }
            // Equal sets share one class, and a new set takes the next number. For example, a node
            // receiving {a, b} gets 2, then {c} gets 3, then another {a, b} gets 2 again. Vectors
            // are compared in order, so {b, a} would become class 4.
            auto found = std::find(c.receive_sets.begin(), c.receive_sets.end(), set);
            c.of_node[n->no] = 2 + static_cast<int>(found - c.receive_sets.begin());
            if (found == c.receive_sets.end()) c.receive_sets.push_back(set);
        }
    }
    return c;
}

// promela_text fills message and classes before it calls any write method, then calls them in file
// order. The text is appended to the caller's string. bb is the channel capacity and ws the
// flow-control window.
struct model_writer {
    std::string& text;
    int bb, ws;
    // An abbreviation with no message keeps an empty name.
    std::string message[256];  // Promela name of each abbreviation's message
    node_classes classes[2];   // by machine index

    void header();
    void declarations();
    void machine(const machine_names& m);
    void monitor();
    std::string receive_set_text(const std::vector<unsigned char>& set);
};

std::string model_writer::receive_set_text(const std::vector<unsigned char>& set)
{
    std::string out;
    for (size_t k = 0; k < set.size(); ++k) out += (k ? ", " : "") + message[set[k]];
    return out;
}

void model_writer::header()
{
    // The names are written inside a block comment, so they pass through comment_text. Machine 1
    // is P[1] and machine 2 is P[0].
    append_format(text,
                  "/*\n"
                  " * Promela model of the protocol %s, written by prospex.\n"
                  " *   machine 1, process P1: %s\n"
                  " *   machine 2, process P2: %s\n"
                  " *   channel capacity %d (-b), flow-control window %d (-w)\n"
                  " *\n",
                  comment_text(protocol_name).c_str(), comment_text(P[1].name).c_str(),
                  comment_text(P[0].name).c_str(), bb, ws);
    text +=
        " * Each machine node is one control location of its process and each transition one\n"
        " * indivisible step, so the reachable states of this model are the system states of\n"
        " * prospex's exploration one to one: without partial-order reduction SPIN's\n"
        " * \"states, stored\" equals prospex-check's state count.\n"
        " *   spin -a FILE.pml\n"
        " *   cc -O2 -DNOREDUCE -DBFS -o pan pan.c\n"
        " *   ./pan\n"
        " * Keep SPIN's statement merging (no spin -o3): it makes each atomic step below one\n"
        " * transition, so that no state inside a step is stored (pan reports 0 atomic steps).\n"
        " * What SPIN reports:\n"
        " *   invalid end state                  a deadlock: both machines wait at receive nodes\n"
        " *                                      and both channels are empty\n"
        " *   assertion violated !(unspecified_reception)\n"
        " *                                      an unspecified reception\n"
        " *   assertion violated !(channel_overflow_P1_to_P2), !(window_P1_to_P2) and the same\n"
        " *   for P2_to_P1                       a send into a full channel or at the window:\n"
        " *                                      prospex's exploration stops there\n"
        " */\n\n";
}

void model_writer::declarations()
{
    // promela_text refuses ws > bb, so limit is ws. The stop reason depends on a strict
    // comparison. For example, bb = 3 and ws = 2 give SEND_LIMIT 2 and "the flow-control window",
    // while ws = bb = 3 gives SEND_LIMIT 3 and "channel overflow".
    int limit = ws < bb ? ws : bb;
    append_format(text,
                  "/* A send is possible while its channel holds fewer than SEND_LIMIT messages; a send\n"
                  " * into a channel holding SEND_LIMIT messages is where the tool stops (%s). */\n"
                  "#define SEND_LIMIT %d\n\n",
                  ws < bb ? "the flow-control window" : "channel overflow", limit);

    text += "/* the messages, by their abbreviations:\n";
    std::vector<std::string> names;
    // msgtbl is read from index 1 to msgno. " (as X)" is added where the Promela name differs from
    // the message's own text.
    for (int k = 1; k <= msgno; ++k) {
        unsigned char abbreviation = static_cast<unsigned char>(msgtbl[k].msg);
        append_format(text, " *   '%c'  %s", abbreviation, comment_text(msgtbl[k].mes.c_str()).c_str());
        if (message[abbreviation] != msgtbl[k].mes)
            append_format(text, "  (as %s)", message[abbreviation].c_str());
        text += "\n";
        names.push_back(message[abbreviation]);
    }
    // With no messages, a placeholder name keeps the mtype declaration non-empty.
    if (names.empty()) {
        text += " *   none: the machines only move internally\n";
        names.push_back("no_message");
    }
    text += " */\nmtype = { ";
    for (size_t k = 0; k < names.size(); ++k) {
        if (k) text += ", ";
        text += names[k];
    }
    text += " };\n\n";

    text += "chan P1_to_P2 = [SEND_LIMIT] of { mtype };\t/* machine 1 to machine 2 */\n";
    text += "chan P2_to_P1 = [SEND_LIMIT] of { mtype };\t/* machine 2 to machine 1 */\n\n";

    text += "/* What the rule for an unspecified reception needs to know of each machine's node, kept\n"
            " * with every step that changes it (so it adds no state):\n";
    for (const machine_names& m : machines) {
        const node_classes& c = classes[m.i];
        append_format(text, " *   %s_class: 0 the node sends or moves internally, 1 it is final", m.proc);
        for (size_t k = 0; k < c.receive_sets.size(); ++k)
            append_format(text, ",\n *     %zu it receives only %s", k + 2, receive_set_text(c.receive_sets[k]).c_str());
        text += "\n";
    }
    text += " */\n";
    for (const machine_names& m : machines) {
        const node_classes& c = classes[m.i];
        // Class numbers reach receive_sets.size() + 1, so a short is used once they could outgrow
        // a byte. Each variable starts at its initial node's class, so the first state already
        // agrees with the process locations.
        append_format(text, "%s %s_class = %d;\n", c.receive_sets.size() + 2 > 255 ? "short" : "byte", m.proc,
                      c.of(P[m.i].g->initial_node));
    }

    // The flag names use the same choice as SEND_LIMIT, so the assertion names the reason the tool
    // stops.
    const char* stop = ws < bb ? "window" : "channel_overflow";
    text += "\n/* Set only within the step that fails an assertion, so 0 in every stored state. */\n";
    append_format(text, "bit %s_P1_to_P2, %s_P2_to_P1;\n", stop, stop);
    text += "bit unspecified_reception;\n\n";
}

void model_writer::machine(const machine_names& m)
{
    const GRAPH* graph = P[m.i].g;
    const node_classes& c = classes[m.i];
    const char* stop = ws < bb ? "window" : "channel_overflow";
    // Machine index 1 prints as machine 1 and index 0 as machine 2.
    append_format(text, "/* machine %d: %s */\nactive proctype %s()\n{\n", m.i == 1 ? 1 : 2,
                  comment_text(P[m.i].name).c_str(), m.proc);
    for (const g_node* n : nodes_in_model_order(graph)) {
        std::string here = location(n);
        append_format(text, "%s:\t/* node %d \"%s\"%s%s */\n", here.c_str(), n->no,
                      comment_text(n->label).c_str(), n == graph->initial_node ? ", initial" : "",
                      finalnode(n) ? ", final" : rcvnode(n) ? ", receives only" : "");
        // A final node blocks forever on false. Its process stays at the end_ label, which SPIN
        // accepts as a valid end state.
        if (finalnode(n)) {
            text += "\tfalse;\n";
            continue;
        }
        text += "\tif\n";
        bool any_send = false;
        // This table is indexed by abbreviation and starts empty again for each node.
        const g_link* first_receiver[256] = {};
        for (const g_link* e = n->outlink; e; e = e->outlink) {
            const g_node* to = e->dst_port.node;
            std::string go = location(to);
            std::string label = comment_text(e->label->name);
            unsigned char abbreviation = static_cast<unsigned char>(e->label->abn);
            std::string new_class;  // the class assignment the step needs, if any
            // When the target node has a different class, the channel operation and the class
            // assignment go in one atomic step, so no stored state has a location and a class that
            // disagree. For example, a send to a class-2 node becomes "atomic { P1_to_P2!ack;
            // P1_class = 2 }; goto s4".
            if (c.of(to) != c.of(n)) new_class = "; " + std::string(m.proc) + "_class = " + std::to_string(c.of(to));
            if (sends(e)) {
                any_send = true;
                // the channel holds SEND_LIMIT messages: a send blocks when it is full
                if (new_class.empty())
                    append_format(text, "\t:: %s!%s -> goto %s\t/* edge %d \"%s\" */\n", m.out,
                                  message[abbreviation].c_str(), go.c_str(), e->no, label.c_str());
                else
                    append_format(text, "\t:: atomic { %s!%s%s }; goto %s\t/* edge %d \"%s\" */\n", m.out,
                                  message[abbreviation].c_str(), new_class.c_str(), go.c_str(), e->no, label.c_str());
            } else if (receives(e)) {
                // For a given message, only the first receiving edge in outlink order becomes a
                // branch. Later edges for the same message are written only as comments, so each
                // message has one receive step per node.
                if (first_receiver[abbreviation]) {
                    append_format(text, "\t/* edge %d \"%s\" never fires: edge %d receives %s first */\n",
                                  e->no, label.c_str(), first_receiver[abbreviation]->no,
                                  message[abbreviation].c_str());
                    continue;
                }
                first_receiver[abbreviation] = e;
                if (new_class.empty())
                    append_format(text, "\t:: %s?%s -> goto %s\t/* edge %d \"%s\" */\n", m.in,
                                  message[abbreviation].c_str(), go.c_str(), e->no, label.c_str());
                else
                    append_format(text, "\t:: atomic { %s?%s%s }; goto %s\t/* edge %d \"%s\" */\n", m.in,
                                  message[abbreviation].c_str(), new_class.c_str(), go.c_str(), e->no, label.c_str());
            } else {
                // a printf rather than skip: it reads well in a trail, and SPIN refuses a
                // self-loop on a statement that is always true
                std::string say = "printf(\"" + std::string(m.proc) + " " + string_text(e->label->name) + "\\n\")";
                // printf is always executable, so an internal edge can fire in any state.
                if (new_class.empty())
                    append_format(text, "\t:: %s -> goto %s\t/* edge %d, internal */\n", say.c_str(), go.c_str(), e->no);
                else
                    append_format(text, "\t:: atomic { %s%s }; goto %s\t/* edge %d, internal */\n", say.c_str(),
                                  new_class.c_str(), go.c_str(), e->no);
            }
        }
        // This extra branch is added only at nodes that send. It is executable only when the
        // output channel holds SEND_LIMIT messages, for example 2 of 2, and there the send
        // branches block. It sets the flag, fails the assertion and clears the flag within one
        // atomic step, then goes back to the same node.
        if (any_send)
            append_format(text,
                          "\t:: atomic { len(%s) >= SEND_LIMIT -> %s_%s = 1; assert(!%s_%s); %s_%s = 0 }; goto %s"
                          "\t/* the tool stops here */\n",
                          m.out, stop, m.out, stop, m.out, stop, m.out, here.c_str());
        text += "\tfi;\n";
    }
    text += "}\n\n";
}

void model_writer::monitor()
{
    text += "/* Where each machine is: at a final node, at a receive node, stuck on its input (a message\n"
            " * at the head of its input channel that its node cannot receive). */\n";
    for (const machine_names& m : machines) {
        const node_classes& c = classes[m.i];
        // A final machine counts as stuck whenever its input is non-empty. A receiving machine is
        // stuck when the head of its input is none of its set's messages. ?[x] tests the head
        // without removing it, giving for example "(P2_class == 2 && !(P1_to_P2?[ack] ||
        // P1_to_P2?[nak]))".
        std::vector<std::string> stuck = {std::string(m.proc) + "_class == 1"};
        for (size_t k = 0; k < c.receive_sets.size(); ++k) {
            std::vector<std::string> heads;
            for (unsigned char abbreviation : c.receive_sets[k])
                heads.push_back(std::string(m.in) + "?[" + message[abbreviation] + "]");
            stuck.push_back("(" + std::string(m.proc) + "_class == " + std::to_string(k + 2) + " && !(" + any_of(heads) +
                            "))");
        }
        // Class 1 is final, a class of 2 or more is a receive node, and waits covers both.
        append_format(text, "#define %s_final (%s_class == 1)\n", m.proc, m.proc);
        append_format(text, "#define %s_receiving (%s_class >= 2)\n", m.proc, m.proc);
        append_format(text, "#define %s_waits (%s_class >= 1)\n", m.proc, m.proc);
        append_format(text, "#define %s_input_stuck (len(%s) > 0 && (%s))\n", m.proc, m.in, any_of(stuck).c_str());
    }
    // In a finished-and-waiting state every machine is blocked, so timeout is true and the second
    // branch can run. The system then still has a step, so SPIN reports no invalid end state
    // there, while the monitor stays at end_monitor and the state does not change.
    text +=
        "\n/* The tool's rule for an unspecified reception: both machines stuck on their input, or one\n"
        " * stuck while the other waits with its own input empty. */\n"
        "#define unspecified_reception_rule (P1_input_stuck && P2_input_stuck || \\\n"
        "\tP1_input_stuck && P2_waits && len(P1_to_P2) == 0 || \\\n"
        "\tP2_input_stuck && P1_waits && len(P2_to_P1) == 0)\n"
        "/* One machine at a final node, the other waiting at a receive node, both channels empty:\n"
        " * the tool does not call this a deadlock, so it is no invalid end state here either. */\n"
        "#define finished_and_waiting (len(P1_to_P2) == 0 && len(P2_to_P1) == 0 && \\\n"
        "\t(P1_final && P2_receiving || P1_receiving && P2_final))\n\n"
        "/* The monitor evaluates the rule in every state; its own location never changes. */\n"
        "active proctype monitor()\n"
        "{\n"
        "end_monitor:\n"
        "\tdo\n"
        "\t:: atomic { unspecified_reception_rule -> unspecified_reception = 1; "
        "assert(!unspecified_reception); unspecified_reception = 0 }\n"
        "\t:: timeout && finished_and_waiting\n"
        "\tod\n"
        "}\n";
}

// writes text to path through a temporary file beside it, renamed over path when complete
int replace_file(const char* path, const std::string& text)
{
    // The callback receives the string through the void* context and returns 0 only when fwrite
    // writes every byte. The const_cast exists only to pass the string as a void*; the callback
    // only reads it.
    return write_file_atomically(
        path,
        [](FILE* file, void* context) {
            const std::string& model = *static_cast<const std::string*>(context);
            return std::fwrite(model.data(), 1, model.size(), file) == model.size() ? 0 : 1;
        },
        const_cast<std::string*>(&text));
}

}  // namespace

int promela_text(std::string& text, int bb, int ws)
{
    // The bounds are checked before the message table is touched, so a refusal leaves both the
    // table and text unchanged.
    if (bb < 1 || ws < 1 || bb > max_channel_capacity || ws > max_channel_capacity) {
        warning("Channel capacity and window must be 1 to %d", max_channel_capacity);
        return 1;
    }
    if (ws > bb) {
        warning("window size should not be bigger than buffer");
        return 1;
    }
    // The table is cleared and the abbreviations are assigned again. A failure there returns 1
    // before any text is built.
    clear_msg_table();
    if (decide_abb_name_of_msg()) return 1;

    std::string model;
    // classify(P[0]) fills classes[0] and classify(P[1]) fills classes[1], matching the machine
    // index used by machines[].
    model_writer writer{model, bb, ws, {}, {classify(P[0].g), classify(P[1].g)}};
    // taken starts with the reserved words, so no message gets a Promela keyword or one of the
    // model's own names. Names are given in msgtbl order, so when two names clash the earlier
    // message keeps the plain one.
    std::set<std::string> taken(std::begin(reserved_words), std::end(reserved_words));
    for (int k = 1; k <= msgno; ++k)
        writer.message[static_cast<unsigned char>(msgtbl[k].msg)] = message_identifier(msgtbl[k].mes, taken);

    // The calls follow the file's layout: the mtype, the channels and the class variables are
    // declared before the proctypes that use them.
    writer.header();
    writer.declarations();
    writer.machine(machines[0]);
    writer.machine(machines[1]);
    writer.monitor();
    // The model is built in a local string and swapped in only at the end, so text changes only on
    // success.
    text.swap(model);
    return 0;
}

int write_promela(const char* path, int bb, int ws)
{
    std::string text;
    // The whole model is built before the file is opened, so a refused protocol leaves the file as
    // it was.
    if (promela_text(text, bb, ws)) return 1;
    return replace_file(path, text);
}

}  // namespace prospex
