// The game programs' own configuration variables and their common binder.
#pragma once
#include <cstdint>

extern const char *player_name;
extern int32_t key_message_refresh;
extern int32_t key_message_refresh2;
extern int32_t sfx_volume;
extern int32_t music_volume;
extern int32_t organize_savefiles;
extern const char *chat_macros[10];

// Runs the input, video, joystick, sound and control binders, sets the
// chat-destination keys (the first `count` players) to chat_keys with no
// second keys, binds the variables above and the folder variables, and last
// the system variables.
void D_BindCommonGameVariables(const int32_t *chat_keys, int count);
