// Stand-in for the second game's responder: the input state it keeps, until
// the game responder lands.
#include "velmora/flow/game_input.h"

int32_t game_key_down[256];
int32_t mouse_button_down[9];
int32_t mouse_button_clicked[9];
int32_t joy_button_down[21];
int32_t mouse_x, mouse_y;
int32_t joy_turn, joy_move, joy_strafe, joy_look;
int32_t next_weapon;
int32_t inventory_bar_open;
int32_t use_artifact_request;
int32_t short_tics;
