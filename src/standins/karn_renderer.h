// Stand-in for the first game's renderer until it lands: the view origin,
// the start-up calls, the flat and texture name lookups (names only, no
// pictures), and the calls the level load makes, recorded for tests.
#pragma once
#include <cstdint>

#include "fixed_math.h"

extern fixed_t view_x;
extern fixed_t view_y;

// The view-angle offset of a side screen ("-left", "-right"); 0 normally.
extern uint32_t view_angle_offset;

// The renderer's and the automap's start-up.
void R_Init();
void R_InitFlats();
// Texture names from TEXTURE1 and TEXTURE2; nothing is drawn from them.
void R_InitTextures();
void R_InitSprites();
void AM_Init();
// Closes the automap.
void AM_Stop();
// The automap is open; it follows the player.
extern int32_t automap_active;
extern int32_t automap_follow;
// Stores the view-size request (screen size, detail level) for the next frame.
void R_SetViewSize(int32_t size, int32_t detail);

// ----------------------------------------------------------------------
// Textures, flats and the sky
// ----------------------------------------------------------------------

extern int32_t texture_count;
// The flat of F_SKY1 (set by the level load) and the sky's wall texture.
extern int32_t sky_flat;
extern int32_t sky_texture;

// 0 for a name beginning with "-", -1 when no texture has the name.
int32_t R_TextureNumForNameOrMissing(const char *name);
// A missing flat warns and gives the sky flat.
int32_t R_FlatNumForName(const char *name);

void R_InitSkyMap();
void R_BuildCompositeTexture(int32_t texture);
void R_PrecacheSprite(int32_t sprite);
// The light-level step of the current light-table depth.
int32_t R_LightLevelStep();
void R_RefreshSectorColorTables();

// How often each was called, for tests.
extern int32_t sky_map_inits;
extern int32_t composites_built;
extern int32_t color_table_refreshes;
