// Damage and death of the third game's map objects.
#pragma once
#include <cstdint>

struct MapObject;

// The one entry for damage: the inflictor touched the target, the source is
// credited with it (either may be null).
void P_DamageMobj(MapObject *target, MapObject *inflictor, MapObject *source, int32_t damage);
