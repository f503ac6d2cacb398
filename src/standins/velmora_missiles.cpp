// Stand-in for the second game's missile launches and seekers until they
// exist: a launch spawns the missile at the source 32 units up, aimed along
// the angle at its speed, with no random draw, spread or spawn check; the
// spawn check and the steering change nothing. A test may watch every call
// and make launches and spawn checks explode (return null or false). The
// boss spots are an empty list a test may fill. Delete when missiles land.
#include <cstdint>

#include "karn/play/play_maths.h"
#include "karn/play/random.h"
#include "velmora/play/missiles.h"

// kind: 0 at a target, 1 at an angle, 2 spawn check, 3 steering.
void (*standin_missile_hook)(int32_t kind, MapObject *source, MapObject *dest, int32_t type, uint32_t angle,
                             fixed_t momentum_z) = nullptr;
bool standin_missiles_explode = false;

BossSpot *boss_spots = nullptr;
int32_t boss_spot_count = 0;

static MapObject *Launch(MapObject *source, int32_t type, uint32_t angle, fixed_t momentum_z)
{
    // The spawn's draw is put back: the stand-in draws nothing, so a test
    // counts only the draws of the code that launched.
    const int32_t index = play_random_index;
    MapObject *missile = P_SpawnMobj(source->x, source->y, source->z + 32 * FRACUNIT, type, false);
    play_random_index = index;
    missile->target = source;
    missile->angle = angle;
    const fixed_t speed = missile->info->speed;
    missile->momentum_x = FixedMul(speed, FineCosine[angle >> ANGLETOFINESHIFT]);
    missile->momentum_y = FixedMul(speed, FineSine[angle >> ANGLETOFINESHIFT]);
    missile->momentum_z = momentum_z;
    if (standin_missiles_explode)
    {
        P_RemoveMobj(missile);
        return nullptr;
    }
    return missile;
}

MapObject *P_LaunchMissile(MapObject *source, MapObject *dest, int32_t type)
{
    const uint32_t angle = R_AngleBetweenPoints(source->x, source->y, dest->x, dest->y);
    if (standin_missile_hook != nullptr)
        standin_missile_hook(0, source, dest, type, angle, 0);
    return Launch(source, type, angle, 0);
}

MapObject *P_LaunchMissileAngle(MapObject *source, int32_t type, uint32_t angle, fixed_t momentumZ)
{
    if (standin_missile_hook != nullptr)
        standin_missile_hook(1, source, nullptr, type, angle, momentumZ);
    return Launch(source, type, angle, momentumZ);
}

bool P_CheckMissileSpawn(MapObject *missile)
{
    if (standin_missile_hook != nullptr)
        standin_missile_hook(2, missile, nullptr, missile->type, missile->angle, missile->momentum_z);
    return !standin_missiles_explode;
}

bool P_SteerSeekerMissile(MapObject *missile, uint32_t threshold, uint32_t maxTurn)
{
    if (standin_missile_hook != nullptr)
        standin_missile_hook(3, missile, nullptr, static_cast<int32_t>(threshold), maxTurn, 0);
    return missile->scratch1 != 0;
}
