// The game's main: start-up stage by stage, then the main loop.
#include "game_main.h"

#include <cstdio>
#include <cstdlib>

#include "config_startup.h"
#include "game_data_search.h"
#include "system.h"

void D_GameMain()
{
    D_SetConfigFolder();
    M_LoadDefaults();

    printf("W_Init: Init WADfiles.\n");
    char *iwadfile = D_FindIwad();
    if (iwadfile == nullptr)
        I_Error("Game mode indeterminate. No IWAD was found. Try specifying\n"
                "one with the '-iwad' command line parameter.");
    free(iwadfile);
    I_Quit();
}
