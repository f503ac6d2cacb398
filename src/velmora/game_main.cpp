// The game's main: start-up stage by stage, then the main loop.
#include "game_main.h"

#include "config_startup.h"
#include "startup_launcher.h"
#include "system.h"

void D_GameMain()
{
    D_SetConfigFolder();
    M_LoadDefaults();
    if (I_StartupLauncherWanted() && !I_RunStartupLauncher())
    {
        I_Quit();
    }
    I_Quit();
}
