// What the play simulation asks of the renderer: the flats' numbers and
// their count (the terrain table has one entry per flat), and the colour
// map of the level.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"

// The number of flats between F_START and F_END.
int32_t R_FlatCount();
// The flat's number counted from the first flat; a name no flat has warns
// and gives the sky flat.
int32_t R_FlatNumForName(const char *name);
// The flat's number counted from the first flat, or -1 when absent.
int32_t R_CheckFlatNumForName(const char *name);
// The light table made anew from the palette and the colour map `name`
// ("COLORMAP", or "FOGMAP" for a fogged level).
void R_InitColormaps(const char *name);

// The level's skies: the two textures, their column offsets (16.16 texture
// columns) and the speeds added to them each tic, and whether the first is
// drawn over the second. Set at the level's start from the map
// information; the renderer reads them.
struct SkyState
{
    int32_t sky1_texture;
    int32_t sky2_texture;
    fixed_t sky1_offset;
    fixed_t sky2_offset;
    fixed_t sky1_speed;
    fixed_t sky2_speed;
    int32_t double_sky;
};
extern SkyState sky_state;
