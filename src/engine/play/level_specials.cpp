/*
 * Offers each sector to the light spawner, then to the timed doors, and hands other those both
 * refuse.
 */
#include "engine/play/level_specials.h"

#include "engine/play/lights.h"
#include "engine/play/timed_doors.h"

void P_SpawnSectorSpecials(void (*other)(Sector *sector))
{
    for (int32_t i = 0; i < numsectors; ++i)
    {
        Sector *sector = &sectors[i];
        if (!P_SpawnSectorLight(sector) && !P_SpawnTimedDoor(sector))
            other(sector);
    }
}
