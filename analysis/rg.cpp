// Storage of the reachability-graph tables, the channel pool and the two RG records.
// Without an address-space limit the tables are reserved at their full size (the system gives
// pages only as they are written, so a table of ten million states costs nothing until it is
// used); under a limit (ulimit -v) they start small and grow as the exploration fills them.
#include "analysis/rg.h"

#include <sys/mman.h>
#include <sys/resource.h>

#include <climits>
#include <cstring>
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "analysis/rg_draw_hooks.h"
#include "model/protocol.h"

namespace prospex {

static_assert(sizeof(STATE) == 32, "a state record is 32 bytes");
static_assert(sizeof(ARC) == 12, "an arc record is 12 bytes");

STATE* ss = nullptr;
int cssno = 0;
ARC* arc = nullptr;
int arc_no = -1;
int arcs_not_kept = 0;
int max_states = 0;
int max_arcs = 0;
int reserved_states = 0;
int reserved_arcs = 0;
state_list outstatelst;
arc_list outarclst;
Rg* rg[2] = {nullptr, nullptr};
int number = 8;
rg_draw_hook_table rg_draw_hooks = {};

namespace {

// ---- channel pool: each distinct content once, named by its index. The texts sit in chunks
// that never move (so a text's address stays valid), each preceded by its 4-byte length; an
// open-addressing table of 8-byte slots (a 32-bit hash tag, the id plus one) finds a content.
constexpr size_t chunk_bytes = size_t{1} << 20;

uint64_t text_hash(const char* text, size_t length)
{
    uint64_t h = 0x9E3779B97F4A7C15ull ^ length;
    size_t k = 0;
    for (; k + 8 <= length; k += 8) {
        uint64_t word;
        std::memcpy(&word, text + k, 8);
        h = (h ^ word) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 29;
    }
    uint64_t tail = 0;
    std::memcpy(&tail, text + k, length - k);
    h = (h ^ tail) * 0x94D049BB133111EBull;
    h ^= h >> 32;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    return h;
}

struct channel_pool {
    std::vector<std::unique_ptr<char[]>> chunks;
    size_t chunk_used = chunk_bytes;  // bytes used in the last chunk
    std::vector<const char*> texts;   // per id: its NUL-terminated text, its length before it
    std::vector<int> popped;          // per id: the id without its first message, -1 unknown
    std::vector<uint64_t> slots;      // tag << 32 | (id + 1); 0 is an empty slot
    size_t slot_mask = 0;

    channel_pool() { reset(); }
    void reset()
    {
        chunks.clear();
        chunk_used = chunk_bytes;
        texts.clear();
        popped.clear();
        slots.assign(1024, 0);
        slot_mask = slots.size() - 1;
        add(std::string_view("", 0), text_hash("", 0));  // a view with an address: memcpy wants one
        popped[0] = 0;
    }
    static uint64_t tag_of(uint64_t h) { return h & 0xFFFFFFFF00000000ull; }
    static size_t length_of(const char* text)
    {
        uint32_t length;
        std::memcpy(&length, text - sizeof length, sizeof length);
        return length;
    }
    // the slot holding text, or the empty slot where it would go
    size_t probe(std::string_view text, uint64_t h) const
    {
        uint64_t tag = tag_of(h);
        for (size_t at = h & slot_mask;; at = (at + 1) & slot_mask) {
            uint64_t slot = slots[at];
            if (slot == 0) return at;
            if (tag_of(slot) != tag) continue;
            const char* known = texts[static_cast<uint32_t>(slot) - 1];
            if (length_of(known) == text.size() && std::memcmp(known, text.data(), text.size()) == 0) return at;
        }
    }
    void grow()
    {
        std::vector<uint64_t> old(slots.size() * 2, 0);
        old.swap(slots);
        slot_mask = slots.size() - 1;
        for (uint64_t slot : old) {
            if (!slot) continue;
            const char* text = texts[static_cast<uint32_t>(slot) - 1];
            size_t at = text_hash(text, length_of(text)) & slot_mask;
            while (slots[at]) at = (at + 1) & slot_mask;
            slots[at] = slot;
        }
    }
    template <typename T>
    static void room_for_one_more(std::vector<T>& v)
    {
        if (v.size() == v.capacity()) v.reserve(v.capacity() * 2 + 16);
    }
    // every allocation comes before the first change, so a std::bad_alloc leaves the pool as it was
    int add(std::string_view text, uint64_t h)
    {
        if ((texts.size() + 1) * 2 > slots.size()) grow();
        room_for_one_more(texts);
        room_for_one_more(popped);
        room_for_one_more(chunks);
        uint32_t length = static_cast<uint32_t>(text.size());
        size_t need = sizeof length + length + 1;
        if (chunk_used + need > chunk_bytes) {
            chunks.emplace_back(new char[std::max(need, chunk_bytes)]);  // room made above: only new may throw
            chunk_used = need > chunk_bytes ? chunk_bytes : 0;  // an outsized text has its chunk alone
        }
        char* at = chunks.back().get() + (need > chunk_bytes ? 0 : chunk_used);
        if (need <= chunk_bytes) chunk_used += need;
        std::memcpy(at, &length, sizeof length);
        at += sizeof length;
        std::memcpy(at, text.data(), length);
        at[length] = 0;
        int id = static_cast<int>(texts.size());
        texts.push_back(at);
        popped.push_back(-1);
        slots[probe(text, h)] = tag_of(h) | static_cast<uint32_t>(id + 1);
        return id;
    }
    // a content that cannot be entered for want of memory leaves the pool as it was (the
    // exploration stops on the std::bad_alloc)
    int id_of(std::string_view text)
    {
        uint64_t h = text_hash(text.data(), text.size());
        uint64_t slot = slots[probe(text, h)];
        return slot ? static_cast<int>(static_cast<uint32_t>(slot)) - 1 : add(text, h);
    }
};

channel_pool& pool()
{
    static channel_pool the_pool;
    return the_pool;
}

// ---- packed contents: message kinds get codes as they are first seen, of as few bits as the
// kinds the pool was emptied for need
struct message_codes {
    int bits = 7;         // of a code
    uint32_t most = 127;  // codes 1..most exist
    int per_word = 9;     // the messages a word holds
    uint8_t code_of[256] = {};  // 0: no code yet
    char kind_of[128] = {};
    uint32_t used = 0;

    message_codes() = default;
    explicit message_codes(int kinds)
    {
        bits = 1;
        while (bits < 7 && (1 << bits) - 1 < kinds) ++bits;
        most = (uint32_t{1} << bits) - 1;
        per_word = 63 / bits;
    }
    // the code of a message kind, given now when it has none and one is left; 0 when none is
    int code(char message)
    {
        uint8_t& c = code_of[static_cast<unsigned char>(message)];
        if (c == 0 && used < most) {
            c = static_cast<uint8_t>(++used);
            kind_of[used] = message;
        }
        return c;
    }
};

message_codes& codes()
{
    static message_codes the_codes;
    return the_codes;
}

bool is_pooled(channel_word w) { return (w & pooled_channel) != 0; }

int packed_length(channel_word w)
{
    int bits = codes().bits;
    return w == 0 ? 0 : (64 - __builtin_clzll(w) + bits - 1) / bits;
}

// the text of a packed word into out (room for most_packed_messages + 1); its length
int unpack(channel_word w, char* out)
{
    int length = packed_length(w);
    const message_codes& c = codes();
    for (int k = 0; k < length; ++k)
        out[k] = c.kind_of[(w >> (c.bits * (length - 1 - k))) & c.most];
    out[length] = 0;
    return length;
}

// the word of a content: packed when it can be, else its pool entry
channel_word word_of(std::string_view text)
{
    message_codes& c = codes();
    if (text.size() <= static_cast<size_t>(c.per_word)) {
        channel_word w = 0;
        size_t k = 0;
        for (; k < text.size(); ++k) {
            int code = c.code(text[k]);
            if (code == 0) break;
            w = w << c.bits | static_cast<channel_word>(code);
        }
        if (k == text.size()) return w;
    }
    return pooled_channel | static_cast<uint32_t>(pool().id_of(text));
}

// a pooled word's text (its length before it), or null for a stale word
const char* pooled_entry(channel_word w)
{
    const channel_pool& p = pool();
    size_t id = static_cast<uint32_t>(w);
    return id > 0 && id < p.texts.size() ? p.texts[id] : nullptr;
}

std::string_view pooled_text(channel_word w)
{
    const char* text = pooled_entry(w);
    return text ? std::string_view(text, channel_pool::length_of(text)) : std::string_view();
}

void* reserve(size_t bytes)
{
    if (bytes == 0) bytes = 1;
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (memory == MAP_FAILED) return nullptr;
    // large pages: fewer page faults while the tables fill
    madvise(memory, bytes, MADV_HUGEPAGE);
    return memory;
}

void give_back(void* memory, size_t bytes)
{
    if (memory) munmap(memory, bytes == 0 ? 1 : bytes);
}

// what a table starts with under an address-space limit: 2 MiB of states, 3 MiB of arcs
constexpr int first_states_under_limit = 1 << 16;
constexpr int first_arcs_under_limit = 1 << 18;

bool address_space_limited()
{
    rlimit limit{};
    return getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
}

// Moves a table to a reservation of `to` records of `record` bytes (its contents kept); false,
// the table unchanged, when the address space does not allow it.
bool resize_table(void*& table, int& reserved, int to, size_t record)
{
    size_t old_bytes = record * static_cast<size_t>(reserved), new_bytes = record * static_cast<size_t>(to);
    void* moved = mremap(table, old_bytes, new_bytes, MREMAP_MAYMOVE);
    if (moved == MAP_FAILED) return false;
    madvise(moved, new_bytes, MADV_HUGEPAGE);
    table = moved;
    reserved = to;
    return true;
}

// grows a table to hold at least `needed` records, at most `most`: doubling, or to exactly
// what is needed when a doubling does not fit
int grow_table(void*& table, int& reserved, int needed, int most, size_t record)
{
    if (needed > most) return 1;
    long long doubled = std::min<long long>(most, std::max<long long>(needed, 2LL * reserved));
    if (resize_table(table, reserved, static_cast<int>(doubled), record)) return 0;
    return resize_table(table, reserved, needed, record) ? 0 : 1;
}

}  // namespace

channel_word channel_id(const char* text, int length) { return word_of(std::string_view(text, length)); }

// a packed word's text is entered in the pool the first time it is asked for, so that its
// address stays valid as the pooled texts' do
const char* channel_text(channel_word w)
{
    if (is_pooled(w)) {
        const char* text = pooled_entry(w);
        return text ? text : "";
    }
    if (w == 0) return "";
    char text[most_packed_messages + 1];
    int length = unpack(w, text);
    channel_pool& p = pool();
    return p.texts[p.id_of(std::string_view(text, length))];
}

int channel_length(channel_word w)
{
    return is_pooled(w) ? static_cast<int>(pooled_text(w).size()) : packed_length(w);
}

char channel_head(channel_word w)
{
    if (is_pooled(w)) {
        std::string_view text = pooled_text(w);
        return text.empty() ? 0 : text[0];
    }
    if (w == 0) return 0;
    const message_codes& c = codes();
    return c.kind_of[w >> (c.bits * (packed_length(w) - 1))];
}

channel_word channel_append(channel_word w, char message)
{
    codes().code(message);  // the kind gets its code now when one is left
    channel_word packed;
    if (channel_append_packed(w, message, packed)) return packed;
    char text[most_packed_messages + 1];
    if (!is_pooled(w)) {  // a packed content that grows out of its word
        int length = unpack(w, text);
        text[length] = message;
        return word_of(std::string_view(text, length + 1));
    }
    return word_of(std::string(pooled_text(w)) + message);
}

channel_word channel_pop(channel_word w)
{
    channel_word popped;
    if (channel_pop_packed(w, popped)) return popped;
    channel_pool& p = pool();
    size_t id = static_cast<uint32_t>(w);
    if (id == 0 || id >= p.texts.size()) return 0;
    if (p.popped[id] >= 0) return pooled_channel | static_cast<uint32_t>(p.popped[id]);
    const char* text = p.texts[id];
    size_t length = channel_pool::length_of(text);
    channel_word result = length == 0 ? 0 : word_of(std::string_view(text + 1, length - 1));
    if (is_pooled(result)) p.popped[id] = static_cast<int>(static_cast<uint32_t>(result));
    return result;
}

bool channel_append_packed(channel_word w, char message, channel_word& out)
{
    const message_codes& c = codes();
    uint8_t code = c.code_of[static_cast<unsigned char>(message)];
    if (is_pooled(w) || code == 0 || packed_length(w) >= c.per_word) return false;
    out = w << c.bits | code;
    return true;
}

bool channel_pop_packed(channel_word w, channel_word& out)
{
    if (is_pooled(w)) return false;
    int length = packed_length(w);
    out = length <= 1 ? 0 : w & ((channel_word{1} << (codes().bits * (length - 1))) - 1);
    return true;
}

bool channel_fill_text(channel_word w, char* out)
{
    if (!is_pooled(w)) {
        unpack(w, out);
        return true;
    }
    std::string_view text = pooled_text(w);
    if (text.size() > static_cast<size_t>(most_packed_messages)) return false;
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = 0;
    return true;
}

void reset_channel_pool(int message_kinds)
{
    pool().reset();
    codes() = message_codes(message_kinds);
}

int packed_channel_messages() { return codes().per_word; }

const char* property_text(char code)
{
    switch (code) {
    case deadlock_property: return "Deadlock";
    case unspecified_reception_property: return "Unspecified_reception";
    case proper_termination_property: return "Proper_termination";
    default: return "";
    }
}

char property_code(const char* text)
{
    if (text[0] == 0) return no_property;
    for (char code : {deadlock_property, unspecified_reception_property, proper_termination_property})
        if (std::strcmp(text, property_text(code)) == 0) return code;
    return -1;
}

bool set_arc_label(ARC& a, const char* text)
{
    if (text[0] != 'P' || (text[1] != '1' && text[1] != '2') || (text[2] != '-' && text[2] != '+' && text[2] != ' '))
        return false;
    a.by_machine1 = text[1] == '1';
    a.kind = text[2];
    a.abn = text[3];
    return true;
}

const char* state_channel(int k, int j) { return channel_text(ss[k].c[j]); }

const char* state_property(int k) { return property_text(ss[k].property); }

int set_table_sizes(int states, int arcs)
{
    if (states < 1 || arcs < 1) return 1;
    int first_states = states, first_arcs = arcs;
    if (address_space_limited()) {
        first_states = std::min(states, first_states_under_limit);
        first_arcs = std::min(arcs, first_arcs_under_limit);
    }
    size_t state_bytes = sizeof(STATE) * static_cast<size_t>(first_states);
    size_t arc_bytes = sizeof(ARC) * static_cast<size_t>(first_arcs);
    void* new_states = reserve(state_bytes);
    void* new_arcs = reserve(arc_bytes);
    if (!new_states || !new_arcs) {
        give_back(new_states, state_bytes);
        give_back(new_arcs, arc_bytes);
        return 1;
    }
    give_back(ss, sizeof(STATE) * static_cast<size_t>(reserved_states));
    give_back(arc, sizeof(ARC) * static_cast<size_t>(reserved_arcs));
    ss = static_cast<STATE*>(new_states);
    arc = static_cast<ARC*>(new_arcs);
    max_states = states;
    max_arcs = arcs;
    reserved_states = first_states;
    reserved_arcs = first_arcs;
    cssno = 0;
    arc_no = -1;
    arcs_not_kept = 0;
    ss[0].parentarcno = -1;
    return 0;
}

int grow_state_table(int states)
{
    void* table = ss;
    int failed = grow_table(table, reserved_states, states, max_states, sizeof(STATE));
    ss = static_cast<STATE*>(table);
    return failed;
}

int grow_arc_table(int arcs)
{
    void* table = arc;
    int failed = grow_table(table, reserved_arcs, arcs, max_arcs, sizeof(ARC));
    arc = static_cast<ARC*>(table);
    return failed;
}

int reserve_table_room(int states, int arcs)
{
    if (states > reserved_states && grow_state_table(states)) return 1;
    if (arcs > reserved_arcs && grow_arc_table(arcs)) return 1;
    return 0;
}

int largest_tables_that_fit(int& states, int& arcs)
{
    // a state and its four arcs take 80 bytes; half the free address space is left to the
    // rest of the run (the channel contents, the duplicate index, the report)
    constexpr size_t per_state = sizeof(STATE) + 4 * sizeof(ARC);
    size_t low = 0, high = size_t{1} << 30;
    while (low < high) {
        size_t mid = (low + high + 1) / 2;
        void* probe = reserve(2 * mid * per_state);
        if (probe) {
            give_back(probe, 2 * mid * per_state);
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    states = static_cast<int>(std::min<size_t>(low, INT_MAX / 4));
    arcs = 4 * states;
    return states > 0 ? 0 : 1;
}

namespace {

bool rg_machines_known = false;
std::string rg_machines;

// what the tables name of the two machines, as one text
std::string named_parts_of_machines()
{
    std::string text;
    for (int i : {1, 0}) {
        const GRAPH* m = P[i].g;
        text += "machine\n";
        if (!m) continue;
        for (const g_node* n = m->first_node; n; n = n->next) text += "n " + std::to_string(n->no) + "\n";
        for (const g_link* l = m->first_link; l; l = l->next) {
            text += "e " + std::to_string(l->no) + " " + std::to_string(l->src_port.node ? l->src_port.node->no : 0) +
                    " " + std::to_string(l->dst_port.node ? l->dst_port.node->no : 0) + " " +
                    (l->label && l->label->name ? l->label->name : "") + "\n";
        }
    }
    return text;
}

}  // namespace

void remember_rg_machines()
{
    rg_machines = named_parts_of_machines();
    rg_machines_known = true;
}

bool rg_machines_changed() { return rg_machines_known && named_parts_of_machines() != rg_machines; }

void create_rg_records()
{
    if (!ss) set_table_sizes(gui_max_states, gui_max_arcs);
    for (int r = 0; r < 2; ++r) {
        if (!rg[r]) rg[r] = new Rg();
        free_graph(rg[r]->g);  // records made by an earlier call are replaced
        *rg[r] = Rg();
        rg[r]->g = new_graph(0, r);
        rg[r]->parentrgno = 0;
        rg[r]->child = nullptr;
        rg[r]->rgnode = nullptr;
    }
    rg[0]->g->DX = 570;
    rg[0]->g->DY = 35;
}

bool parent_chain(int s, arc_list& arcs)
{
    if (s < 0 || s > cssno) return false;
    arc_list reversed;
    while (ss[s].parentarcno != -1) {
        int a = ss[s].parentarcno;
        if (a < 0 || a > arc_no || static_cast<int>(reversed.size()) > cssno) return false;
        reversed.push_back(a);
        s = arc[a].srcssno;
        if (s < 0 || s > cssno) return false;
    }
    arcs.assign(reversed.rbegin(), reversed.rend());
    return true;
}

arc_list in_arcs(int k)
{
    arc_list result;
    for (int a = 0; a <= arc_no; ++a)
        if (decode_ref(arc[a].dstssno) == k) result.push_back(a);
    return result;
}

void all_in_arcs(std::vector<int>& first, std::vector<int>& order) { in_arcs_between(0, cssno + 1, first, order); }

void in_arcs_between(int lo, int hi, std::vector<int>& first, std::vector<int>& order)
{
    int states = std::max(0, hi - lo);
    first.assign(states + 1, 0);
    for (int a = 0; a <= arc_no; ++a) {
        unsigned k = static_cast<unsigned>(decode_ref(arc[a].dstssno) - lo);
        if (k < static_cast<unsigned>(states)) ++first[k + 1];
    }
    for (int k = 0; k < states; ++k) first[k + 1] += first[k];
    order.assign(first[states], 0);
    std::vector<int> at(first.begin(), first.end() - 1);
    for (int a = 0; a <= arc_no; ++a) {
        unsigned k = static_cast<unsigned>(decode_ref(arc[a].dstssno) - lo);
        if (k < static_cast<unsigned>(states)) order[at[k]++] = a;
    }
}

}  // namespace prospex
