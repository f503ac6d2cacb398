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

// Runs the input, video, joystick, sound and control binders (then the
// game's own control binder, when it has one), sets the
// chat-destination keys (the first `count` players) to chat_keys with no
// second keys, binds the variables above and the folder variables, and last
// the system variables.
void D_BindCommonGameVariables(const int32_t *chat_keys, int count, void (*bind_game_controls)() = nullptr);

// The name a new player gets when player_name is empty: adjective, space, noun.
const char *D_RandomPlayerName(int adjective, int noun, char *buffer, int size);
// Gives player_name a random two-word name when it is empty.
void D_MakePlayerName();
