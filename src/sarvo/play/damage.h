// Damage to the third game's map objects: the one entry for all damage and
// the damage of a hard landing.
#pragma once
#include <cstdint>

struct MapObject;
struct Player;

// inflictor and source may be null (crushing, falls, lava).
void P_DamageMobj(MapObject *target, MapObject *inflictor, MapObject *source, int32_t damage);
void P_FallingDamage(Player *player);
