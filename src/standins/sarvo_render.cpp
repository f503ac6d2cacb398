// Stand-in for Sarvo's automap until it is built: the start-up looks up the
// automap's pictures, so that data lacking them fails as the real one will.
#include <cstdio>

#include "sarvo/render/renderer_services.h"
#include "w_wad/lump_directory.h"

void AM_Init()
{
    char name[9];
    for (int i = 0; i < 10; ++i)
    {
        snprintf(name, sizeof(name), "SMALLIN%d", i);
        W_GetNumForName(name);
    }
    W_GetNumForName("AUTOPAGE");
}
