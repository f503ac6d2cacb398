// Stand-in for the parts of the first game's renderer that are not built
// yet: the view origin that the point-to-angle functions measure from, the
// sky, the view border, brightmaps, coloured sector light and the automap.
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
// The saved back screen of the view border: dropped on a size change and
// rebuilt afterwards.
void R_FreeBackScreen();
void R_FillBackScreen();

// Brightmaps: none yet, so every texture gets the empty one.
void R_InitBrightmaps();
const uint8_t *R_TextureBrightmap(const char *name);

// Coloured sector light: only the white entry is registered, so no colour
// has rows of its own.
extern int32_t sector_color_count;  // kept by the level load's colour registry
// The colour of the sprite being lit, set by the BSP walk (0 = none).
extern int32_t sprite_color;
const uint32_t *R_SectorColorRows(int32_t color, int32_t *row_count);
void R_BuildSectorColorTables(int32_t first);
void R_FreeSectorColorTables();

// No sprite frames are cached ahead yet.
void R_PrecacheSprite(int32_t sprite);
// Rebuilds the tinted light tables of the level's sector colours; counted
// for tests.
void R_RefreshSectorColorTables();
extern int32_t color_table_refreshes;

void AM_Init();
// Closes the automap.
void AM_Stop();
// The automap is open; it follows the player.
extern int32_t automap_active;
extern int32_t automap_follow;
