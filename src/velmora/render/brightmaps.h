// The second game's brightmaps: twelve fixed tables of the palette indexes
// drawn full bright, and the rules that give wall textures, flats and thing
// sprites theirs. The shared texture and plane code asks through the same
// two look-ups as the first game's (engine/render/brightmap_lookups.h).
#pragma once
#include <cstdint>

#include "engine/render/brightmap_lookups.h"

constexpr int32_t kFixedBrightmaps = 12;

// Fixed brightmap n (0 .. 11); 256 bytes, 1 = full bright.
const uint8_t *R_FixedBrightmap(int32_t number);

// The flat numbers of the five glowing flats, found by R_Init.
extern int32_t bright_flats[5];
void R_FindBrightFlats();

// Of the shared look-ups, the texture one is chosen once per texture at
// start-up, whatever vis_brightmaps says; the flat one gives brightmap 1 for
// the glowing flats while vis_brightmaps is on, else 0.

// A thing sprite's brightmap by its state number and vis_brightmaps.
const uint8_t *R_SpriteBrightmapForState(int32_t state);
