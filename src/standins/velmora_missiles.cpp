// Stand-in for the second game's player missile launches and the level's
// deathmatch starts until they exist: a launch spawns nothing and returns
// null; the starts are records a test may fill. A test may watch every launch.
// Delete when missiles and map-thing spawning land.
#include <cstdint>

#include "velmora/play/missiles.h"

// angle: the source's for the straight launch.
void (*standin_player_missile_hook)(MapObject *source, int32_t type, uint32_t angle) = nullptr;

MapThing deathmatch_starts[MAX_DEATHMATCH_STARTS] = {};
int32_t deathmatch_start_count = 0;

MapObject *P_LaunchPlayerMissile(MapObject *source, int32_t type)
{
    if (standin_player_missile_hook != nullptr)
        standin_player_missile_hook(source, type, source->angle);
    return nullptr;
}

MapObject *P_LaunchPlayerMissileAngle(MapObject *source, int32_t type, uint32_t angle)
{
    if (standin_player_missile_hook != nullptr)
        standin_player_missile_hook(source, type, angle);
    return nullptr;
}
