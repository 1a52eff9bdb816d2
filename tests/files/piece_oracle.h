// What the file of a piece of a machine must hold, built another way: the machine read back from
// its own file, with every node outside the rectangle (and its edges) and every comment removed
// through the model's primitives. A piece keeps the machine's chain order but lists its records
// in selection order, so the two files are compared by content_of: what they hold, whatever the
// order of their records.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "file_test_support.h"
#include "model/graph_edit.h"
#include "model/graph_rect.h"

namespace prospex::testing_support {

inline std::string machine_without_outside(const GRAPH* m, graph_rect r)
{
    GRAPH* copy = new_graph(1, 1);
    EXPECT_EQ(read_graph_text(copy, graph_text(m)), 0);
    std::vector<g_node*> outside;
    for (g_node* n = copy->first_node; n; n = n->next)
        if (!r.contains(n->x, n->y)) outside.push_back(n);
    for (g_node* n : outside) {
        for (g_link** chain : {&n->inlink, &n->outlink}) {
            while (g_link* l = *chain) {
                detach_link(copy, l);
                free_link(l);
            }
        }
        if (copy->initial_node == n) copy->initial_node = nullptr;
        delete_node(copy, n);
        free_node(n);
    }
    std::vector<g_label*> comments;
    for (g_label* b = copy->first_label; b; b = b->next)
        if (!b->link) comments.push_back(b);
    for (g_label* b : comments) {
        delete_label(copy, b);
        free_label(b);
    }
    std::string text = graph_text(copy);
    free_graph(copy);
    return text;
}

// The content of a machine file as sorted lines, the same for any order of its records: each
// node (position, label, whether initial, and its incoming and outgoing chains in order), each
// edge (type, channel, ports, rest points in order, label) and each comment, named by what they
// hold rather than by their numbers.
inline std::string content_of(const std::string& file)
{
    GRAPH* m = new_graph(1, 1);
    EXPECT_EQ(read_graph_text(m, file), 0) << file;
    auto node_key = [](const g_node* n) {
        return n ? "(" + std::to_string(n->x) + "," + std::to_string(n->y) + " " + n->label + ")" : std::string("-");
    };
    auto label_key = [](const g_label* b) {
        return b ? std::to_string(b->x) + "," + std::to_string(b->y) + " " + std::to_string(b->w) + "x" +
                       std::to_string(b->h) + " " + b->name
                 : std::string("-");
    };
    auto link_key = [&](const g_link* l) {
        std::string key = std::to_string(l->type) + "/" + std::to_string(l->channel_type) + " " +
                          std::to_string(l->src_port.x) + "," + std::to_string(l->src_port.y) + node_key(l->src_port.node) +
                          " -> " + std::to_string(l->dst_port.x) + "," + std::to_string(l->dst_port.y) +
                          node_key(l->dst_port.node) + " via";
        for (const g_rspt* p = l->rest_points; p; p = p->next_inlink)
            key += " " + std::to_string(p->x) + "," + std::to_string(p->y);
        return key + " [" + label_key(l->label) + "]";
    };
    std::vector<std::string> lines;
    for (const g_node* n = m->first_node; n; n = n->next) {
        std::string line = "node " + node_key(n) + (n == m->initial_node ? " initial" : "") + " in:";
        for (const g_link* l = n->inlink; l; l = l->inlink) line += " {" + link_key(l) + "}";
        line += " out:";
        for (const g_link* l = n->outlink; l; l = l->outlink) line += " {" + link_key(l) + "}";
        lines.push_back(line);
    }
    for (const g_link* l = m->first_link; l; l = l->next) lines.push_back("edge " + link_key(l));
    for (const g_label* b = m->first_label; b; b = b->next)
        if (!b->link) lines.push_back("comment " + label_key(b));
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    free_graph(m);
    return text;
}

}  // namespace prospex::testing_support
