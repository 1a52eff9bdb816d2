// The start-up check of the seams: the lower layers draw and ask the user only through hooks the
// window binds, and a hook left unbound silently does nothing, so the debug and test builds stop
// at start-up naming every hook the window forgot.
#pragma once

#include <string>
#include <vector>

namespace prospex {

// the drawing and editor hooks that are not bound, as "table.member" or the hook's name, in the
// order of their tables
std::vector<std::string> unbound_hooks();

// In the debug and test builds: reports each unbound hook on standard error and aborts. Called
// once the window has bound its drawing (init_canvas_window); does nothing in other builds.
void check_hooks_bound();

}  // namespace prospex
