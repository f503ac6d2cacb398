// Stand-in for the second game's damage and death until they exist: a hit
// changes nothing; a test may watch the hits. Delete when damage lands.
#include <cstdint>

#include "velmora/play/damage.h"

void (*standin_damage_hook)(MapObject *target, MapObject *inflictor, MapObject *source, int32_t damage) = nullptr;

void P_DamageMobj(MapObject *target, MapObject *inflictor, MapObject *source, int32_t damage)
{
    if (standin_damage_hook != nullptr)
        standin_damage_hook(target, inflictor, source, damage);
}
