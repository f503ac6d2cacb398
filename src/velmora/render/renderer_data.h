// The second game's renderer data: the start-up that builds the texture,
// flat and sprite-lump tables, the brightmap choices and the colour tables
// (karn/render/textures.h and light_tables.h hold the shared tables), and the
// channel cap of additive drawing.
#pragma once
#include <cstdint>

// Entry i = min(i, 255): a channel sum of additive drawing, capped.
extern uint8_t add_clamp[511];

// Builds all renderer data once, after the archives are loaded; fatal on a
// missing TEXTURE1, PLAYPAL or COLORMAP.
void R_Init();
