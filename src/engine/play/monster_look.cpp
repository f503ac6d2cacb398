// The looks of the second and third games' monsters: the melee reach, what a
// looking monster makes of a player's body, and the search among monsters
// once the single player is dead. Compiled into those programs against their
// map-object records; the first game's melee reach depends on its version.
#include "engine/play/monster_look.h"

#include <cstdint>

#include "engine/play/chase_direction.h"
#include "engine/play/play_maths.h"
#include "engine/play/random.h"
#include "engine/play/thinker.h"
#include "game_records.h"      // the program's MapObject, P_IsMapObject (play/bindings/)
#include "monster_services.h"  // P_HasLineOfSight (play/bindings/)

constexpr fixed_t MELEE_REACH = 64 * FRACUNIT;
// Sight checks of one search among the monsters.
constexpr int32_t MONSTER_LOOK_LIMIT = 64;

static fixed_t DistanceBetween(const MapObject *a, const MapObject *b)
{
    return P_ApproxDistance(b->x - a->x, b->y - a->y);
}

bool P_InMeleeRange(MapObject *actor)
{
    MapObject *target = actor->target;
    if (target == nullptr)
        return false;
    if (DistanceBetween(actor, target) >= MELEE_REACH)
        return false;
    if (!P_HasLineOfSight(actor, target))
        return false;
    if (target->z > actor->z + actor->height || actor->z > target->z + target->height)
        return false;
    return true;
}

PlayerBodyVerdict P_JudgePlayerBody(MapObject *actor, MapObject *body, bool all_around)
{
    if (!P_HasLineOfSight(actor, body))
        return BODY_PASS_ON;
    if (!all_around)
    {
        const uint32_t an = R_AngleBetweenPoints(actor->x, actor->y, body->x, body->y) - actor->angle;
        if (an > ANG90 && an < ANG270 && DistanceBetween(actor, body) > MELEE_REACH)
            return BODY_PASS_ON;
    }
    if (body->flags & MF_SHADOW)
    {
        if (DistanceBetween(actor, body) > 2 * MELEE_REACH &&
            P_ApproxDistance(body->momentum_x, body->momentum_y) < 5 * FRACUNIT)
            return BODY_GIVE_UP;
        // Named as the games' own searches name their draws in a trace.
        if (P_NextRandomFor("P_LookForPlayers") < 225)
            return BODY_GIVE_UP;
    }
    return BODY_TAKE;
}

bool P_LookAmongMonsters(MapObject *actor, MapObject *player_body, fixed_t range,
                         bool (*passes_over)(MapObject *actor, MapObject *other))
{
    if (player_body == nullptr || !P_HasLineOfSight(player_body, actor))
        return false;
    int32_t tried = 0;
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
    {
        if (!P_IsMapObject(th))
            continue;
        MapObject *mo = reinterpret_cast<MapObject *>(th);
        if (!(mo->flags & MF_COUNTKILL) || mo == actor || mo->health <= 0)
            continue;
        if (DistanceBetween(actor, mo) > range)
            continue;
        if (P_NextRandomFor("LookForMonsters") <= 15)
            continue;
        if (tried++ > MONSTER_LOOK_LIMIT)
            return false;
        if (!P_HasLineOfSight(actor, mo))
            continue;
        if (passes_over != nullptr && passes_over(actor, mo))
            continue;
        actor->target = mo;
        return true;
    }
    return false;
}

void P_ChaseCountdowns(MapObject *actor, bool nightmare)
{
    if (actor->reaction_time != 0)
        --actor->reaction_time;
    if (actor->threshold != 0)
        --actor->threshold;

    if (nightmare)
    {
        actor->tics -= actor->tics / 2;
        if (actor->tics < 3)
            actor->tics = 3;
    }

    if (actor->move_dir >= DI_EAST && actor->move_dir < DI_NODIR)
        actor->angle = P_TurnTowardDirection(actor->angle, actor->move_dir);
}
