// Stand-in for the parts of the first game's renderer that are not built
// yet: the view origin, the sky, the sprite colour and the automap.
#include "standins/karn_renderer.h"


fixed_t view_x;
fixed_t view_y;
uint32_t view_angle_offset = 0;
fixed_t view_z;
uint32_t view_angle;
fixed_t view_sin;
fixed_t view_cos = FRACUNIT;
int32_t extra_light;
const uint32_t *fixed_colormap;
fixed_t frame_fraction;

void R_InitSprites()
{
}

int32_t projected_sprites = 0;
const uint32_t *const *sprite_lights = nullptr;

void R_ProjectSprite(MapObject *)
{
    ++projected_sprites;
}

int32_t sprite_color = 0;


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

RenderCounters render_counters = {};
