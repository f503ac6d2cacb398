// The second game's renderer data: the start-up that builds the texture,
// flat and sprite-lump tables, the brightmap choices, the colour tables and
// the channel cap of additive drawing (the shared tables are declared in
// engine/render/textures.h, light_tables.h and view_setup.h).
#pragma once
#include <cstdint>

// Builds all renderer data once, after the archives are loaded; fatal on a
// missing TEXTURE1, PLAYPAL or COLORMAP.
void R_Init();
