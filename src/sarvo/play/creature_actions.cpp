// The third game's creatures: what each does beyond walking and looking.
#include "sarvo/play/creature_actions.h"
#include "sarvo/play/thing_types.h"

#include "engine/play/monster_wake.h"
#include "engine/play/play_maths.h"
#include "engine/play/random.h"
#include "sarvo/play/damage.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/info.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/missiles.h"
#include "sarvo/play/world_hazards.h"
#include "sarvo/play/monster_core.h"
#include "sarvo/play/sound_table.h"

namespace {

// Carries out the steps particular to these creatures: blows, shots, shield defence, gear thrown
// at death, and floating or rising out of the ground. Each action is run from a state on one actor
// and ignores its player arguments. Reivers keep their progress in the actor between calls:
// special1 holds the place in the bobbing table, and floor_clip how deep the buried one still is.
// Random draws are part of the behaviour, so their order and the conditions guarding them should
// be kept.
constexpr fixed_t REIVER_FLOAT_HEIGHT = 48 * FRACUNIT;
constexpr fixed_t REIVER_RISE_STEP = 2 * FRACUNIT;

// A spark or drop around the reiver: offsets (r - 128) shifted left by
// shift for x and y, r shifted left 10 up.
MapObject *SpawnAround(const MapObject *actor, int32_t type, int32_t shift)
{
    // A shift of 12 spreads the spawn from 8 units below to just under 8 above the actor's x and
    // y, and 11 halves that; z rises by less than 4 units. Separate statements fix the order of
    // the three draws.
    const fixed_t x = actor->x + (P_NextRandom() - 128) * (1 << shift);
    const fixed_t y = actor->y + (P_NextRandom() - 128) * (1 << shift);
    const fixed_t z = actor->z + (P_NextRandom() << 10);
    return P_SpawnMobj(x, y, z, type);
}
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
    // Runs from -3 to just under 5 units a tic, so a low draw throws the gear to the opposite side
    // of the given angle.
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
    // Starts at half the ettin's height and flies up at 10 to just under 14 units a tic, drifting
    // up to 4 units a tic along each axis.
    MapObject *mace = P_SpawnMobj(actor->x, actor->y, actor->z + (actor->height >> 1), MT_ETTIN_MACE);
    mace->momentum_x = (P_NextRandom() - 128) * (1 << 11);
    mace->momentum_y = (P_NextRandom() - 128) * (1 << 11);
    mace->momentum_z = 10 * FRACUNIT + (P_NextRandom() << 10);
    mace->target = actor;
}

void A_GearCheckFloor(MapObject *actor, Player *, PlayerSprite *)
{
    // Does nothing while the gear is in the air, so the falling states must keep calling it. On
    // landing it is set exactly on the floor and moved to its death state.
    if (actor->z > actor->floor_z)
        return;
    actor->z = actor->floor_z;
    actor->flags2 &= ~MF2_LOWGRAVITY;
    P_SetMobjState(actor, actor->info->deathstate);
}

void A_CentaurSwordBlow(MapObject *actor, Player *, PlayerSprite *)
{
    // The remainder gives 0 to 6, so a blow does 3 to 9 damage.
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
    // One chance in eight, drawn only when the target is within reach.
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
    // Clears the same set that A_RaiseShield sets. For centaurs A_CentaurShieldCheck may already
    // have taken the invulnerability away, and clearing it again does no harm.
    actor->flags2 &= ~ShieldFlags(actor);
}

void A_CentaurDropGear(MapObject *actor, Player *, PlayerSprite *)
{
    // The shield and sword go to opposite sides. Angles are unsigned and wrap, so subtracting a
    // quarter turn from a small angle is fine.
    ThrowGear(actor, MT_CENTAUR_SHIELD, actor->angle + ANG90);
    ThrowGear(actor, MT_CENTAUR_SWORD, actor->angle - ANG90);
}

void A_ReiverDrain(MapObject *actor, Player *, PlayerSprite *)
{
    if (!P_InMeleeRange(actor) || P_NextRandom() >= 220)
        return;
    // Drawn once and kept, so that the health gained equals the damage asked for.
    const int32_t amount = HitDice(2);
    P_DamageMobj(actor->target, actor, actor, amount);
    actor->health += amount;
}

void A_ChaosSerpentFireball(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->target == nullptr)
        return;
    const int32_t type = actor->type == MT_CHAOS_SERPENT ? MT_SERPENT_FIREBALL : MT_BROWN_SERPENT_FIREBALL;
    // The spawn can return null, in which case there is nothing to raise and no sound is played.
    MapObject *fireball = P_SpawnMissile(actor, actor->target, type);
    if (fireball == nullptr)
        return;
    fireball->z += 30 * FRACUNIT;
    S_StartSoundAtVolume(actor, sfx_DemonMissileFire, 127);
}

void A_ReiverInit(MapObject *actor, Player *, PlayerSprite *)
{
    actor->z += REIVER_FLOAT_HEIGHT;
    actor->special1 = 0;  // the bob's index
}

void A_ReiverLook(MapObject *actor, Player *, PlayerSprite *)
{
    A_Look(actor, nullptr, nullptr);
}

void A_ReiverChase(MapObject *actor, Player *, PlayerSprite *)
{
    // The mask keeps the index inside the 64 entries. Each call moves two on, so 62 wraps to 0 and
    // a full bob takes 32 calls. The entries are added to z, so they act as steps and not as
    // heights.
    const int32_t bob = static_cast<int32_t>(actor->special1) & 63;
    actor->z += FloatBobOffsets[bob];
    actor->special1 = (bob + 2) & 63;
    A_Chase(actor, nullptr, nullptr);
    // One draw decides both sparks: 0 to 9 gives a large one, 10 to 19 a small one, 20 to 24 both,
    // and anything higher none.
    const int32_t trail = P_NextRandom();
    if (trail < 10 || (trail >= 20 && trail < 25))
        SpawnAround(actor, MT_REIVER_LARGE_SPARK, 12);
    if (trail >= 10 && trail < 25)
        SpawnAround(actor, MT_REIVER_SMALL_SPARK, 11);
}

void A_ReiverFireball(MapObject *actor, Player *, PlayerSprite *)
{
    if (P_SpawnMissile(actor, actor->target, MT_REIVER_FIREBALL) != nullptr)
        S_StartSoundAtVolume(actor, sfx_WraithMissileFire, 127);
}

void A_ReiverMissileSparks(MapObject *actor, Player *, PlayerSprite *)
{
    for (int32_t i = 0; i < 2; ++i)
    {
        MapObject *spark = P_SpawnMobj(actor->x, actor->y, actor->z, MT_REIVER_MISSILE_SPARK);
        uint32_t angle = actor->angle;
        // The first draw picks the side and the second turns the spark by up to just under 90
        // degrees, since 256 shifted by 22 would be a quarter turn. Speeds run from 1 to just
        // under 1.5 units a tic.
        if (P_NextRandom() < 128)
            angle += uint32_t(P_NextRandom()) << 22;
        else
            angle -= uint32_t(P_NextRandom()) << 22;
        const fixed_t speed = (P_NextRandom() << 7) + FRACUNIT;
        spark->momentum_z = 0;
        spark->momentum_x = FixedMul(speed, FineCosine[angle >> ANGLETOFINESHIFT]);
        spark->momentum_y = FixedMul(speed, FineSine[angle >> ANGLETOFINESHIFT]);
        spark->target = actor;
        spark->floor_clip = 10 * FRACUNIT;
    }
}

void A_ReiverDrops(MapObject *actor, Player *, PlayerSprite *)
{
    // Between 0 and 14 drops, so a call may leave none.
    for (int32_t count = P_NextRandom() % 15; count > 0; --count)
        SpawnAround(actor, MT_REIVER_DROP, 11)->target = actor;
}

void A_ReiverEmerge(MapObject *actor, Player *, PlayerSprite *)
{
    // The buried reiver becomes visible and solid at once, but sunk by its full height, so it
    // still starts out below the floor. A_ReiverRise then works that depth off.
    actor->flags2 &= ~(MF2_NODRAW | MF2_NONSHOOTABLE);
    actor->flags |= MF_SHOOTABLE | MF_SOLID;
    actor->floor_clip = actor->info->height;
}

void A_ReiverRise(MapObject *actor, Player *, PlayerSprite *)
{
    // Two units a call: a creature 60 units tall is out after 30 calls. The depth is held at zero
    // before the chase begins, and dirt is thrown on that last call too.
    actor->floor_clip -= REIVER_RISE_STEP;
    if (actor->floor_clip <= 0)
    {
        actor->floor_clip = 0;
        P_SetMobjState(actor, S_REIVER_CHASE1);
    }
    // Dirt thrown up at its edge.
    P_SpawnDirt(actor, actor->radius);
}
