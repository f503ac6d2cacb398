// Missiles of the second game: the launches by players, with their aim;
// and the deathmatch starts the level's map things leave.
#pragma once
#include <cstdint>

#include "fixed_math.h"
#include "karn/play/level_data.h"
#include "velmora/play/map_object.h"
#include "velmora/play/player.h"

// Each returns the missile, or null when it exploded at once. The first
// fires along the source's angle.
MapObject *P_LaunchPlayerMissile(MapObject *source, int32_t type);
MapObject *P_LaunchPlayerMissileAngle(MapObject *source, int32_t type, uint32_t angle);

// The level's deathmatch starts in map-thing order (further ones are
// ignored); its player starts are the shared level data's player_starts.
constexpr int32_t MAX_DEATHMATCH_STARTS = 10;
extern MapThing deathmatch_starts[MAX_DEATHMATCH_STARTS];
extern int32_t deathmatch_start_count;
