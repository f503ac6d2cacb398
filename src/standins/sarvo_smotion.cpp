// Stand-ins for what the third game's movement calls in parts not built yet:
// damage only lowers health, missiles end by stopping in their
// death state, pickups and falls do nothing. Delete when the real ones land.
#include "sarvo/play/damage.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/missiles.h"
#include "sarvo/play/monster_core.h"
#include "sarvo/play/pickups.h"
#include "sarvo/play/player.h"

void P_DamageMobj(MapObject *target, MapObject *, MapObject *, int32_t damage)
{
    target->health -= damage;
}

void P_FallingDamage(Player *) {}

void P_ExplodeMissile(MapObject *mobj)
{
    mobj->momentum_x = mobj->momentum_y = mobj->momentum_z = 0;
    mobj->flags &= ~MF_MISSILE;
    P_SetMobjState(mobj, mobj->info->deathstate);
}

void P_BloodSplatter(fixed_t, fixed_t, fixed_t, MapObject *) {}
void P_TouchSpecialThing(MapObject *, MapObject *) {}

