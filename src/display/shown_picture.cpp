/*
 * Looks up pictures by name for drawing, turning a failed lookup into -1 or null plus a warning on
 * stderr, so that callers can skip what is missing.
 */
#include "display/shown_picture.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "display/drawing.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

// Names already warned about, so a missing picture warns once, not every frame.
static char warned_names[16][9];
static int32_t warned_count = 0;

int32_t D_ShownLump(const char *name)
{
    const int32_t lump = W_CheckNumForName(name);
    if (lump >= 0)
        return lump;
    for (int i = 0; i < warned_count; ++i)
    {
        if (strncasecmp(warned_names[i], name, 8) == 0)
            return -1;
    }
    fprintf(stderr, "Warning: picture %.8s not found; it is not shown.\n", name);
    if (warned_count < 16)
    {
        // strncpy leaves a name of eight or more characters unterminated, so the ninth byte is set
        // by hand.
        strncpy(warned_names[warned_count], name, 8);
        warned_names[warned_count][8] = '\0';
        ++warned_count;
    }
    return -1;
}

PatchHeader *D_ShownPicture(const char *name)
{
    const int32_t lump = D_ShownLump(name);
    return lump >= 0 ? V_CachePatchNum(lump, PU_CACHE) : nullptr;
}
