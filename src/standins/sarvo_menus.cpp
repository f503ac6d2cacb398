// Stand-in for Sarvo's menus until they are built: the start-up checks the
// fonts and the cursor picture the menus need, no event is taken but the
// window's close, which ends the program, and the main page never opens.
// Delete when the menus land.
#include "sarvo/menus/menu_services.h"

#include <initializer_list>

#include "core/system.h"
#include "w_wad/lump_directory.h"

void MN_Init()
{
    for (const char *name : {"FONTA_S", "FONTAY_S", "FONTB_S", "FBULA0"})
        W_GetNumForName(name);
}

int MN_HandleEvent(InputEvent *event)
{
    if (event->type == ev_quit)
        I_Quit();
    return 0;
}

int32_t menu_prompt_active = 0;
void MN_Activate() {}

void MN_Tick() {}
void MN_Draw() {}
