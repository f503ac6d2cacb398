// The input state the second game's responder keeps from the events and the
// tic command builder reads: held keys and buttons, the mouse motion and the
// gamepad axes, and the requests a key press leaves for the next command.
#pragma once
#include <cstdint>

// Nonzero while the key of that code is held.
extern int32_t game_key_down[256];
// Mouse buttons held and pressed since the last command, gamepad buttons
// held. One leading spare slot: button b (-1 unbound) is at b + 1.
extern int32_t mouse_button_down[9];
extern int32_t mouse_button_clicked[9];
extern int32_t joy_button_down[21];
// Mouse motion not yet taken into a command (y positive: moved forward).
extern int32_t mouse_x, mouse_y;
// Gamepad axes, 16.16, -65536..65536.
extern int32_t joy_turn, joy_move, joy_strafe, joy_look;
// A next (+1) or previous (-1) weapon request; 0 none.
extern int32_t next_weapon;
// The inventory bar is open, and the use-artifact key went down with it
// closed: the next command uses the artifact under the cursor.
extern int32_t inventory_bar_open;
extern int32_t use_artifact_request;
// Reduced turning: turns are sent in whole steps of 256.
extern int32_t short_tics;
