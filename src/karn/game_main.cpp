// The game's main: start-up stage by stage, then the main loop.
#include "game_main.h"

#include <cstdlib>

#include "config_startup.h"
#include "game_data_search.h"
#include "system.h"

void D_GameMain()
{
    D_SetConfigFolder();
    M_LoadDefaults();

    char *iwadfile = D_FindIwad();
    if (iwadfile == nullptr)
    {
        error_dialog_notice = 1;
        I_Error("Game mode indeterminate, no IWAD file was found.\n"
                "Try to do following:\n"
                "- Copy IWAD file into the folder with executable file.\n"
                "- Drag and drop IWAD file onto executable file.\n"
                "- Specifying one with the '-iwad' command line parameter.\n"
                "\n"
                "Valid IWAD files are:\n"
                "karn1.wad, karn.wad, karn2.wad, calvoria.wad, qrn.wad,\n"
                "libram1.wad or libram2.wad");
    }
    free(iwadfile);
    I_Quit();
}
