// Stand-in for the parts of the first game's renderer that are not built
// yet: the view origin, the sky, the view border, brightmaps, coloured
// sector light and the automap.
#include "standins/karn_renderer.h"

#include "karn/render/drawers.h"

fixed_t view_x;
fixed_t view_y;
uint32_t view_angle_offset = 0;

void R_InitSprites()
{
}

void R_InitSkyMap()
{
}

void R_FreeBackScreen()
{
}

void R_InitBrightmaps()
{
}

const uint8_t *R_TextureBrightmap(const char *)
{
    return brightmap_none;
}

int32_t sprite_color = 0;

const uint32_t *R_SectorColorRows(int32_t, int32_t *row_count)
{
    *row_count = 0;
    return nullptr;
}

void R_BuildSectorColorTables(int32_t)
{
}

void R_FreeSectorColorTables()
{
}

int32_t sky_texture = 0;

void R_PrecacheSprite(int32_t)
{
}

int32_t color_table_refreshes = 0;

void R_RefreshSectorColorTables()
{
    ++color_table_refreshes;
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
