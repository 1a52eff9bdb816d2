// What the file of a piece of a machine must hold, built another way: the machine read back from
// its own file, with every node outside the rectangle (and its edges) and every comment removed
// through the model's primitives. A piece keeps the machine's list and chain order, so the two
// files are equal byte for byte.
#pragma once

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

}  // namespace prospex::testing_support
