// The editing history. A step holds, for every object the command changed, an image of it before
// and after (its fields, with every reference as an object number), and the graph's own fields
// before and after. Invariant: the newest step of `done` was recorded on the graph as it is now,
// the last of `undone` on the graph as the newest done step left it; undo and redo check this
// (every object the step names must match its image) before they write anything, and drop the
// history instead of writing when it does not hold. Objects kept by a step keep their addresses.
#include "model/graph_history.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace prospex {

void (*editing_step_hook)(GRAPH* graph) = nullptr;

namespace {

template <typename T>
short no_of(const T* object)
{
    return object ? object->no : 0;
}

// ---- images: an object's fields with its references as numbers (0 none) ----------------------

struct node_image {
    short no;
    int ssno, x, y, reachable;
    bool has_label;
    std::string label;
    short inlink, outlink, next;
};

struct link_image {
    short no;
    int type, arcno, reachable, channel_type;
    int src_x, src_y, dst_x, dst_y;
    short src, dst, label, rest_points, inlink, outlink, next;
};

struct rspt_image {
    short no;
    int x, y;
    short link, next_inlink, next;
};

struct label_image {
    short no;
    int x, y, w, h;
    bool has_name;
    std::string name;
    char abn;
    short link, next;
};

struct header_image {
    char name[graph_name_size];
    short initial, first_node, first_link, last_link, first_rspt, first_label;
    int node_no, link_no, rspt_no, label_no;
    int dx, dy;
};

node_image image_of(const g_node* n)
{
    return {n->no, n->ssno, n->x, n->y, n->reachable, n->label != nullptr, n->label ? n->label : "",
            no_of(n->inlink), no_of(n->outlink), no_of(n->next)};
}

link_image image_of(const g_link* l)
{
    return {l->no, l->type, l->arcno, l->reachable, l->channel_type, l->src_port.x, l->src_port.y, l->dst_port.x,
            l->dst_port.y, no_of(l->src_port.node), no_of(l->dst_port.node), no_of(l->label), no_of(l->rest_points),
            no_of(l->inlink), no_of(l->outlink), no_of(l->next)};
}

rspt_image image_of(const g_rspt* r) { return {r->no, r->x, r->y, no_of(r->link), no_of(r->next_inlink), no_of(r->next)}; }

label_image image_of(const g_label* l)
{
    return {l->no, l->x, l->y, l->w, l->h, l->name != nullptr, l->name ? l->name : "", l->abn, no_of(l->link),
            no_of(l->next)};
}

header_image header_of(const GRAPH* graph)
{
    header_image h;
    std::memcpy(h.name, graph->name, sizeof h.name);
    h.initial = no_of(graph->initial_node);
    h.first_node = no_of(graph->first_node);
    h.first_link = no_of(graph->first_link);
    h.last_link = no_of(graph->last_link);
    h.first_rspt = no_of(graph->first_rspt);
    h.first_label = no_of(graph->first_label);
    h.node_no = graph->node_no;
    h.link_no = graph->link_no;
    h.rspt_no = graph->rspt_no;
    h.label_no = graph->label_no;
    h.dx = graph->DX;
    h.dy = graph->DY;
    return h;
}

// The drawing's part of an image: what the machine files hold. The exploration's marks
// (reachable, ssno, arcno, abn) may change between steps and are left out of every comparison.
bool same(const node_image& a, const node_image& b)
{
    return a.x == b.x && a.y == b.y && a.has_label == b.has_label && a.label == b.label && a.inlink == b.inlink &&
           a.outlink == b.outlink && a.next == b.next;
}

bool same(const link_image& a, const link_image& b)
{
    return a.type == b.type && a.channel_type == b.channel_type && a.src_x == b.src_x && a.src_y == b.src_y &&
           a.dst_x == b.dst_x && a.dst_y == b.dst_y && a.src == b.src && a.dst == b.dst && a.label == b.label &&
           a.rest_points == b.rest_points && a.inlink == b.inlink && a.outlink == b.outlink && a.next == b.next;
}

bool same(const rspt_image& a, const rspt_image& b)
{
    return a.x == b.x && a.y == b.y && a.link == b.link && a.next_inlink == b.next_inlink && a.next == b.next;
}

bool same(const label_image& a, const label_image& b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h && a.has_name == b.has_name && a.name == b.name &&
           a.link == b.link && a.next == b.next;
}

// the name, the initial node and the list ends (the counters and the offsets are not compared)
bool same_lists(const header_image& a, const header_image& b)
{
    return std::memcmp(a.name, b.name, sizeof a.name) == 0 && a.initial == b.initial && a.first_node == b.first_node &&
           a.first_link == b.first_link && a.last_link == b.last_link && a.first_rspt == b.first_rspt &&
           a.first_label == b.first_label;
}

std::size_t text_bytes(const node_image& i) { return i.label.capacity(); }
std::size_t text_bytes(const label_image& i) { return i.name.capacity(); }
std::size_t text_bytes(const link_image&) { return 0; }
std::size_t text_bytes(const rspt_image&) { return 0; }

// ---- the objects of a graph by number ------------------------------------------------------

enum mark : char { untouched, removed, created, kept };

template <typename T>
struct table {
    std::vector<T*> by_no;
    std::vector<char> marks;
    void cover(int no)
    {
        if (no >= static_cast<int>(by_no.size())) {
            by_no.resize(static_cast<std::size_t>(no) + 1, nullptr);
            marks.resize(static_cast<std::size_t>(no) + 1, untouched);
        }
    }
    T* at(int no) const
    {
        return no > 0 && no < static_cast<int>(by_no.size()) ? by_no[static_cast<std::size_t>(no)] : nullptr;
    }
    char mark_of(int no) const
    {
        return no > 0 && no < static_cast<int>(marks.size()) ? marks[static_cast<std::size_t>(no)] : char{untouched};
    }
    // a reference a written image may hold: none, an object kept or made by the step, or one the
    // step does not touch
    bool may_refer(int no) const
    {
        char m = mark_of(no);
        return no == 0 || m == created || m == kept || (m == untouched && at(no));
    }
    // false when the list repeats a number or holds one that is not positive
    bool fill(T* head)
    {
        for (T* e = head; e; e = e->next) {
            if (e->no < 1) return false;
            cover(e->no);
            if (by_no[static_cast<std::size_t>(e->no)]) return false;
            by_no[static_cast<std::size_t>(e->no)] = e;
        }
        return true;
    }
};

struct object_index {
    table<g_node> nodes;
    table<g_link> links;
    table<g_rspt> rspts;
    table<g_label> labels;
    bool fill(const GRAPH* graph)
    {
        return nodes.fill(graph->first_node) && links.fill(graph->first_link) && rspts.fill(graph->first_rspt) &&
               labels.fill(graph->first_label);
    }
};

table<g_node>& table_for(object_index& ix, const node_image*) { return ix.nodes; }
table<g_link>& table_for(object_index& ix, const link_image*) { return ix.links; }
table<g_rspt>& table_for(object_index& ix, const rspt_image*) { return ix.rspts; }
table<g_label>& table_for(object_index& ix, const label_image*) { return ix.labels; }

bool refs_ok(const node_image& i, const object_index& ix)
{
    return ix.links.may_refer(i.inlink) && ix.links.may_refer(i.outlink) && ix.nodes.may_refer(i.next);
}

bool refs_ok(const link_image& i, const object_index& ix)
{
    return ix.nodes.may_refer(i.src) && ix.nodes.may_refer(i.dst) && ix.labels.may_refer(i.label) &&
           ix.rspts.may_refer(i.rest_points) && ix.links.may_refer(i.inlink) && ix.links.may_refer(i.outlink) &&
           ix.links.may_refer(i.next);
}

bool refs_ok(const rspt_image& i, const object_index& ix)
{
    return ix.links.may_refer(i.link) && ix.rspts.may_refer(i.next_inlink) && ix.rspts.may_refer(i.next);
}

bool refs_ok(const label_image& i, const object_index& ix)
{
    return ix.links.may_refer(i.link) && ix.labels.may_refer(i.next);
}

bool refs_ok(const header_image& h, const object_index& ix)
{
    return ix.nodes.may_refer(h.initial) && ix.nodes.may_refer(h.first_node) && ix.links.may_refer(h.first_link) &&
           ix.links.may_refer(h.last_link) && ix.rspts.may_refer(h.first_rspt) && ix.labels.may_refer(h.first_label);
}

void set_text(char*& field, bool has, const std::string& text)
{
    if (field && has && text == field) return;
    free_text(field);
    field = has ? copy_text(text.c_str()) : nullptr;
}

void write(g_node* n, const node_image& i, const object_index& ix)
{
    n->no = i.no;
    n->ssno = i.ssno;
    n->x = i.x;
    n->y = i.y;
    n->reachable = i.reachable;
    set_text(n->label, i.has_label, i.label);
    n->inlink = ix.links.at(i.inlink);
    n->outlink = ix.links.at(i.outlink);
    n->next = ix.nodes.at(i.next);
}

void write(g_link* l, const link_image& i, const object_index& ix)
{
    l->no = i.no;
    l->type = i.type;
    l->arcno = i.arcno;
    l->reachable = i.reachable;
    l->channel_type = i.channel_type;
    l->src_port = {i.src_x, i.src_y, ix.nodes.at(i.src)};
    l->dst_port = {i.dst_x, i.dst_y, ix.nodes.at(i.dst)};
    l->label = ix.labels.at(i.label);
    l->rest_points = ix.rspts.at(i.rest_points);
    l->inlink = ix.links.at(i.inlink);
    l->outlink = ix.links.at(i.outlink);
    l->next = ix.links.at(i.next);
}

void write(g_rspt* r, const rspt_image& i, const object_index& ix)
{
    r->no = i.no;
    r->x = i.x;
    r->y = i.y;
    r->link = ix.links.at(i.link);
    r->next_inlink = ix.rspts.at(i.next_inlink);
    r->next = ix.rspts.at(i.next);
}

void write(g_label* l, const label_image& i, const object_index& ix)
{
    l->no = i.no;
    l->x = i.x;
    l->y = i.y;
    l->w = i.w;
    l->h = i.h;
    set_text(l->name, i.has_name, i.name);
    l->abn = i.abn;
    l->link = ix.links.at(i.link);
    l->next = ix.labels.at(i.next);
}

g_node* make(const node_image*) { return new_node(); }
g_link* make(const link_image*) { return new_link(); }
g_rspt* make(const rspt_image*) { return new_rspt(); }
g_label* make(const label_image*) { return new_label(); }

void destroy(g_node* n) { free_node(n); }
void destroy(g_link* l) { std::free(l); }  // its rest points and label are objects of their own here
void destroy(g_rspt* r) { std::free(r); }
void destroy(g_label* l) { free_label(l); }

// ---- whole images and steps ------------------------------------------------------------------

struct graph_image {
    std::vector<node_image> nodes;
    std::vector<link_image> links;
    std::vector<rspt_image> rspts;
    std::vector<label_image> labels;
    header_image header{};
};

template <typename T, typename I>
void image_list(const T* head, std::vector<I>& out)
{
    for (const T* e = head; e; e = e->next) out.push_back(image_of(e));
}

graph_image image_graph(const GRAPH* graph)
{
    graph_image gi;
    image_list(graph->first_node, gi.nodes);
    image_list(graph->first_link, gi.links);
    image_list(graph->first_rspt, gi.rspts);
    image_list(graph->first_label, gi.labels);
    gi.header = header_of(graph);
    return gi;
}

template <typename I>
struct change {
    std::optional<I> before, after;
};

struct editing_step {
    std::string what;
    long before_id = 0, after_id = 0;  // the states of the graph the step leads from and to
    std::vector<change<node_image>> nodes;
    std::vector<change<link_image>> links;
    std::vector<change<rspt_image>> rspts;
    std::vector<change<label_image>> labels;
    header_image before{}, after{};
    std::size_t bytes = 0;
    bool empty() const
    {
        return nodes.empty() && links.empty() && rspts.empty() && labels.empty() && same_lists(before, after) &&
               before.dx == after.dx && before.dy == after.dy;
    }
};

// the objects of one kind that differ between two images, by number; false when an image
// repeats a number (no history can name such objects)
template <typename I>
bool differences(const std::vector<I>& before, const std::vector<I>& after, std::vector<change<I>>& out,
                 std::size_t& bytes)
{
    int top = 0;
    for (const I& i : before) top = std::max<int>(top, i.no);
    for (const I& i : after) top = std::max<int>(top, i.no);
    std::vector<int> at_before(static_cast<std::size_t>(top) + 1, -1), at_after(static_cast<std::size_t>(top) + 1, -1);
    for (std::size_t k = 0; k < before.size(); ++k) {
        int& slot = at_before[static_cast<std::size_t>(std::max<int>(before[k].no, 0))];
        if (before[k].no < 1 || slot >= 0) return false;
        slot = static_cast<int>(k);
    }
    for (std::size_t k = 0; k < after.size(); ++k) {
        int& slot = at_after[static_cast<std::size_t>(std::max<int>(after[k].no, 0))];
        if (after[k].no < 1 || slot >= 0) return false;
        slot = static_cast<int>(k);
    }
    for (int no = 1; no <= top; ++no) {
        int b = at_before[static_cast<std::size_t>(no)], a = at_after[static_cast<std::size_t>(no)];
        if (b < 0 && a < 0) continue;
        if (b >= 0 && a >= 0 && same(before[static_cast<std::size_t>(b)], after[static_cast<std::size_t>(a)])) continue;
        change<I> c;
        if (b >= 0) c.before = before[static_cast<std::size_t>(b)];
        if (a >= 0) c.after = after[static_cast<std::size_t>(a)];
        bytes += sizeof c + (c.before ? text_bytes(*c.before) : 0) + (c.after ? text_bytes(*c.after) : 0);
        out.push_back(std::move(c));
    }
    return true;
}

bool step_between(const graph_image& before, const graph_image& after, editing_step& s)
{
    s.bytes = sizeof s;
    if (!differences(before.nodes, after.nodes, s.nodes, s.bytes) ||
        !differences(before.links, after.links, s.links, s.bytes) ||
        !differences(before.rspts, after.rspts, s.rspts, s.bytes) ||
        !differences(before.labels, after.labels, s.labels, s.bytes))
        return false;
    s.before = before.header;
    s.after = after.header;
    return true;
}

// Applying a step in one direction: `from` is the side the graph must show now, `to` the side
// it is given.
template <typename I>
const std::optional<I>& from_side(const change<I>& c, bool undo)
{
    return undo ? c.after : c.before;
}

template <typename I>
const std::optional<I>& to_side(const change<I>& c, bool undo)
{
    return undo ? c.before : c.after;
}

// marks the objects of one kind the step names; false when the graph does not match the step
template <typename I>
bool plan(object_index& ix, const std::vector<change<I>>& changes, bool undo)
{
    auto& t = table_for(ix, static_cast<const I*>(nullptr));
    for (const change<I>& c : changes) {
        const auto& from = from_side(c, undo);
        const auto& to = to_side(c, undo);
        int no = from ? from->no : to->no;
        t.cover(no);
        auto* object = t.at(no);
        if (from ? !object || !same(image_of(object), *from) : object != nullptr) return false;
        t.marks[static_cast<std::size_t>(no)] = from && to ? kept : from ? removed : created;
    }
    return true;
}

template <typename I>
bool targets_ok(const object_index& ix, const std::vector<change<I>>& changes, bool undo)
{
    for (const change<I>& c : changes)
        if (const auto& to = to_side(c, undo); to && !refs_ok(*to, ix)) return false;
    return true;
}

template <typename I>
void make_objects(object_index& ix, const std::vector<change<I>>& changes, bool undo)
{
    auto& t = table_for(ix, static_cast<const I*>(nullptr));
    for (const change<I>& c : changes) {
        const auto& to = to_side(c, undo);
        if (to && !from_side(c, undo)) {
            auto* object = make(static_cast<const I*>(nullptr));
            object->no = to->no;
            t.by_no[static_cast<std::size_t>(to->no)] = object;
        }
    }
}

template <typename I>
void write_objects(object_index& ix, const std::vector<change<I>>& changes, bool undo)
{
    auto& t = table_for(ix, static_cast<const I*>(nullptr));
    for (const change<I>& c : changes)
        if (const auto& to = to_side(c, undo)) write(t.at(to->no), *to, ix);
}

template <typename I>
void free_objects(object_index& ix, const std::vector<change<I>>& changes, bool undo)
{
    auto& t = table_for(ix, static_cast<const I*>(nullptr));
    for (const change<I>& c : changes) {
        const auto& from = from_side(c, undo);
        if (from && !to_side(c, undo)) {
            destroy(t.at(from->no));
            t.by_no[static_cast<std::size_t>(from->no)] = nullptr;
        }
    }
}

// Writes one side of a step into graph: the objects the step names, the name, the initial node,
// the list ends, the offsets when the step changed them, and the counters when asked. Nothing is
// written (false) when the graph does not show the other side of the step.
bool apply(GRAPH* graph, const editing_step& s, bool undo, bool counters)
{
    object_index ix;
    if (!ix.fill(graph)) return false;
    const header_image& from = undo ? s.after : s.before;
    const header_image& to = undo ? s.before : s.after;
    if (!same_lists(header_of(graph), from)) return false;
    if (!plan(ix, s.nodes, undo) || !plan(ix, s.links, undo) || !plan(ix, s.rspts, undo) || !plan(ix, s.labels, undo))
        return false;
    if (!targets_ok(ix, s.nodes, undo) || !targets_ok(ix, s.links, undo) || !targets_ok(ix, s.rspts, undo) ||
        !targets_ok(ix, s.labels, undo) || !refs_ok(to, ix))
        return false;
    make_objects(ix, s.nodes, undo);
    make_objects(ix, s.links, undo);
    make_objects(ix, s.rspts, undo);
    make_objects(ix, s.labels, undo);
    write_objects(ix, s.nodes, undo);
    write_objects(ix, s.links, undo);
    write_objects(ix, s.rspts, undo);
    write_objects(ix, s.labels, undo);
    std::memcpy(graph->name, to.name, sizeof graph->name);
    graph->initial_node = ix.nodes.at(to.initial);
    graph->first_node = ix.nodes.at(to.first_node);
    graph->first_link = ix.links.at(to.first_link);
    graph->last_link = ix.links.at(to.last_link);
    graph->first_rspt = ix.rspts.at(to.first_rspt);
    graph->first_label = ix.labels.at(to.first_label);
    if (s.before.dx != s.after.dx || s.before.dy != s.after.dy) {
        graph->DX = to.dx;
        graph->DY = to.dy;
    }
    if (counters) {
        graph->node_no = to.node_no;
        graph->link_no = to.link_no;
        graph->rspt_no = to.rspt_no;
        graph->label_no = to.label_no;
    }
    free_objects(ix, s.nodes, undo);
    free_objects(ix, s.links, undo);
    free_objects(ix, s.rspts, undo);
    free_objects(ix, s.labels, undo);
    return true;
}

// ---- the histories -------------------------------------------------------------------------

struct graph_history {
    std::deque<editing_step> done;     // oldest first
    std::vector<editing_step> undone;  // the step undone last at the back
    bool open = false;
    graph_image begun;  // the graph when the open step began
    long current = 0;   // the state the graph is in
    long saved = 0;     // the state it was last stored or loaded in; -1 none the history can reach
    long next_id = 1;
    std::size_t bytes = 0;
};

std::unordered_map<const GRAPH*, graph_history>& histories()
{
    static auto* all = new std::unordered_map<const GRAPH*, graph_history>;  // lives to the end
    return *all;
}

graph_history* history_of(const GRAPH* graph)
{
    auto found = histories().find(graph);
    return found == histories().end() ? nullptr : &found->second;
}

// A graph shown as unmodified is in its stored state; one shown as modified in the state the
// history calls stored was changed outside it, and stays modified until it is stored.
void take_stored_mark(graph_history& h, const GRAPH* graph)
{
    if (graph->status == 0)
        h.saved = h.current;
    else if (h.saved == h.current)
        h.saved = -1;
}

void set_modified_mark(const graph_history& h, GRAPH* graph) { graph->status = h.current != h.saved ? 1 : 0; }

void keep_within_bounds(graph_history& h)
{
    while (!h.done.empty() &&
           (static_cast<int>(h.done.size()) > history_max_steps || (h.bytes > history_max_bytes && h.done.size() > 1))) {
        h.bytes -= h.done.front().bytes;
        h.done.pop_front();
    }
}

void drop_undone(graph_history& h)
{
    for (const editing_step& s : h.undone) h.bytes -= s.bytes;
    h.undone.clear();
}

void copy_what(const editing_step& s, char* what, int what_size)
{
    if (what && what_size > 0) std::snprintf(what, static_cast<std::size_t>(what_size), "%s", s.what.c_str());
}

history_result undo_or_redo(GRAPH* graph, char* what, int what_size, bool undo)
{
    if (what && what_size > 0) what[0] = '\0';
    graph_history* h = graph ? history_of(graph) : nullptr;
    if (!h) return history_result::nothing;
    if (h->open) {  // a command left its step open: it ends here
        editing_step_finished(graph, "%s", "edit");
        h = history_of(graph);
        if (!h) return history_result::nothing;
    }
    take_stored_mark(*h, graph);
    if (undo ? h->done.empty() : h->undone.empty()) return history_result::nothing;
    editing_step s = undo ? std::move(h->done.back()) : std::move(h->undone.back());
    if (undo)
        h->done.pop_back();
    else
        h->undone.pop_back();
    if (!apply(graph, s, undo, true)) {
        forget_graph_history(graph);
        return history_result::refused;
    }
    h->current = undo ? s.before_id : s.after_id;
    set_modified_mark(*h, graph);
    copy_what(s, what, what_size);
    if (undo)
        h->undone.push_back(std::move(s));
    else
        h->done.push_back(std::move(s));
    if (editing_step_hook) editing_step_hook(graph);
    return history_result::done;
}

}  // namespace

void begin_editing_step(GRAPH* graph)
{
    if (!graph) return;
    graph_history& h = histories()[graph];
    if (h.open) return;
    take_stored_mark(h, graph);
    h.begun = image_graph(graph);
    h.open = true;
}

int editing_step_finished(GRAPH* graph, const char* what_format, ...)
{
    graph_history* h = graph ? history_of(graph) : nullptr;
    if (!h || !h->open) return 0;
    h->open = false;
    if (graph->type != 1) {  // only machines keep steps; other drawings are begun for a cancel
        h->begun = {};
        return 0;
    }
    editing_step s;
    bool named = step_between(h->begun, image_graph(graph), s);
    h->begun = {};
    if (!named) {  // objects without numbers of their own: nothing can be undone on this graph
        forget_graph_history(graph);
        return 0;
    }
    if (s.empty()) {
        set_modified_mark(*h, graph);
        return 0;
    }
    char what[160];
    va_list args;
    va_start(args, what_format);
    std::vsnprintf(what, sizeof what, what_format, args);
    va_end(args);
    s.what = what;
    s.bytes += s.what.capacity();
    s.before_id = h->current;
    s.after_id = h->next_id++;
    h->current = s.after_id;
    drop_undone(*h);
    h->bytes += s.bytes;
    h->done.push_back(std::move(s));
    keep_within_bounds(*h);
    set_modified_mark(*h, graph);
    if (editing_step_hook) editing_step_hook(graph);
    return 1;
}

void cancel_editing_step(GRAPH* graph)
{
    graph_history* h = graph ? history_of(graph) : nullptr;
    if (!h || !h->open) return;
    h->open = false;
    editing_step s;
    bool named = step_between(h->begun, image_graph(graph), s);
    h->begun = {};
    if (!named || !apply(graph, s, true, false)) {
        forget_graph_history(graph);
        return;
    }
    if (graph->type == 1) set_modified_mark(*h, graph);
}

history_result undo_editing_step(GRAPH* graph, char* what, int what_size)
{
    return undo_or_redo(graph, what, what_size, true);
}

history_result redo_editing_step(GRAPH* graph, char* what, int what_size)
{
    return undo_or_redo(graph, what, what_size, false);
}

int undo_steps(const GRAPH* graph)
{
    const graph_history* h = history_of(graph);
    return h ? static_cast<int>(h->done.size()) : 0;
}

int redo_steps(const GRAPH* graph)
{
    const graph_history* h = history_of(graph);
    return h ? static_cast<int>(h->undone.size()) : 0;
}

std::size_t history_bytes(const GRAPH* graph)
{
    const graph_history* h = history_of(graph);
    return h ? h->bytes : 0;
}

void forget_graph_history(const GRAPH* graph) { histories().erase(graph); }

}  // namespace prospex
