// The reachability graph's records: system states, arcs, state and arc lists, the two RG
// records, and the tables they live in. States and arcs are stored compactly (a state is 32
// bytes, an arc 12) so that the checker can hold tens of millions of them; the accessors below
// give the texts (channel contents, properties, arc labels) that the records only encode.
// Invariants: states 0..cssno and arcs 0..arc_no are in use; the arcs leaving a state are the
// consecutive arcs out_first .. out_first + out_count - 1, and each of them has that state as
// its source; a state's incoming arcs are exactly the arcs whose decoded destination it is.
#pragma once

#include <climits>
#include <cstdint>
#include <vector>

#include "model/graph.h"
#include "model/protocol.h"

namespace prospex {

// ---- channels -------------------------------------------------------------------------

// one channel's content in full: message abbreviations, oldest first, NUL-terminated; it holds
// at most max_channel_capacity (model/protocol.h) messages
struct MSGSEQ {
    char m[max_channel_capacity + 1];
};

// A channel's content is named by a channel word, one word for each content, so that equal
// words are equal contents. 0 is the empty channel. A content of at most
// packed_channel_messages() messages, each of a kind that has a code, is the word itself: a code
// per message, the oldest in the highest bits. Codes are given to message kinds as they are
// first seen; a code has as few bits as the kinds the pool was emptied for need (up to 7: 127
// kinds), and a word holds 63 / bits messages. Any other content is kept once in a pool and its
// word is pooled_channel plus its index. Words stay valid until the pool is emptied
// (reset_channel_pool, used when the tables are rebuilt from nothing); a stale pooled word reads
// as empty.
using channel_word = uint64_t;
constexpr channel_word pooled_channel = channel_word{1} << 63;
constexpr int most_packed_messages = 63;  // with one-bit codes

channel_word channel_id(const char* text, int length);  // the word of a content
const char* channel_text(channel_word w);  // its text; the address stays valid until the pool is emptied
int channel_length(channel_word w);
char channel_head(channel_word w);  // the oldest message; 0 for the empty channel
channel_word channel_append(channel_word w, char message);  // the content with one more message
channel_word channel_pop(channel_word w);  // the content without its oldest message
// The same as channel_append and channel_pop when the result is a packed word the pool already
// allows, with nothing entered (no code given, nothing pooled, no allocation); false otherwise.
// For looking ahead, where nothing may change.
bool channel_append_packed(channel_word w, char message, channel_word& out);
bool channel_pop_packed(channel_word w, channel_word& out);
// the text of a content of at most most_packed_messages messages into out (room for that many
// and a NUL), without keeping it; false, out untouched, for a longer content
bool channel_fill_text(channel_word w, char* out);
// Empties the pool, for contents of message_kinds kinds (127, the most codes, when unknown).
void reset_channel_pool(int message_kinds = 127);
int packed_channel_messages();  // the messages a word holds until the pool is emptied again

// ---- states ---------------------------------------------------------------------------

// property codes of a state (the first letter of the property's text)
constexpr char no_property = 0;
constexpr char deadlock_property = 'D';
constexpr char unspecified_reception_property = 'U';
constexpr char proper_termination_property = 'P';

// one system state
struct STATE {
    channel_word c[2];  // channel contents: c[1] carries machine 1 -> machine 2, c[0] the reverse
    short pn[2];        // pn[i]: number of machine i's current node (P[1] machine 1, P[0] machine 2)
    int parentarcno;    // the arc that created the state; -1 for state 0 and loaded roots
    int out_first;      // first arc leaving the state (meaningful when out_count > 0)
    uint16_t out_count; // number of arcs leaving the state; non-zero once expanded with successors
    char property;      // one of the property codes above
    uint8_t marks;      // scratch bits of the list builders; always 0 between operations
};

// texts of a state's fields
const char* state_channel(int k, int j);  // content of ss[k].c[j]
const char* state_property(int k);        // "", "Deadlock", "Unspecified_reception", "Proper_termination"
const char* property_text(char code);
char property_code(const char* text);     // the code of a property text; -1 when it is none of them

// ---- arcs -----------------------------------------------------------------------------

// one RG arc: one transition of one machine
struct ARC {
    int srcssno;              // source state number
    int dstssno;              // state reference of the destination (see the reference rule below)
    uint16_t edgeno : 15;     // number of the machine edge that fired (1 .. SHRT_MAX)
    uint16_t by_machine1 : 1; // 1 when machine 1 moved, 0 when machine 2 did
    char kind;                // '-' a send, '+' a receive, ' ' an internal step
    char abn;                 // abbreviation of the message (0 for an internal step without one)
};

// index of the machine that moved: 1 for machine 1, 0 for machine 2
inline int arc_processno(const ARC& a) { return a.by_machine1 ? 1 : 0; }

// an arc's label as the RG file and the drawing show it: "P%d%c%c", the machine digit, the
// kind and the abbreviation
struct arc_label_text {
    char text[6];
};
inline arc_label_text arc_label(const ARC& a)
{
    return {{'P', a.by_machine1 ? '1' : '2', a.kind, a.abn, 0, 0}};
}
// sets machine, kind and abbreviation from such a label ("P1-a"); false, a unchanged, when the
// text is not one
bool set_arc_label(ARC& a, const char* text);

// ---- state references -----------------------------------------------------------------
// Lists, arcs, drawing nodes and RG files name a state by a signed reference: k for a state
// created by the transition at hand, -k for a state that already existed, and -99999 for an
// existing state 0. With up to 99,999 states nothing else occurs. Once state 99999 exists,
// -99999 would name it as well as state 0, so an existing state 99999 is named by
// repeat_of_state_99999 (INT_MIN) instead, and decoding reads -99999 as 0 and INT_MIN as
// 99999; every other reference decodes to its absolute value.
constexpr int repeat_of_state_0 = -99999;
constexpr int repeat_of_state_99999 = INT_MIN;

inline int existing_ref(int k)
{
    if (k == 0) return repeat_of_state_0;
    if (k == 99999) return repeat_of_state_99999;
    return -k;
}

inline int decode_ref(int ref)
{
    if (ref == repeat_of_state_0) return 0;
    if (ref == repeat_of_state_99999) return 99999;
    return ref < 0 ? -ref : ref;
}

inline bool is_repeat_ref(int ref) { return ref < 0; }

// ---- lists ----------------------------------------------------------------------------

// an entry of a state list: a state reference and the node that shows it in an RG drawing
// (null until the drawing or the highlighting fills it)
struct STATELST {
    int ssno;
    g_node* node;
};
using state_list = std::vector<STATELST>;
using arc_list = std::vector<int>;  // arc numbers

struct Rglist {
    int rgno;
    Rglist* next;
};

// one reachability graph
struct Rg {
    GRAPH* g;  // its drawing graph (type 0)
    state_list deadlock;
    state_list unspecified_reception;
    state_list proper_termination;
    state_list unexpstatelst;  // unexplored states left by the last exploration
    short parentrgno;
    Rglist* child;
    g_node* rgnode;
};

// ---- the tables -----------------------------------------------------------------------

constexpr int gui_max_states = 1000;
constexpr int gui_max_arcs = 2000;
constexpr int checker_max_states = 10000000;
constexpr int checker_max_arcs = 40000000;

extern STATE* ss;      // states 0..cssno
extern int cssno;      // number of the last state created
extern ARC* arc;       // arcs 0..arc_no
extern int arc_no;     // number of the last arc created, -1 for none
// arcs the exploration found but did not store (see keep_all_arcs in analysis/explore.h)
extern int arcs_not_kept;
// every arc found: the stored ones and the ones not kept
inline int arcs_found() { return arc_no + 1 + arcs_not_kept; }
extern int max_states; // capacity of ss
extern int max_arcs;   // capacity of arc
extern state_list outstatelst;  // states reached by the level being expanded
extern arc_list outarclst;      // arcs created by the level being expanded
extern Rg* rg[2];      // RG 0 (from the initial state) and RG 1 (from a chosen state)
extern int number;     // depth of the next exploration

// Sizes the state and arc tables (pages are taken from the system only as they are used) and
// empties them. Under an address-space limit only a first part is reserved and the tables grow
// as they fill (reserve_table_room). Returns 0, or 1 when a size is out of range or the memory
// cannot be reserved (the tables are then unchanged).
int set_table_sizes(int states, int arcs);

// records reserved in ss and arc; the tables may move when they grow, so no pointer into
// them is kept across a call that creates a state or an arc
extern int reserved_states;
extern int reserved_arcs;
int grow_state_table(int states);
int grow_arc_table(int arcs);
// Makes room for `states` states and `arcs` arcs (within max_states and max_arcs). Returns 0,
// or 1 when the address space does not allow it (the tables are then unchanged).
int reserve_table_room(int states, int arcs);
inline int state_room(int states) { return states <= reserved_states ? 0 : grow_state_table(states); }
inline int arc_room(int arcs) { return arcs <= reserved_arcs ? 0 : grow_arc_table(arcs); }

// The largest tables that fit in the address space left now (arcs four times the states, and
// as much again left for the rest of a run), for the advice given when they cannot be
// reserved. Returns 1 when not even one state fits.
int largest_tables_that_fit(int& states, int& arcs);

// An RG belongs to the machines it was explored from: the exploration from the initial state
// and the RG loader remember what of the two machines the tables name (their node numbers, and
// each edge's number, ends and label); rg_machines_changed says whether the machines now
// differ from that (replaced by a load or a create, or edited), so that the tables would name
// nodes and edges the machines stored with them do not have. False while no RG was made.
void remember_rg_machines();
bool rg_machines_changed();

// Creates rg[0] and rg[1] with empty drawing graphs of type 0 (numbers 0 and 1; rg[0]'s offsets
// 570, 35), no lists, parent 0 and no children; sizes the tables for the window when they
// have not been sized yet. Called once at start-up.
void create_rg_records();

// The parent arcs from the root of state s's chain (state 0 after an exploration) to s, first
// arc first; empty for a root. False, arcs untouched, when the chain leaves the tables or loops
// (a damaged table), so that a bad chain is never followed for ever.
bool parent_chain(int s, arc_list& arcs);

// the incoming arcs of state k in creation order (a scan of the arc table)
arc_list in_arcs(int k);
// the incoming arc lists of all states 0..cssno at once: arcs of state k are
// order[first[k] .. first[k + 1] - 1]
void all_in_arcs(std::vector<int>& first, std::vector<int>& order);
// the same for states lo..hi-1 only: arcs of state k are order[first[k - lo] .. first[k - lo + 1] - 1]
void in_arcs_between(int lo, int hi, std::vector<int>& first, std::vector<int>& order);

}  // namespace prospex
