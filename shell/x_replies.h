// Start-up's questions to the X server cut to what the window uses. The toolkit interns some fifty
// atoms when it makes its display object (one reply each, most for drag and drop and the
// clipboard, which start-up never touches), looks up each key binding, the modifier map and each
// shadow colour with a wait. Called once by tk_initialize; the Xlib entry points are in
// x_replies.cpp.
#pragma once

#include <X11/Xlib.h>

namespace prospex {

// From now on the toolkit's first atom brings one batch of the atoms start-up uses, and its atom
// preload is left out; atoms outside the batch are interned when first asked for (a paste, a
// drop), as any other atom is.
void x_narrow_toolkit_atoms();

// From now on, for that display (the toolkit's, once open): parts of the key map are copied from
// the toolkit's copy of the whole map, the modifier map is asked for once (again after a
// MappingNotify), and colours of a TrueColor default colour map are computed, not asked for.
void x_answer_locally(Display* display);

}  // namespace prospex
