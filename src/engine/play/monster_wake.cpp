#include "engine/play/monster_wake.h"

#include <cstdint>

#include "engine/play/play_maths.h"
#include "engine/play/random.h"
#include "game_records.h"      // the program's MapObject (play/bindings/)
#include "monster_services.h"  // Player, CF_NOTARGET, P_HasLineOfSight (play/bindings/)

bool P_MonsterWakes(MapObject *actor, bool (*search)(MapObject *actor, bool all_around))
{
    actor->threshold = 0;
    MapObject *heard = actor->subsector != nullptr ? actor->subsector->sector->sound_target : nullptr;
    if (heard != nullptr && heard->player != nullptr && (heard->player->cheats & CF_NOTARGET))
        return false;

    bool seen = false;
    if (heard != nullptr && (heard->flags & MF_SHOOTABLE))
    {
        actor->target = heard;
        seen = !(actor->flags & MF_AMBUSH) || P_HasLineOfSight(actor, heard);
    }
    return seen || search(actor, false);
}

void P_FaceTarget(MapObject *actor)
{
    if (actor->target == nullptr)
        return;
    actor->flags &= ~MF_AMBUSH;
    actor->angle = R_AngleBetweenPoints(actor->x, actor->y, actor->target->x, actor->target->y);
    if (actor->target->flags & MF_SHADOW)
        actor->angle += static_cast<uint32_t>(P_RandomDifference()) << 21;
}
