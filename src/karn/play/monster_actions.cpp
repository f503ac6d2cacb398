// Monster attacks, projectiles, cries, bosses and the boss brain.
#include "karn/play/monster_actions.h"

#include <cstdio>
#include <cstring>

#include "game_data/game_data_search.h"
#include "game_data/iwad_table.h"
#include "karn/play/play_services.h"
#include "karn/play/damage.h"
#include "karn/play/map_utilities.h"
#include "karn/play/mobj_life.h"
#include "karn/play/monster_ai.h"
#include "karn/play/movement.h"
#include "karn/play/random.h"
#include "karn/play/sight.h"
#include "karn/play/play_maths.h"
#include "karn/play/aiming.h"
#include "karn/play/doors.h"
#include "karn/play/floors.h"
#include "karn/play/line_specials.h"
#include "karn/play/platforms.h"
#include "karn/play/sector_specials.h"
#include "karn/play/switches.h"
#include "core/fixed_math.h"
#include "karn/play/player.h"
#include "net/tic_loop.h"
#include "core/system.h"

// State rows call these routines to make monsters attack, cry out, raise corpses and die, and to
// run the boss brain. The usual attack gives up without a target, turns towards it, and then
// strikes, fires a hitscan or launches a missile. Later calls find their partners through the
// objects: a missile keeps its shooter in target, while a homing shot or the vile's fire keeps its
// victim in tracer. The brain gathers its landing spots into a list and sends cubes to them in
// turn, and each cube counts down to the monster it spawns. Play random draws are taken
// throughout, so the order of calls is part of the behaviour.
constexpr fixed_t MISSILE_RANGE = 2048 * FRACUNIT;
constexpr fixed_t MELEE_RANGE = 64 * FRACUNIT;
constexpr fixed_t SKULL_SPEED = 20 * FRACUNIT;
// This is the most a homing missile turns in one correction, about 16.9 degrees.
constexpr uint32_t TRACE_ANGLE = 0x0C000000u;
constexpr uint32_t FAT_SPREAD = 0x08000000u;  // 1/32 turn
constexpr int32_t MAX_SKULLS = 20;

MapObject **brain_targets;
int32_t brain_target_capacity;
// A count of 0 means the spots have not been gathered yet, and -1 means a search found none.
int32_t brain_target_count;
int32_t brain_target_next;
int32_t brain_spit_toggle;

// Stands in for a missing target: at the map origin, with no flags, and not
// linked anywhere. Cleared before each use, since callers may write to it.
static MapObject blank_target;

static MapObject *TargetOrBlank(MapObject *target)
{
    if (target != nullptr)
        return target;
    // The one blank object is shared, so what an earlier caller wrote to it is wiped here. The
    // pointer is for use at once and not for keeping.
    memset(&blank_target, 0, sizeof(blank_target));
    // The sight test reads the sector the point is in.
    if (numnodes > 0 || numsubsectors > 0)
        blank_target.subsector = R_SubsectorAtPoint(0, 0);
    return &blank_target;
}

static fixed_t Distance(fixed_t dx, fixed_t dy)
{
    // The absolute values are taken in 64 bits because the most negative 32-bit number has no
    // positive counterpart. The result is the longer side plus half the shorter, so 30 and 40 give
    // 55.
    const int64_t ax64 = dx < 0 ? -int64_t(dx) : int64_t(dx);
    const int64_t ay64 = dy < 0 ? -int64_t(dy) : int64_t(dy);
    const fixed_t ax = static_cast<fixed_t>(ax64);
    const fixed_t ay = static_cast<fixed_t>(ay64);
    return ax + ay - ((ax < ay ? ax : ay) >> 1);
}

static void Sound(MapObject *origin, int32_t sound)
{
    S_StartObjectSound(origin, sound);
}

// A sound of the thing-type row: 0 means none.
static void TypeSound(MapObject *origin, int32_t sound)
{
    if (sound != sfx_none)
        S_StartObjectSound(origin, sound);
}

static void FaceTarget(MapObject *actor)
{
    A_FaceTarget(actor, nullptr, nullptr);
}

static void SetMomentumFromAngle(MapObject *mo)
{
    // The top bits of the angle index the sine and cosine tables. The type's own speed is used, so
    // the earlier sideways momentum is replaced while the vertical part stays.
    const uint32_t fine = mo->angle >> ANGLETOFINESHIFT;
    mo->momentum_x = FixedMul(mo->info->speed, FineCosine[fine]);
    mo->momentum_y = FixedMul(mo->info->speed, FineSine[fine]);
}

static int32_t Damage(int32_t modulus, int32_t factor)
{
    // Damage is a multiple of factor from 1 to modulus times. With modulus 8 and factor 3, a draw
    // of 13 gives (5 + 1) * 3 = 18, and the range is 3 to 24.
    const int draw = P_NextRandom();
    return (draw % modulus + 1) * factor;
}

static void SettleTics(MapObject *mo, int mask)
{
    // The mask sets how much may be cut, 0 to 3 tics for 3 and 0 to 7 for 7. At least 1 tic must
    // remain, since a count already at 0 would be lowered past the thinker's test.
    const int draw = P_NextRandom();
    mo->tics -= draw & mask;
    if (mo->tics < 1)
        mo->tics = 1;
}

// ----------------------------------------------------------------------
// Hitscan and melee attacks
// ----------------------------------------------------------------------

static void Pellet(MapObject *actor, uint32_t facing, fixed_t slope)
{
    // The spread is drawn before the damage, and swapping them would change both. A pellet strays
    // up to about 22 degrees and does 3 to 15 points in steps of 3.
    const int spread = P_RandomDifference();
    const uint32_t angle = facing + (static_cast<uint32_t>(spread) << 20);
    const int32_t damage = Damage(5, 3);
    P_FireHitscan(actor, angle, MISSILE_RANGE, slope, damage);
}

void A_PosAttack(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->target == nullptr)
        return;
    FaceTarget(actor);
    const fixed_t slope = P_AutoaimSlope(actor, actor->angle, MISSILE_RANGE);
    Sound(actor, sfx_pistol);
    Pellet(actor, actor->angle, slope);
}

void A_SPosAttack(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->target == nullptr)
        return;
    Sound(actor, sfx_shotgn);
    FaceTarget(actor);
    // The facing and slope are taken once for the whole volley, so the three pellets differ only
    // by their own spread and damage, whatever an earlier hit does to the actor.
    const uint32_t facing = actor->angle;
    const fixed_t slope = P_AutoaimSlope(actor, facing, MISSILE_RANGE);
    for (int i = 0; i < 3; ++i)
        Pellet(actor, facing, slope);
}

void A_CPosAttack(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->target == nullptr)
        return;
    Sound(actor, sfx_shotgn);
    FaceTarget(actor);
    const uint32_t facing = actor->angle;
    const fixed_t slope = P_AutoaimSlope(actor, facing, MISSILE_RANGE);
    Pellet(actor, facing, slope);
}

static void Refire(MapObject *actor, int chance)
{
    FaceTarget(actor);
    const int draw = P_NextRandom();
    // A draw below chance keeps the monster firing without a look at its target: 40 in 256 for
    // A_CPosRefire and 10 in 256 for A_SpidRefire. Otherwise a target that is gone, dead or out of
    // sight sends it back to its see state.
    if (draw < chance)
        return;
    if (actor->target == nullptr || actor->target->health <= 0 || !P_HasLineOfSight(actor, actor->target))
        P_SetMobjState(actor, actor->info->see_state);
}

void A_CPosRefire(MapObject *actor, Player *, PlayerSprite *)
{
    Refire(actor, 40);
}

void A_SpidRefire(MapObject *actor, Player *, PlayerSprite *)
{
    Refire(actor, 10);
}

void A_TroopAttack(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->target == nullptr)
        return;
    FaceTarget(actor);
    // In reach the claw does 3 to 24 points and no missile is launched.
    if (P_InMeleeRange(actor))
    {
        Sound(actor, sfx_claw);
        P_DamageMobj(actor->target, actor, actor, Damage(8, 3));
        return;
    }
    P_SpawnMonsterMissile(actor, actor->target, MT_IMP_SHOT);
}

void A_SargAttack(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->target == nullptr)
        return;
    FaceTarget(actor);
    // From version 1.5 on, the bite hurts the target directly and draws damage only when in reach.
    // Before that it is a level hitscan of 64 units, which draws even when it hits nothing, so the
    // two paths use the random sequence differently.
    if (game_version >= version_1_5)
    {
        if (!P_InMeleeRange(actor))
            return;
        P_DamageMobj(actor->target, actor, actor, Damage(10, 4));
    }
    else
    {
        P_FireHitscan(actor, actor->angle, MELEE_RANGE, 0, Damage(10, 4));
    }
}

void A_HeadAttack(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->target == nullptr)
        return;
    FaceTarget(actor);
    // The bite does 10 to 60 points, in steps of 10.
    if (P_InMeleeRange(actor))
    {
        P_DamageMobj(actor->target, actor, actor, Damage(6, 10));
        return;
    }
    P_SpawnMonsterMissile(actor, actor->target, MT_CACO_SHOT);
}

void A_BruisAttack(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->target == nullptr)
        return;
    // There is no turn towards the target first, unlike in the attacks above. The missile works
    // out its own angle from the two positions, so it still flies at the target.
    if (P_InMeleeRange(actor))
    {
        Sound(actor, sfx_claw);
        P_DamageMobj(actor->target, actor, actor, Damage(8, 10));
        return;
    }
    P_SpawnMonsterMissile(actor, actor->target, MT_BARON_SHOT);
}

void A_SkelWhoosh(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->target == nullptr)
        return;
    FaceTarget(actor);
    Sound(actor, sfx_skeswg);
}

void A_SkelFist(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->target == nullptr)
        return;
    FaceTarget(actor);
    if (P_InMeleeRange(actor))
    {
        // The damage is drawn before the sound starts and the blow lands, and it is 6 to 60
        // points.
        const int32_t damage = Damage(10, 6);
        Sound(actor, sfx_skepch);
        P_DamageMobj(actor->target, actor, actor, damage);
    }
}

// ----------------------------------------------------------------------
// Missiles
// ----------------------------------------------------------------------

void A_BspiAttack(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->target == nullptr)
        return;
    FaceTarget(actor);
    P_SpawnMonsterMissile(actor, actor->target, MT_ARACH_SHOT);
}

void A_CyberAttack(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->target == nullptr)
        return;
    FaceTarget(actor);
    P_SpawnMonsterMissile(actor, actor->target, MT_ROCKET);
}

void A_SkelMissile(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->target == nullptr)
        return;
    FaceTarget(actor);
    // The shooter is lifted for the launch so that the missile starts 48 units above its feet
    // instead of 32, with its climb worked out from there. The lift must be undone straight after.
    actor->z += 16 * FRACUNIT;
    MapObject *mo = P_SpawnMonsterMissile(actor, actor->target, MT_TRACER);
    actor->z -= 16 * FRACUNIT;
    // The missile is put one further tic of flight ahead, on top of the half tic it got at launch.
    mo->x += mo->momentum_x;
    mo->y += mo->momentum_y;
    // A_Tracer steers by this pointer, as the missile's target already names the shooter.
    mo->tracer = actor->target;
}

void A_Tracer(MapObject *actor, Player *, PlayerSprite *)
{
    // The missile steers and smokes on one tic in four. Frozen tics are taken off the clock, so a
    // freeze does not shift that rhythm.
    if ((gametic - frozen_tic_count) & 3)
        return;

    P_SpawnBulletPuff(actor->x, actor->y, actor->z);
    // The smoke appears where the missile was one tic ago and drifts up behind it.
    MapObject *smoke =
        P_SpawnMobj(actor->x - actor->momentum_x, actor->y - actor->momentum_y, actor->z, MT_SMOKE, false);
    smoke->momentum_z = FRACUNIT;
    SettleTics(smoke, 3);

    MapObject *dest = actor->tracer;
    // With its victim gone or dead, the missile flies on in its last direction but still leaves
    // smoke.
    if (dest == nullptr || dest->health <= 0)
        return;

    const uint32_t exact = R_AngleBetweenPoints(actor->x, actor->y, dest->x, dest->y);
    if (exact != actor->angle)
    {
        // Angles wrap as unsigned numbers, so a difference of up to half a turn means the victim
        // lies on the side of growing angles. If it is 10 degrees off, the step of 16.9
        // overshoots, the difference wraps past half a turn, and the angle is set to the exact
        // one.
        if (exact - actor->angle <= ANG180)
        {
            actor->angle += TRACE_ANGLE;
            if (exact - actor->angle > ANG180)
                actor->angle = exact;
        }
        else
        {
            actor->angle -= TRACE_ANGLE;
            if (exact - actor->angle < ANG180)
                actor->angle = exact;
        }
    }
    // The turn acts on the flight only once the momentum is worked out again from the new angle.
    SetMomentumFromAngle(actor);

    const fixed_t speed = actor->info->speed;
    // A patch file may give the missile speed 0; it then aims over one step.
    int32_t d = speed != 0 ? Distance(dest->x - actor->x, dest->y - actor->y) / speed : 1;
    if (d < 1)
        d = 1;
    // The aim is 40 units above the victim's feet, spread over the tics left to reach it. The
    // climb is only nudged towards that slope by 1/8 unit per correction, so the missile is slow
    // to follow a change of height.
    const fixed_t slope = (dest->z + 40 * FRACUNIT - actor->z) / d;
    if (slope < actor->momentum_z)
        actor->momentum_z -= FRACUNIT / 8;
    else
        actor->momentum_z += FRACUNIT / 8;
}

static MapObject *FatMissile(MapObject *actor, MapObject *target)
{
    return P_SpawnMonsterMissile(actor, target, MT_MANCUBUS_SHOT);
}

void A_FatRaise(MapObject *actor, Player *, PlayerSprite *)
{
    FaceTarget(actor);
    Sound(actor, sfx_manatk);
}

void A_FatAttack1(MapObject *actor, Player *, PlayerSprite *)
{
    FaceTarget(actor);
    // These volleys do not stop for a missing target, so without one the missiles are aimed at the
    // blank object at the map origin.
    MapObject *target = TargetOrBlank(actor->target);
    // This turns the body alone. The first missile takes its angle from the positions of shooter
    // and target, so it still goes straight at the target.
    actor->angle += FAT_SPREAD;
    FatMissile(actor, target);
    MapObject *mo = FatMissile(actor, target);
    // The second missile is turned 11.25 degrees off the aimed line, and its momentum must be
    // worked out again because the launch set it for the old angle.
    mo->angle += FAT_SPREAD;
    SetMomentumFromAngle(mo);
}

void A_FatAttack2(MapObject *actor, Player *, PlayerSprite *)
{
    FaceTarget(actor);
    MapObject *target = TargetOrBlank(actor->target);
    actor->angle -= FAT_SPREAD;
    FatMissile(actor, target);
    MapObject *mo = FatMissile(actor, target);
    // On this side the second missile goes twice as far off the line, 22.5 degrees.
    mo->angle -= FAT_SPREAD * 2;
    SetMomentumFromAngle(mo);
}

void A_FatAttack3(MapObject *actor, Player *, PlayerSprite *)
{
    FaceTarget(actor);
    MapObject *target = TargetOrBlank(actor->target);
    MapObject *mo = FatMissile(actor, target);
    // The last volley sends its missiles 5.6 degrees to either side, with none straight down the
    // middle.
    mo->angle -= FAT_SPREAD / 2;
    SetMomentumFromAngle(mo);
    mo = FatMissile(actor, target);
    mo->angle += FAT_SPREAD / 2;
    SetMomentumFromAngle(mo);
}

// ----------------------------------------------------------------------
// The resurrecting monster
// ----------------------------------------------------------------------

static MapObject *corpse_found;
// The block iterator passes its callback just the thing, so A_VileChase leaves the point to test
// here and gets the answer back through corpse_found.
static fixed_t raise_try_x;
static fixed_t raise_try_y;

bool PIT_RaisableCorpse(MapObject *thing)
{
    // True lets the search go on. A corpse must have come to rest in its last frame, held at -1,
    // and its type must have a state to rise with.
    if (!(thing->flags & MF_CORPSE) || thing->tics != -1 || thing->info->raise_state == 0)
        return true;
    // The radius comes from the type's row, so a corpse whose own radius was changed is still
    // found at its usual reach. The differences are taken in 64 bits, as two far coordinates can
    // overflow 32.
    const fixed_t reach = thing->info->radius + mobjinfo[MT_VILE].radius;
    const int64_t dx = int64_t(thing->x) - raise_try_x;
    const int64_t dy = int64_t(thing->y) - raise_try_y;
    if ((dx < 0 ? -dx : dx) > reach || (dy < 0 ? -dy : dy) > reach)
        return true;

    // This is set before the fit is known, so corpse_found means something only when the search
    // was stopped by a false result.
    corpse_found = thing;
    thing->momentum_x = 0;
    thing->momentum_y = 0;
    // The room is tested at four times the corpse's height, the height A_VileChase gives back on
    // raising. It is put back whether or not the body fits, and a height of 0 stays 0.
    thing->height <<= 2;
    const bool fits = P_CheckPosition(thing, thing->x, thing->y);
    thing->height >>= 2;
    return !fits;
}

void A_VileChase(MapObject *actor, Player *, PlayerSprite *)
{
    // Without a valid direction there is no next step to search around, so the monster just
    // chases.
    if (actor->move_dir >= 0 && actor->move_dir < DI_NODIR)
    {
        raise_try_x = actor->x + actor->info->speed * move_step_x[actor->move_dir];
        raise_try_y = actor->y + actor->info->speed * move_step_y[actor->move_dir];
        // Things are listed under the block that holds their centre. The range is widened by two
        // maximum radii so that a corpse centred in a neighbouring block is not missed.
        const int32_t x_low = (raise_try_x - bmap_origin_x - MAXRADIUS * 2) >> MAPBLOCKSHIFT;
        const int32_t x_high = (raise_try_x - bmap_origin_x + MAXRADIUS * 2) >> MAPBLOCKSHIFT;
        const int32_t y_low = (raise_try_y - bmap_origin_y - MAXRADIUS * 2) >> MAPBLOCKSHIFT;
        const int32_t y_high = (raise_try_y - bmap_origin_y + MAXRADIUS * 2) >> MAPBLOCKSHIFT;
        for (int32_t bx = x_low; bx <= x_high; ++bx)
        {
            for (int32_t by = y_low; by <= y_high; ++by)
            {
                corpse_found = nullptr;
                if (P_IterateBlockThings(bx, by, PIT_RaisableCorpse))
                    continue;
                MapObject *corpse = corpse_found;
                MapObject *real_target = actor->target;
                // A_FaceTarget turns towards actor->target, so the corpse stands in there for one
                // call and the real target is put back at once.
                actor->target = corpse;
                FaceTarget(actor);
                actor->target = real_target;
                P_SetMobjState(actor, S_VILE_HEAL1);
                Sound(corpse, sfx_slop);
                const MobjInfo *info = corpse->info;
                P_SetMobjState(corpse, info->raise_state);
                // The monster lives again, so its earlier kill is taken back. Killing it a second
                // time would otherwise count twice.
                --level_totals.kill_count;
                corpse->height <<= 2;
                // The flags go back to those of the type, which clears the corpse mark together
                // with whatever was added since the spawn.
                corpse->flags = static_cast<uint32_t>(info->flags);
                corpse->health = info->spawn_health;
                corpse->target = nullptr;
                // A body with neither height nor radius stays that way after being raised, and it
                // is made translucent to show it.
                if (corpse->height == 0 && corpse->radius == 0)
                {
                    corpse->flags |= MF_TRANSLUCENT;
                    fprintf(stderr, "A_VileChase: Resurrected ghost monster (%d) at (%d/%d)!\n", corpse->type,
                            corpse->x >> FRACBITS, corpse->y >> FRACBITS);
                }
                return;
            }
        }
    }
    // This is reached when no corpse was raised, since raising one returns above and takes the
    // place of the step.
    A_Chase(actor, nullptr, nullptr);
}

void A_VileStart(MapObject *actor, Player *, PlayerSprite *)
{
    Sound(actor, sfx_vilatk);
}

void A_Fire(MapObject *actor, Player *, PlayerSprite *)
{
    MapObject *dest = actor->tracer;
    if (dest == nullptr)
        return;
    // The line of sight is tested from the attacker, not from the fire. When the victim is hidden,
    // the fire stays where it last was.
    if (!P_HasLineOfSight(TargetOrBlank(actor->target), dest))
        return;
    const uint32_t fine = dest->angle >> ANGLETOFINESHIFT;
    // The object is taken out of the lists for its old place before the coordinates change, and
    // linked again afterwards, because those lists go by position.
    P_UnlinkThing(actor);
    // The fire stands 24 units in front of the victim, along the way the victim faces.
    actor->x = dest->x + FixedMul(24 * FRACUNIT, FineCosine[fine]);
    actor->y = dest->y + FixedMul(24 * FRACUNIT, FineSine[fine]);
    actor->z = dest->z;
    P_LinkThing(actor);
    // The thinker counts this up by 1 per tic, so with 5 tics in the state the fire is drawn
    // without interpolation for five. Its jump to the victim is then not shown as a slide.
    actor->interp_state = -actor->tics;
}

void A_VileTarget(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->target == nullptr)
        return;
    FaceTarget(actor);
    MapObject *fire = P_SpawnMobj(actor->target->x, actor->target->y, actor->target->z, MT_VILEFIRE, false);
    // Three links are made: the attacker finds its fire again in A_VileAttack, while the fire
    // finds attacker and victim in A_Fire. They must be set before the call below reads them.
    actor->tracer = fire;
    fire->target = actor;
    fire->tracer = actor->target;
    A_Fire(fire, nullptr, nullptr);
}

void A_VileAttack(MapObject *actor, Player *, PlayerSprite *)
{
    MapObject *target = actor->target;
    if (target == nullptr)
        return;
    FaceTarget(actor);
    // Breaking the line of sight before this moment saves the victim from the blow, the throw and
    // the blast alike.
    if (!P_HasLineOfSight(actor, target))
        return;
    Sound(actor, sfx_barexp);
    P_DamageMobj(target, actor, actor, 20);
    // A patch file may give a type mass 0: it is thrown as if of mass 1.
    const int32_t mass = target->info->mass != 0 ? target->info->mass : 1;
    // A lighter victim is thrown higher: mass 100 gives an upward speed of 10 units per tic.
    target->momentum_z = 1000 * FRACUNIT / mass;

    MapObject *fire = actor->tracer;
    if (fire == nullptr)
        return;
    const uint32_t fine = actor->angle >> ANGLETOFINESHIFT;
    // The fire is put 24 units to the attacker's side of the victim, and the blast of 70 spreads
    // from there. It comes on top of the 20 points already dealt.
    fire->x = target->x - FixedMul(24 * FRACUNIT, FineCosine[fine]);
    fire->y = target->y - FixedMul(24 * FRACUNIT, FineSine[fine]);
    P_BlastRadius(fire, actor, 70);
}

void A_StartFire(MapObject *actor, Player *, PlayerSprite *)
{
    Sound(actor, sfx_flamst);
    A_Fire(actor, nullptr, nullptr);
}

void A_FireCrackle(MapObject *actor, Player *, PlayerSprite *)
{
    Sound(actor, sfx_flame);
    A_Fire(actor, nullptr, nullptr);
}

// ----------------------------------------------------------------------
// Skulls
// ----------------------------------------------------------------------

static void Charge(MapObject *skull)
{
    // The target is used without a test, so both callers make sure there is one.
    MapObject *dest = skull->target;
    skull->flags |= MF_SKULLFLY;
    TypeSound(skull, skull->info->attack_sound);
    FaceTarget(skull);
    const uint32_t fine = skull->angle >> ANGLETOFINESHIFT;
    skull->momentum_x = FixedMul(SKULL_SPEED, FineCosine[fine]);
    skull->momentum_y = FixedMul(SKULL_SPEED, FineSine[fine]);
    // The flight time in tics sets the climb towards the middle of the target's body. At 200 units
    // it is 10 tics, so a middle 30 units higher gives 3 per tic. Anything nearer than one step
    // counts as 1, as the climb is divided by it.
    int32_t d = Distance(dest->x - skull->x, dest->y - skull->y) / SKULL_SPEED;
    if (d < 1)
        d = 1;
    skull->momentum_z = (dest->z + (dest->height >> 1) - skull->z) / d;
}

void A_SkullAttack(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->target == nullptr)
        return;
    Charge(actor);
}

void P_LaunchSkull(MapObject *actor, uint32_t angle)
{
    int32_t skulls = 0;
    // The ring holds other kinds of thinker too, so the function is checked before the cast to
    // MapObject.
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
        if (th->function == P_MobjThinker && reinterpret_cast<MapObject *>(th)->type == MT_SKULL)
            ++skulls;
    // With exactly 20 skulls in the level one more is still launched, and the refusal begins at
    // 21.
    if (skulls > MAX_SKULLS)
        return;

    const uint32_t fine = angle >> ANGLETOFINESHIFT;
    // The skull starts 4 units plus one and a half times both radii away: radii of 30 and 16 give
    // 4 + 69 = 73 units. That leaves it clear of the body that spits it out.
    const fixed_t prestep = 4 * FRACUNIT + 3 * (actor->info->radius + mobjinfo[MT_SKULL].radius) / 2;
    const fixed_t x = actor->x + FixedMul(prestep, FineCosine[fine]);
    const fixed_t y = actor->y + FixedMul(prestep, FineSine[fine]);
    MapObject *skull = P_SpawnMobj(x, y, actor->z + 8 * FRACUNIT, MT_SKULL, false);
    // A skull with no room where it appears is killed by heavy damage instead of being left stuck.
    if (!P_AttemptMove(skull, skull->x, skull->y))
    {
        P_DamageMobj(skull, actor, actor, 10000);
        return;
    }
    // A skull whose parent has no target stays where it was spawned and does not charge, since
    // Charge needs one.
    skull->target = actor->target;
    if (skull->target == nullptr)
        return;
    Charge(skull);
}

void A_PainAttack(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->target == nullptr)
        return;
    FaceTarget(actor);
    P_LaunchSkull(actor, actor->angle);
}

void A_PainDie(MapObject *actor, Player *, PlayerSprite *)
{
    // The dying body stops being solid first, so it does not block the three skulls leaving to the
    // left, behind and to the right.
    actor->flags &= ~MF_SOLID;
    P_LaunchSkull(actor, actor->angle + ANG90);
    P_LaunchSkull(actor, actor->angle + ANG180);
    P_LaunchSkull(actor, actor->angle + ANG270);
}

// ----------------------------------------------------------------------
// Cries and deaths
// ----------------------------------------------------------------------

void A_Scream(MapObject *actor, Player *, PlayerSprite *)
{
    int32_t sound = actor->info->death_sound;
    if (sound == sfx_none)
        return;
    // A sound from one of the two groups is swapped for a random member of the same group, so the
    // row's exact choice within it does not matter. Other sounds take no draw.
    if (sound >= sfx_podth1 && sound <= sfx_podth3)
    {
        const int draw = P_NextRandom();
        sound = sfx_podth1 + draw % 3;
    }
    else if (sound == sfx_bgdth1 || sound == sfx_bgdth2)
    {
        const int draw = P_NextRandom();
        sound = sfx_bgdth1 + (draw & 1);
    }
    // These two die with a sound that has no origin, which is heard at full volume wherever the
    // player is.
    if (actor->type == MT_SPIDER || actor->type == MT_CYBERDEMON)
        Sound(nullptr, sound);
    else
        Sound(actor, sound);
}

void A_XScream(MapObject *actor, Player *, PlayerSprite *)
{
    Sound(actor, sfx_slop);
}

void A_Pain(MapObject *actor, Player *, PlayerSprite *)
{
    TypeSound(actor, actor->info->pain_sound);
}

void A_Fall(MapObject *actor, Player *, PlayerSprite *)
{
    // Things can walk over the body from here on.
    actor->flags &= ~MF_SOLID;
}

void A_Explode(MapObject *actor, Player *, PlayerSprite *)
{
    // The blast is centred on the missile but credited to its shooter, which the missile keeps in
    // target.
    P_BlastRadius(actor, actor->target, 128);
}

void A_PlayerScream(MapObject *actor, Player *, PlayerSprite *)
{
    const int32_t sound = game_mode == mode_commercial && actor->health < -50 ? sfx_pdiehi : sfx_pldeth;
    Sound(actor, sound);
}

// The tagged sectors a boss death moves: a line of no level with only a tag.
static Line *TagLine(int16_t tag)
{
    static Line line;
    // One static line serves every call and is wiped each time, so the pointer holds good until
    // the next call.
    memset(&line, 0, sizeof(line));
    line.tag = tag;
    return &line;
}

static bool BossDeathCounts(const MapObject *actor)
{
    const int32_t type = actor->type;
    if (game_mode == mode_commercial)
        return game_map == 7 && (type == MT_MANCUBUS || type == MT_ARACHNOTRON);
    // Earlier versions accept any type that reaches this action on map 8, except a baron outside
    // episode 1. From version_ultimate on, episodes 1 to 4 each name their own boss.
    if (game_version < version_ultimate)
        return game_map == 8 && !(type == MT_BARON && game_episode != 1);
    switch (game_episode)
    {
    case 1: return game_map == 8 && type == MT_BARON;
    case 2: return game_map == 8 && type == MT_CYBERDEMON;
    case 3: return game_map == 8 && type == MT_SPIDER;
    case 4: return (game_map == 6 && type == MT_CYBERDEMON) || (game_map == 8 && type == MT_SPIDER);
    case 5: return game_map == 8 && !runex_episode5;
    case 6: return game_map == 8 && !runex_episode6;
    default: return game_map == 8;
    }
}

static bool OthersOfTypeAlive(const MapObject *actor)
{
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
    {
        if (th->function != P_MobjThinker)
            continue;
        const MapObject *mo = reinterpret_cast<const MapObject *>(th);
        // The dying actor itself is left out, and bodies with no health left do not count.
        if (mo != actor && mo->type == actor->type && mo->health > 0)
            return true;
    }
    return false;
}

void A_BossDeath(MapObject *actor, Player *, PlayerSprite *)
{
    if (!BossDeathCounts(actor))
        return;
    bool someone_alive = false;
    for (int i = 0; i < MAXPLAYERS; ++i)
        someone_alive = someone_alive || (player_in_game[i] && players[i].health > 0);
    // Nothing happens when no player is alive to go on, or while another monster of the same type
    // lives, so only the last one to die triggers the change.
    if (!someone_alive || OthersOfTypeAlive(actor))
        return;

    if (game_mode == mode_commercial)
    {
        // The two types work on different tags, so each kind has its own floor and waits only for
        // its own kind to die out.
        if (actor->type == MT_MANCUBUS)
            EV_MoveFloor(TagLine(666), 1);
        else
            EV_MoveFloor(TagLine(667), 5);
        return;
    }
    if (game_episode == 1)
    {
        EV_MoveFloor(TagLine(666), 1);
        return;
    }
    if (game_episode == 4)
    {
        if (game_map == 6)
        {
            EV_StartDoor(TagLine(666), 6);
            return;
        }
        if (game_map == 8)
        {
            EV_MoveFloor(TagLine(666), 1);
            return;
        }
    }
    // What was not handled above ends the level outright, as on map 8 of episodes 2 and 3.
    G_ExitLevel();
}

void A_ZoltDie(MapObject *actor, Player *, PlayerSprite *)
{
    actor->flags &= ~MF_SOLID;
    // The door opens with the death of the last of this type. A living player is not asked for,
    // unlike in A_BossDeath.
    if (OthersOfTypeAlive(actor))
        return;
    EV_StartDoor(TagLine(666), 3);
}

void A_Hoof(MapObject *actor, Player *, PlayerSprite *)
{
    Sound(actor, sfx_hoof);
    A_Chase(actor, nullptr, nullptr);
}

void A_Metal(MapObject *actor, Player *, PlayerSprite *)
{
    Sound(actor, sfx_metal);
    A_Chase(actor, nullptr, nullptr);
}

void A_BabyMetal(MapObject *actor, Player *, PlayerSprite *)
{
    Sound(actor, sfx_bspwlk);
    A_Chase(actor, nullptr, nullptr);
}

// ----------------------------------------------------------------------
// The boss brain
// ----------------------------------------------------------------------

static void AddBrainTarget(MapObject *spot)
{
    // The list grows from 32 to 64 to 128 and so on, and the message appears from the first
    // doubling. The block may move when it grows, so no pointer into it may be kept across this
    // call.
    if (brain_target_count >= brain_target_capacity)
    {
        const int32_t capacity = brain_target_capacity == 0 ? 32 : brain_target_capacity * 2;
        brain_targets = static_cast<MapObject **>(I_Realloc(brain_targets, sizeof(MapObject *) * capacity));
        brain_target_capacity = capacity;
        if (capacity > 32)
            fprintf(stderr, "R_BrainAwake: Raised braintargets limit to %d.\n", capacity);
    }
    brain_targets[brain_target_count++] = spot;
}

void R_BrainAwake()
{
    // Starting from 0 makes a repeated call rebuild the list instead of adding the same spots
    // again. The order of the thinker ring becomes the order in which the cubes are sent.
    brain_target_count = 0;
    brain_target_next = 0;
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
    {
        if (th->function != P_MobjThinker)
            continue;
        MapObject *mo = reinterpret_cast<MapObject *>(th);
        if (mo->type == MT_BOSS_TARGET)
            AddBrainTarget(mo);
    }
    Sound(nullptr, sfx_bossit);
    // The value -1 stops A_BrainSpit from searching the level again at each spit when there are no
    // spots.
    if (brain_target_count == 0)
        brain_target_count = -1;
}

void P_ClearBrainTargets()
{
    // A count of 0 makes the next spit gather the spots afresh, so pointers to earlier objects are
    // not followed. The storage is kept for reuse.
    brain_target_count = 0;
    brain_target_next = 0;
}

void A_BrainAwake(MapObject *, Player *, PlayerSprite *)
{
    R_BrainAwake();
}

void A_BrainPain(MapObject *, Player *, PlayerSprite *)
{
    Sound(nullptr, sfx_bospn);
}

static void BrainExplosion(fixed_t x, fixed_t y)
{
    // The height is drawn before the spawn, which takes a draw of its own, and the rise after it.
    // The blast appears 0 to 510 units up and climbs at just under 2 units per tic at most.
    const int height = P_NextRandom();
    MapObject *th = P_SpawnMobj(x, y, 128 + height * 2 * FRACUNIT, MT_ROCKET, false);
    const int rise = P_NextRandom();
    th->momentum_z = rise * 512;
    // False means the object has been removed, so nothing more may be done to it.
    if (!P_SetMobjState(th, S_BRAIN_BLAST1))
        return;
    th->flags |= MF_TRANSLUCENT;
    SettleTics(th, 7);
}

void A_BrainScream(MapObject *actor, Player *, PlayerSprite *)
{
    const fixed_t end = actor->x + 320 * FRACUNIT;
    // The row runs from 196 units on one side of the brain to just short of 320 on the other, in
    // steps of 8, which makes 65 explosions.
    for (fixed_t x = actor->x - 196 * FRACUNIT; x < end; x += 8 * FRACUNIT)
    {
        const int height = P_NextRandom();
        MapObject *th = P_SpawnMobj(x, actor->y - 320 * FRACUNIT, 128 + height * 2 * FRACUNIT, MT_ROCKET, false);
        const int rise = P_NextRandom();
        th->momentum_z = rise * 512;
        if (P_SetMobjState(th, S_BRAIN_BLAST1))
            SettleTics(th, 7);
    }
    Sound(nullptr, sfx_bosdth);
}

void A_BrainExplode(MapObject *actor, Player *, PlayerSprite *)
{
    const int spread = P_RandomDifference();
    // The blast lands up to just under 8 units to either side of the brain.
    BrainExplosion(actor->x + spread * 2048, actor->y);
}

void A_BrainDie(MapObject *, Player *, PlayerSprite *)
{
    G_ExitLevel();
}

void A_BrainSpit(MapObject *actor, Player *, PlayerSprite *)
{
    const int32_t was = brain_spit_toggle;
    brain_spit_toggle ^= 1;
    // On the two lowest skills every second call is skipped: starting from 0, the first call spits
    // and the next does not. The toggle flips on the higher skills too, without effect there.
    if (game_skill <= 1 && was == 1)
        return;
    if (brain_target_count == 0)
        R_BrainAwake();
    if (brain_target_count <= 0)
        return;

    MapObject *spot = brain_targets[brain_target_next];
    // The spots are taken in turn and the index wraps at the end of the list. The count is above 0
    // here, so the remainder is defined.
    brain_target_next = (brain_target_next + 1) % brain_target_count;
    MapObject *cube = P_SpawnMonsterMissile(actor, spot, MT_SPAWN_CUBE);
    // The launch put the brain itself in target. The cube needs its landing spot there, because
    // A_SpawnFly reads it on arrival.
    cube->target = spot;
    // A spot level with the brain (no y momentum) or a patched state of 0
    // tics has no flight time to divide out: the cube spawns at its first
    // chance instead.
    const int32_t tics = cube->state != nullptr ? cube->state->tics : 0;
    // The countdown is the flight time divided by the length of the cube's state, as A_SpawnFly
    // lowers it once per call. A spot 600 units off along y at 10 units per tic takes 60 tics, and
    // with a state of 3 tics that makes 20 calls.
    if (cube->momentum_y == 0 || tics == 0)
        cube->reaction_time = 1;
    else
        cube->reaction_time = ((spot->y - actor->y) / cube->momentum_y) / tics;
    Sound(nullptr, sfx_bospit);
}

void A_SpawnFly(MapObject *actor, Player *, PlayerSprite *)
{
    // The cube is still on its way until the count reaches exactly 0.
    if (--actor->reaction_time != 0)
        return;
    MapObject *spot = TargetOrBlank(actor->target);
    MapObject *fog = P_SpawnMobj(spot->x, spot->y, spot->z, MT_SPAWN_FIRE, false);
    Sound(fog, sfx_telept);

    // The draw is out of 256, and the limits below add up: an imp takes 50 of the values, while
    // MT_VILE takes just the two from 160 to 161. A changed limit also alters the share of the
    // next type.
    const int r = P_NextRandom();
    int32_t type;
    if (r < 50)
        type = MT_IMP;
    else if (r < 90)
        type = MT_DEMON;
    else if (r < 120)
        type = MT_SPECTRE;
    else if (r < 130)
        type = MT_PAIN_ELEMENTAL;
    else if (r < 160)
        type = MT_CACODEMON;
    else if (r < 162)
        type = MT_VILE;
    else if (r < 172)
        type = MT_REVENANT;
    else if (r < 192)
        type = MT_ARACHNOTRON;
    else if (r < 222)
        type = MT_MANCUBUS;
    else if (r < 246)
        type = MT_KNIGHT;
    else
        type = MT_BARON;

    MapObject *monster = P_SpawnMobj(spot->x, spot->y, spot->z, type, false);
    // A monster that finds a player goes into its see state at once instead of waiting in its
    // spawn state.
    if (P_SearchPlayers(monster, true))
        P_SetMobjState(monster, monster->info->see_state);
    // The monster is teleported onto its own position, as something else may already be standing
    // on the spot.
    P_TeleportMove(monster, monster->x, monster->y);
    // The cube goes last, once its target has been read, and a caller must not use it after this
    // call.
    P_RemoveMobj(actor);
}

void A_SpawnSound(MapObject *actor, Player *, PlayerSprite *)
{
    Sound(actor, sfx_boscub);
    // The cube may be removed in this call, so the sound has to be started before it.
    A_SpawnFly(actor, nullptr, nullptr);
}
