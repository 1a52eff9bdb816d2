// "mirror machine", the 23rd item of the "Edit Machine" menu: the other machine of the protocol
// made from the one being edited (model/machine_mirror.h), checked by an exploration from the
// initial state, and shown for editing.
#pragma once

namespace prospex {

void MIRROR_MACHINE_proc();

}  // namespace prospex
