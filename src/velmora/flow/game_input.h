// The input state the second game's responder keeps for the tic command
// builder: held keys, mouse and gamepad buttons, the motion gathered since
// the last frame, and the requests the next command carries. The responder
// (game_responder.cpp) owns and writes them; the builder reads and clears.
#pragma once
#include <cstdint>

// 1 while the key (code below 256) is held.
extern int32_t game_key_down[256];
// Mouse buttons 0-7: set when pressed since the builder last cleared it,
// and the state of the last mouse event with no motion.
constexpr int kMouseButtons = 8;
extern int32_t mouse_buttons[kMouseButtons];
extern int32_t previous_mouse_buttons[kMouseButtons];
// Gamepad buttons 0-19 as the last gamepad event had them.
constexpr int kGamepadButtons = 20;
extern int32_t previous_gamepad_buttons[kGamepadButtons];
// Mouse motion since the last frame (G_ApplyMouseMotion consumes it).
extern int32_t mouse_x, mouse_y;
// The last gamepad event's axes.
extern int32_t gamepad_x, gamepad_y, gamepad_strafe, gamepad_look;
// |horizontal motion| of the last mouse event, shown by -testcontrols.
extern int32_t control_test_mouse_speed;
// -1 previous weapon, 1 next weapon, 0 none.
extern int32_t next_weapon;
// The inventory bar is shown, and the tics it stays shown.
extern int32_t inventory_bar_open;
extern int32_t inventory_time;
// Use the ready artifact in the next command.
extern int32_t use_artifact;
// The next command asks for the pause.
extern int32_t send_pause;
// Turning rounded to the old demos' 256 steps.
extern int32_t short_tics;
// The free camera's height (its x, y and angle move with the builder).
extern int32_t spectator_camera_z;
