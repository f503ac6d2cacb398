// Stand-in for Velmora's game-flow binder until that game's start-up is built:
// the binders that exist so far, the chat-key defaults and the game's own
// variables, and the game-flow values the display code reads. Delete when
// the game's own game flow lands.
#include <cstdint>

#include "config/config_startup.h"
#include "display/game_hooks.h"
#include "game_variables.h"

// Values the display code reads.
int32_t DemoWarpTarget = 0;
int32_t CleanScreenshot = 0;
const char *GameDescription = "";
int32_t StartupDone = 0;
int32_t EndTextShown = 0;
void (*frame_callback)() = nullptr;

void D_BindGameVariables()
{
    static const int32_t chat_keys[] = {103, 121, 114, 98 /* g y r b */};
    D_BindCommonGameVariables(chat_keys, int(sizeof(chat_keys) / sizeof(chat_keys[0])));
}
