// The third game's creatures: what each does beyond walking and looking.
#include "sarvo/play/creature_actions.h"

#include "engine/play/random.h"
#include "sarvo/play/damage.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/monster_core.h"

namespace {

// One to eight, times the multiplier.
int32_t HitDice(int32_t multiplier)
{
    return ((P_NextRandom() & 7) + 1) * multiplier;
}

}  // namespace

void A_EttinMaceBlow(MapObject *actor, Player *, PlayerSprite *)
{
    if (P_InMeleeRange(actor))
        P_DamageMobj(actor->target, actor, actor, HitDice(2));
}
