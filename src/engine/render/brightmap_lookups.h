// The brightmap look-ups the shared renderer asks: each game's brightmaps
// answer them by their own rules. A brightmap is 256 bytes, one a palette
// index, 1 where that index is drawn full bright whatever the light.
#pragma once
#include <cstdint>

// The brightmap of a wall texture, chosen once per texture at start-up.
const uint8_t *R_TextureBrightmap(const char *name);
// The brightmap of a flat by its number.
const uint8_t *R_FlatBrightmap(int32_t flat);
