// Damage and death of the third game's map objects.
#pragma once
#include <cstdint>

struct MapObject;
struct Player;

// The one entry for damage: inflictor and source may be null.
void P_DamageMobj(MapObject *target, MapObject *inflictor, MapObject *source, int32_t damage);
// The damage of a hard landing.
void P_FallingDamage(Player *player);
// One dose of poison from the source.
void P_PoisonDamage(Player *player, MapObject *source, int32_t damage, bool play_pain_sound);
// The inflictor of lava floors: thing type 244, fire damage without thrust.
extern MapObject lava_inflictor;
