// The mode table: for every pending command, what a select on the idle canvas starts and how a
// command chosen meanwhile ends it. set_tracker dispatches through it.
#pragma once

#include "model/command_modes.h"

namespace prospex {

extern const mode_row mode_table[];
extern const int mode_table_size;

}  // namespace prospex
