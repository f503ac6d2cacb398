// Stand-in for the first game's monster behaviour until its module lands:
// the noise flood that a firing player starts, with the current sound target
// it spreads. Calls are counted so tests can see them.
#pragma once
#include <cstdint>

struct MapObject;
struct Sector;

extern MapObject *sound_target;
void P_FloodSound(Sector *sector, int32_t level);
extern int32_t sound_floods;
extern Sector *last_flood_sector;
