// The deathmatch placement both games share: up to 20 draws of the play
// random stream each choose a start, the first one the game's free-spot test
// allows is marked with the player's number and the player spawns there;
// after 20 refusals the player spawns at his own start.
#pragma once
#include <cstdint>

#include "engine/play/level_data.h"
#include "engine/play/random.h"
#include "core/system.h"

// The third game's loader refuses too few starts itself (least_count 0);
// the others want four here. Each game's start record names its player by
// its type.
template <typename Start>
void G_SpawnAtDeathmatchStart(int32_t player, Start *starts, int32_t count, const Start *own_start,
                              bool (*spot_is_free)(int32_t player, const Start *spot), void (*spawn)(const Start *spot),
                              int32_t least_count = 4)
{
    if (count < least_count || count < 1)
        I_Error("Only %i deathmatch spots, %i required", count, least_count < 1 ? 1 : least_count);
    for (int attempt = 0; attempt < 20; ++attempt)
    {
        // Demo traces name this draw by the placement.
        const int draw = P_NextRandomFor("G_DeathMatchSpawnPlayer");
        Start &start = starts[draw % count];
        if (spot_is_free(player, &start))
        {
            start.type = static_cast<int16_t>(player + 1);
            spawn(&start);
            return;
        }
    }
    spawn(own_start);
}
