// What reading a level's map lumps asks of the renderer: the flat and
// texture numbers of names, the coloured-light tables, and the view origin
// that the point-to-angle functions measure from. Each program's renderer
// defines them, so the map readers stay shared between the games.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"

// The view origin of this frame. The point-to-angle functions measure from
// it, and R_AngleBetweenPoints moves it, as the old executables did.
extern fixed_t view_x;
extern fixed_t view_y;

// The light step of one fake-contrast level (the seg lengths pass).
extern int32_t light_bright;

// 0 for a name beginning with '-', -1 when unknown.
int32_t R_TextureNumForNameOrMissing(const char *name);
// lump - first_flat; an unknown name warns and gives sky_flat.
int32_t R_FlatNumForName(const char *name);

// Rebuilds the tables of entries 1 .. count - 1 that a sector uses and frees
// the others; frees them all when no light table exists.
void R_RefreshSectorColorTables();
