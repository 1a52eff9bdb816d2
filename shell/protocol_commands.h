// The commands over the whole picture: "redisplay", "show protocol" and "move RG" / "move
// machine". Invariant: includes no other command file, so that the menus of every command file
// can carry them without an include loop. Called by the menus.
#pragma once

namespace prospex {

// Whether the message table is listed on the canvas: the listing sets it, a redisplay or a
// clearing of the whole canvas ends it (the window's drawing hooks and redisplay_proc).
extern bool listing_on_canvas;
void redisplay_proc();
void REDISPLAY_proc();
void SHOW_PROTOCOL_proc();
void MOVE_GRAPH_proc();

}  // namespace prospex
