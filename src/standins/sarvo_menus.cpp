// Stand-in for Sarvo's menus until they are built: the start-up checks the
// fonts and the cursor picture the menus need, no event is taken but the
// window's close and the quit key followed by 'y', which end the program,
// and the main page never opens.
// Delete when the menus land.
#include "sarvo/menus/menu_services.h"

#include <initializer_list>

#include "config/controls.h"
#include "core/system.h"
#include "w_wad/lump_directory.h"

void MN_Init()
{
    for (const char *name : {"FONTA_S", "FONTAY_S", "FONTB_S", "FBULA0"})
        W_GetNumForName(name);
}

int MN_HandleEvent(InputEvent *event)
{
    // The quit key and a 'y' also end the program, as the quit prompt
    // would, so that runs driven by keys can end.
    static bool quit_asked = false;
    if (event->type == ev_quit)
        I_Quit();
    if (event->type == ev_keydown)
    {
        if (event->data1 == controls.key_menu_quit)
        {
            quit_asked = true;
            return 1;
        }
        if (quit_asked && event->data1 == 'y')
            I_Quit();
        quit_asked = false;
    }
    return 0;
}

int32_t menu_prompt_active = 0;
void MN_Activate() {}

void MN_Tick() {}
void MN_Draw() {}
