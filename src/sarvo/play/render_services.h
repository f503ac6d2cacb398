// What the play simulation asks of the renderer: the flats' numbers and
// their count (the terrain table has one entry per flat), the wall
// textures' numbers that scripts name, the colour map of the level and the
// save thumbnail.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"

// The number of flats between F_START and F_END.
int32_t R_FlatCount();
// The flat's number counted from the first flat; a name no flat has warns
// and gives the sky flat.
int32_t R_FlatNumForName(const char *name);

// The number of wall textures.
int32_t R_TextureCount();
// The number of the wall texture: 0 for "-"; 0 with a warning for a name no
// texture has.
int32_t R_TextureNumForName(const char *name);
// The flat's number counted from the first flat, or -1 when absent.
int32_t R_CheckFlatNumForName(const char *name);
// The light table made anew from the palette and the colour map `name`
// ("COLORMAP", or "FOGMAP" for a fogged level).
void R_InitColormaps(const char *name);


// The thumbnail the renderer captured of the last frame for a save (72 x 45
// palette indexes), which the game file carries.
extern uint8_t save_preview[72 * 45];

// Caches the level's pictures before its first frame: every sector's
// flats, every side's textures and the skies with the other pictures of
// their animations (extend_animations marks them), built, and the sprites
// of every map object.
void R_PrecacheLevelWith(const int32_t *skies, int32_t sky_count,
                         void (*extend_animations)(uint8_t *marked, int32_t texture_count));
