// The game's main: start-up stage by stage, then the main loop.
#include "game_main.h"

#include <cstdio>
#include <cstdlib>

#include "arguments.h"
#include "config_startup.h"
#include "startup_launcher.h"
#include "game_data_search.h"
#include "game_folders.h"
#include "system.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "w_wad/merge.h"
#include "zone.h"

// Merges the data files of the autoload folder named after name.
static void AutoloadFrom(const char *name)
{
    // M_GetAutoloadDir hands over a heap string, so this routine owns it and gives it back with
    // free once the folder has been merged.
    char *folder = M_GetAutoloadDir(name);
    W_AutoloadFolder(folder);
    free(folder);
}

void D_GameMain()
{
    printf("Z_Init: Init zone memory allocation daemon. \n");
    Z_Init();

    D_SetConfigFolder();
    M_LoadDefaults();
    // The launcher runs only if it is wanted, and a false result from it ends the program before
    // an IWAD is looked for.
    if (I_StartupLauncherWanted() && !I_RunStartupLauncher())
    {
        I_Quit();
    }

    char *iwadfile = D_FindIwad();
    if (iwadfile == nullptr)
    {
        // Raised before I_Error, which must not return: a null iwadfile would otherwise reach
        // W_AddArchive.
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
    printf("W_Init: Init WADfiles.\n");
    printf("  adding %s\n", iwadfile);
    W_AddArchive(iwadfile);
    free(iwadfile);

    W_ProcessMergeOptions();
    // The shared folder is merged first, then the one named after the game's IWAD.
    if (!M_OptionPresent("-noautoload") && game_mission <= mission_calvoria && game_variant != 1)
    {
        AutoloadFrom("karn-all");
        AutoloadFrom(D_SaveGameIwadName());
    }
    // Built after the IWAD, the merge options and the autoload folders, so that lumps added by
    // those steps are in the table.
    W_BuildHashTable();

    char *save_dir = M_SaveFolderPath(D_SaveGameIwadName());
    free(save_dir);
    M_SetScreenshotDir(W_SaveGameWadName());

    I_Quit();
}
