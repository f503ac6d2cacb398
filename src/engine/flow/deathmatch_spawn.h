// The deathmatch placement both games share: up to 20 draws of the play
// random stream each choose a start, the first one the game's free-spot test
// allows is marked with the player's number and the player spawns there;
// after 20 refusals the player spawns at his own start.
#pragma once
#include <cstdint>

#include "karn/play/level_data.h"
#include "karn/play/random.h"
#include "core/system.h"

inline void G_SpawnAtDeathmatchStart(int32_t player, MapThing *starts, int32_t count, const MapThing *own_start,
                                     bool (*spot_is_free)(int32_t player, const MapThing *spot),
                                     void (*spawn)(const MapThing *spot))
{
    if (count < 4)
        I_Error("Only %i deathmatch spots, 4 required", count);
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        // Demo traces name this draw by the placement.
        const int draw = P_NextRandomFor("G_DeathMatchSpawnPlayer");
        MapThing &start = starts[draw % count];
        if (spot_is_free(player, &start))
        {
            start.type = static_cast<int16_t>(player + 1);
            spawn(&start);
            return;
        }
    }
    spawn(own_start);
}
