// The second game's responder: the events the menus did not take, turned
// into pauses, the title-loop menu, spying, rewind, the hot keys, and the
// key, mouse and gamepad state of game_input.h; and the per-frame mouse
// step and the free-spot test of player placement.
#pragma once
#include <cstdint>

#include "velmora/flow/game_input.h"
#include "velmora/play/play_services.h"  // freeze_mode, spectator_mode, the inventory cursor

// The view-angle offset of this frame's mouse turn, 16.16 of a turn (the
// view set-up turns the view by it before the next tic takes it in).
extern int32_t frame_view_turn;

struct InputEvent;
struct MapThing;

// 1 when the event was eaten.
int32_t G_HandleEvent(const InputEvent *event);
// 1 when the cursor moved (a closed bar only opens).
int32_t G_InventoryCursorLeft();
int32_t G_InventoryCursorRight();
// Acts on the mouse buttons newly down in the bit set.
void G_HandleMouseButtons(int32_t buttons);
// Once a frame: the gathered mouse motion becomes this frame's turn and look.
void G_ApplyMouseMotion();
// 1 when the player's body fits at the spot, which then gets teleport fog.
int32_t G_CheckSpot(int32_t player, const MapThing *spot);
