// The completion of the "Popup Command Frame": what "DO IT!" carries out for each purpose
// `sw` and pending command `mode` (loading and storing machines, protocols and RGs, the depth
// of an exploration, renaming a machine, relabelling a node).
#pragma once

namespace prospex {

constexpr int popup_text_size = 300;

// The work of "DO IT!" with the first field's text (the second field is read through the
// pop-up hooks when `sw` needs it). The frame has already been hidden by the caller.
void popup_data_complete(const char* data);

// the depth a depth answer gives: a whole number from 1 to INT_MAX, blanks around it allowed;
// 0 when the answer is not one ("0", "-5", "abc", "12abc", a number beyond INT_MAX)
int depth_value(const char* text);

// After an exploration of RG r to `depth` levels that ran to its depth: says on the message
// line how many states it left unexplored that could still move, when there are any.
void report_unexplored_states(int r, int depth);

// `node` whose label the pop-up changes (`sw` node_label), picked by the node label command
void relabel_node(const char* text);

}  // namespace prospex
