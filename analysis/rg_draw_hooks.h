// The seam through which the exploration and the error-state lists ask for drawing without
// depending on the display. The window fills these in at start-up; a null hook draws nothing,
// so the checker and the tests run the same code at no cost.
#pragma once

#include "analysis/rg.h"

namespace prospex {

struct rg_draw_hook_table {
    // lays out and draws one level of an RG into the current graph, storing the nodes
    // it creates into the entries
    void (*draw_state_list)(state_list& list, int depth);
    // lays out and draws the arcs of a level leading to `depth`, between two drawn levels
    void (*draw_arc_list)(const arc_list& arcs, int depth, const state_list& from,
                          const state_list& to);
    // the exclusive-or highlight of an RG node (deadlocks, receptions, terminations, unexplored)
    void (*highlight_node)(g_node* node);
    // one line of the message table listing, at window line line_no
    void (*print_msg_entry)(int line_no, const char* line);
};

extern rg_draw_hook_table rg_draw_hooks;

}  // namespace prospex
