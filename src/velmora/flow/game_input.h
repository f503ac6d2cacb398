// The input state the second game's responder keeps from the events and the
// tic command builder reads: held keys and buttons, the mouse motion and the
// gamepad axes, and the requests a key press leaves for the next command.
// The responder (game_responder.cpp) owns and writes them; the builder reads
// and clears.
#pragma once
#include <cstdint>

// Nonzero while the key of that code is held.
extern int32_t game_key_down[256];
// Mouse buttons 0-7 and gamepad buttons 0-19.
constexpr int kMouseButtons = 8;
constexpr int kGamepadButtons = 20;
// Mouse buttons held (as the last mouse event without motion had them) and
// pressed since the last command, gamepad buttons held (as the last gamepad
// event had them). One leading spare slot: button b (-1 unbound) is at b + 1.
extern int32_t mouse_button_down[kMouseButtons + 1];
extern int32_t mouse_button_clicked[kMouseButtons + 1];
extern int32_t joy_button_down[kGamepadButtons + 1];
// Mouse motion since the last frame (y positive: moved forward); the frame's
// mouse step consumes it.
extern int32_t mouse_x, mouse_y;
// The last gamepad event's axes, 16.16, -65536..65536.
extern int32_t joy_turn, joy_move, joy_strafe, joy_look;
// |horizontal motion| of the last mouse event, shown by -testcontrols.
extern int32_t control_test_mouse_speed;
// A next (+1) or previous (-1) weapon request; 0 none.
extern int32_t next_weapon;
// The inventory bar is open, and the tics it stays shown.
extern int32_t inventory_bar_open;
extern int32_t inventory_time;
// The next command built while the use-artifact key is down uses the
// artifact under the cursor. Set when the key goes up, and at each level's
// start, so that the first press uses one artifact and a held key no more.
extern int32_t use_artifact_request;
// The next command asks for the pause.
extern int32_t send_pause;
// Reduced turning: turns are sent in whole steps of 256.
extern int32_t short_tics;
// The free camera's height (its x, y and angle move with the builder).
extern int32_t spectator_camera_z;
