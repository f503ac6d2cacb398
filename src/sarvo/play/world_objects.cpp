// The third game's world-object actions reached through the state table.
#include "sarvo/play/world_objects.h"

#include "engine/play/play_maths.h"
#include "engine/play/random.h"
#include "sarvo/play/damage.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/mobj_motion.h"
#include "sarvo/play/player.h"

int32_t quake_intensity[kSarvoPlayerSlots];

namespace {

// Distances of the focus are counted in 64-unit cells.
constexpr int QUAKE_CELL_SHIFT = FRACBITS + 6;

}  // namespace

void QuakeShake(MapObject *focus, Player *, PlayerSprite *)
{
    const uint8_t left = focus->args[1];
    focus->args[1] = uint8_t(left - 1);
    if (left == 0)
    {
        for (int32_t &intensity : quake_intensity)
            intensity = 0;
        focus->state = nullptr;
        P_RemoveMobj(focus);
        return;
    }
    for (int32_t i = 0; i < kSarvoPlayerSlots; ++i)
    {
        if (!playeringame[i] || players[i].mo == nullptr)
            continue;
        MapObject *victim = players[i].mo;
        const fixed_t dist = P_ApproxDistance(focus->x - victim->x, focus->y - victim->y) >> QUAKE_CELL_SHIFT;
        if (dist < focus->args[3])
            quake_intensity[i] = focus->args[0];
        if (dist < focus->args[2] && victim->z <= victim->floor_z)
        {
            if (P_NextRandom() < 50)
                P_DamageMobj(victim, nullptr, nullptr, (P_NextRandom() & 7) + 1);
            const uint32_t angle = victim->angle + uint32_t(P_NextRandom()) * 0xB60B60u;
            if (!freeze_mode)
                P_ThrustMobj(victim, angle, focus->args[0] << (FRACBITS - 1));
        }
    }
}

void HideThing(MapObject *thing, Player *, PlayerSprite *)
{
    thing->flags2 |= MF2_NODRAW;
}

void UnHideThing(MapObject *thing, Player *, PlayerSprite *)
{
    thing->flags2 &= ~MF2_NODRAW;
}
