// Breadth-first state exploration into the state and arc tables, level by level, with the
// classification of every new state. Duplicate states are found through a hash index over the
// states that gives the same (lowest) state number as a scan of the table from state 0.
// Invariant between calls: every STATE's marks are 0; the index covers a prefix of the table.
// Called by the "RG from initial state" and "RG from specific state" commands and the checker.
#include "analysis/explore.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <iterator>
#include <utility>
#include <vector>

#include "analysis/msg_table.h"
#include "analysis/rg_draw_hooks.h"
#include "analysis/rg_file.h"
#include "analysis/rg_lists.h"
#include "analysis/verdicts.h"
#include "model/draw_hooks.h"
#include "model/message_lines.h"
#include "model/protocol.h"

namespace prospex {

bool keep_all_arcs = true;
stop_reason last_stop = stop_reason::none;
int last_levels = 0;
void (*explore_progress)(int depth) = nullptr;

namespace {

constexpr uint8_t listed_mark = 1;  // the state is in the level list being built
int exploring_depth = 0;             // the depth of the level explore1level is making

// ---- the duplicate index: open addressing over state numbers. A 4-byte slot holds the
// state's number plus one in its low state_bits (0: empty) and a tag from the state's hash in
// the bits above, so that a probe reads the state table only when the tags agree.
// zeroed slot memory straight from the system, on large pages where it can
struct slot_array {
    uint32_t* data = nullptr;
    size_t count = 0;

    slot_array() = default;
    slot_array(const slot_array&) = delete;
    slot_array& operator=(const slot_array&) = delete;
    ~slot_array() { reset(); }
    void reset()
    {
        if (data) munmap(data, count * sizeof(uint32_t));
        data = nullptr;
        count = 0;
    }
    void allocate(size_t n)
    {
        reset();
        void* memory = mmap(nullptr, n * sizeof(uint32_t), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // as any allocation of the exploration: explore1level stops the exploration on it
        if (memory == MAP_FAILED) throw std::bad_alloc();
        madvise(memory, n * sizeof(uint32_t), MADV_HUGEPAGE);
        data = static_cast<uint32_t*>(memory);
        count = n;
    }
    void swap(slot_array& other)
    {
        std::swap(data, other.data);
        std::swap(count, other.count);
    }
    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    uint32_t& operator[](size_t k) { return data[k]; }
    uint32_t operator[](size_t k) const { return data[k]; }
    const uint32_t* begin() const { return data; }
    const uint32_t* end() const { return data + count; }
};

// the bits a slot needs for the numbers (plus one) of a table of n states
int state_bits_for(int n)
{
    int bits = 1;
    while (bits < 31 && (uint32_t{1} << bits) <= static_cast<uint32_t>(n)) ++bits;
    return bits;
}

struct state_index {
    slot_array slots;
    int covered = 0;  // states 0..covered-1 are entered
    int used = 0;
    int made_for = -1;   // the size of the state table it was made for
    uint32_t state_mask = 0;

    static uint64_t hash(const STATE& s)
    {
        uint64_t key = s.c[0] ^ (static_cast<uint64_t>(static_cast<uint16_t>(s.pn[0])) << 48);
        key *= 0x9E3779B97F4A7C15ull;
        key ^= s.c[1] ^ static_cast<uint64_t>(static_cast<uint16_t>(s.pn[1]));
        key ^= key >> 31;
        key *= 0xBF58476D1CE4E5B9ull;
        key ^= key >> 29;
        key *= 0x94D049BB133111EBull;
        key ^= key >> 32;
        return key;
    }
    static bool equal(const STATE& a, const STATE& b)
    {
        return a.c[0] == b.c[0] && a.c[1] == b.c[1] && a.pn[0] == b.pn[0] && a.pn[1] == b.pn[1];
    }
    uint32_t tag_of(uint64_t h) const { return static_cast<uint32_t>(h >> 32) & ~state_mask; }
    int state_of(uint32_t slot) const { return static_cast<int>(slot & state_mask) - 1; }
    void clear()
    {
        slots.reset();
        covered = used = 0;
        made_for = max_states;
        int state_bits = state_bits_for(max_states);
        state_mask = state_bits >= 32 ? ~uint32_t{0} : (uint32_t{1} << state_bits) - 1;
    }
    // the slot holding a state equal to s, or the empty slot where it would go
    size_t probe(const STATE& s, uint64_t h) const
    {
        size_t mask = slots.size() - 1;
        size_t at = static_cast<size_t>(h) & mask;
        uint32_t tag = tag_of(h);
        for (;; at = (at + 1) & mask) {
            uint32_t slot = slots[at];
            if (slot == 0) return at;
            if ((slot & ~state_mask) == tag && equal(ss[state_of(slot)], s)) return at;
        }
    }
    void grow()
    {
        size_t size = slots.empty() ? 1024 : slots.size() * 2;
        slot_array bigger;
        bigger.allocate(size);  // the index is unchanged when this fails
        size_t mask = size - 1;
        for (uint32_t slot : slots) {
            if (!slot) continue;
            size_t at = static_cast<size_t>(hash(ss[state_of(slot)])) & mask;
            while (bigger[at]) at = (at + 1) & mask;
            bigger[at] = slot;
        }
        slots.swap(bigger);
    }
    void enter(size_t at, int k, uint64_t h)
    {
        slots[at] = tag_of(h) | static_cast<uint32_t>(k + 1);
        ++used;
    }
    // kept at most three quarters full
    void make_room()
    {
        if (static_cast<size_t>(used + 1) * 4 > slots.size() * 3) grow();
    }
    // enters states covered..n-1; an equal state already entered keeps its lower number
    void cover(int n)
    {
        if (covered > n || made_for != max_states) clear();
        while (covered < n) {
            make_room();
            uint64_t h = hash(ss[covered]);
            size_t at = probe(ss[covered], h);
            if (!slots[at]) enter(at, covered, h);
            ++covered;
        }
    }
};

state_index& index()
{
    static state_index the_index;
    return the_index;
}

// machine nodes by number, built at the start of each exploration
std::vector<g_node*> machine_nodes[2];

void index_machine_nodes()
{
    for (int i = 0; i < 2; ++i) {
        machine_nodes[i].clear();
        if (!P[i].g) continue;
        for (g_node* n = P[i].g->first_node; n; n = n->next) {
            if (n->no < 0) continue;
            if (static_cast<size_t>(n->no) >= machine_nodes[i].size()) machine_nodes[i].resize(n->no + 1, nullptr);
            if (!machine_nodes[i][n->no]) machine_nodes[i][n->no] = n;  // the first in list order, as search_node
        }
    }
}

g_node* machine_node(int i, int no)
{
    if (no < 0 || static_cast<size_t>(no) >= machine_nodes[i].size()) return nullptr;
    return machine_nodes[i][no];
}

// ---- looking ahead: expanding a level reads the duplicate index and the state table at random
// places. The successors of states a few places further on in the level are worked out early
// and the memory is asked ahead of time for their index slots and, a little later, for the
// states those slots name. Only hints: the exploration itself does not depend on them.
constexpr int look_ahead = 6;
constexpr int most_keys = 32;

// the successors of state s as the expansion would make them, up to most_keys of them; the
// ones whose channels do not stay packed words are left out, so that nothing is entered
int successor_keys(int s, STATE* keys)
{
    const STATE& from = ss[s];
    int count = 0;
    for (int i : {1, 0}) {
        g_node* n = machine_node(i, from.pn[i]);
        if (!n) continue;
        char head = channel_head(from.c[1 - i]);
        bool received = false;
        for (g_link* e = n->outlink; e && count < most_keys; e = e->outlink) {
            bool receive = receives(e);
            if (receive && (received || !e->label || e->label->abn != head || head == 0)) continue;
            STATE& key = keys[count];
            key.c[0] = from.c[0];
            key.c[1] = from.c[1];
            key.pn[1 - i] = from.pn[1 - i];
            key.pn[i] = static_cast<short>(e->dst_port.node ? e->dst_port.node->no : 0);
            bool packed = true;
            if (receive) {
                packed = channel_pop_packed(from.c[1 - i], key.c[1 - i]);
                received = true;
            } else if (sends(e)) {
                packed = channel_append_packed(from.c[i], e->label->abn, key.c[i]);
            }
            if (packed) ++count;
        }
    }
    return count;
}

// the successors' hashes of one state ahead, from asking for their slots to asking for states
struct looked_ahead {
    int count = 0;
    uint64_t hashes[most_keys];
};
looked_ahead ahead[2 * look_ahead + 1];

void ask_for_slots(int s, looked_ahead& out)
{
    out.count = 0;
    const state_index& idx = index();
    if (idx.slots.empty() || ss[s].out_count > 0) return;
    STATE keys[most_keys];
    out.count = successor_keys(s, keys);
    size_t mask = idx.slots.size() - 1;
    for (int k = 0; k < out.count; ++k) {
        out.hashes[k] = state_index::hash(keys[k]);
        __builtin_prefetch(idx.slots.begin() + (static_cast<size_t>(out.hashes[k]) & mask));
    }
}

void ask_for_states(const looked_ahead& in)
{
    const state_index& idx = index();
    if (idx.slots.empty()) return;
    size_t mask = idx.slots.size() - 1;
    for (int k = 0; k < in.count; ++k) {
        uint64_t h = in.hashes[k];
        uint32_t slot = idx.slots[static_cast<size_t>(h) & mask];
        int found = idx.state_of(slot);
        if (slot && (slot & ~idx.state_mask) == idx.tag_of(h) && found <= cssno) __builtin_prefetch(&ss[found]);
    }
}

// the no-duplicate append of a level list; a state is marked only once it is in the list
void append_level(state_list& list, int ref)
{
    STATE& s = ss[decode_ref(ref)];
    if (s.marks & listed_mark) return;
    list.push_back({ref, nullptr});
    s.marks |= listed_mark;
}

void clear_level_marks(const state_list& list)
{
    for (const STATELST& entry : list) ss[decode_ref(entry.ssno)].marks = 0;
}

void draw_level(state_list& list, int depth)
{
    if (rg_draw_hooks.draw_state_list) rg_draw_hooks.draw_state_list(list, depth);
}

// steps 4 to 7 of a successor: duplicate check, classification, lists and the arc
int finish_successor(g_link* e, int i, int s, int r)
{
    int t = cssno;
    if (arcs_found() >= max_arcs) {
        // give the candidate up too, so that no state is left without the arc that made it
        --cssno;
        warning("*** ARC array overflow! The arc table holds %d arcs: explore fewer levels", max_arcs);
        last_stop = stop_reason::arc_table;
        return 1;
    }
    int found = 0;
    int ref;
    if (existeq(found, t)) {
        --cssno;
        ref = existing_ref(found);
    } else {
        ref = t;
        ss[t].parentarcno = arc_no + 1;
        checkproperty(ref, r);
    }
    append_level(outstatelst, ref);
    if (!keep_all_arcs && is_repeat_ref(ref)) {
        // counted only: the arc table holds the arcs that made states
        ++arcs_not_kept;
        ++ss[s].out_count;
        note_fired(i, e->no);
        return 0;
    }
    if (insertarc(i, e, ref, s)) return 1;
    outarclst.push_back(arc_no);
    note_fired(i, e->no);
    return 0;
}

}  // namespace

void forget_state_index() { index().clear(); }

namespace {

void stop_for_memory()
{
    put_text("*** Out of memory: the exploration stopped; the RG holds what was found so far");
    last_stop = stop_reason::memory;
}

}  // namespace

// A state that is not found is entered at once as state n (the exploration keeps every state
// it does not find); whoever writes another state n afterwards calls forget_state_index.
int existeq(int& found, int n)
{
    state_index& idx = index();
    idx.cover(n);
    idx.make_room();
    uint64_t h = state_index::hash(ss[n]);
    size_t at = idx.probe(ss[n], h);
    if (idx.slots[at]) {
        found = idx.state_of(idx.slots[at]);
        return 1;
    }
    idx.enter(at, n, h);
    idx.covered = n + 1;
    return 0;
}

void copy(int t, int s)
{
    STATE& to = ss[t];
    const STATE& from = ss[s];
    to.pn[0] = from.pn[0];
    to.pn[1] = from.pn[1];
    to.c[0] = from.c[0];
    to.c[1] = from.c[1];
    to.property = no_property;
    to.out_first = 0;
    to.out_count = 0;
    to.parentarcno = -1;
    to.marks = 0;
}

int createss(g_link* e, int i, int s)
{
    if (cssno + 1 >= max_states) {
        warning("*** System state overflow! The state table holds %d states: explore fewer levels", max_states);
        last_stop = stop_reason::state_table;
        return 1;
    }
    if (state_room(cssno + 2)) {  // the table grows here: no reference into it is held now
        stop_for_memory();
        return 1;
    }
    ++cssno;
    copy(cssno, s);
    ss[cssno].pn[i] = e->dst_port.node ? e->dst_port.node->no : 0;
    return 0;
}

int insertarc(int i, g_link* e, int ref, int s)
{
    if (arcs_found() >= max_arcs) {
        warning("*** ARC array overflow! The arc table holds %d arcs: explore fewer levels", max_arcs);
        last_stop = stop_reason::arc_table;
        return 1;
    }
    if (arc_room(arc_no + 2)) {
        stop_for_memory();
        return 1;
    }
    ++arc_no;
    ARC& a = arc[arc_no];
    a.srcssno = s;
    a.dstssno = ref;
    a.edgeno = static_cast<uint16_t>(e->no);
    char kind = label_text(e)[0];
    a.by_machine1 = i == 1;
    a.kind = (kind == '-' || kind == '+') ? kind : ' ';
    a.abn = e->label ? e->label->abn : 0;
    STATE& source = ss[s];
    if (source.out_count == 0) source.out_first = arc_no;
    ++source.out_count;
    return 0;
}

void checkproperty(int ref, int r)
{
    int t = decode_ref(ref);
    STATE& state = ss[t];
    g_node* n[2];
    bool unsp[2] = {false, false};
    for (int i : {1, 0}) {
        n[i] = machine_node(i, state.pn[i]);
        channel_word input = state.c[1 - i];
        if (input == 0) continue;
        char head = channel_head(input);
        if (finalnode(n[i])) {
            unsp[i] = true;
            note_unreceived(i, state.pn[i], head, t);
            continue;
        }
        bool receivable = false;
        for (g_link* e = n[i]->outlink; e; e = e->outlink) {
            if (e->label && e->label->abn == head) {
                e->reachable = 1;
                receivable = true;
                break;
            }
            if (sends(e)) break;
        }
        if (rcvnode(n[i]) && !receivable) unsp[i] = true;
        if (unsp[i]) note_unreceived(i, state.pn[i], head, t);
    }
    bool waits[2] = {rcvnode(n[0]) || finalnode(n[0]), rcvnode(n[1]) || finalnode(n[1])};
    if ((unsp[1] && unsp[0]) || (unsp[1] && waits[0] && state.c[1] == 0) ||
        (unsp[0] && waits[1] && state.c[0] == 0)) {
        state.property = unspecified_reception_property;
        rg[r]->unspecified_reception.push_back({ref, nullptr});
    }
    // stuck: both machines wait and neither input's head is received (a waiting machine with
    // a head it is not stuck on receives it); a class, when found below, names the state
    bool stuck = waits[0] && waits[1] && (state.c[0] == 0 || unsp[1]) && (state.c[1] == 0 || unsp[0]) &&
                 state.property == no_property;
    if (state.c[0] != 0 || state.c[1] != 0) {
        if (stuck) note_stuck(t);
        return;
    }
    if (rcvnode(n[1]) && rcvnode(n[0])) {
        state.property = deadlock_property;
        rg[r]->deadlock.push_back({ref, nullptr});
    }
    if (finalnode(n[1]) && finalnode(n[0])) {
        state.property = proper_termination_property;
        rg[r]->proper_termination.push_back({ref, nullptr});
    }
    if (stuck && state.property == no_property) note_stuck(t);
}

int newssarc(g_link* e, int i, int s, int r)
{
    bool send = sends(e);
    if (send) {
        int length = channel_length(ss[s].c[i]);
        if (length >= BB) {
            put_text("*** channel overflow when expand system state");
            last_stop = stop_reason::overflow;
            return 1;
        }
        if (length >= WS) {
            last_stop = stop_reason::window;
            return 1;
        }
    }
    if (createss(e, i, s)) return 1;
    if (send) ss[cssno].c[i] = channel_append(ss[cssno].c[i], e->label->abn);
    return finish_successor(e, i, s, r);
}

int explore1state(int ref, int r)
{
    int s = decode_ref(ref);
    if (ss[s].out_count > 0 || ss[s].property == deadlock_property ||
        ss[s].property == proper_termination_property)
        return 0;
    for (int i : {1, 0}) {
        g_node* n = machine_node(i, ss[s].pn[i]);
        if (!n) continue;
        for (g_link* e = n->outlink; e; e = e->outlink) {
            if (receives(e)) continue;
            e->reachable = 1;
            if (newssarc(e, i, s, r)) return 1;
        }
        channel_word input = ss[s].c[1 - i];
        if (input == 0) continue;
        char head = channel_head(input);
        for (g_link* e = n->outlink; e; e = e->outlink) {
            if (!receives(e) || e->label->abn != head) continue;
            e->reachable = 1;
            if (createss(e, i, s)) return 1;
            ss[cssno].c[1 - i] = channel_pop(ss[cssno].c[1 - i]);
            if (finish_successor(e, i, s, r)) return 1;
            break;
        }
    }
    return 0;
}

namespace {

// what the expansion of one state may add to, so that an expansion cut short by running out
// of memory can be taken back whole
struct expansion_mark {
    int states, arcs, arcs_counted;
    size_t level_states, level_arcs;
    size_t lists[3];
    size_t receptions_not_taken, edges_fired;
};

expansion_mark mark_expansion(int r)
{
    return {cssno,
            arc_no,
            arcs_not_kept,
            outstatelst.size(),
            outarclst.size(),
            {rg[r]->deadlock.size(), rg[r]->unspecified_reception.size(), rg[r]->proper_termination.size()},
            verdicts.receptions.size(),
            verdicts.first_fired.size()};
}

// Takes back the expansion of state ref begun at mark: the states and arcs it created, their
// places in the level lists and the error lists; the state is left unexpanded. The duplicate
// index, which may name the states taken back, is dropped (its memory is given back with it).
void take_back_expansion(const expansion_mark& mark, int ref, int r)
{
    for (size_t k = mark.level_states; k < outstatelst.size(); ++k) ss[decode_ref(outstatelst[k].ssno)].marks = 0;
    outstatelst.resize(mark.level_states);
    outarclst.resize(mark.level_arcs);
    rg[r]->deadlock.resize(mark.lists[0]);
    rg[r]->unspecified_reception.resize(mark.lists[1]);
    rg[r]->proper_termination.resize(mark.lists[2]);
    take_back_verdicts(mark.states, mark.receptions_not_taken, mark.edges_fired);
    cssno = mark.states;
    arc_no = mark.arcs;
    arcs_not_kept = mark.arcs_counted;
    STATE& s = ss[decode_ref(ref)];
    s.out_first = 0;
    s.out_count = 0;
    forget_state_index();
}

}  // namespace

int explore1level(const state_list& list, int r)
{
    outarclst.clear();
    outstatelst.clear();
    int stopped = 0;
    unsigned taken = 0;
    size_t size = list.size();
    for (looked_ahead& a : ahead) a.count = 0;  // the first states of the level were not looked at
    for (size_t at = 0; at < size; ++at) {
        const STATELST& entry = list[at];
        constexpr size_t ring = std::size(ahead);
        if (at + 2 * look_ahead < size)
            ask_for_slots(decode_ref(list[at + 2 * look_ahead].ssno), ahead[(at + 2 * look_ahead) % ring]);
        if (at + look_ahead < size) ask_for_states(ahead[(at + look_ahead) % ring]);
        expansion_mark mark = mark_expansion(r);
        try {
            stopped = explore1state(entry.ssno, r);
        } catch (const std::bad_alloc&) {
            stop_for_memory();
            stopped = 1;
        }
        // running out of memory (here or in a table that could not grow) is a stop like a full
        // table: the tables keep every state expanded before this one
        if (stopped && last_stop == stop_reason::memory) take_back_expansion(mark, entry.ssno, r);
        if (explore_progress && (++taken & 4095) == 0) explore_progress(exploring_depth);
        if (stopped) break;
    }
    clear_level_marks(outstatelst);
    return stopped;
}

void insertunexpl(state_list& list, int r)
{
    state_list& unexplored = rg[r]->unexpstatelst;
    unexplored.clear();
    for (const STATELST& entry : list)
        if (ss[decode_ref(entry.ssno)].out_count == 0) unexplored.push_back(entry);
    list.clear();
}

int explore(int start, int maxdepth, int r)
{
    rg[r]->unexpstatelst.clear();
    index_machine_nodes();
    state_list list{{start, nullptr}};
    draw_level(list, 0);
    int depth = 1;
    while (depth < maxdepth && !list.empty()) {
        exploring_depth = depth;
        if (explore_progress) explore_progress(depth);
        if (explore1level(list, r)) {
            last_levels = depth;
            return 1;
        }
        draw_level(outstatelst, depth);
        if (rg_draw_hooks.draw_arc_list) rg_draw_hooks.draw_arc_list(outarclst, depth, list, outstatelst);
        list.swap(outstatelst);
        outstatelst.clear();
        ++depth;
    }
    last_levels = depth;
    if (list.empty()) last_levels = depth - 1;
    try {
        insertunexpl(list, r);
    } catch (const std::bad_alloc&) {
        rg[r]->unexpstatelst.clear();
        stop_for_memory();
        return 1;
    }
    return 0;
}

void init_rg(int r)
{
    g = rg[r]->g;
    release_objects();
    release_state_list(rg[r]->deadlock);
    release_state_list(rg[r]->unspecified_reception);
    release_state_list(rg[r]->proper_termination);
    release_state_list(rg[r]->unexpstatelst);
}

void set_initial_state()
{
    STATE& s0 = ss[0];
    s0.pn[1] = P[1].g && P[1].g->initial_node ? P[1].g->initial_node->no : 0;
    s0.pn[0] = P[0].g && P[0].g->initial_node ? P[0].g->initial_node->no : 0;
    s0.c[0] = s0.c[1] = 0;
    s0.property = no_property;
    s0.out_first = 0;
    s0.out_count = 0;
    s0.parentarcno = -1;
    s0.marks = 0;
    cssno = 0;
    arc_no = -1;
    arcs_not_kept = 0;
}

exploration_result explore_from_initial(int depth)
{
    last_stop = stop_reason::none;
    last_levels = 0;
    clear_msg_table();
    put_text("Deciding the abb. name of the messages");
    if (decide_abb_name_of_msg()) {
        last_stop = stop_reason::refused;
        return {1, last_stop, last_levels};
    }
    init_rg(0);
    init_rg(1);
    rg_not_stored = true;
    if (draw_hooks.paint_canvas) draw_hooks.paint_canvas();
    // the listing is written and drawn only when a window shows it
    if (rg_draw_hooks.print_msg_entry) print_msg_table();
    put_text("Exploring RG starting from initial state");
    forget_state_index();
    reset_channel_pool(msgno);  // the message table was made above
    set_initial_state();
    start_verdicts();
    remember_rg_machines();
    g = rg[0]->g;
    g->type = 0;
    g->DX = DX = 570;
    g->DY = DY = 35;
    int stopped = explore(0, depth, 0);
    finish_verdicts(stopped, 0);
    highlight_error_states(0);
    return {stopped, last_stop, last_levels};
}

exploration_result explore_from_state(int start_ref, int depth, int x, int y)
{
    last_stop = stop_reason::none;
    last_levels = 0;
    int start = decode_ref(start_ref);
    if (start < 0 || start > cssno) {
        last_stop = stop_reason::refused;
        return {1, last_stop, last_levels};
    }
    if (draw_hooks.paint_canvas) draw_hooks.paint_canvas();
    init_rg(1);
    rg_not_stored = true;
    DX += x;
    DY += y;
    g->DX = DX;
    g->DY = DY;
    int stopped = explore(start, depth, 1);
    if (verdicts.valid) finish_verdicts(stopped, 1);
    highlight_error_states(1);
    return {stopped, last_stop, last_levels};
}

bool has_successor(int k)
{
    for (int i : {1, 0}) {
        g_node* n = search_node(P[i].g, ss[k].pn[i]);
        if (!n) continue;
        const char* input = state_channel(k, 1 - i);
        for (g_link* e = n->outlink; e; e = e->outlink) {
            if (!receives(e)) return true;
            if (input[0] && e->label->abn == input[0]) return true;
        }
    }
    return false;
}

int states_left_unexplored(int r)
{
    int count = 0;
    for (const STATELST& entry : rg[r]->unexpstatelst) {
        int k = decode_ref(entry.ssno);
        if (k >= 0 && k <= cssno && has_successor(k)) ++count;
    }
    return count;
}

int exploreRG0() { return explore_from_initial(number).stopped; }

int exploreRGn(int start_ref, int x, int y) { return explore_from_state(start_ref, number, x, y).stopped; }

}  // namespace prospex
