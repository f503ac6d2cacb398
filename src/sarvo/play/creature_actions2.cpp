// The third game's stalkers, dark bishops, wendigos and afrits: what each
// does beyond the shared walking, looking and dying.
#include <initializer_list>

#include "engine/play/monster_wake.h"
#include "engine/play/play_maths.h"
#include "engine/play/random.h"
#include "sarvo/play/bindings/creature_states2.h"
#include "sarvo/play/collision.h"
#include "sarvo/play/creature_actions.h"
#include "sarvo/play/damage.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/info.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/missiles.h"
#include "sarvo/play/mobj_motion.h"
#include "sarvo/play/monster_core.h"
#include "sarvo/play/sound_table.h"

namespace {

// One map unit in 16.16 fixed point. Scatter amounts below are given as raw shifts of the same
// scale, so 1 << 12 is a sixteenth of a unit.
constexpr fixed_t U = FRACUNIT;
// Liquid terrains start at this type: a head landing there sinks.
constexpr int32_t FIRST_LIQUID_TERRAIN = 2;
// Under this height above its floor, A_AfritChase adds 2 units a call on top of the bob.
constexpr fixed_t AFRIT_MIN_HEIGHT = 64 * U;
constexpr fixed_t AFRIT_STRAFE_RANGE = 512 * U;
constexpr fixed_t AFRIT_STRAFE_SPEED = 8 * U;
// Loaded into special2 when a strafe begins. The next calls count 2, 1, 0; walking resumes on the
// call that reaches 0, and the call after that clears the sideways momentum.
constexpr int32_t AFRIT_STRAFE_STEPS = 3;
// The wendigo's ice leaves its hands where the missile launcher puts it.
constexpr fixed_t WENDIGO_FX_HEIGHT = 40 * U;

void Sound(MapObject *origin, int32_t sound)
{
    S_StartSoundAtVolume(origin, sound, 127);
}

// Keeps the low three bits of a roll and adds one, so a hit is never zero. A roll of 13 keeps 5,
// counts as 6, and with a multiplier of 5 gives 30 damage; the range there is 5 to 40.
int32_t HitDice(int32_t multiplier)
{
    return ((P_NextRandom() & 7) + 1) * multiplier;
}

bool IsLeader(const MapObject *actor)
{
    return actor->type == MT_STALKER_LEADER;
}

// Replaces the sideways momentum instead of adding to it and leaves momentum_z alone. The top bits
// of the angle pick the entry in the sine and cosine tables.
void SetMomentum(MapObject *mo, uint32_t angle, fixed_t speed)
{
    const uint32_t fine = angle >> ANGLETOFINESHIFT;
    mo->momentum_x = FixedMul(speed, FineCosine[fine]);
    mo->momentum_y = FixedMul(speed, FineSine[fine]);
}

// A wisp drifting off the wendigo's side, 60 units up.
MapObject *SpawnWisp(MapObject *actor)
{
    // The roll gives a sideways offset from minus one radius (roll 0) to 127/128 of a radius (roll
    // 255). Multiplying before dividing keeps the fraction.
    const fixed_t side = (P_NextRandom() - 128) * actor->radius / 128;
    const uint32_t fine = (actor->angle + ANG90) >> ANGLETOFINESHIFT;
    const fixed_t x = actor->x + FixedMul(side, FineCosine[fine]);
    const fixed_t y = actor->y + FixedMul(side, FineSine[fine]);
    const int32_t type = (P_NextRandom() & 1) ? MT_WENDIGO_WISP2 : MT_WENDIGO_WISP1;
    return P_SpawnMobj(x, y, actor->z + 60 * U, type);
}

// Steps a weave index through the bob table, moving by the difference.
fixed_t WeaveStep(int32_t *index, int32_t step, int32_t scale)
{
    // The index is masked on both reads, so it stays within the 64 entries; 62 plus 2 wraps to 0.
    // Returning only the difference lets the weave ride on top of other movement, and a full cycle
    // adds up to nothing.
    const fixed_t before = FloatBobOffsets[*index & 63] * scale;
    *index = (*index + step) & 63;
    return FloatBobOffsets[*index] * scale - before;
}

}  // namespace

// ----------------------------------------------------------------------
// Stalkers
// ----------------------------------------------------------------------

void A_StalkerSurface(MapObject *actor, Player *, PlayerSprite *)
{
    // The body is shown again, but sunk by 24 units; six calls of A_StalkerHumpUp would bring that
    // clip back to 0.
    actor->flags2 &= ~MF2_NODRAW;
    actor->floor_clip = 24 * U;
}

void A_StalkerSubmerge(MapObject *actor, Player *, PlayerSprite *)
{
    // Hiding also drops the clip, so nothing left from an interrupted hump carries over to the
    // next surfacing.
    actor->flags2 |= MF2_NODRAW;
    actor->floor_clip = 0;
}

void A_StalkerHumpUp(MapObject *actor, Player *, PlayerSprite *)
{
    // A smaller clip shows more of the body. Nothing limits the value here, so the states must run
    // as many of these steps as of A_StalkerHumpDown for the clip to end where it began.
    actor->floor_clip -= 4 * U;
}

void A_StalkerHumpDown(MapObject *actor, Player *, PlayerSprite *)
{
    actor->floor_clip += 4 * U;
}

void A_StalkerChase(MapObject *actor, Player *, PlayerSprite *)
{
    // The swimming rules carry 0 where A_StalkerWalk names S_STALKER_ATTACK1, so only the surfaced
    // walk hands an attack state to the shared chase.
    static constexpr ChaseRules swimming = {false, true, 0, true};
    P_ChaseBy(actor, swimming);
}

void A_StalkerWalk(MapObject *actor, Player *, PlayerSprite *)
{
    static constexpr ChaseRules surfaced = {false, false, S_STALKER_ATTACK1, false};
    P_ChaseBy(actor, surfaced);
}

void A_StalkerHumpDecide(MapObject *actor, Player *, PlayerSprite *)
{
    if (IsLeader(actor))
    {
        // A leader gets past this on rolls 0 to 30, 31 in 256; the others below need 0 to 3, 4 in
        // 256. Most calls therefore leave the swim undisturbed.
        if (P_NextRandom() > 30)
            return;
        // This early surfacing comes before the range test, so a leader may rise even with its
        // target in reach.
        if (P_NextRandom() < 40)
        {
            P_SetMobjState(actor, S_STALKER_SURFACE1);
            return;
        }
    }
    else if (P_NextRandom() > 3)
    {
        return;
    }
    if (P_InMeleeRange(actor))
        return;
    // A leader out of reach surfaces half of the time. The rest of the time, like an ordinary
    // stalker, it only shows its hump.
    if (IsLeader(actor) && P_NextRandom() < 128)
    {
        P_SetMobjState(actor, S_STALKER_SURFACE1);
        return;
    }
    Sound(actor, sfx_SerpentActive);
    P_SetMobjState(actor, S_STALKER_HUMP1);
}

void A_StalkerAttackCheck(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->target == nullptr)
        return;
    // A leader can strike from afar, so being out of reach sends it to the attack and not back to
    // walking. This must come before the band test below, which would make it walk.
    if (IsLeader(actor) && !P_InMeleeRange(actor))
    {
        P_SetMobjState(actor, S_STALKER_ATTACK1);
        return;
    }
    if (P_InNearMeleeBand(actor))
    {
        P_SetMobjState(actor, S_STALKER_WALK1);
        return;
    }
    // In reach, 32 rolls in 256 break off into a walk and the others attack again. If neither
    // range test holds, no state is set and the current sequence runs on.
    if (P_InMeleeRange(actor))
        P_SetMobjState(actor, P_NextRandom() < 32 ? S_STALKER_WALK1 : S_STALKER_ATTACK1);
}

void A_StalkerChooseAttack(MapObject *actor, Player *, PlayerSprite *)
{
    // With the target in reach the current sequence is left to go on. Out of reach only a leader
    // changes state, to its fireball; an ordinary stalker carries on too.
    if (actor->target == nullptr || P_InMeleeRange(actor))
        return;
    if (IsLeader(actor))
        P_SetMobjState(actor, S_STALKER_FIREBALL);
}

void A_StalkerBite(MapObject *actor, Player *, PlayerSprite *)
{
    if (P_InMeleeRange(actor))
    {
        P_DamageMobj(actor->target, actor, actor, HitDice(5));
        Sound(actor, sfx_SerpentMeleeHit);
    }
    // Rolled whether or not the bite landed, with 96 chances in 256. The check may change the
    // state, so it comes last.
    if (P_NextRandom() < 96)
        A_StalkerAttackCheck(actor, nullptr, nullptr);
}

void A_StalkerFireball(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->target != nullptr)
        P_SpawnMissile(actor, actor->target, MT_STALKER_FX);
}

void A_StalkerBirthCry(MapObject *actor, Player *, PlayerSprite *)
{
    Sound(actor, sfx_SerpentBirth);
}

void A_StalkerDiveSound(MapObject *actor, Player *, PlayerSprite *)
{
    Sound(actor, sfx_SerpentActive);
}

void A_StalkerHeadPop(MapObject *actor, Player *, PlayerSprite *)
{
    P_SpawnMobj(actor->x, actor->y, actor->z + 45 * U, MT_STALKER_HEAD);
}

void A_StalkerGibs(MapObject *actor, Player *, PlayerSprite *)
{
    for (int32_t i = 0; i < 3; ++i)
    {
        // The first roll is used for y and the second for x. Each shifts the gib by -8 to just
        // under 8 units.
        const int32_t r1 = P_NextRandom();
        const int32_t r2 = P_NextRandom();
        const fixed_t x = actor->x + ((r2 - 128) * (1 << 12));
        const fixed_t y = actor->y + ((r1 - 128) * (1 << 12));
        // Adding i to the first type needs the three gib types to be numbered in a row.
        MapObject *gib = P_SpawnMobj(x, y, actor->floor_z + U, MT_STALKER_GIB1 + i);
        gib->momentum_x = (P_NextRandom() - 128) * (1 << 6);
        gib->momentum_y = (P_NextRandom() - 128) * (1 << 6);
        // The gib starts sunk by 6 units; A_GibFloat and A_GibSink then move that clip by one unit
        // a call to make it bob.
        gib->floor_clip = 6 * U;
    }
}

void A_GibFloat(MapObject *actor, Player *, PlayerSprite *)
{
    actor->floor_clip -= U;
}

void A_GibSink(MapObject *actor, Player *, PlayerSprite *)
{
    actor->floor_clip += U;
}

void A_GibDelay(MapObject *actor, Player *, PlayerSprite *)
{
    // Takes 0 to 63 tics off the current state so that gibs fall out of step. The state must last
    // more than 63 tics for the remainder to stay positive on the highest roll.
    actor->tics -= P_NextRandom() >> 2;
}

void A_StalkerHeadCheck(MapObject *actor, Player *, PlayerSprite *)
{
    // While the head is still in the air nothing changes, so the state has to call this again
    // until it lands.
    if (actor->z > actor->floor_z)
        return;
    if (P_GetThingFloorType(actor) >= FIRST_LIQUID_TERRAIN)
    {
        // The floor hit has to be handled while the head still exists, because state 0 removes it.
        P_HitFloor(actor);
        P_SetMobjState(actor, 0);
        return;
    }
    P_SetMobjState(actor, S_STALKER_HEAD_REST);
}

// ----------------------------------------------------------------------
// Dark bishops
// ----------------------------------------------------------------------

void A_BishopBlurDecide(MapObject *actor, Player *, PlayerSprite *)
{
    // Rolls 220 to 255 start a blur, 36 in 256.
    if (P_NextRandom() >= 220)
        P_SetMobjState(actor, S_BISHOP_BLUR1);
}

void A_BishopBlurStart(MapObject *actor, Player *, PlayerSprite *)
{
    // Three to six blur steps, counted down by A_BishopBlurStep.
    actor->special1 = (P_NextRandom() & 3) + 3;
    uint32_t angle = actor->angle;
    // The first roll sends it left in 120 cases of 256. Otherwise a second roll sends it right in
    // 130 of 256, which leaves about 26 percent of dashes going straight ahead.
    if (P_NextRandom() < 120)
        angle += ANG90;
    else if (P_NextRandom() >= 126)
        angle -= ANG90;
    if (freeze_mode == 0)
        P_ThrustMobj(actor, angle, 11 * U);
    Sound(actor, sfx_BishopBlur);
}

void A_BishopBlurStep(MapObject *actor, Player *, PlayerSprite *)
{
    // The last step stops the dash and picks what follows: rolls above 96, 159 in 256, walk and
    // the others attack. The image below is spawned on this step as well, so a count of 3 leaves
    // three images.
    if (--actor->special1 <= 0)
    {
        actor->momentum_x = actor->momentum_y = 0;
        if (P_NextRandom() > 96)
            P_SetMobjState(actor, S_BISHOP_WALK1);
        else
            P_SetMobjState(actor, S_BISHOP_ATTACK1);
    }
    MapObject *image = P_SpawnMobj(actor->x, actor->y, actor->z, MT_BISHOP_BLUR);
    image->angle = actor->angle;
}

void A_BishopBob(MapObject *actor, Player *, PlayerSprite *)
{
    // Moves by half the difference between two table entries, so the bob adds to other height
    // changes without overriding them. Steps of 4 through 64 entries make a cycle of 16 calls.
    const int32_t old_index = int32_t(actor->special2) & 63;
    const int32_t new_index = (old_index + 4) & 63;
    actor->z += (FloatBobOffsets[new_index] - FloatBobOffsets[old_index]) / 2;
    actor->special2 = new_index;
}

void A_BishopAttackStart(MapObject *actor, Player *, PlayerSprite *)
{
    Sound(actor, actor->info->attacksound);
    // A hit in reach replaces the volley and leaves special1 as it was. Only the ranged case loads
    // a count, 5 to 8 bolts, which A_BishopBolt uses up.
    if (P_InMeleeRange(actor))
    {
        P_DamageMobj(actor->target, actor, actor, HitDice(4));
        return;
    }
    actor->special1 = (P_NextRandom() & 3) + 5;
}

void A_BishopBolt(MapObject *actor, Player *, PlayerSprite *)
{
    // An empty count or a lost target ends the volley. Clearing the count keeps a leftover volley
    // from going on later without a fresh start.
    if (actor->target == nullptr || actor->special1 <= 0)
    {
        actor->special1 = 0;
        P_SetMobjState(actor, S_BISHOP_WALK1);
        return;
    }
    MapObject *bolt = P_SpawnMissile(actor, actor->target, MT_BISHOP_FX);
    if (bolt != nullptr)
    {
        // The seeker code takes its prey from special1, so A_BishopBoltSeek depends on this being
        // set here.
        bolt->special1 = reinterpret_cast<intptr_t>(actor->target);
        bolt->special2 = 16;  // the vertical weave starts half a cycle on
    }
    // The count drops even when no bolt could be spawned, so a blocked bishop still finishes its
    // volley.
    --actor->special1;
}

// special2 holds the sideways index in its high half, the vertical in its
// low half.
void A_BishopBoltWeave(MapObject *actor, Player *, PlayerSprite *)
{
    // From the starting value 16 the first call takes side from 0 to 2 and up from 16 to 18, and
    // stores 2 * 65536 + 18 = 131090.
    int32_t side = int32_t(actor->special2 >> 16) & 63;
    int32_t up = int32_t(actor->special2 & 0xFFFF) & 63;
    const fixed_t along = WeaveStep(&side, 2, 2);
    const uint32_t fine = (actor->angle + ANG90) >> ANGLETOFINESHIFT;
    // The sideways part goes through P_TryMove and so respects walls, while the height is changed
    // directly. Both indices advance even if the move is refused.
    P_TryMove(actor, actor->x + FixedMul(along, FineCosine[fine]), actor->y + FixedMul(along, FineSine[fine]));
    actor->z += WeaveStep(&up, 2, 1);
    actor->special2 = up + (side << 16);
}

void A_BishopBoltSeek(MapObject *actor, Player *, PlayerSprite *)
{
    P_SeekerMissile(actor, ANGLE_1 * 3);
}

void A_BishopHurtBlur(MapObject *actor, Player *, PlayerSprite *)
{
    // One hurt in four turns into a blur dash; the others only leave a single image near the body.
    if (P_NextRandom() < 64)
    {
        P_SetMobjState(actor, S_BISHOP_BLUR1);
        return;
    }
    // Each first roll is stored before the second is drawn, because C++ does not fix the order of
    // two calls within one subtraction. The difference of two rolls favours small offsets: just
    // under 8 units at most in z and 16 in x and y.
    const int32_t za = P_NextRandom();
    const fixed_t z = actor->z + ((za - P_NextRandom()) * (1 << 11));
    const int32_t ya = P_NextRandom();
    const fixed_t y = actor->y + ((ya - P_NextRandom()) * (1 << 12));
    const int32_t xa = P_NextRandom();
    const fixed_t x = actor->x + ((xa - P_NextRandom()) * (1 << 12));
    MapObject *blur = P_SpawnMobj(x, y, z, MT_BISHOP_PAIN_BLUR);
    blur->angle = actor->angle;
}

void A_BishopDeathPuff(MapObject *actor, Player *, PlayerSprite *)
{
    MapObject *puff = P_SpawnMobj(actor->x, actor->y, actor->z + 40 * U, MT_BISHOP_PUFF);
    puff->momentum_z = U / 2;
}

void A_SummonBishopAppear(MapObject *actor, Player *, PlayerSprite *)
{
    MapObject *bishop = P_SpawnMobj(actor->x, actor->y, actor->z, MT_DARK_BISHOP);
    // The bishop has to exist before its place can be tested, so one that does not fit is removed
    // again. The summoning object goes away in either case.
    if (!P_TestMobjLocation(bishop))
        P_SetMobjState(bishop, 0);
    P_SetMobjState(actor, 0);
}

void A_SummonBishopFlash(MapObject *actor, Player *, PlayerSprite *)
{
    P_SpawnMobj(actor->x, actor->y, actor->z, MT_SUMMON_FLASH);
    Sound(actor, actor->info->seesound);
}

// ----------------------------------------------------------------------
// Wendigos
// ----------------------------------------------------------------------

void A_WendigoLook(MapObject *actor, Player *, PlayerSprite *)
{
    A_Look(actor, nullptr, nullptr);
    if (P_NextRandom() < 64)
        SpawnWisp(actor);
}

void A_WendigoChase(MapObject *actor, Player *, PlayerSprite *)
{
    A_Chase(actor, nullptr, nullptr);
    if (P_NextRandom() >= 128)
        return;
    // Unlike the wisps of A_WendigoLook, this one takes over the wendigo's momentum, so it drifts
    // along with it, and it remembers the wendigo as its target.
    MapObject *wisp = SpawnWisp(actor);
    wisp->momentum_x = actor->momentum_x;
    wisp->momentum_y = actor->momentum_y;
    wisp->momentum_z = actor->momentum_z;
    wisp->target = actor;
}

void A_WendigoAttack(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->target == nullptr)
        return;
    // The two missiles start half a radius to the left and right of the centre, and each is aimed
    // at the target from its own side.
    const fixed_t half = actor->radius >> 1;
    for (const uint32_t side : {actor->angle + ANG90, actor->angle - ANG90})
    {
        const uint32_t fine = side >> ANGLETOFINESHIFT;
        P_SpawnMissileXYZ(actor->x + FixedMul(half, FineCosine[fine]), actor->y + FixedMul(half, FineSine[fine]),
                          actor->z + WENDIGO_FX_HEIGHT, actor, actor->target, MT_WENDIGO_FX);
    }
    Sound(actor, actor->info->attacksound);
}

void A_WendigoShardPuff(MapObject *actor, Player *, PlayerSprite *)
{
    P_SpawnMobj(actor->x, actor->y, actor->z + 2 * U, MT_WENDIGO_PUFF);
}

void A_WendigoShardBurst(MapObject *actor, Player *, PlayerSprite *)
{
    // Eight steps of 45 degrees cover the full circle. The shards sink slowly, by 0.3 units a tic.
    for (uint32_t i = 0; i < 8; ++i)
    {
        MapObject *shard = P_SpawnMissileAngle(actor, MT_WENDIGO_SHARD, i * ANG45, -(3 * U / 10));
        // The shard is handed the target of the bursting missile, which is the one who fired it,
        // so that damage is credited to the wendigo and not to the missile.
        if (shard != nullptr)
            shard->target = actor->target;
    }
}

void A_WendigoShatter(MapObject *actor, Player *, PlayerSprite *)
{
    actor->momentum_x = actor->momentum_y = actor->momentum_z = 0;
    // The height has to be multiplied by four before A_ShatterIce runs, since that works on the
    // body as it finds it.
    actor->height <<= 2;
    A_ShatterIce(actor, nullptr, nullptr);
}

// ----------------------------------------------------------------------
// Afrits
// ----------------------------------------------------------------------

void A_AfritRocks(MapObject *actor, Player *, PlayerSprite *)
{
    for (int32_t i = 0; i < 5; ++i)
    {
        // The five rock types must be numbered in a row from MT_AFRIT_ROCK1.
        const int32_t type = MT_AFRIT_ROCK1 + P_NextRandom() % 5;
        const fixed_t x = actor->x + ((P_NextRandom() - 128) * (1 << 12));
        const fixed_t y = actor->y + ((P_NextRandom() - 128) * (1 << 12));
        const fixed_t z = actor->z + (P_NextRandom() << 11);
        MapObject *rock = P_SpawnMobj(x, y, z, type);
        rock->target = actor;
        // Sideways speed is between -2 and just under 2 units a tic, and the rise below is between
        // 0 and just under 4.
        rock->momentum_x = (P_NextRandom() - 128) * (1 << 10);
        rock->momentum_y = (P_NextRandom() - 128) * (1 << 10);
        rock->momentum_z = P_NextRandom() << 10;
        rock->special1 = 2;
    }
    // Clearing the strafe count and the attack flag lets A_AfritChase begin with no strafe running
    // and with a missile allowed at once.
    actor->special2 = 0;
    actor->flags &= ~MF_JUSTATTACKED;
}

void A_RockBounce(MapObject *actor, Player *, PlayerSprite *)
{
    // Lifted one unit clear of the floor and given new momentum, 2 to just under 6 units upward,
    // in place of what it had when it landed.
    actor->z = actor->floor_z + U;
    actor->momentum_z = 2 * U + (P_NextRandom() << 10);
    actor->momentum_x = (P_NextRandom() % 3) * U;
    actor->momentum_y = (P_NextRandom() % 3) * U;
}

void A_AfritWake(MapObject *actor, Player *, PlayerSprite *)
{
    actor->flags2 &= ~MF2_INVULNERABLE;
}

void A_AfritChase(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->reaction_time != 0)
        --actor->reaction_time;
    if (actor->threshold != 0)
        --actor->threshold;

    // The bob, kept well off the floor.
    const int32_t bob = int32_t(actor->special1) & 63;
    // The table entry itself is added, not a difference, so it acts as a speed up or down. Steps
    // of 2 make the cycle 32 calls long.
    actor->z += FloatBobOffsets[bob];
    actor->special1 = (bob + 2) & 63;
    if (actor->z < actor->floor_z + AFRIT_MIN_HEIGHT)
        actor->z += 2 * U;

    MapObject *target = actor->target;
    // Without a target that can be shot the call ends after the search; the bob and the counters
    // above have already been updated.
    if (target == nullptr || !(target->flags & MF_SHOOTABLE))
    {
        P_LookForPlayers(actor, true);
        return;
    }

    // special2 counts the steps of a strafe.
    if (actor->special2 > 0)
    {
        --actor->special2;
    }
    else
    {
        actor->momentum_x = actor->momentum_y = 0;
        const fixed_t dist = P_ApproxDistance(actor->x - target->x, actor->y - target->y);
        if (dist < AFRIT_STRAFE_RANGE && P_NextRandom() < 30)
        {
            // The dash goes at right angles to the line to the target, with an even chance for
            // each side. It starts in 30 of 256 rolls, and only within 512 units.
            uint32_t angle = R_AngleBetweenPoints(actor->x, actor->y, target->x, target->y);
            angle = P_NextRandom() < 128 ? angle + ANG90 : angle - ANG90;
            SetMomentum(actor, angle, AFRIT_STRAFE_SPEED);
            actor->special2 = AFRIT_STRAFE_STEPS;
        }
    }

    // Directions 0 to 7 become multiples of 45 degrees, so 2 is 90 degrees. Other values keep the
    // old facing.
    if (actor->move_dir >= 0 && actor->move_dir < 8)
        actor->angle = uint32_t(actor->move_dir) << 29;
    // No walking and no count of steps during a strafe. Otherwise a new direction is chosen when
    // the count runs out or the step is blocked.
    if (actor->special2 == 0 && (--actor->move_count < 0 || !P_StepMove(actor)))
        P_NewChaseDir(actor);

    // The flag set by the last shot blocks this test for one call and is cleared below, so two
    // shots never come from consecutive calls. The roll, 20 in 256, is drawn only when everything
    // else allows a shot.
    if (!(actor->flags & MF_JUSTATTACKED) && actor->info->missilestate != 0 && P_MayFireMissile(actor) &&
        P_NextRandom() < 20)
    {
        P_SetMobjState(actor, actor->info->missilestate);
        actor->flags |= MF_JUSTATTACKED;
        return;
    }
    actor->flags &= ~MF_JUSTATTACKED;

    if (actor->info->activesound != 0 && P_NextRandom() < 3)
        Sound(actor, actor->info->activesound);
}

void A_AfritFireball(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->target == nullptr)
        return;
    P_SpawnMissile(actor, actor->target, MT_AFRIT_FX);
    Sound(actor, sfx_FireDemonAttack);
}

void A_AfritSplotches(MapObject *actor, Player *, PlayerSprite *)
{
    for (const int32_t type : {MT_AFRIT_SPLOTCH1, MT_AFRIT_SPLOTCH2})
    {
        MapObject *splotch = P_SpawnMobj(actor->x, actor->y, actor->z, type);
        // Each splotch flies off at up to 4 units a tic along either axis and rises at 3 to just
        // under 7.
        splotch->momentum_x = (P_NextRandom() - 128) * (1 << 11);
        splotch->momentum_y = (P_NextRandom() - 128) * (1 << 11);
        splotch->momentum_z = 3 * U + (P_NextRandom() << 10);
    }
}
