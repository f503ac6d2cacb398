// The game's main: start-up stage by stage, then the main loop.
#include "game_main.h"

#include "system.h"

void D_GameMain()
{
    I_Quit();
}
