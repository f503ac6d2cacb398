// Missiles of the second game: the launches by monsters, the check that a
// new missile fits where it starts, the steering of seekers, and the boss
// spots the level's map things leave for the boss to teleport to.
#pragma once
#include <cstdint>

#include "fixed_math.h"
#include "velmora/play/map_object.h"

// Each returns the missile, or null when it exploded at once.
MapObject *P_LaunchMissile(MapObject *source, MapObject *dest, int32_t type);
MapObject *P_LaunchMissileAngle(MapObject *source, int32_t type, uint32_t angle, fixed_t momentumZ);
// The last step of every launch: half the momentum forward, then the move;
// false when the missile exploded there.
bool P_CheckMissileSpawn(MapObject *missile);
// Turns the missile toward its tracer (the first scratch value); false when
// it has none left.
bool P_SteerSeekerMissile(MapObject *missile, uint32_t threshold, uint32_t maxTurn);

struct BossSpot
{
    fixed_t x, y;
    uint32_t angle;
};
// The level's boss spots, in map-thing order.
extern BossSpot *boss_spots;
extern int32_t boss_spot_count;
