// Storage of the drawing seam; empty until a window installs its drawing.
#include "model/draw_hooks.h"

namespace prospex {

draw_hook_table draw_hooks = {};

}  // namespace prospex
