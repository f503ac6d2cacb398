// What happens to the bodies of the dead in both games: a corpse hanging
// over a ledge tips off it (the torque), and a dead monster comes back at
// its spawn point when monsters respawn. Each program compiles it against
// its own map objects (corpse_services.h) and passes what its game differs
// in.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "karn/play/game_records.h"

// One tic of the torque: a push off every ledge the body hangs over, then
// its gear and moving flag (the bit moving_flag of its internal flags) for
// the next tic; *budget, the tics of movement the torque has left, falls by
// one when it moves.
void P_ApplyLedgeTorque(MapObject *mo, int32_t moving_flag, int32_t *budget);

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
