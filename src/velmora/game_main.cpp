// The game's main: start-up stage by stage, then the main loop.
#include "game_main.h"

#include "config_startup.h"
#include "system.h"

void D_GameMain()
{
    D_SetConfigFolder();
    M_LoadDefaults();
    I_Quit();
}
