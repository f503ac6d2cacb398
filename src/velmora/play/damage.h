// Damage and death of the second game's map objects: what a hit does to a
// thing's health, its pain and its death.
#pragma once
#include <cstdint>

struct MapObject;

// inflictor: what hit (a missile, a blast centre, the attacker); source: who
// is to blame. Either may be null (crushing ceilings, damaging floors).
void P_DamageMobj(MapObject *target, MapObject *inflictor, MapObject *source, int32_t damage);
