// The third game's sector light effects: the phased lights the level start
// spawns.
#pragma once
#include <cstdint>

struct Sector;

// A phased light at the index (-1: the sector's light level) AND 63 above
// the base; the sector's special becomes 0.
void P_AddPhasedLight(Sector *sector, int32_t base, int32_t index);
