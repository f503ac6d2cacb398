// The game's main: start-up stage by stage, then the main loop.
#include "game_main.h"

#include <cstdio>

#include "config_startup.h"
#include "system.h"
#include "zone.h"

void D_GameMain()
{
    printf("Z_Init: Init zone memory allocation daemon. \n");
    Z_Init();

    D_SetConfigFolder();
    M_LoadDefaults();
    I_Quit();
}
