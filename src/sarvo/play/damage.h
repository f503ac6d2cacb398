// The third game's one entry for harm to a map object.
#pragma once
#include <cstdint>

struct MapObject;

// Damages, and possibly kills, the target; inflictor and source may be null.
void P_DamageMobj(MapObject *target, MapObject *inflictor, MapObject *source, int32_t damage);
