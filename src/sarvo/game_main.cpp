// The game's main: start-up stage by stage, then the main loop.
#include "game_main.h"

#include <cstdio>
#include <cstdlib>

#include "config/config_startup.h"
#include "startup_launcher.h"
#include "game_data_search.h"
#include "patch/patch_strings.h"
#include "system.h"
#include "w_wad/archive.h"
#include "zone.h"

void D_GameMain()
{
    DEH_Printf("Z_Init: Init zone memory allocation daemon. \n");
    Z_Init();

    D_SetConfigFolder();
    M_LoadDefaults();
    if (I_StartupLauncherWanted() && !I_RunStartupLauncher())
    {
        I_Quit();
    }

    DEH_Printf("W_Init: Init WADfiles.\n");
    char *iwadfile = D_FindIwad();
    if (iwadfile == nullptr)
        I_Error("Game mode indeterminate. No IWAD was found. Try specifying\n"
                "one with the '-iwad' command line parameter.");
    printf("  adding %s\n", iwadfile);
    W_AddArchive(iwadfile);
    free(iwadfile);

    I_Quit();
}
