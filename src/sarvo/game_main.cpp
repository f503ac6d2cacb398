// The game's main: start-up stage by stage, then the main loop.
#include "core/game_main.h"

#include <cstdio>
#include <cstdlib>

#include "config/config_startup.h"
#include "game_data/startup_launcher.h"
#include "game_data/game_data_search.h"
#include "patch/patch_strings.h"
#include "core/system.h"
#include "w_wad/archive.h"
#include "core/zone.h"

// The main data file's path, kept for the whole run.
static char *iwadfile = nullptr;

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
    iwadfile = D_FindIwad();
    if (iwadfile == nullptr)
        I_Error("Game mode indeterminate. No IWAD was found. Try specifying\n"
                "one with the '-iwad' command line parameter.");
    printf("  adding %s\n", iwadfile);
    // Without its main data the game has nothing to run on.
    if (W_AddArchive(iwadfile) == nullptr)
        I_Error("IWAD file '%s' couldn't be opened!", iwadfile);

    I_Quit();
}
