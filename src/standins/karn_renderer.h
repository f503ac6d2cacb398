// Stand-in for the parts of the first game's renderer that are not built
// yet: the view origin that the point-to-angle functions measure from, the
// sky, the sprite colour and the automap.
#pragma once
#include <cstdint>

#include "fixed_math.h"

extern fixed_t view_x;
extern fixed_t view_y;

// The view-angle offset of a side screen ("-left", "-right"); 0 normally.
extern uint32_t view_angle_offset;

void R_InitSprites();
void R_InitSkyMap();
// The colour of the sprite being lit, set by the BSP walk (0 = none).
extern int32_t sprite_color;

// The sky's wall texture, chosen by the new-game set-up and the level load.
extern int32_t sky_texture;
// No sprite frames are cached ahead yet.
void R_PrecacheSprite(int32_t sprite);

void AM_Init();
// Closes the automap.
void AM_Stop();
// The automap is open; it follows the player.
extern int32_t automap_active;
extern int32_t automap_follow;
