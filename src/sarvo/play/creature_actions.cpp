// The third game's creatures: what each does beyond walking and looking.
#include "sarvo/play/creature_actions.h"

#include "engine/play/monster_wake.h"
#include "engine/play/play_maths.h"
#include "engine/play/random.h"
#include "sarvo/play/damage.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/info.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/missiles.h"
#include "sarvo/play/monster_core.h"
#include "sarvo/play/sound_table.h"

namespace {

constexpr int32_t MT_CENTAUR = 283;
constexpr int32_t MT_CENTAUR_LEADER = 284;
constexpr int32_t MT_SLAUGHTAUR_FIREBALL = 285;
constexpr int32_t MT_CENTAUR_SHIELD = 286;
constexpr int32_t MT_CENTAUR_SWORD = 287;
constexpr int32_t MT_CHAOS_SERPENT = 288;
constexpr int32_t MT_SERPENT_FIREBALL = 294;
constexpr int32_t MT_BROWN_SERPENT_FIREBALL = 301;
constexpr int32_t MT_ETTIN_MACE = 351;
constexpr fixed_t GEAR_DROP_HEIGHT = 45 * FRACUNIT;

// The shield's defence: centaurs are also invulnerable behind it.
constexpr uint32_t ShieldFlags(const MapObject *actor)
{
    return actor->type == MT_CENTAUR || actor->type == MT_CENTAUR_LEADER ? MF2_REFLECTIVE | MF2_INVULNERABLE
                                                                          : MF2_REFLECTIVE;
}

// Thrown sideways to angle: up 8 units and more, along by a drawn speed.
void ThrowGear(MapObject *actor, int32_t type, uint32_t angle)
{
    MapObject *gear = P_SpawnMobj(actor->x, actor->y, actor->z + GEAR_DROP_HEIGHT, type);
    gear->momentum_z = 8 * FRACUNIT + (P_NextRandom() << 10);
    const fixed_t speed = (P_NextRandom() - 96) * 2048;
    gear->momentum_x = FixedMul(speed, FineCosine[angle >> ANGLETOFINESHIFT]);
    gear->momentum_y = FixedMul(speed, FineSine[angle >> ANGLETOFINESHIFT]);
    gear->target = actor;
}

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

void A_EttinDropMace(MapObject *actor, Player *, PlayerSprite *)
{
    MapObject *mace = P_SpawnMobj(actor->x, actor->y, actor->z + (actor->height >> 1), MT_ETTIN_MACE);
    mace->momentum_x = (P_NextRandom() - 128) * (1 << 11);
    mace->momentum_y = (P_NextRandom() - 128) * (1 << 11);
    mace->momentum_z = 10 * FRACUNIT + (P_NextRandom() << 10);
    mace->target = actor;
}

void A_GearCheckFloor(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->z > actor->floor_z)
        return;
    actor->z = actor->floor_z;
    actor->flags2 &= ~MF2_LOWGRAVITY;
    P_SetMobjState(actor, actor->info->deathstate);
}

void A_CentaurSwordBlow(MapObject *actor, Player *, PlayerSprite *)
{
    if (P_InMeleeRange(actor))
        P_DamageMobj(actor->target, actor, actor, P_NextRandom() % 7 + 3);
}

void A_SlaughtaurFireball(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->target == nullptr)
        return;
    P_SpawnMissile(actor, actor->target, MT_SLAUGHTAUR_FIREBALL);
    S_StartSoundAtVolume(actor, sfx_CentaurLeaderAttack, 127);
}

void A_CentaurShieldCheck(MapObject *actor, Player *, PlayerSprite *)
{
    P_FaceTarget(actor);
    if (P_InMeleeRange(actor) && P_NextRandom() < 32)
    {
        // Only the invulnerability goes: the shield still reflects.
        actor->flags2 &= ~MF2_INVULNERABLE;
        P_SetMobjState(actor, actor->info->meleestate);
    }
}

void A_RaiseShield(MapObject *actor, Player *, PlayerSprite *)
{
    actor->flags2 |= ShieldFlags(actor);
}

void A_LowerShield(MapObject *actor, Player *, PlayerSprite *)
{
    actor->flags2 &= ~ShieldFlags(actor);
}

void A_CentaurDropGear(MapObject *actor, Player *, PlayerSprite *)
{
    ThrowGear(actor, MT_CENTAUR_SHIELD, actor->angle + ANG90);
    ThrowGear(actor, MT_CENTAUR_SWORD, actor->angle - ANG90);
}

void A_ReiverDrain(MapObject *actor, Player *, PlayerSprite *)
{
    if (!P_InMeleeRange(actor) || P_NextRandom() >= 220)
        return;
    const int32_t amount = HitDice(2);
    P_DamageMobj(actor->target, actor, actor, amount);
    actor->health += amount;
}

void A_ChaosSerpentFireball(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->target == nullptr)
        return;
    const int32_t type = actor->type == MT_CHAOS_SERPENT ? MT_SERPENT_FIREBALL : MT_BROWN_SERPENT_FIREBALL;
    MapObject *fireball = P_SpawnMissile(actor, actor->target, type);
    if (fireball == nullptr)
        return;
    fireball->z += 30 * FRACUNIT;
    S_StartSoundAtVolume(actor, sfx_DemonMissileFire, 127);
}
