// The error-state lists of an explored RG and the level-by-level rebuild of RG 0 from the
// state and arc tables. The highlighting itself is drawn through the drawing seam.
#pragma once

#include "analysis/rg.h"

namespace prospex {

void highlight_error_states(int r);
void assign_node(STATELST& entry);
int in_state_list(const state_list& list, int ref);
void show_rg();
void check_properties(const state_list& list);
void release_state_list(state_list& list);
void release_arc_list(arc_list& list);

}  // namespace prospex
