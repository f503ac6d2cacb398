// Stand-in for Sarvo's game-flow binder until that game's start-up is built:
// the binders that exist so far, the chat-key defaults and the game's own
// variables. Delete when the game's own game flow lands.
#include <cstdint>

#include "config/config_startup.h"
#include "display/game_hooks.h"
#include "config/game_variables.h"

void D_BindGameVariables()
{
    static const int32_t chat_keys[] = {98, 114, 121, 103, 106, 119, 104, 112 /* b r y g j w h p */};
    D_BindCommonGameVariables(chat_keys, int(sizeof(chat_keys) / sizeof(chat_keys[0])));
}
