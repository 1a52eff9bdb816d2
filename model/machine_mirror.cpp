// Copies a machine graph object by object into another record, flipping the labels and
// reflecting the positions; the copy's chains are rebuilt from the source's through the map
// from each source object to its copy, so the order in which edges fire stays the same.
#include "model/machine_mirror.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace prospex {

namespace {

struct mirror_copy {
    std::map<const g_node*, g_node*> nodes;
    std::map<const g_link*, g_link*> links;
    int axis;
    int x(int from) const { return 2 * axis - from; }
    g_node* node(const g_node* n) const { return n ? nodes.at(n) : nullptr; }
    g_link* link(const g_link* l) const { return l ? links.at(l) : nullptr; }
    g_port port(const g_port& p) const { return {p.x < 0 ? p.x : x(p.x), p.y, node(p.node)}; }
};

g_label* copy_label(const g_label* from, const mirror_copy& m, g_link* owner)
{
    g_label* lb = new_label();
    *lb = *from;
    // an edge's label is a message; a comment is the user's text, kept
    lb->name = copy_text(owner ? mirrored_label(from->name).c_str() : (from->name ? from->name : ""));
    lb->x = m.x(from->x) - from->w;  // the text's box reflected: its left edge from the right one
    lb->link = owner;
    lb->next = nullptr;
    return lb;
}

}  // namespace

std::string mirrored_label(const char* text)
{
    std::string out = text ? text : "";
    if (!out.empty() && (out[0] == '-' || out[0] == '+')) out[0] = out[0] == '-' ? '+' : '-';
    return out;
}

void mirror_machine(const GRAPH* from, GRAPH* to, int axis)
{
    char name[graph_name_size];
    std::memcpy(name, to->name, sizeof name);
    release_objects(to);  // init_g: a fresh history too
    std::memcpy(to->name, name, sizeof name);
    mirror_copy m{{}, {}, axis};
    for (const g_node* n = from->first_node; n; n = n->next) {
        g_node* c = new_node();
        *c = *n;
        c->label = n->label ? copy_text(n->label) : nullptr;
        c->x = m.x(n->x);
        c->next = nullptr;
        m.nodes[n] = c;
    }
    for (const g_link* l = from->first_link; l; l = l->next) {
        g_link* c = new_link();
        *c = *l;
        c->next = nullptr;
        m.links[l] = c;
    }
    for (const g_link* l = from->first_link; l; l = l->next) {
        g_link* c = m.links[l];
        c->src_port = m.port(l->src_port);
        c->dst_port = m.port(l->dst_port);
        c->inlink = m.link(l->inlink);
        c->outlink = m.link(l->outlink);
        c->label = l->label ? copy_label(l->label, m, c) : nullptr;
        c->rest_points = nullptr;
        g_rspt** tail = &c->rest_points;
        for (const g_rspt* r = l->rest_points; r; r = r->next_inlink) {
            g_rspt* rc = new_rspt();
            *rc = *r;
            rc->x = m.x(r->x);
            rc->link = c;
            rc->next_inlink = nullptr;
            rc->next = nullptr;
            *tail = rc;
            tail = &rc->next_inlink;
            insert_rspt(to, rc);
        }
        insert_link(to, c);
    }
    for (const auto& [n, c] : m.nodes) {
        c->inlink = m.link(n->inlink);
        c->outlink = m.link(n->outlink);
        insert_node(to, c);
    }
    // the label list in the source's order: insert_label puts a label in front
    std::vector<const g_label*> labels;
    for (const g_label* lb = from->first_label; lb; lb = lb->next) labels.push_back(lb);
    for (auto it = labels.rbegin(); it != labels.rend(); ++it) {
        const g_label* lb = *it;
        insert_label(to, lb->link ? m.links.at(lb->link)->label : copy_label(lb, m, nullptr));
    }
    to->initial_node = m.node(from->initial_node);
    to->node_no = from->node_no;
    to->link_no = from->link_no;
    to->rspt_no = from->rspt_no;
    to->label_no = from->label_no;
    to->DX = from->DX;
    to->DY = from->DY;
    modified(to);
}

std::string mirror_race_reason(const GRAPH* machine)
{
    for (const g_node* n = machine->first_node; n; n = n->next) {
        const char* name = n->label ? n->label : "?";
        bool sends = false, receives = false;
        for (const g_link* l = n->outlink; l; l = l->outlink) {
            const char* text = l->label && l->label->name ? l->label->name : "";
            sends |= text[0] == '-';
            receives |= text[0] == '+';
        }
        if (sends && receives) return std::string("node ") + name + " both sends and receives";
        for (const g_link* l = n->outlink; l; l = l->outlink)
            for (const g_link* k = l->outlink; k; k = k->outlink)
                if (l->label && k->label && l->label->name && k->label->name && *l->label->name &&
                    !std::strcmp(l->label->name, k->label->name))
                    return std::string("node ") + name + " has two edges labelled " + l->label->name;
    }
    return "";
}

}  // namespace prospex
