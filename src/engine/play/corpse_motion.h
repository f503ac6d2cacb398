// What happens to the dead in the first two games: a dead monster comes
// back at its spawn point when monsters respawn. Each program compiles it
// against its own map objects (corpse_services.h) and passes what its game
// differs in.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "game_records.h"

// How a game's respawn shows: the fog type and its sound at both ends, and
// how far above the floor the fog appears.
struct RespawnFog
{
    int32_t type;
    int32_t sound;
    fixed_t raise;
};

// One tic of a monster whose last state lasts forever: while monsters
// respawn, it waits 12 seconds, then every 32 tics it has 5 chances in 256
// to come back at its spawn point when that spot is free.
void P_NightmareRespawnTic(MapObject *mo, const RespawnFog &fog);
