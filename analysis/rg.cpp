// Storage of the reachability-graph tables, the channel pool and the two RG records.
// The tables are reserved at their full size but the system gives pages only as they are
// written, so a table of ten million states costs nothing until it is used.
#include "analysis/rg.h"

#include <sys/mman.h>

#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

#include "analysis/rg_draw_hooks.h"

namespace prospex {

static_assert(sizeof(STATE) == 24, "a state record is 24 bytes");
static_assert(sizeof(ARC) == 16, "an arc record is 16 bytes");

STATE* ss = nullptr;
int cssno = 0;
ARC* arc = nullptr;
int arc_no = -1;
int max_states = 0;
int max_arcs = 0;
state_list outstatelst;
arc_list outarclst;
Rg* rg[2] = {nullptr, nullptr};
int number = 8;
rg_draw_hook_table rg_draw_hooks = {};

namespace {

// ---- channel pool: each distinct content once, named by its index ----
struct channel_pool {
    std::deque<std::string> texts;  // a deque never moves its elements, so the views stay valid
    std::unordered_map<std::string_view, int> ids;
    std::vector<int> popped;  // id of the content without its first message, -1 unknown
    std::vector<std::vector<std::pair<char, int>>> appended;  // per id: (message, id with it appended)

    channel_pool() { reset(); }
    void reset()
    {
        texts.clear();
        ids.clear();
        popped.clear();
        appended.clear();
        texts.emplace_back();
        ids.emplace(std::string_view(texts.back()), 0);
        popped.push_back(0);
        appended.emplace_back();
    }
    int id_of(std::string_view text)
    {
        auto found = ids.find(text);
        if (found != ids.end()) return found->second;
        int id = static_cast<int>(texts.size());
        texts.emplace_back(text);
        ids.emplace(std::string_view(texts.back()), id);
        popped.push_back(-1);
        appended.emplace_back();
        return id;
    }
};

channel_pool& pool()
{
    static channel_pool the_pool;
    return the_pool;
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

}  // namespace

int channel_id(const char* text, int length) { return pool().id_of(std::string_view(text, length)); }

// an id from before the pool was last emptied (a stale state beyond cssno) reads as empty
const char* channel_text(int id)
{
    const channel_pool& p = pool();
    return id > 0 && static_cast<size_t>(id) < p.texts.size() ? p.texts[id].c_str() : "";
}

int channel_length(int id)
{
    const channel_pool& p = pool();
    return id > 0 && static_cast<size_t>(id) < p.texts.size() ? static_cast<int>(p.texts[id].size()) : 0;
}

int channel_append(int id, char message)
{
    channel_pool& p = pool();
    for (const auto& [known, result] : p.appended[id])
        if (known == message) return result;
    std::string text = p.texts[id];
    text.push_back(message);
    int result = p.id_of(text);
    p.appended[id].emplace_back(message, result);
    return result;
}

int channel_pop(int id)
{
    channel_pool& p = pool();
    if (p.popped[id] >= 0) return p.popped[id];
    const std::string& text = p.texts[id];
    int result = text.empty() ? 0 : p.id_of(std::string_view(text).substr(1));
    p.popped[id] = result;
    return result;
}

void reset_channel_pool() { pool().reset(); }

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

const char* state_channel(int k, int j) { return channel_text(ss[k].c[j]); }

const char* state_property(int k) { return property_text(ss[k].property); }

int set_table_sizes(int states, int arcs)
{
    if (states < 1 || arcs < 1) return 1;
    size_t state_bytes = sizeof(STATE) * static_cast<size_t>(states);
    size_t arc_bytes = sizeof(ARC) * static_cast<size_t>(arcs);
    void* new_states = reserve(state_bytes);
    void* new_arcs = reserve(arc_bytes);
    if (!new_states || !new_arcs) {
        give_back(new_states, state_bytes);
        give_back(new_arcs, arc_bytes);
        return 1;
    }
    give_back(ss, sizeof(STATE) * static_cast<size_t>(max_states));
    give_back(arc, sizeof(ARC) * static_cast<size_t>(max_arcs));
    ss = static_cast<STATE*>(new_states);
    arc = static_cast<ARC*>(new_arcs);
    max_states = states;
    max_arcs = arcs;
    cssno = 0;
    arc_no = -1;
    ss[0].parentarcno = -1;
    return 0;
}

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

void all_in_arcs(std::vector<int>& first, std::vector<int>& order)
{
    int states = cssno + 1;
    first.assign(states + 1, 0);
    for (int a = 0; a <= arc_no; ++a) {
        int k = decode_ref(arc[a].dstssno);
        if (k >= 0 && k < states) ++first[k + 1];
    }
    for (int k = 0; k < states; ++k) first[k + 1] += first[k];
    order.assign(first[states], 0);
    std::vector<int> at(first.begin(), first.end() - 1);
    for (int a = 0; a <= arc_no; ++a) {
        int k = decode_ref(arc[a].dstssno);
        if (k >= 0 && k < states) order[at[k]++] = a;
    }
}

}  // namespace prospex
