// Stand-in for the parts of the first game's renderer that are not built
// yet: the view origin, the sky, the sprite colour and the automap.
#include "standins/karn_renderer.h"


fixed_t view_x;
fixed_t view_y;
uint32_t view_angle_offset = 0;

void R_InitSprites()
{
}

void R_InitSkyMap()
{
}

int32_t sprite_color = 0;

int32_t sky_texture = 0;

void R_PrecacheSprite(int32_t)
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
