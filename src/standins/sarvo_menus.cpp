// Stand-in for Sarvo's menus until they are built: the start-up checks the
// fonts and the cursor picture the menus need, and no event is taken.
// Delete when the menus land.
#include "sarvo/menus/menu_services.h"

#include <initializer_list>

#include "w_wad/lump_directory.h"

void MN_Init()
{
    for (const char *name : {"FONTA_S", "FONTAY_S", "FONTB_S", "FBULA0"})
        W_GetNumForName(name);
}

int MN_HandleEvent(InputEvent *)
{
    return 0;
}

void MN_Tick() {}
void MN_Draw() {}
