// Counting stand-in for the noise flood of the monster behaviour.
#include "standins/karn_monsters.h"

MapObject *sound_target;
int32_t sound_floods;
Sector *last_flood_sector;

void P_FloodSound(Sector *sector, int32_t)
{
    ++sound_floods;
    last_flood_sector = sector;
}
