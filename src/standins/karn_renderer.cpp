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
int64_t automap_window_x = 0;
int64_t automap_window_y = 0;
int32_t automap_scale = 0x10000;
int32_t automap_inverse_scale = 0x10000;
int64_t automap_window_w = 0;
int64_t automap_window_h = 0;
uint32_t automap_angle = 0;
AutomapMark *automap_marks = nullptr;
int32_t automap_mark_count = 0;
int32_t automap_grid = 0;

void AM_RecomputeScale()
{
    const int64_t scale = automap_scale;
    if (scale > 4 || scale < -4)
        automap_inverse_scale = int32_t((int64_t(1) << 32) / scale);
    else
        automap_inverse_scale = scale < 0 ? INT32_MIN : INT32_MAX;
    if (automap_active)
    {
        // The stand-in frame: 320 x 168 screen pixels in map units.
        automap_window_w = (int64_t(320) * automap_inverse_scale) >> 16;
        automap_window_h = (int64_t(168) * automap_inverse_scale) >> 16;
    }
}
