// The third game's world-object actions reached through the state table.
#include "sarvo/play/world_objects.h"
#include "sarvo/play/thing_types.h"

#include <cstdlib>
#include <initializer_list>

#include "engine/play/play_maths.h"
#include "engine/play/random.h"
#include "sarvo/play/collision.h"
#include "sarvo/play/damage.h"
#include "sarvo/play/info.h"
#include "sarvo/play/line_specials.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/map_utilities.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/mobj_motion.h"
#include "sarvo/play/monster_core.h"
#include "sarvo/play/player.h"
#include "sarvo/play/sound_table.h"
#include "sarvo/play/world_hazards.h"

// State-table actions run the world's moving scenery: quakes, breakable pots and suits, fog,
// leaves, bridge orbs, poison clouds and missile trails. Spawning actions load a new object's
// args, special1 and special2 with its lifetime, speed or bob phase, and its later actions count
// these down until it changes state or is removed. Where a child depends on its maker, as leaves
// and orbs do, target holds the link. Quakes also write one intensity for each player slot in
// quake_intensity, cleared when a quake ends. An action has to stop using its object once that is
// removed, hence the returns after failed state changes.
int32_t quake_intensity[kSarvoPlayerSlots];

namespace {

// Distances of the focus are counted in 64-unit cells.
constexpr int QUAKE_CELL_SHIFT = FRACBITS + 6;

}  // namespace

void QuakeShake(MapObject *focus, Player *, PlayerSprite *)
{
    // args[1] is tested as it was before the decrement, so a value of 10 gives ten shaking steps
    // and the eleventh call ends the quake.
    const uint8_t left = focus->args[1];
    focus->args[1] = uint8_t(left - 1);
    if (left == 0)
    {
        // Every slot is cleared, near or far; a second quake still running sets its own values
        // again at its next step.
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
        // The shift leaves whole 64-unit cells: 200 units away counts as 3, so an args[3] of 4
        // reaches such a player and stops short of 256 units.
        const fixed_t dist = P_ApproxDistance(focus->x - victim->x, focus->y - victim->y) >> QUAKE_CELL_SHIFT;
        if (dist < focus->args[3])
            quake_intensity[i] = focus->args[0];
        // args[2] is the smaller-effect range for harm and pushing, and a player in the air is
        // spared both. Damage of 1 to 8 comes on 50 of 256 draws, about one step in five.
        if (dist < focus->args[2] && victim->z <= victim->floor_z)
        {
            if (P_NextRandom() < 50)
                P_DamageMobj(victim, nullptr, nullptr, (P_NextRandom() & 7) + 1);
            // The factor is one degree, so the push is turned 0 to 255 degrees from the player's
            // facing. The angle is drawn even in freeze mode, which keeps the random sequence the
            // same.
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

void MakeShootable(MapObject *thing, Player *, PlayerSprite *)
{
    // The two flags say opposite things in separate words, so this action and MakeUnshootable
    // change them together.
    thing->flags2 &= ~MF2_NONSHOOTABLE;
    thing->flags |= MF_SHOOTABLE;
}

void MakeUnshootable(MapObject *thing, Player *, PlayerSprite *)
{
    thing->flags2 |= MF2_NONSHOOTABLE;
    thing->flags &= ~MF_SHOOTABLE;
}

void UseAltShadow(MapObject *thing, Player *, PlayerSprite *)
{
    // The two shadow flags are swapped rather than added, so the thing does not end up with both.
    thing->flags &= ~MF_SHADOW;
    thing->flags |= MF_ALTSHADOW;
}

void SetNoGravity(MapObject *thing, Player *, PlayerSprite *)
{
    thing->flags |= MF_NOGRAVITY;
}

namespace {


void Sound(MapObject *origin, int32_t sound)
{
    S_StartSoundAtVolume(origin, sound, 127);
}

// The thing type a script spawn number names, or 0 for none.
int32_t SpawnedType(uint8_t number)
{
    // The bound keeps a script number past the table's end from reading outside it; callers treat
    // 0 as nothing to spawn.
    return number < SCRIPT_THING_TYPES ? TranslateThingType[number] : 0;
}

// A flying piece: (r AND 7) x 0.75 + 3.75 units up, each way sideways a
// random difference shifted left 10.
void Fling(MapObject *piece)
{
    // Gives 3.75 to 9 units a tic upward. The draws go z, x, y, and changing that order would
    // change which numbers each direction receives.
    piece->momentum_z = (P_NextRandom() & 7) * 0xC000 + 0x3C000;
    piece->momentum_x = P_RandomDifference() << 10;
    piece->momentum_y = P_RandomDifference() << 10;
}

}  // namespace

void ContinuousSound(MapObject *thing, Player *, PlayerSprite *)
{
    switch (thing->type)
    {
    case MT_QUAKE_FOCUS: Sound(thing, sfx_Earthquake); break;
    case MT_HAMMER_MISSILE: Sound(thing, sfx_FighterHammerContinuous); break;
    case MT_STALKER_FX: Sound(thing, sfx_SerpentFXContinuous); break;
    default: break;
    }
}

void AmbientSound(MapObject *thing, Player *, PlayerSprite *)
{
    if (thing->type == MT_WIND_SOUND)
        Sound(thing, sfx_Wind);
}

void PotteryShatter(MapObject *pot, Player *, PlayerSprite *)
{
    const int32_t count = (P_NextRandom() & 3) + 3;
    MapObject *bit = nullptr;
    for (int32_t i = 0; i < count; ++i)
    {
        bit = P_SpawnMobj(pot->x, pot->y, pot->z, MT_POTTERY_BIT);
        // Picks one of five consecutive states, so the bits differ in look; a bit that did not
        // survive the change must not be flung.
        if (!P_SetMobjState(bit, bit->info->spawnstate + P_NextRandom() % 5))
            continue;
        Fling(bit);
    }
    if (bit != nullptr)
        Sound(bit, sfx_PotteryExplode);
    // Type 0 means the pot was empty. With monsters turned off, a content type that counts as a
    // kill is held back, while other items still come out.
    if (const int32_t type = SpawnedType(pot->args[0]); type > 0 && type < NUMMOBJTYPES)
        if (nomonsters == 0 || (mobjinfo[type].flags & MF_COUNTKILL) == 0)
            P_SpawnMobj(pot->x, pot->y, pot->z, type);
    // Removed last, since the pot's position and args are read up to this point.
    P_RemoveMobj(pot);
}

void PotteryBitPick(MapObject *bit, Player *, PlayerSprite *)
{
    if (!P_SetMobjState(bit, bit->info->deathstate + P_NextRandom() % 5 + 1))
        return;
    // Replaces the duration set by the new state with 256 to 766 tics, so bits from one pot do not
    // all reach their next state together.
    bit->tics = 256 + (P_NextRandom() << 1);
}

void PotteryBitWatch(MapObject *bit, Player *, PlayerSprite *)
{
    for (int32_t i = 0; i < kSarvoPlayerSlots; ++i)
    {
        // In a net game each present player is tested; otherwise only the console player matters.
        if (netgame != 0 ? !playeringame[i] : i != consoleplayer)
            continue;
        MapObject *pmo = players[i].mo;
        if (pmo == nullptr || !P_CheckSight(pmo, bit))
            continue;
        // The unsigned difference read as signed gives the shortest turn from the player's facing
        // to the bit. A bit up to 45 degrees (0x20000000) to either side counts as in view;
        // widening to 64 bits lets the exact half turn be negated without overflow.
        const int32_t off = int32_t(R_AngleBetweenPoints(pmo->x, pmo->y, bit->x, bit->y) - pmo->angle);
        if (uint32_t(off < 0 ? -int64_t(off) : off) <= 0x20000000u)
        {
            // Still in view: back to waiting, so nobody sees it vanish.
            P_SetMobjState(bit, int32_t(bit->state - states) - 1);
            return;
        }
    }
}

void ArmorSuitShatter(MapObject *suit, Player *, PlayerSprite *)
{
    MapObject *chunk = nullptr;
    for (int32_t i = 0; i < 10; ++i)
    {
        // The chunk starts somewhere within the suit's height, and up to 8 units from its centre
        // on each axis. Separate statements fix the draw order as z, y, x.
        const fixed_t z = suit->z + ((P_NextRandom() * suit->height) >> 8);
        const fixed_t y = suit->y + ((P_NextRandom() - 128) << 12);
        const fixed_t x = suit->x + ((P_NextRandom() - 128) << 12);
        chunk = P_SpawnMobj(x, y, z, MT_SUIT_CHUNK);
        // Each of the ten chunks takes its own state, so the suit breaks into ten different
        // pieces, not random repeats.
        if (!P_SetMobjState(chunk, chunk->info->spawnstate + i))
            continue;
        chunk->momentum_z = ((P_NextRandom() & 7) + 5) * FRACUNIT;
        chunk->momentum_x = P_RandomDifference() << 10;
        chunk->momentum_y = P_RandomDifference() << 10;
    }
    // What the suit held comes out whatever the monster setting.
    if (const int32_t type = SpawnedType(suit->args[0]); type > 0 && type < NUMMOBJTYPES)
        P_SpawnMobj(suit->x, suit->y, suit->z, type);
    if (chunk != nullptr)
        Sound(chunk, sfx_SuitofArmorBreak);
    P_RemoveMobj(suit);
}

void BellResetFloat(MapObject *bell, Player *, PlayerSprite *)
{
    bell->flags |= MF_NOGRAVITY;
    // Undoes the quartering of the height at death, as TreeHit does for trees.
    bell->height <<= 2;
}

void BellResetShootable(MapObject *bell, Player *, PlayerSprite *)
{
    // Health above 0 is what lets P_ActivateThing ring the bell again.
    bell->health = 5;
    bell->flags |= MF_SHOOTABLE;
    bell->flags &= ~MF_CORPSE;
}

void FlameCountdown(MapObject *flame, Player *, PlayerSprite *)
{
    // An args[0] of 3 lets three calls pass and removes the flame on the fourth; 0 removes it on
    // the first.
    const uint8_t left = flame->args[0];
    flame->args[0] = uint8_t(left - 1);
    if (left == 0)
    {
        flame->state = nullptr;
        P_RemoveMobj(flame);
    }
}

void ShroomPause(MapObject *shroom, Player *, PlayerSprite *)
{
    shroom->tics = 128 + (P_NextRandom() << 1);
}

void FogSpawnerEmit(MapObject *spawner, Player *, PlayerSprite *)
{
    const int64_t left = spawner->special1;
    spawner->special1 = left - 1;
    if (left > 0)
        return;
    // args[2] is the number of calls skipped between patches, counted as in BatSpawnerEmit.
    spawner->special1 = spawner->args[2];
    constexpr int32_t first_patch_type = 38;
    MapObject *patch = P_SpawnMobj(spawner->x, spawner->y, spawner->z, first_patch_type + P_NextRandom() % 3);
    patch->angle = P_SpreadAngle(spawner->angle, spawner->args[1]);
    patch->target = spawner;
    // A top speed of 0 would make the modulo below divide by zero, so it is raised to 1 for good.
    // With args[0] 5 a patch drifts at 1 to 5 units a tic.
    if (spawner->args[0] == 0)
        spawner->args[0] = 1;
    patch->args[0] = uint8_t(P_NextRandom() % spawner->args[0] + 1);
    patch->args[3] = spawner->args[3];
    // Switches the drift on: FogDrift does nothing while args[4] is 0.
    patch->args[4] = 1;
    patch->special2 = P_NextRandom() & 63;
}

void FogDrift(MapObject *patch, Player *, PlayerSprite *)
{
    if (patch->args[4] == 0)
        return;
    const uint8_t left = patch->args[3];
    patch->args[3] = uint8_t(left - 1);
    if (left == 0)
    {
        P_SetMobjStateNoAction(patch, patch->info->deathstate);
        return;
    }
    // Only every fourth step bobs the patch. The halved offset is added to its present height, and
    // the phase wraps within the 64 table entries.
    if (patch->args[3] % 4 == 0)
    {
        const int32_t weave = int32_t(patch->special2) & 63;
        patch->z += FloatBobOffsets[weave] >> 1;
        patch->special2 = (weave + 1) & 63;
    }
    const uint32_t fine = patch->angle >> ANGLETOFINESHIFT;
    const fixed_t speed = fixed_t(patch->args[0]) << FRACBITS;
    patch->momentum_x = FixedMul(speed, FineCosine[fine]);
    patch->momentum_y = FixedMul(speed, FineSine[fine]);
}

// The servant's master is the body in the missile's special1; a servant
// that will not fit leaves the artifact behind instead.
void SummonServant(MapObject *missile, Player *, PlayerSprite *)
{
    constexpr int32_t SERVANT_TICS = 875;
    MapObject *master = P_SpecialObject(missile, 1);
    // The servant has to exist before its place can be tested, so it is spawned first and removed
    // again if it does not fit or the master is gone.
    MapObject *servant = P_SpawnMobj(missile->x, missile->y, missile->z, MT_DARK_SERVANT);
    if (!P_TestMobjLocation(servant) || master == nullptr)
    {
        P_RemoveMobj(servant);
        MapObject *artifact = P_SpawnMobj(missile->x, missile->y, missile->z, MT_SUMMONMAXUP);
        artifact->flags2 |= MF2_DROPPED;
        return;
    }
    // Stores the summoning time one byte to an argument, lowest first: 1000 is 0x3E8, which gives
    // 232, 3, 0, 0. A reader has to join them in the same order.
    for (int i = 0; i < 4; ++i)
        servant->args[i] = uint8_t(uint32_t(level_time) >> (8 * i));
    // A dead master leaves the servant with none. Otherwise the stored reference is copied, and a
    // living player also gets the power for 875 tics, 25 seconds at 35 tics a second.
    if (master->flags & MF_CORPSE)
        servant->special1 = 0;
    else
    {
        servant->special1 = missile->special1;
        if (master->player != nullptr && master->health > 0)
            master->player->powers[pw_minotaur] = SERVANT_TICS;
    }
    P_SpawnMobj(missile->x, missile->y, missile->z, MT_SUMMON_SMOKE);
    S_StartSoundAtVolume(missile, sfx_MaulatorActive, 127);
}

namespace {

// The state numbers these actions enter.
constexpr int32_t S_CORPSE_SKULL = 716;
constexpr int32_t S_LEAF_LIFT = 734;
constexpr int32_t S_POISONCLOUD_THIN = 496;
constexpr int32_t S_FLECHETTE_LAST_TUMBLE = 505;
constexpr int32_t S_FLECHETTE_SETTLED = 506;

// A random byte times 512 plus whole units: the small lifts and pushes of
// leaves.
fixed_t SmallPush(int32_t units)
{
    // The random part stays just under 2 units, so SmallPush(1) gives from 1 to nearly 3.
    return (P_NextRandom() << 9) + units * FRACUNIT;
}

}  // namespace

void CorpseBloodDrip(MapObject *corpse, Player *, PlayerSprite *)
{
    // Lets 129 of 256 draws through, so a drop falls on about half of the calls.
    if (P_NextRandom() > 128)
        return;
    P_SpawnMobj(corpse->x, corpse->y, corpse->z + corpse->height / 2, MT_BLOOD_DRIP);
}

void CorpseBurst(MapObject *corpse, Player *, PlayerSprite *)
{
    const int32_t count = (P_NextRandom() & 3) + 3;
    for (int32_t i = 0; i < count; ++i)
    {
        MapObject *bit = P_SpawnMobj(corpse->x, corpse->y, corpse->z, MT_CORPSE_BIT);
        if (!P_SetMobjState(bit, bit->info->spawnstate + P_NextRandom() % 3))
            continue;
        Fling(bit);
    }
    MapObject *skull = P_SpawnMobj(corpse->x, corpse->y, corpse->z, MT_CORPSE_BIT);
    // The skull is an ordinary corpse bit put into its own state, thrown in addition to the three
    // to six others.
    P_SetMobjState(skull, S_CORPSE_SKULL);
    Fling(skull);
    Sound(skull, sfx_FireDemonDeath);
    P_RemoveMobj(corpse);
}

void LeafSpawnerEmit(MapObject *spawner, Player *, PlayerSprite *)
{
    constexpr fixed_t STEP = 0x4000;
    const int32_t count = (P_NextRandom() & 3) + 1;
    for (int32_t i = 0; i < count; ++i)
    {
        // Drawn in this order: the kind, the height, then y and x.
        const int32_t type = MT_LEAF1 + (P_NextRandom() & 1);
        // A step is a quarter unit, so leaves start up to 63.75 units above the spawner.
        const fixed_t z = spawner->z + P_NextRandom() * STEP;
        const fixed_t y = spawner->y + P_RandomDifference() * STEP;
        const fixed_t x = spawner->x + P_RandomDifference() * STEP;
        MapObject *leaf = P_SpawnMobj(x, y, z, type);
        // Under the freeze mode the push is drawn but not given.
        P_ThrustMobj(leaf, spawner->angle, SmallPush(3));
        leaf->target = spawner;
        leaf->special1 = 0;
    }
}

void LeafFlutter(MapObject *leaf, Player *, PlayerSprite *)
{
    if (P_NextRandom() <= 96)
        leaf->momentum_z += SmallPush(1);
}

void LeafDrift(MapObject *leaf, Player *, PlayerSprite *)
{
    constexpr int64_t LEAF_STEPS = 20;
    // The count starts at 0, so a leaf drifts for 19 calls and is removed on the twentieth.
    if (++leaf->special1 >= LEAF_STEPS)
    {
        leaf->state = nullptr;
        P_RemoveMobj(leaf);
        return;
    }
    // A leaf a script spawned has no spawner: it drifts along its own angle.
    const uint32_t wind = leaf->target != nullptr ? leaf->target->angle : leaf->angle;
    // About three draws in four leave the leaf where it is, with a nudge along the wind only if it
    // has stopped; the rest lift it off the ground.
    if (P_NextRandom() >= 65)
    {
        if (leaf->momentum_x == 0 && leaf->momentum_y == 0)
            P_ThrustMobj(leaf, wind, SmallPush(1));
        return;
    }
    if (!P_SetMobjState(leaf, S_LEAF_LIFT))
        return;
    leaf->momentum_z = SmallPush(1);
    P_ThrustMobj(leaf, wind, SmallPush(2));
    leaf->flags |= MF_MISSILE;
}

// One entry for each value of a byte, so an orb's args[0] can wrap past 255 and still be a valid
// index.
const OrbitOffset BridgeOrbit[256] = {
#include "sarvo/play/bindings/bridge_orbit_table.inc"
};

void BridgeSpawnOrbs(MapObject *bridge, Player *, PlayerSprite *)
{
    const uint8_t start = uint8_t(P_NextRandom());
    // Has to be 0 before the orbs' first orbit step below, since a nonzero value is their signal
    // to remove themselves.
    bridge->special1 = 0;
    // The steps lie a third of the table apart: a start of 10 gives 10, 95 and 180, with gaps of
    // 85, 85 and 86.
    for (const uint8_t step : {start, uint8_t(start + 85), uint8_t(start - 86)})
    {
        MapObject *orb = P_SpawnMobj(bridge->x, bridge->y, bridge->z, MT_BRIDGE_ORB);
        orb->args[0] = step;
        orb->target = bridge;
        BridgeOrbOrbit(orb, nullptr, nullptr);
    }
}

// The orb is moved through the sector lists, so that it is drawn and heard
// in the sector it stands in.
void BridgeOrbOrbit(MapObject *orb, Player *, PlayerSprite *)
{
    const MapObject *bridge = orb->target;
    if (bridge == nullptr || bridge->special1 != 0)
    {
        orb->state = nullptr;
        P_RemoveMobj(orb);
        return;
    }
    orb->args[0] = uint8_t(orb->args[0] + 3);
    // The thing is unlinked while x and y still name its old place, and linked again only once the
    // new position is complete.
    P_UnsetThingPosition(orb);
    orb->x = bridge->x + BridgeOrbit[orb->args[0]].x;
    orb->y = bridge->y + BridgeOrbit[orb->args[0]].y;
    orb->z = bridge->z;
    P_SetThingPosition(orb);
}

void PoisonCloudSpawn(MapObject *source, Player *, PlayerSprite *)
{
    MapObject *cloud = P_SpawnMobj(source->x, source->y, source->z + 28 * FRACUNIT, MT_POISONCLOUD);
    // The smallest nonzero momentum, 1/65536 unit a tic: the cloud stays practically in place but
    // still counts as moving.
    cloud->momentum_x = 1;
    cloud->special1 = 24 + (P_NextRandom() & 7);
    cloud->special2 = 0;
    cloud->target = source->target;
    cloud->radius = 20 * FRACUNIT;
    cloud->height = 30 * FRACUNIT;
    cloud->flags &= ~MF_NOCLIP;
}

void PoisonCloudCountdown(MapObject *cloud, Player *, PlayerSprite *)
{
    // Acts only on reaching exactly 0, 24 to 31 calls after the spawn, so later calls do not enter
    // the thin state again.
    if (--cloud->special1 == 0)
        P_SetMobjState(cloud, S_POISONCLOUD_THIN);
}

void PoisonCloudBurn(MapObject *cloud, Player *, PlayerSprite *)
{
    A_Explode(cloud, nullptr, nullptr);
    const int32_t weave = int32_t(cloud->special2) & 63;
    cloud->z += FloatBobOffsets[weave] >> 4;
    cloud->special2 = (weave + 1) & 63;
}

void FlechetteSettle(MapObject *bomb, Player *, PlayerSprite *)
{
    constexpr fixed_t STILL_SIDEWAYS = FRACUNIT * 3 / 2;
    constexpr fixed_t STILL_UPWARD = 2 * FRACUNIT;
    // Sideways speed is tested in both directions, but upward speed only against its upper limit,
    // so a falling bomb passes at any speed.
    if (std::abs(bomb->momentum_x) < STILL_SIDEWAYS && std::abs(bomb->momentum_y) < STILL_SIDEWAYS &&
        bomb->momentum_z < STILL_UPWARD && bomb->state == &states[S_FLECHETTE_LAST_TUMBLE])
    {
        if (!P_SetMobjState(bomb, S_FLECHETTE_SETTLED))
            return;
        bomb->flags2 &= ~MF2_FLOORBOUNCE;
        bomb->flags &= ~MF_MISSILE;
        bomb->z = bomb->floor_z;
        bomb->momentum_z = 0;
    }
    // Counted down to exactly 0 only once, so a count the settling state
    // spent already does not start the burst again.
    if (--bomb->health == 0)
        P_SetMobjState(bomb, bomb->info->deathstate);
}

namespace {

void LeaveRing(MapObject *missile, int32_t ring_type)
{
    MapObject *ring = P_SpawnMobj(missile->x, missile->y, missile->z, ring_type);
    // BanishTrailFade tests before it decrements, so a 1 lets one call pass and the second starts
    // the fade.
    ring->special1 = 1;
    ring->target = missile->target;
    ring->angle = missile->angle;
    // At half the missile's speed the ring follows the same path but falls behind, which stretches
    // the trail out.
    ring->momentum_x = missile->momentum_x >> 1;
    ring->momentum_y = missile->momentum_y >> 1;
    ring->momentum_z = missile->momentum_z >> 1;
}

}  // namespace

// The four trail actions differ only in the ring type, which relies on the types following
// MT_BANISH_FIRST without a gap.
void BanishTrail1(MapObject *missile, Player *, PlayerSprite *)
{
    LeaveRing(missile, MT_BANISH_FIRST + 1);
}

void BanishTrail2(MapObject *missile, Player *, PlayerSprite *)
{
    LeaveRing(missile, MT_BANISH_FIRST + 2);
}

void BanishTrail3(MapObject *missile, Player *, PlayerSprite *)
{
    LeaveRing(missile, MT_BANISH_FIRST + 3);
}

void BanishTrail4(MapObject *missile, Player *, PlayerSprite *)
{
    LeaveRing(missile, MT_BANISH_FIRST + 4);
}

void BanishTrailFade(MapObject *ring, Player *, PlayerSprite *)
{
    if (ring->special1-- <= 0)
        P_SetMobjState(ring, ring->info->deathstate);
}
