// Stand-in for the parts of the first game's renderer that are not built
// yet: the view origin that the point-to-angle functions measure from, the
// sky, the sprite colour and the automap.
#pragma once
#include <cstdint>

#include "fixed_math.h"
#include "karn/render/planes.h"

extern fixed_t view_x;
extern fixed_t view_y;

// The view-angle offset of a side screen ("-left", "-right"); 0 normally.
extern uint32_t view_angle_offset;

// The rest of the frame's view until the player view frame lands: the eye
// height, facing and its sine and cosine, the added light, the one light row
// of the whole view (or null) and the elapsed fraction of the tic (16.16).
extern fixed_t view_z;
extern uint32_t view_angle;
extern fixed_t view_sin;
extern fixed_t view_cos;
extern int32_t extra_light;
extern const uint32_t *fixed_colormap;
extern fixed_t frame_fraction;

void R_InitSprites();
// Sprites are not projected yet: the walk's calls are counted, and the
// light rows and colour it sets for them are kept.
struct MapObject;
void R_ProjectSprite(MapObject *thing);
extern int32_t projected_sprites;
extern const uint32_t *const *sprite_lights;
// The colour of the sprite being lit, set by the BSP walk (0 = none).
extern int32_t sprite_color;

// No sprite frames are cached ahead yet.
void R_PrecacheSprite(int32_t sprite);

void AM_Init();
// Closes the automap.
void AM_Stop();
// The automap is open; it follows the player.
extern int32_t automap_active;
extern int32_t automap_follow;
// The rest of the automap's saved state: the window's corner in map units
// (64-bit), the map-to-screen scale (16.16) with its inverse and the
// window size derived from them, the rotation, the marks and the grid.
struct AutomapMark
{
    int64_t x, y;
};
extern int64_t automap_window_x;
extern int64_t automap_window_y;
extern int32_t automap_scale;
extern int32_t automap_inverse_scale;
extern int64_t automap_window_w;
extern int64_t automap_window_h;
extern uint32_t automap_angle;
extern AutomapMark *automap_marks;
extern int32_t automap_mark_count;
extern int32_t automap_grid;
// The inverse scale (2^32 / scale, or the largest value of the scale's sign
// when its magnitude is 4 or less) and, when open, the window size.
void AM_RecomputeScale();
