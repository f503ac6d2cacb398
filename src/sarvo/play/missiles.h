// The third game's missiles: launched by monsters, players and effects,
// exploding when blocked, steering toward a tracer, and the blood a hit
// splatters.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"

struct MapObject;

// The aim range and fan of player missiles, the seeking threshold.
constexpr fixed_t PLAYER_MISSILE_RANGE = 1024 * FRACUNIT;
constexpr uint32_t PLAYER_MISSILE_FAN = 0x4000000;
constexpr uint32_t SEEK_THRESHOLD = 0x16C16C0;
constexpr uint32_t ANGLE_1 = 0xB60B60;

// The last missile P_SpawnPlayerMissile launched, for the weapon code.
extern MapObject *last_player_missile;

void P_ExplodeMissile(MapObject *mobj);
// Each returns the missile, or null when it exploded at once.
MapObject *P_SpawnMissile(MapObject *source, MapObject *dest, int32_t type);
MapObject *P_SpawnMissileAngle(MapObject *source, int32_t type, uint32_t angle, fixed_t momz);
MapObject *P_SpawnShardMissile(MapObject *source, uint32_t angle, fixed_t speed);
MapObject *P_SpawnPlayerMissile(MapObject *source, int32_t type);
MapObject *P_SpawnPlayerMissileAngle(MapObject *source, int32_t type, uint32_t angle);
MapObject *P_SpawnSwordMissile(MapObject *source, fixed_t x, fixed_t y, fixed_t z, uint32_t angle);
MapObject *P_SpawnMissileXYZ(fixed_t x, fixed_t y, fixed_t z, MapObject *source, MapObject *dest, int32_t type);
// Half a tic ahead; explodes a missile spawned where it cannot be. False
// when it exploded.
bool P_CheckMissileSpawn(MapObject *missile);
// 1 when it steered, 0 when it has no living tracer (special1).
int32_t P_SeekerMissile(MapObject *mobj, uint32_t turn_max);
void P_BloodSplatter(fixed_t x, fixed_t y, fixed_t z, MapObject *originator);

// The look slope of a player's view (look direction x 65536 / 173).
fixed_t P_LookSlope(const MapObject *source);
