// Light effects of the third game's sectors.
#pragma once
#include <cstdint>

// Kinds: 0 raise by value, 1 lower by value, 2 change to value, 3 fade, 4
// glow, 5 flicker, 6 strobe.
bool EV_StartLight(uint8_t *args, int32_t kind);
