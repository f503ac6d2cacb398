// The third game's responder: the events the menus did not take, turned
// into pauses, the title-loop menu, spying, rewind, the instant keys, the
// inventory bar's cursor, and the key, mouse and gamepad state that the
// tic-command builder reads.
#pragma once
#include <cstdint>

#include "display/input.h"

// The inventory bar: open, and the tics until it closes (the game ticker
// counts them down and then makes the artifact under the cursor the ready
// one). The cursor and its box are inventory_cursor and inventory_bar_pos
// (sarvo/play/flow_services.h).
extern int32_t inventory_bar_open;
extern int32_t inventory_bar_timer;
// Watch-pause: the bit of the pause state that the pause key flips while a
// demo plays or the intermission shows.
constexpr int32_t PAUSE_WATCHING = 2;
// The main loop's readout of the last mouse event's horizontal motion.
extern int32_t mouse_speed_readout;

// 1 when the event was consumed.
int G_HandleEvent(InputEvent *event);
// 1 when the cursor moved or stayed at the end it reached; 0 with the menu
// open, a demo playing or a closed bar (which opens).
int32_t G_InventoryCursorLeft();
int32_t G_InventoryCursorRight();
// Applies a mask of the eight mouse buttons to their states.
void G_MouseButtonEvent(int32_t mask);
