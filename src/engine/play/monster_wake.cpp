/*
 * Monsters hear through state stored in the sectors: a noise floods from sector to sector and
 * leaves its maker in each one it enters, and a looking monster later reads the maker from its own
 * sector. Clearing player targets must therefore wipe both the monsters' targets and the sectors'
 * makers.
 */
#include "engine/play/monster_wake.h"

#include <cstdint>

#include "engine/play/level_data.h"
#include "engine/play/line_geometry.h"
#include "engine/play/play_maths.h"
#include "engine/play/thinker.h"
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
        // The target is set even for an ambusher that cannot see it, so it stays if the search
        // then finds nothing and false is returned.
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
    // A full turn is 2^32, so each unit of the difference turns 2^32 / 2^21 = 1/2048 of a circle;
    // a negative one wraps round to the other side.
    if (actor->target->flags & MF_SHADOW)
        actor->angle += static_cast<uint32_t>(P_RandomDifference()) << 21;
}

void P_SpreadNoise(Sector *sector, int32_t soundblocks, MapObject *maker)
{
    // A sector first reached past one blocking line holds 2; a path that passed none compares 2 <=
    // 1, enters again and lowers it to 1. Marking before the lines are walked ends loops.
    if (sector->valid_count == valid_count && sector->sound_traversed <= soundblocks + 1)
        return;
    sector->valid_count = valid_count;
    sector->sound_traversed = soundblocks + 1;
    sector->sound_target = maker;

    for (int32_t i = 0; i < sector->line_count; ++i)
    {
        Line *line = sector->lines[i];
        // A two-sided flag on a line with no back side is bad data: no way on.
        if (!(line->flags & ML_TWOSIDED) || line->side_num[1] == NO_SIDE)
            continue;
        // The opening is left in a global that the recursion overwrites, so it is tested at once.
        P_ComputeOpening(line);
        if (opening_range <= 0)
            continue;
        Sector *front = sides[line->side_num[0]].sector;
        Sector *other = front == sector ? sides[line->side_num[1]].sector : front;
        if (line->flags & ML_SOUNDBLOCK)
        {
            if (soundblocks == 0)
                P_SpreadNoise(other, 1, maker);
        }
        else
        {
            P_SpreadNoise(other, soundblocks, maker);
        }
    }
}

// Each program's map-object thinker; the records it thinks for are map objects.
void P_MobjThinker(Thinker *thinker);

void P_ClearPlayerTargets()
{
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
    {
        if (th->function != P_MobjThinker)
            continue;
        MapObject *mo = reinterpret_cast<MapObject *>(th);
        if (mo->target != nullptr && mo->target->player != nullptr)
            mo->target = nullptr;
    }
    // A maker left here would be taken up again by P_MonsterWakes.
    for (int32_t i = 0; i < numsectors; ++i)
        sectors[i].sound_target = nullptr;
}

void P_MorphedMonsterStep(MapObject *actor, int32_t tics, bool (*update)(MapObject *actor, int32_t tics),
                          void (*action)(MapObject *actor, Player *player, PlayerSprite *psp))
{
    if (!update(actor, tics))
        action(actor, nullptr, nullptr);
}
