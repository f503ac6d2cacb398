// Stand-in binder shared by the second and third games' stand-ins.
#pragma once
#include <cstdint>

// Binds what the game's start-up binds, with these chat-destination keys.
void D_StandInBindGameVariables(const int32_t *chat_keys, int count);
