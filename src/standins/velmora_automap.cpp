// Stand-in for the second game's automap, until it lands: its pictures are
// looked up (a missing one is fatal, as when they are cached), nothing is
// drawn.
#include <cstdio>

#include "patch/patch_strings.h"
#include "standins/velmora_loop_standins.h"
#include "w_wad/lump_directory.h"

void AM_LoadPictures()
{
    char name[9];
    for (int i = 0; i < 10; ++i)
    {
        snprintf(name, sizeof(name), DEH_LookupString("SMALLIN%d"), i);
        W_GetNumForName(name);
    }
    W_GetNumForName(DEH_LookupString("AUTOPAGE"));
}

void AM_Draw()
{
}

void AM_DrawMinimap()
{
}

void AM_DrawLevelName()
{
}
