// Stand-in for the first game's renderer until it exists: the view origin,
// and of the flat set-up only the flat lookup table the lump directory probes.
#include <cstdint>

#include "standins/karn_renderer.h"
#include "w_wad/lump_directory.h"
#include "zone.h"

fixed_t view_x;
fixed_t view_y;

void R_InitFlats()
{
    first_flat_lump = W_GetNumForName("F_START") + 1;
    int32_t last = W_GetNumForName("F_END") - 1;
    int32_t count = last - first_flat_lump + 1;
    if (count < 0)
        count = 0;

    flat_lookup_size = count;
    flat_lookup_table = nullptr;
    if (count == 0)
        return;
    flat_lookup_table =
        static_cast<int32_t *>(Z_Malloc(count * int32_t(sizeof(int32_t)), PU_STATIC, nullptr));
    for (int32_t i = 0; i < count; ++i)
        flat_lookup_table[i] = -1;
    for (int32_t lump = first_flat_lump; lump <= last; ++lump)
    {
        uint32_t slot = W_LumpNameHash(lumpinfo[lump]->name) % uint32_t(count);
        while (flat_lookup_table[slot] != -1)
            slot = (slot + 1) % uint32_t(count);
        flat_lookup_table[slot] = lump;
    }
}

uint32_t view_angle_offset = 0;

void R_Init()
{
}

void R_InitSprites()
{
}

void AM_Init()
{
}

void AM_Stop()
{
    automap_active = 0;
}

int32_t automap_active = 0;
int32_t automap_follow = 1;

void R_SetViewSize(int32_t, int32_t)
{
}
