// The large creatures and the bosses: what each does beyond the shared
// looking, walking and dying of the monster core.
#include "sarvo/play/creature_bosses.h"
#include "sarvo/play/thing_types.h"

#include <cstdio>
#include <initializer_list>

#include "core/system.h"
#include "engine/play/chase_direction.h"
#include "engine/play/monster_wake.h"
#include "engine/play/play_maths.h"
#include "engine/play/random.h"
#include "engine/play/thinker.h"
#include "sarvo/play/collision.h"
#include "sarvo/play/creature_actions.h"
#include "sarvo/play/damage.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/info.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/map_utilities.h"
#include "sarvo/play/missiles.h"
#include "sarvo/play/monster_core.h"
#include "sarvo/play/player.h"
#include "sarvo/play/scripts.h"
#include "sarvo/play/sound_table.h"
#include "sarvo/play/thing_specials.h"

namespace {

constexpr fixed_t U = FRACUNIT;
constexpr int32_t NIGHTMARE_SKILL = 4;


// The final boss's spots and scripts by their numbers.
constexpr int32_t KORAX_FIRST_TELEPORT_TID = 248;
// A thing number shared by several spots, which A_KoraxChase visits in turn. The half-health
// script has the same number, but things and scripts are numbered apart.
constexpr int32_t KORAX_TELEPORT_TID = 249;
constexpr int32_t KORAX_HALF_HEALTH_SCRIPT = 249;
// The first of a run of command scripts. A_KoraxCommand adds 0 to 4, so 250 to 254 are taken and
// 255 is left for the death script.
constexpr int32_t KORAX_COMMAND_SCRIPT = 250;
constexpr int32_t KORAX_DEATH_SCRIPT = 255;

// Passing no origin ties the sound to no place on the map, which is how the final boss makes
// itself heard everywhere.
void Sound(MapObject *origin, int32_t sound)
{
    S_StartSoundAtVolume(origin, sound, 127);
}

// One to eight, times the multiplier.
int32_t HitDice(int32_t multiplier)
{
    return ((P_NextRandom() & 7) + 1) * multiplier;
}

// Stores an object's address in a special field, where P_SpecialObject finds it again. No object
// becomes 0, which readers take as "none".
int64_t AsSpecial(MapObject *mo)
{
    return static_cast<int64_t>(reinterpret_cast<intptr_t>(mo));
}

// Measured across the map only, with height left out, and approximate; use it for ranges, not for
// exact contact.
fixed_t DistanceBetween(const MapObject *a, const MapObject *b)
{
    return P_ApproxDistance(b->x - a->x, b->y - a->y);
}

uint32_t AngleTo(const MapObject *from, const MapObject *to)
{
    return R_AngleBetweenPoints(from->x, from->y, to->x, to->y);
}

// The size of the turn between two angles, either way round.
uint32_t AngleApart(uint32_t a, uint32_t b)
{
    // Unsigned subtraction wraps, so 10 degrees against 350 gives 20 at once; the other way round
    // gives 340, which is folded back to 20.
    const uint32_t d = a - b;
    return d > ANG180 ? 0u - d : d;
}

// Momentum of speed along the angle.
void Thrust(MapObject *mo, uint32_t angle, fixed_t speed)
{
    const uint32_t fine = angle >> ANGLETOFINESHIFT;
    mo->momentum_x = FixedMul(speed, FineCosine[fine]);
    mo->momentum_y = FixedMul(speed, FineSine[fine]);
}

// Turns toward the target: the whole difference up to the threshold,
// beyond it half the difference but at most turn_max.
void TurnToward(MapObject *actor, const MapObject *target, uint32_t threshold, uint32_t turn_max)
{
    // With a threshold of 4 degrees and a maximum of 8, a difference of 3 is turned in full, 10 is
    // halved to 5, and 30 is halved to 15 and then cut to 8.
    const uint32_t wanted = AngleTo(actor, target);
    const uint32_t diff = wanted - actor->angle;
    const bool left = diff < ANG180;
    uint32_t delta = left ? diff : 0u - diff;
    if (delta > threshold)
    {
        delta >>= 1;
        if (delta > turn_max)
            delta = turn_max;
    }
    actor->angle = left ? actor->angle + delta : actor->angle - delta;
}

// Steps of the object's speed to the target's place, at least 1.
int32_t StepsTo(const MapObject *actor, const MapObject *target, fixed_t speed)
{
    // Dividing two fixed-point values gives a plain count: 100 units at speed 10 is 10 steps. The
    // lower limit of 1 matters because callers divide by the result, and a speed of 0 is replaced
    // before it can divide.
    const int32_t steps = DistanceBetween(actor, target) / (speed > 0 ? speed : 1);
    return steps < 1 ? 1 : steps;
}

bool HeightsApart(const MapObject *a, const MapObject *b)
{
    // True only when there is a gap between the two vertical spans; bodies that just touch count
    // as level.
    return a->z + a->height < b->z || b->z + b->height < a->z;
}

// Moves a placed object (an orbiting ball or spell) to its new spot.
void PlaceAt(MapObject *mo, fixed_t x, fixed_t y, fixed_t z)
{
    // The object must be unlinked before its coordinates change, since its links belong to the old
    // place. Nothing here tests whether the new place is free.
    P_UnsetThingPosition(mo);
    mo->x = x;
    mo->y = y;
    mo->z = z;
    P_SetThingPosition(mo);
}

// The level tic of a dark servant's summoning, kept in its first four
// argument bytes.
uint32_t SummonedAt(const MapObject *servant)
{
    // The lowest byte comes first: arguments 0x10, 0x02, 0, 0 give 0x210, tic 528.
    uint32_t tic = 0;
    for (int i = 0; i < 4; ++i)
        tic |= uint32_t(servant->args[i]) << (8 * i);
    return tic;
}

/* ---------------------------------------------------------------------------
 * The dragon.
 * ------------------------------------------------------------------------- */

constexpr uint32_t DRAGON_ATTACK_CONE = 0x10000000;  // 22.5 degrees

// The spot a path argument names; a missing one is reported and counts as
// the map's origin.
MapObject *PathSpot(int32_t tid, fixed_t *x, fixed_t *y)
{
    // Starting the search at -1 returns the first object with this number.
    int32_t search = -1;
    MapObject *spot = P_FindMobjFromTID(tid, &search);
    if (spot == nullptr)
    {
        fprintf(stderr, "DragonSeek: P_FindMobjFromTID() returned NULL mobj!\n");
        *x = *y = 0;
        return nullptr;
    }
    *x = spot->x;
    *y = spot->y;
    return spot;
}

void DragonSeek(MapObject *actor, uint32_t threshold, uint32_t turn_max)
{
    // special1 holds the spot being flown to. Without one the dragon's course is left as it is.
    MapObject *spot = P_SpecialObject(actor, 1);
    if (spot == nullptr)
        return;
    const fixed_t speed = actor->info->speed;
    TurnToward(actor, spot, threshold, turn_max);
    Thrust(actor, actor->angle, speed);
    const int32_t steps = StepsTo(actor, spot, speed);
    // The climb is spread over the steps left to the spot. Once the vertical spans overlap, the
    // momentum_z already set is kept.
    if (HeightsApart(actor, spot))
        actor->momentum_z = (spot->z - actor->z) / steps;

    // A path spot can itself be something that takes damage. It is attacked in a quarter of the
    // calls, and only when it lies within 22.5 degrees of the new heading.
    if ((spot->flags & MF_SHOOTABLE) && P_NextRandom() < 64 &&
        AngleApart(AngleTo(actor, spot), actor->angle) < DRAGON_ATTACK_CONE)
    {
        // The spot is the target only for these checks.
        MapObject *old_target = actor->target;
        // P_InMeleeRange and P_MayFireMissile judge by the actor's target, so the spot has to
        // stand in for it, and the real target must be put back below.
        actor->target = spot;
        if (P_InMeleeRange(actor))
        {
            P_DamageMobj(spot, actor, actor, HitDice(10));
            Sound(actor, sfx_DragonAttack);
        }
        else if (P_NextRandom() < 128 && P_MayFireMissile(actor))
        {
            P_SpawnMissile(actor, spot, MT_DRAGON_FIREBALL);
            Sound(actor, sfx_DragonAttack);
        }
        actor->target = old_target;
    }

    // The spot counts as reached when fewer than 4 steps remain; until then the goal is kept.
    if (steps >= 4)
        return;
    // In 200 of 256 arrivals with a target, the way on is chosen by direction; otherwise it is
    // picked at random further down.
    if (actor->target != nullptr && P_NextRandom() < 200)
    {
        // The way on closest to the direction of the target.
        const uint32_t toward_target = AngleTo(actor, actor->target);
        MapObject *best = nullptr;
        bool found = false;
        uint32_t best_apart = 0;
        for (int i = 0; i < 5; ++i)
        {
            if (spot->args[i] == 0)
                continue;
            fixed_t x, y;
            MapObject *next = PathSpot(spot->args[i], &x, &y);
            const uint32_t apart = AngleApart(R_AngleBetweenPoints(actor->x, actor->y, x, y), toward_target);
            // The separate found flag is needed because best may be null for a chosen way. Equal
            // angles keep the earlier argument.
            if (!found || apart < best_apart)
            {
                found = true;
                best = next;
                best_apart = apart;
            }
        }
        if (found)
            actor->special1 = AsSpecial(best);
        // Leaves here even if the spot names no way on, in which case the old spot stays the goal.
        return;
    }
    // The random pick below repeats until it meets an argument that is not 0, so a spot with none
    // must be turned away first or the loop would never end.
    bool any = false;
    for (int i = 0; i < 5; ++i)
        any = any || spot->args[i] != 0;
    if (!any)
        return;
    int32_t i;
    do
        i = (P_NextRandom() >> 2) % 5;
    while (spot->args[i] == 0);
    int32_t search = -1;
    actor->special1 = AsSpecial(P_FindMobjFromTID(spot->args[i], &search));
}

/* ---------------------------------------------------------------------------
 * The dark servant.
 * ------------------------------------------------------------------------- */

constexpr fixed_t SERVANT_LOOK_RANGE = 864 * U;
constexpr int32_t SERVANT_SEARCH_BLOCKS = 20;
// Loaded into args[4] by A_ServantDecide and counted down by A_ServantCharge.
constexpr int32_t SERVANT_CHARGE_STEPS = 17;
constexpr fixed_t SERVANT_CHARGE_SPEED = 23 * U;
constexpr uint32_t ANGLE_5_625 = ANG45 / 8;
constexpr uint32_t ANGLE_2_8125 = ANG45 / 16;

bool ServantExpired(const MapObject *actor)
{
    // Unsigned subtraction yields the age in tics, and the servant's time is up as soon as the age
    // equals the limit.
    return uint32_t(level_time) - SummonedAt(actor) >= SERVANT_LIFE_TICS;
}

void FaceMoveDirection(MapObject *actor)
{
    // A direction outside 0 to 7 means no heading, and the servant keeps facing where it did.
    if (actor->move_dir >= 0 && actor->move_dir < 8)
        actor->angle = uint32_t(actor->move_dir) * ANG45;
}

void ServantLook(MapObject *actor)
{
    MapObject *master = P_SpecialObject(actor, 1);
    // The old target is dropped first, so each search starts afresh. Three searches follow, and a
    // later one runs only if the earlier ones found nobody.
    actor->target = nullptr;
    if (deathmatch)
    {
        // Takes the first living player in range by slot number, not the nearest, and passes over
        // the servant's own master.
        for (int i = 0; i < kSarvoPlayerSlots && actor->target == nullptr; ++i)
        {
            MapObject *mo = players[i].mo;
            if (!playeringame[i] || mo == nullptr || mo == master || mo->health <= 0)
                continue;
            if (DistanceBetween(actor, mo) > SERVANT_LOOK_RANGE)
                continue;
            actor->target = mo;
        }
    }
    if (actor->target == nullptr)
    {
        // The search is centred on a living player master, so that the servant guards the master's
        // surroundings; otherwise it is centred on the servant.
        MapObject *centre = master != nullptr && master->health > 0 && master->player != nullptr ? master : actor;
        actor->target = P_RoughMonsterSearch(centre, SERVANT_SEARCH_BLOCKS);
    }
    if (actor->target == nullptr)
    {
        // The last resort walks the whole ring of thinkers, which also holds things that are not
        // map objects; these must be skipped before the cast.
        for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
        {
            if (!P_IsMapObject(th))
                continue;
            MapObject *mo = reinterpret_cast<MapObject *>(th);
            if (!(mo->flags & MF_COUNTKILL) || !(mo->flags & MF_SHOOTABLE) || mo->health <= 0)
                continue;
            if (mo == master || mo == actor)
                continue;
            // Two servants with the same special1 have the same master and leave each other alone.
            if (mo->type == MT_DARK_SERVANT && mo->special1 == actor->special1)
                continue;
            if (DistanceBetween(actor, mo) > SERVANT_LOOK_RANGE)
                continue;
            actor->target = mo;
            break;
        }
    }
    // Set without running the state's action, because A_ServantRoam and A_ServantChase call this
    // in the middle of their own step and go on afterwards.
    P_SetMobjStateNoAction(actor, actor->target != nullptr ? actor->info->seestate : S_SERVANT_ROAM1);
}

// The end of its service: it dies by its own hand.
bool ServantEndsService(MapObject *actor)
{
    // A true result means the servant has just been dealt its death blow, so the caller has to
    // return without moving it or setting another state.
    if (!ServantExpired(actor))
        return false;
    P_DamageMobj(actor, nullptr, nullptr, 10000);
    return true;
}

/* ---------------------------------------------------------------------------
 * The heresiarch.
 * ------------------------------------------------------------------------- */

constexpr uint32_t BALL_SPACING = ANGLE_1 * 120;
// With 8192 fine angles to a circle, this is about 42 degrees to either side of the heresiarch's
// facing.
constexpr int32_t FINE_STOP_WINDOW = 960;
constexpr fixed_t DEFENCE_HEIGHT = 45 * U;

// The spell the stopped ball casts at once.
void CastSpell(MapObject *ball, MapObject *parent)
{
    switch (ball->type)
    {
    case MT_SORCBALL1:
        // The two bouncing spells leave 70 degrees to either side of the facing, and each gets the
        // heresiarch's target as its prey to turn toward.
        for (const uint32_t angle : {parent->angle - ANGLE_1 * 70, parent->angle + ANGLE_1 * 70})
        {
            MapObject *spell = P_SpawnMissileAngle(parent, MT_BOUNCING_SPELL, angle, 0);
            if (spell == nullptr)
                continue;
            spell->special1 = AsSpecial(parent->target);
            // A_SpellBounceCheck counts args[4] down within each of the 15 rounds in args[3], so
            // the spell lives for 15 * BOUNCE_TIME_UNIT calls.
            spell->args[4] = BOUNCE_TIME_UNIT;
            spell->args[3] = 15;
        }
        break;
    case MT_HERESIARCH_BALL2: {
        MapObject *spell = P_SpawnMobj(parent->x, parent->y, parent->z + DEFENCE_HEIGHT, MT_DEFENCE_SPELL);
        spell->target = parent;
        // The flags and the time belong together: A_DefenceSpellOrbit counts args[0] down and
        // EndDefence takes the flags away again.
        parent->flags2 |= MF2_REFLECTIVE | MF2_INVULNERABLE;
        parent->args[0] = SORC_DEFENCE_TIME;
        break;
    }
    default:
        // Below a third of its starting health the heresiarch throws both summoning spells; above
        // that a coin toss picks the side.
        if (parent->health < parent->info->spawnhealth / 3)
        {
            P_SpawnMissileAngle(parent, MT_SUMMON_SPELL, parent->angle - ANG45, 4 * U);
            P_SpawnMissileAngle(parent, MT_SUMMON_SPELL, parent->angle + ANG45, 4 * U);
        }
        else if (P_NextRandom() < 128)
            P_SpawnMissileAngle(parent, MT_SUMMON_SPELL, parent->angle + ANG45, 4 * U);
        else
            P_SpawnMissileAngle(parent, MT_SUMMON_SPELL, parent->angle - ANG45, 4 * U);
        break;
    }
}

void RapidShot(MapObject *ball, MapObject *parent)
{
    // The byte times 32 covers one circle of fine angles, so the sine swings the shots up to 20
    // degrees to either side. A start at 128 is half a circle, where the sine is about 0 and the
    // first shot goes straight ahead.
    const uint32_t fine = (uint32_t(ball->args[4]) << 5) & FINEMASK;
    const uint32_t offset = uint32_t(FixedMul(int32_t(ANGLE_1 * 20), FineSine[fine]));
    fixed_t momz = 0;
    // The climb is set so that the spell meets the target's height in the time its own speed needs
    // for the distance. Without a target it flies level.
    if (parent->target != nullptr)
        momz = (parent->target->z - parent->z) / StepsTo(parent, parent->target, mobjinfo[MT_RAPID_SPELL].speed);
    MapObject *spell = P_SpawnMissileAngle(parent, MT_RAPID_SPELL, parent->angle + offset, momz);
    if (spell != nullptr)
        spell->special2 = 87;  // its lifetime in its steps
    // The byte wraps, 250 to 9 for example, so the sweep goes on smoothly; a full swing takes
    // about 17 shots.
    ball->args[4] = uint8_t(ball->args[4] + 15);
}

// Ends the heresiarch's defence.
void EndDefence(MapObject *orbiter, MapObject *parent)
{
    P_SetMobjState(orbiter, orbiter->info->deathstate);
    if (parent == nullptr)
        return;
    // With the time at 0 the other orbiter also ends on its next step, and A_HeresiarchBallOrbit
    // may choose the defence again.
    parent->args[0] = 0;
    parent->flags2 &= ~(MF2_REFLECTIVE | MF2_INVULNERABLE);
}

/* ---------------------------------------------------------------------------
 * The final boss.
 * ------------------------------------------------------------------------- */

void StartRequiredScript(MapObject *boss, int32_t number)
{
    static const uint8_t no_args[4] = {0, 0, 0, 0};
    ACS_FindRequiredScript(number);
    P_StartACS(number, 0, no_args, boss, nullptr, 0);
}

void TeleportTo(MapObject *actor, const MapObject *spot)
{
    P_TeleportThing(actor, spot->x, spot->y, spot->angle, true);
}

// The missile starts at the given reach along arm_angle and at the given height, yet is aimed at
// the target, so the caller must have checked that there is one.
void KoraxFire(MapObject *actor, int32_t type, uint32_t arm_angle, fixed_t arm, fixed_t height)
{
    const uint32_t fine = arm_angle >> ANGLETOFINESHIFT;
    const fixed_t x = actor->x + FixedMul(arm, FineCosine[fine]);
    const fixed_t y = actor->y + FixedMul(arm, FineSine[fine]);
    P_SpawnMissileXYZ(x, y, actor->z + height, actor, actor->target, type);
}

// A spirit seeks its master as a holy spirit seeks its prey, and weaves.
void SpiritSeekMaster(MapObject *actor)
{
    MapObject *master = P_SpecialObject(actor, 1);
    if (master != nullptr)
    {
        // args[0] is a number of degrees: differences up to it are turned in full, and larger ones
        // by at most twice as much.
        const uint32_t threshold = ANGLE_1 * actor->args[0];
        TurnToward(actor, master, threshold, threshold * 2);
        const fixed_t speed = actor->info->speed;
        Thrust(actor, actor->angle, speed);
        // The height is corrected on every sixteenth tic, and at once when the spirit is wholly
        // above or below its master.
        if (!(level_time & 15) || actor->z > master->z + master->info->height ||
            actor->z + actor->height < master->z)
        {
            // Aims at a random height within the master's body, so that the spirits do not settle
            // at one level. The difference is limited to 15 units before it is spread over the
            // steps.
            const fixed_t aim = master->z + ((P_NextRandom() * master->info->height) >> 8);
            fixed_t delta = aim - actor->z;
            if (delta > 15 * U)
                delta = 15 * U;
            else if (delta < -15 * U)
                delta = -15 * U;
            actor->momentum_z = delta / StepsTo(actor, master, speed);
        }
        // On another tic than the regular height correction, the turning limit is drawn anew from
        // 5 to 17 degrees, which varies the curves.
        if (!((level_time + 7) & 15))
            actor->args[0] = uint8_t(5 + P_NextRandom() / 20);
    }
    // The weave runs with or without a master. The sideways index is in the high half of special2,
    // the vertical one in the low half.
    int32_t weave_xy = int32_t(actor->special2 >> 16) & 63;
    int32_t weave_z = int32_t(actor->special2 & 0xFFFF) & 63;
    const uint32_t fine = (actor->angle + ANG90) >> ANGLETOFINESHIFT;
    // A random step of 0 to 4 makes the weave uneven, and the mask keeps the index within the 64
    // entries. Only the difference between the entries is applied, so the weave does not build up
    // into a drift.
    const int32_t next_xy = (weave_xy + P_NextRandom() % 5) & 63;
    const fixed_t side = (FloatBobOffsets[next_xy] - FloatBobOffsets[weave_xy]) * 4;
    P_TryMove(actor, actor->x + FixedMul(side, FineCosine[fine]), actor->y + FixedMul(side, FineSine[fine]));
    const int32_t next_z = (weave_z + P_NextRandom() % 5) & 63;
    actor->z += (FloatBobOffsets[next_z] - FloatBobOffsets[weave_z]) * 2;
    weave_xy = next_xy;
    weave_z = next_z;
    actor->special2 = (int64_t(weave_xy) << 16) | weave_z;
}

/* ---------------------------------------------------------------------------
 * The player-class bosses.
 * ------------------------------------------------------------------------- */

constexpr fixed_t BOSS_STRAFE_RANGE = 640 * U;
constexpr fixed_t BOSS_STRAFE_SPEED = 13 * U;
// Loaded into special2 at the start of a dash; A_ClassBossChase takes one off each call.
constexpr int32_t BOSS_STRAFE_STEPS = 3;

}  // namespace

/* ---------------------------------------------------------------------------
 * Dragon actions.
 * ------------------------------------------------------------------------- */

void A_DragonFindPath(MapObject *actor, Player *, PlayerSprite *)
{
    // The dragon shares its number with the first spot of its path, so the search may return the
    // dragon itself. Since search is kept between rounds, the next call goes on from there, and a
    // null result also ends the loop.
    int32_t search = -1;
    MapObject *spot = nullptr;
    do
        spot = P_FindMobjFromTID(actor->tid, &search);
    while (spot == actor);
    if (spot == nullptr)
    {
        P_SetMobjState(actor, actor->info->spawnstate);
        return;
    }
    actor->special1 = AsSpecial(spot);
    // Once the path is known the dragon leaves the list, so that later searches for that number
    // find the spot and not the dragon.
    P_RemoveMobjFromTIDList(actor);
}

void A_DragonFly(MapObject *actor, Player *, PlayerSprite *)
{
    // The path is followed first, whatever the target is, with turns of at most 8 degrees a call
    // once the difference exceeds 4.
    DragonSeek(actor, ANGLE_1 * 4, ANGLE_1 * 8);
    MapObject *target = actor->target;
    if (target == nullptr)
    {
        P_LookForPlayers(actor, true);
        return;
    }
    // A target that can no longer be shot is only forgotten here; the search for another begins on
    // the next call.
    if (!(target->flags & MF_SHOOTABLE))
    {
        actor->target = nullptr;
        return;
    }
    // The angle is taken after the path step, since that turned the dragon. A bite needs the
    // target in reach and within 22.5 degrees; failing that, 20 degrees or less starts the missile
    // state without a roll.
    const uint32_t apart = AngleApart(AngleTo(actor, target), actor->angle);
    if (apart < DRAGON_ATTACK_CONE && P_InMeleeRange(actor))
    {
        P_DamageMobj(target, actor, actor, HitDice(8));
        Sound(actor, sfx_DragonAttack);
    }
    else if (apart <= ANGLE_1 * 20)
    {
        P_SetMobjState(actor, actor->info->missilestate);
        Sound(actor, sfx_DragonAttack);
    }
}

void A_DragonFlap(MapObject *actor, Player *, PlayerSprite *)
{
    A_DragonFly(actor, nullptr, nullptr);
    if (P_NextRandom() < 240)
        Sound(actor, sfx_DragonWingflap);
    else
        Sound(actor, actor->info->activesound);
}

void A_DragonFireball(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->target != nullptr)
        P_SpawnMissile(actor, actor->target, MT_DRAGON_FIREBALL);
}

void A_DragonFireballBurst(MapObject *actor, Player *, PlayerSprite *)
{
    // One shared delay of 16 to 47 tics keeps the group together, and one to four bursts follow.
    const int32_t delay = 16 + (P_NextRandom() >> 3);
    for (int32_t n = 1 + (P_NextRandom() & 3); n > 0; --n)
    {
        const fixed_t z = actor->z + (P_NextRandom() - 128) * (1 << 12);
        const fixed_t y = actor->y + (P_NextRandom() - 128) * (1 << 14);
        const fixed_t x = actor->x + (P_NextRandom() - 128) * (1 << 14);
        MapObject *burst = P_SpawnMobj(x, y, z, MT_DRAGON_FX2);
        // Replaces the spawn state's own duration. The extra wait grows with n, so the first of
        // four bursts may wait up to 3 * 4 * 2 = 24 tics more, the last one up to 6.
        burst->tics = delay + (P_NextRandom() & 3) * n * 2;
        burst->target = actor->target;
    }
}

void A_DragonPain(MapObject *actor, Player *, PlayerSprite *)
{
    A_Pain(actor, nullptr, nullptr);
    // Without a path spot the dragon goes to its see state after the pain; otherwise the pain
    // sequence runs on.
    if (actor->special1 == 0)
        P_SetMobjState(actor, actor->info->seestate);
}

void A_DragonCheckCrash(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->z <= actor->floor_z)
        P_SetMobjState(actor, S_DRAGON_CRASH1);
}

/* ---------------------------------------------------------------------------
 * Dark servant actions.
 * ------------------------------------------------------------------------- */

void A_ServantFadeOut(MapObject *actor, Player *, PlayerSprite *)
{
    // One shadow flag is cleared as the other is set, so the two are not on together;
    // A_ServantSolid clears both.
    actor->flags &= ~MF_ALTSHADOW;
    actor->flags |= MF_SHADOW;
}

void A_ServantSolid(MapObject *actor, Player *, PlayerSprite *)
{
    actor->flags &= ~(MF_SHADOW | MF_ALTSHADOW);
}

void A_ServantLook(MapObject *actor, Player *, PlayerSprite *)
{
    ServantLook(actor);
}

void A_ServantRoam(MapObject *actor, Player *, PlayerSprite *)
{
    // The shadow flags are cleared on each step, so a servant that left its fading early still
    // appears solid.
    actor->flags &= ~(MF_SHADOW | MF_ALTSHADOW);
    if (ServantEndsService(actor))
        return;
    // The look may find a target and set the chase state, but the step below is still finished.
    if (P_NextRandom() < 30)
        ServantLook(actor);
    if (P_NextRandom() < 6)
    {
        actor->move_dir = P_NextRandom() & 7;
        FaceMoveDirection(actor);
    }
    if (!P_StepMove(actor))
    {
        // A servant without a heading needs a valid one before turning. The turn is 45 degrees to
        // a random side: adding 7 and masking is one step back, so 0 becomes 7.
        if (actor->move_dir < 0 || actor->move_dir >= 8)
            actor->move_dir = 0;
        actor->move_dir = (P_NextRandom() & 1) ? (actor->move_dir + 1) & 7 : (actor->move_dir + 7) & 7;
        FaceMoveDirection(actor);
    }
}

void A_ServantChase(MapObject *actor, Player *, PlayerSprite *)
{
    actor->flags &= ~(MF_SHADOW | MF_ALTSHADOW);
    if (ServantEndsService(actor))
        return;
    if (P_NextRandom() < 30)
        ServantLook(actor);
    // Read only after the possible look above, which may have replaced or cleared the target.
    MapObject *target = actor->target;
    if (target == nullptr || target->health <= 0 || !(target->flags & MF_SHOOTABLE))
    {
        P_SetMobjState(actor, S_SERVANT_LOOK1);
        return;
    }
    FaceMoveDirection(actor);
    // A remaining reaction time would hold back the missile check below, so it is cleared first.
    actor->reaction_time = 0;
    // Reach is tested before the missile, so a close target gets the melee attack.
    if (P_InMeleeRange(actor))
    {
        Sound(actor, actor->info->attacksound);
        P_SetMobjState(actor, actor->info->meleestate);
        return;
    }
    if (P_MayFireMissile(actor))
    {
        P_SetMobjState(actor, actor->info->missilestate);
        return;
    }
    if (!P_StepMove(actor))
        P_NewChaseDir(actor);
    if (P_NextRandom() < 6)
        Sound(actor, actor->info->activesound);
}

void A_ServantSwing(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->target == nullptr)
        return;
    Sound(actor, sfx_MaulatorHamSwing);
    if (P_InMeleeRange(actor))
        P_DamageMobj(actor->target, actor, actor, HitDice(4));
}

void A_ServantDecide(MapObject *actor, Player *, PlayerSprite *)
{
    MapObject *target = actor->target;
    if (target == nullptr)
        return;
    const fixed_t distance = DistanceBetween(actor, target);
    const fixed_t top = target->z + target->height;
    // A charge needs the top of the target within the servant's own vertical span, because the
    // dash has no upward aim, and a distance between 64 and 1024 units. It is then taken in 230 of
    // 256 rolls.
    if (top > actor->z && top < actor->z + actor->height && distance > 64 * U && distance < 1024 * U &&
        P_NextRandom() < 230)
    {
        P_SetMobjStateNoAction(actor, S_SERVANT_CHARGE1);
        actor->flags |= MF_SKULLFLY;
        // The servant must face the target before the thrust, which goes along its angle.
        P_FaceTarget(actor);
        Thrust(actor, actor->angle, SERVANT_CHARGE_SPEED);
        actor->args[4] = SERVANT_CHARGE_STEPS;
    }
    else if (target->z == target->floor_z && distance < 576 * U && P_NextRandom() < 100)
    {
        P_SetMobjState(actor, S_SERVANT_FLOORFIRE1);
        actor->special2 = 0;
    }
    else
        P_FaceTarget(actor);
}

void A_ServantCharge(MapObject *actor, Player *, PlayerSprite *)
{
    // Seventeen calls each leave a rising puff; the eighteenth ends the charge and returns to the
    // chase.
    if (actor->args[4] > 0)
    {
        MapObject *puff = P_SpawnMobj(actor->x, actor->y, actor->z, MT_PUNCHPUFF);
        puff->momentum_z = 2 * U;
        --actor->args[4];
        return;
    }
    actor->flags &= ~MF_SKULLFLY;
    P_SetMobjState(actor, actor->info->seestate);
}

void A_ServantFireballs(MapObject *actor, Player *, PlayerSprite *)
{
    MapObject *target = actor->target;
    if (target == nullptr)
        return;
    Sound(actor, sfx_MaulatorHamSwing);
    if (P_InMeleeRange(actor))
    {
        P_DamageMobj(target, actor, actor, HitDice(3));
        return;
    }
    // The aimed fireball supplies the climb and the angle for the four others, which spread about
    // 2.8 and 5.6 degrees to each side. If it could not be spawned there is nothing to copy, and
    // the fan is left out.
    MapObject *fireball = P_SpawnMissile(actor, target, MT_SERVANT_FIREBALL);
    if (fireball == nullptr)
        return;
    const fixed_t momz = fireball->momentum_z;
    const uint32_t angle = fireball->angle;
    P_SpawnMissileAngle(actor, MT_SERVANT_FIREBALL, angle - ANGLE_5_625, momz);
    P_SpawnMissileAngle(actor, MT_SERVANT_FIREBALL, angle + ANGLE_5_625, momz);
    P_SpawnMissileAngle(actor, MT_SERVANT_FIREBALL, angle - ANGLE_2_8125, momz);
    P_SpawnMissileAngle(actor, MT_SERVANT_FIREBALL, angle + ANGLE_2_8125, momz);
}

void A_ServantFloorFire(MapObject *actor, Player *, PlayerSprite *)
{
    MapObject *target = actor->target;
    if (target == nullptr)
        return;
    if (P_InMeleeRange(actor))
    {
        P_DamageMobj(target, actor, actor, HitDice(3));
        // Only a player has a view to push down; other targets just take the damage.
        if (target->player != nullptr)
            target->player->view_height_delta = -16 * U;
    }
    else
    {
        MapObject *fire = P_SpawnMissile(actor, target, MT_FLOOR_FIRE);
        if (fire != nullptr)
            Sound(fire, sfx_MaulatorHamHit);
    }
    // Three times in four the attack is repeated, but special2 then blocks a second repeat until
    // A_ServantDecide clears it.
    if (P_NextRandom() < 192 && actor->special2 == 0)
    {
        P_SetMobjState(actor, S_SERVANT_FLOORFIRE_AGAIN);
        actor->special2 = 1;
    }
}

void A_ServantFloorFlame(MapObject *actor, Player *, PlayerSprite *)
{
    actor->z = actor->floor_z;
    // The rolls are drawn in a fixed order, y before x, and their differences scatter the flame by
    // just under 4 units along each axis.
    const int32_t ry1 = P_NextRandom();
    const int32_t ry2 = P_NextRandom();
    const int32_t rx1 = P_NextRandom();
    const int32_t rx2 = P_NextRandom();
    const fixed_t x = actor->x + (rx1 - rx2) * (1 << 10);
    const fixed_t y = actor->y + (ry1 - ry2) * (1 << 10);
    MapObject *flame = P_SpawnMobj(x, y, ONFLOORZ, MT_SERVANT_FLAME);
    // The flame takes over the owner of the fire, so that its damage is laid to the servant.
    flame->target = actor->target;
    flame->momentum_x = 1;  // a still missile would never check what it touches
    P_CheckMissileSpawn(flame);
}

void A_ServantSmoke(MapObject *actor, Player *, PlayerSprite *)
{
    P_SpawnMobj(actor->x, actor->y, actor->z, MT_SERVANT_SMOKE);
}

/* ---------------------------------------------------------------------------
 * Heresiarch actions.
 * ------------------------------------------------------------------------- */

void A_HeresiarchSpinBalls(MapObject *actor, Player *, PlayerSprite *)
{
    // The heresiarch's fields are shared by all three balls: args[0] is the defence time left,
    // args[1] the turns counted before a stop, args[2] the speed aimed for, args[3] the mode,
    // args[4] the speed now, special1 the base angle and special2 the type of ball chosen to cast.
    actor->args[0] = 0;
    actor->args[3] = SORC_NORMAL;
    actor->args[2] = actor->args[4] = SORC_INITIAL_SPEED;
    actor->special1 = ANGLE_1;
    const fixed_t z = actor->z - actor->floor_clip + actor->info->height;
    // The loop counts from the first ball type to the last, so the three types must be numbered in
    // a row.
    for (int32_t type = MT_SORCBALL1; type <= MT_SORCBALL3; ++type)
    {
        MapObject *ball = P_SpawnMobj(actor->x, actor->y, z, type);
        ball->target = actor;
        if (type == MT_SORCBALL1)
            ball->special2 = SORC_RAPID_SHOTS;
    }
}

void A_HeresiarchSpeedBalls(MapObject *actor, Player *, PlayerSprite *)
{
    actor->args[3] = SORC_ACCELERATE;
    // Reaching this speed is what makes A_HeresiarchBallOrbit choose a spell and begin stopping
    // the balls.
    actor->args[2] = SORC_TERMINAL_SPEED;
}

void A_HeresiarchAttackStart(MapObject *actor, Player *, PlayerSprite *)
{
    actor->args[3] = SORC_ACCELERATE;
    // From a standstill the balls only work up to the initial speed and then turn normally;
    // A_HeresiarchSpeedBalls raises the goal further.
    actor->args[2] = SORC_INITIAL_SPEED;
}

void A_HeresiarchFizzle(MapObject *actor, Player *, PlayerSprite *)
{
    const uint32_t fine = actor->angle >> ANGLETOFINESHIFT;
    const fixed_t x = actor->x + FixedMul(5 * U, FineCosine[fine]);
    const fixed_t y = actor->y + FixedMul(5 * U, FineSine[fine]);
    const fixed_t z = actor->z - actor->floor_clip + (actor->height >> 1);
    for (int i = 0; i < 5; ++i)
    {
        MapObject *spark = P_SpawnMobj(x, y, z, MT_SORC_SPARK);
        const int32_t speed = P_NextRandom() % 16;
        // The direction varies by at most 8 fine steps, about a third of a degree, so the sparks
        // differ mainly in speed, 0 to 15 units a tic.
        const uint32_t spark_fine = (fine + uint32_t(P_NextRandom() % 5) * 2) & FINEMASK;
        spark->momentum_x = FineCosine[spark_fine] * speed;
        spark->momentum_y = FineSine[spark_fine] * speed;
        spark->momentum_z = 2 * U;
    }
}

void A_HeresiarchBallOrbit(MapObject *actor, Player *, PlayerSprite *)
{
    MapObject *parent = actor->target;
    if (parent == nullptr)
        return;
    // Once the heresiarch is dead each ball leaves its orbit by itself, through its pain state.
    if (parent->health <= 0)
    {
        P_SetMobjState(actor, actor->info->painstate);
        return;
    }
    const uint32_t base = uint32_t(parent->special1);
    uint32_t angle;
    switch (actor->type)
    {
    case MT_SORCBALL1: angle = base; break;
    case MT_HERESIARCH_BALL2: angle = base + BALL_SPACING; break;
    case MT_SORCBALL3: angle = base + 2 * BALL_SPACING; break;
    default: I_Error("corrupted sorcerer");
    }
    // The ball's fixed lead over the base angle, 0, 120 or 240 degrees, needed again when the ring
    // is lined up with the facing.
    const uint32_t offset = angle - base;
    const bool first = actor->type == MT_SORCBALL1;
    const bool chosen = actor->type == parent->special2;
    auto advance = [&] {
        // Only the first ball moves the base; if all three did, the ring would turn three times as
        // fast. The angle for this call is already computed, so the step shows from the next one.
        if (first)
            parent->special1 = uint32_t(parent->special1) + ANGLE_1 * parent->args[4];
    };

    switch (parent->args[3])
    {
    case SORC_NORMAL:
        advance();
        break;
    case SORC_DECELERATE:
        if (first)
        {
            if (parent->args[4] > parent->args[2])
                --parent->args[4];
            if (parent->args[4] <= parent->args[2])
                parent->args[3] = SORC_NORMAL;
        }
        advance();
        break;
    case SORC_ACCELERATE:
        if (first)
        {
            // Speed grows by one a call. At the goal the mode becomes normal, unless the terminal
            // speed has been reached, which starts the stop instead.
            if (parent->args[4] < parent->args[2])
                ++parent->args[4];
            else
            {
                parent->args[3] = SORC_NORMAL;
                if (parent->args[4] >= SORC_TERMINAL_SPEED)
                {
                    parent->args[3] = SORC_STOPPING;
                    parent->args[1] = 0;
                    const int32_t r = P_NextRandom();
                    // One roll serves both tests. Below 200 it picks the defence if none is
                    // running, or else the summoning ball when health is under half; from 200 up,
                    // or if neither applies, the first ball casts.
                    if (parent->args[0] == 0 && r < 200)
                        parent->special2 = MT_HERESIARCH_BALL2;
                    else if (parent->health < parent->info->spawnhealth / 2 && r < 200)
                        parent->special2 = MT_SORCBALL3;
                    else
                        parent->special2 = MT_SORCBALL1;
                }
            }
        }
        advance();
        break;
    case SORC_STOPPING:
        // Only the chosen ball may stop the ring, and only after enough turns have been counted
        // and when it is near the facing.
        if (chosen && parent->args[1] > SORC_STOP_ROTATIONS)
        {
            const int32_t apart = int32_t(angle >> ANGLETOFINESHIFT) - int32_t(parent->angle >> ANGLETOFINESHIFT);
            if (apart < FINE_STOP_WINDOW && apart > -FINE_STOP_WINDOW)
            {
                parent->args[3] = SORC_FIRESPELL;
                // With the speed at 0 the ring stands. If the heresiarch faces 90 degrees and the
                // second ball is chosen, the base becomes 330, and 330 plus 120 is 90 again.
                parent->args[4] = 0;
                // This ball now points where the heresiarch faces.
                parent->special1 = parent->angle - offset;
                angle = parent->angle;
            }
        }
        // The mode may have changed just above, and a ring that has just been lined up must not be
        // moved on.
        if (parent->args[3] == SORC_STOPPING)
            advance();
        break;
    case SORC_FIRESPELL:
        if (!chosen)
            break;
        // Only a living heresiarch is given the casting pose, and the state's action is not run,
        // so the spell below is started from here alone.
        if (parent->health > 0)
            P_SetMobjStateNoAction(parent, S_SORC_CAST1);
        Sound(parent, sfx_SorcererSpellCast);
        // The first ball usually fires a rapid series, in 200 of 256 cases. Its other spell and
        // those of the other balls are cast at once and leave the ring stopped.
        if (first && P_NextRandom() < 200)
        {
            parent->args[3] = SORC_FIRING_SPELL;
            actor->special2 = SORC_RAPID_SHOTS;
            actor->args[4] = 128;
        }
        else
        {
            if (parent->health > 0)
                P_SetMobjStateNoAction(parent, S_SORC_END1);
            CastSpell(actor, parent);
            parent->args[3] = SORC_STOPPED;
        }
        break;
    case SORC_FIRING_SPELL:
        if (!first)
            break;
        // This special2 is the ball's own count of shots; the heresiarch's special2 holds the
        // chosen type. The call that finds 0 ends the series without a shot.
        if (actor->special2-- > 0)
            RapidShot(actor, parent);
        else
        {
            parent->args[3] = SORC_STOPPED;
            if (parent->health > 0)
                P_SetMobjStateNoAction(parent, S_SORC_END1);
        }
        break;
    default:  // stopped: the balls hold still until the next attack
        break;
    }

    // An angle smaller than the last one means the ball has passed 0. This counts only at terminal
    // speed, and since each ball adds to the same counter, one turn of the ring adds about three.
    if (angle < uint32_t(actor->special1) && parent->args[4] == SORC_TERMINAL_SPEED)
    {
        ++parent->args[1];
        Sound(actor, sfx_SorcererBallWoosh);
    }
    actor->special1 = angle;

    // The balls circle inside the heresiarch's radius, by the width of one ball, and level with
    // the top of its full height.
    const fixed_t reach = parent->radius - 2 * actor->radius;
    const uint32_t fine = angle >> ANGLETOFINESHIFT;
    PlaceAt(actor, parent->x + FixedMul(reach, FineCosine[fine]), parent->y + FixedMul(reach, FineSine[fine]),
            parent->z - parent->floor_clip + parent->info->height);
}

void A_HeresiarchBallPop(MapObject *actor, Player *, PlayerSprite *)
{
    Sound(nullptr, sfx_SorcererBallPop);
    actor->flags &= ~MF_NOGRAVITY;
    actor->flags2 |= MF2_LOWGRAVITY;
    // Sideways speed is a whole number from -5 to 4 units along each axis; the rise is 2 to 4.
    actor->momentum_x = (P_NextRandom() % 10 - 5) * U;
    actor->momentum_y = (P_NextRandom() % 10 - 5) * U;
    actor->momentum_z = (2 + P_NextRandom() % 3) * U;
    actor->special2 = 4 * U;
    // The popped ball lasts 5 rounds of A_SpellBounceCheck, where a bouncing spell gets 15.
    actor->args[3] = 5;
    actor->args[4] = BOUNCE_TIME_UNIT;
}

void A_SpellBounceCheck(MapObject *actor, Player *, PlayerSprite *)
{
    // Two nested counters: args[4] runs down once per call, and each time it is empty it is
    // refilled and takes one from args[3]. The tests for more than 0 keep the bytes from wrapping.
    if (actor->args[4] > 0)
        --actor->args[4];
    if (actor->args[4] != 0)
        return;
    actor->args[4] = BOUNCE_TIME_UNIT;
    if (actor->args[3] > 0)
        --actor->args[3];
    if (actor->args[3] != 0)
        return;
    P_SetMobjState(actor, actor->info->deathstate);
    Sound(nullptr, actor->type == MT_BOUNCING_SPELL ? sfx_SorcererHeadScream : sfx_SorcererBigBallExplode);
}

void A_SpellBallSeek(MapObject *actor, Player *, PlayerSprite *)
{
    A_SpellBounceCheck(actor, nullptr, nullptr);
    // The check may have ended the spell; a null state marks an object that has been removed and
    // must not be steered.
    if (actor->state != nullptr)
        P_SeekerMissile(actor, ANGLE_1 * 6);
}

void A_DefenceSpellSplit(MapObject *actor, Player *, PlayerSprite *)
{
    // The thrown spell turns into two orbiters that start at the same angle and circle in opposite
    // directions. Their states are set without an action, so neither moves before both are
    // complete.
    for (uint8_t direction = 0; direction < 2; ++direction)
    {
        MapObject *orbiter = P_SpawnMobj(actor->x, actor->y, actor->z, MT_DEFENCE_SPELL);
        orbiter->target = actor->target;
        orbiter->args[0] = direction;  // 0 clockwise, 1 counter-clockwise
        orbiter->special1 = actor->angle;
        P_SetMobjStateNoAction(orbiter, S_SORCFX2_ORBIT1);
    }
    P_SetMobjState(actor, 0);
}

void A_DefenceSpellOrbit(MapObject *actor, Player *, PlayerSprite *)
{
    MapObject *parent = actor->target;
    // args[0] at 0 means the defence has been ended, by time or by the other orbiter. EndDefence
    // is also called without a parent and then only stops the orbiter.
    if (parent == nullptr || parent->health <= 0 || parent->args[0] == 0)
    {
        EndDefence(actor, parent);
        return;
    }
    // The counter-clockwise orbiter counts the defence down; whichever
    // orbiter finds it at 0 on its next step ends it.
    const bool counter_clockwise = actor->args[0] != 0;
    // Only one of the two counts, or the time would run out twice as fast.
    if (counter_clockwise)
        --parent->args[0];
    // Ten degrees a call make a circle in 36 calls; the unsigned arithmetic wraps at the full
    // turn.
    actor->special1 = uint32_t(actor->special1) + (counter_clockwise ? ANGLE_1 * 10 : 0u - ANGLE_1 * 10);
    const uint32_t fine = uint32_t(actor->special1) >> ANGLETOFINESHIFT;
    const fixed_t x = parent->x + FixedMul(parent->radius, FineCosine[fine]);
    const fixed_t y = parent->y + FixedMul(parent->radius, FineSine[fine]);
    // One orbiter rises with the cosine by up to 15 units, the other with the sine by up to 20, so
    // their paths are tilted differently.
    const fixed_t rise =
        counter_clockwise ? FixedMul(15 * U, FineCosine[fine]) : FixedMul(20 * U, FineSine[fine]);
    PlaceAt(actor, x, y, parent->z - parent->floor_clip + DEFENCE_HEIGHT + rise);
    P_SpawnMobj(actor->x, actor->y, actor->z, MT_DEFENCE_TRAIL);
}

void A_RapidSpellLife(MapObject *actor, Player *, PlayerSprite *)
{
    // RapidShot sets 87, so the spell flies through 87 calls and goes to its death state on the
    // next.
    if (actor->special2-- <= 0)
        P_SetMobjStateNoAction(actor, actor->info->deathstate);
}

/* ---------------------------------------------------------------------------
 * Final boss actions.
 * ------------------------------------------------------------------------- */

void A_KoraxChase(MapObject *actor, Player *, PlayerSprite *)
{
    const int32_t half = actor->info->spawnhealth / 2;
    // special2 marks the half-health event as done, so it happens once. The script starts even if
    // no spot was found, and the rest of the step is dropped.
    if (actor->special2 == 0 && actor->health <= half)
    {
        int32_t search = 0;  // from the list's second entry on
        MapObject *spot = P_FindMobjFromTID(KORAX_FIRST_TELEPORT_TID, &search);
        if (spot != nullptr)
            TeleportTo(actor, spot);
        StartRequiredScript(actor, KORAX_HALF_HEALTH_SCRIPT);
        actor->special2 = 1;
        return;
    }
    if (actor->target == nullptr)
        return;
    // The second roll is drawn only if the first fails, so one call never both starts the missile
    // state and plays the idle sound.
    if (P_NextRandom() < 30)
        P_SetMobjState(actor, actor->info->missilestate);
    else if (P_NextRandom() < 30)
        Sound(nullptr, sfx_KoraxActive);
    if (actor->health < half && P_NextRandom() < 10)
    {
        // special1 remembers where the last search ended, so each jump goes to the next spot in
        // the list. When the list runs out it is set to -1 and a later jump starts from the
        // beginning.
        int32_t search = int32_t(actor->special1);
        MapObject *spot = P_FindMobjFromTID(KORAX_TELEPORT_TID, &search);
        if (spot != nullptr)
        {
            actor->special1 = search;
            TeleportTo(actor, spot);
        }
        else
            actor->special1 = -1;
    }
}

void A_KoraxStep(MapObject *actor, Player *, PlayerSprite *)
{
    A_Chase(actor, nullptr, nullptr);
}

void A_KoraxStepLoud(MapObject *actor, Player *, PlayerSprite *)
{
    Sound(nullptr, sfx_KoraxStep);
    A_Chase(actor, nullptr, nullptr);
}

void A_KoraxDecide(MapObject *actor, Player *, PlayerSprite *)
{
    // Rolls below 220, about 86 percent, fire missiles; the others give a command to the map's
    // scripts.
    P_SetMobjState(actor, P_NextRandom() < 220 ? S_KORAX_MISSILE1 : S_KORAX_COMMAND1);
}

void A_KoraxMissiles(MapObject *actor, Player *, PlayerSprite *)
{
    struct Kind
    {
        int32_t type, sound;
    };
    static constexpr Kind kinds[6] = {
        {MT_REIVER_FIREBALL, sfx_WraithMissileFire},      {MT_SERPENT_FIREBALL, sfx_DemonMissileFire},
        {MT_BROWN_SERPENT_FIREBALL, sfx_DemonMissileFire}, {MT_AFRIT_FX, sfx_FireDemonAttack},
        {MT_SLAUGHTAUR_FIREBALL, sfx_CentaurLeaderAttack}, {MT_STALKER_FX, sfx_CentaurLeaderAttack},
    };
    Sound(nullptr, sfx_KoraxAttack);
    // One kind is picked for the whole volley, so the six missiles and the sound match.
    const Kind kind = kinds[P_NextRandom() % 6];
    Sound(nullptr, kind.sound);
    if (actor->target == nullptr)
        return;
    // The arms reach out 85 degrees to each side, just short of a right angle. Each side has one
    // missile 40 units out and two 55 units out, at differing heights.
    const uint32_t right = actor->angle - ANGLE_1 * 85;
    const uint32_t left = actor->angle + ANGLE_1 * 85;
    KoraxFire(actor, kind.type, right, 40 * U, 108 * U);
    KoraxFire(actor, kind.type, right, 55 * U, 82 * U);
    KoraxFire(actor, kind.type, right, 55 * U, 54 * U);
    KoraxFire(actor, kind.type, left, 40 * U, 104 * U);
    KoraxFire(actor, kind.type, left, 55 * U, 86 * U);
    KoraxFire(actor, kind.type, left, 55 * U, 53 * U);
}

void A_KoraxCommand(MapObject *actor, Player *, PlayerSprite *)
{
    Sound(nullptr, sfx_KoraxCommand);
    const uint32_t fine = (actor->angle - ANG90) >> ANGLETOFINESHIFT;
    const fixed_t x = actor->x + FixedMul(27 * U, FineCosine[fine]);
    const fixed_t y = actor->y + FixedMul(27 * U, FineSine[fine]);
    P_SpawnMobj(x, y, actor->z + 120 * U, MT_KORAX_BOLT);
    // Down to half health or less there are five commands, 250 to 254; before that the last one is
    // left out.
    const int32_t choices = actor->health <= actor->info->spawnhealth / 2 ? 5 : 4;
    StartRequiredScript(actor, KORAX_COMMAND_SCRIPT + P_NextRandom() % choices);
}

void A_KoraxDeathSpirits(MapObject *actor, Player *, PlayerSprite *)
{
    for (int32_t i = 0; i < 6; ++i)
    {
        // Six spirits leave 60 degrees apart and rising. Their types must be numbered in a row
        // from MT_KORAX_SPIRIT1.
        MapObject *spirit = P_SpawnMissileAngle(actor, MT_KORAX_SPIRIT1 + i, ANGLE_1 * 60 * uint32_t(i), 5 * U);
        if (spirit != nullptr)
            KoraxSpiritInit(spirit, actor);
    }
    StartRequiredScript(actor, KORAX_DEATH_SCRIPT);
}

void KoraxSpiritInit(MapObject *spirit, MapObject *boss)
{
    // Health serves as a lifetime here: A_KoraxSpiritRoam takes one a call, so the spirit dies on
    // its 35th.
    spirit->health = 35;
    spirit->special1 = AsSpecial(boss);
    // Only the low half of special2 is filled: the vertical weave starts at 32 to 39, the sideways
    // one at 0.
    spirit->special2 = 32 + (P_NextRandom() & 7);
    spirit->args[0] = 10;
    spirit->args[1] = 0;
    // Its tail: three pieces linked through special1, the first knowing
    // its spirit.
    MapObject *piece = P_SpawnMobj(spirit->x, spirit->y, spirit->z, MT_HOLY_TAIL);
    piece->special2 = AsSpecial(spirit);
    for (int i = 1; i < 3; ++i)
    {
        MapObject *next = P_SpawnMobj(spirit->x, spirit->y, spirit->z, MT_HOLY_TAIL);
        // The second and third pieces are moved to the state after the first piece's, so that
        // state has to follow directly in the table.
        if (next->info->spawnstate != 0)
            P_SetMobjState(next, next->info->spawnstate + 1);
        piece->special1 = AsSpecial(next);
        piece = next;
    }
    // The 0 marks the end of the tail for whoever walks the links.
    piece->special1 = 0;
}

void A_KoraxSpiritRoam(MapObject *actor, Player *, PlayerSprite *)
{
    if (--actor->health <= 0)
    {
        Sound(nullptr, sfx_SpiritDie);
        P_SetMobjState(actor, actor->info->deathstate);
        return;
    }
    SpiritSeekMaster(actor);
    if (P_NextRandom() < 50)
        Sound(nullptr, sfx_SpiritActive);
}

void A_KoraxBoltLife(MapObject *actor, Player *, PlayerSprite *)
{
    // A bolt spawned by A_KoraxBoltRaise starts with 3 and is removed on the fourth call.
    if (actor->special1-- <= 0)
        P_SetMobjState(actor, 0);
}

void A_KoraxBoltRaise(MapObject *actor, Player *, PlayerSprite *)
{
    // Each bolt puts another one 48 units above itself until the ceiling is within 96 units. With
    // the floor at 0, the ceiling at 256 and the first bolt at 120, a second appears at 168 and
    // the chain ends there.
    if (actor->z + 96 * U >= actor->ceiling_z)
        return;
    MapObject *bolt = P_SpawnMobj(actor->x, actor->y, actor->z + 48 * U, MT_KORAX_BOLT);
    bolt->special1 = 3;
}

/* ---------------------------------------------------------------------------
 * Player-class boss actions.
 * ------------------------------------------------------------------------- */

void A_ClassBossHealth(MapObject *actor, Player *, PlayerSprite *)
{
    // Five times the health in cooperative games only. The mark in special1 keeps a second call
    // from multiplying it again.
    if (netgame && !deathmatch && actor->special1 == 0)
    {
        actor->health *= 5;
        actor->special1 = 1;  // only the first time
    }
}

void A_ClassBossChase(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->reaction_time != 0)
        --actor->reaction_time;
    if (actor->threshold != 0)
        --actor->threshold;
    if (gameskill == NIGHTMARE_SKILL)
    {
        // On the highest skill a state lasts half as long, rounded up, but at least 3 tics: 8
        // becomes 4, 7 becomes 4, and 4 becomes 3.
        actor->tics -= actor->tics / 2;
        if (actor->tics < 3)
            actor->tics = 3;
    }
    if (actor->move_dir >= DI_EAST && actor->move_dir < DI_NODIR)
        actor->angle = P_TurnTowardDirection(actor->angle, actor->move_dir);

    MapObject *target = actor->target;
    if (target == nullptr || !(target->flags & MF_SHOOTABLE))
    {
        if (!P_LookForPlayers(actor, true))
            P_SetMobjState(actor, actor->info->spawnstate);
        return;
    }
    // The call after a shot does nothing more than clear the flag, and below the highest skill
    // also pick a new direction, so shots do not follow without a pause.
    if (actor->flags & MF_JUSTATTACKED)
    {
        actor->flags &= ~MF_JUSTATTACKED;
        if (gameskill != NIGHTMARE_SKILL)
            P_NewChaseDir(actor);
        return;
    }

    // Strafing: a sideways dash now and then, three chase steps long.
    if (actor->special2 == 0)
    {
        // Momentum from the last dash is cleared as soon as the count is 0, before a new dash may
        // start in 100 of 256 rolls.
        actor->momentum_x = actor->momentum_y = 0;
        if (DistanceBetween(actor, target) < BOSS_STRAFE_RANGE && P_NextRandom() < 100)
        {
            uint32_t angle = AngleTo(actor, target);
            angle = P_NextRandom() < 128 ? angle + ANG90 : angle - ANG90;
            Thrust(actor, angle, BOSS_STRAFE_SPEED);
            actor->special2 = BOSS_STRAFE_STEPS;
        }
    }
    else
        --actor->special2;

    const MobjInfo *info = actor->info;
    // Below the highest skill a shot has to wait until the current run of steps is used up; on the
    // highest it may come at any step.
    if (info->missilestate != 0 && !(gameskill < NIGHTMARE_SKILL && actor->move_count != 0) &&
        P_MayFireMissile(actor))
    {
        P_SetMobjState(actor, info->missilestate);
        actor->flags |= MF_JUSTATTACKED;
        return;
    }
    // In a netgame, a boss that has lost sight of its target and is no longer bound to it by the
    // threshold looks for another player, and takes up that one on the next call.
    if (netgame && actor->threshold == 0 && !P_CheckSight(actor, target) && P_LookForPlayers(actor, true))
        return;
    // As with the afrit, the walk and its count rest while a dash is running.
    if (actor->special2 == 0 && (--actor->move_count < 0 || !P_StepMove(actor)))
        P_NewChaseDir(actor);
}

void A_FighterBossAttack(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->target == nullptr)
        return;
    const uint32_t a = actor->angle;
    // Five missiles spread 5.625 and 11.25 degrees to each side of the facing. The target is
    // needed to attack at all, but the aim comes from the boss's angle.
    for (const uint32_t angle : {a + ANG45 / 4, a + ANG45 / 8, a, a - ANG45 / 8, a - ANG45 / 4})
        P_SpawnMissileAngle(actor, MT_FSWORD_MISSILE, angle, 0);
    Sound(actor, sfx_FighterSwordFire);
}

void A_ClericBossAttack(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->target == nullptr)
        return;
    P_SpawnMissile(actor, actor->target, MT_HOLY_MISSILE);
    Sound(actor, sfx_HolySymbolFire);
}

void A_MageBossAttack(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->target == nullptr)
        return;
    for (const uint32_t angle : {actor->angle, actor->angle - ANGLE_1 * 5, actor->angle + ANGLE_1 * 5})
    {
        MapObject *mo = P_SpawnMissileAngle(actor, MT_MSTAFF_FX2, angle, 0);
        if (mo == nullptr)
            continue;
        // The owner is entered before the search, which is handed the missile itself. What it
        // finds within 10 blocks is kept in special1 as the prey, and finding nobody leaves 0.
        mo->target = actor;
        mo->special1 = AsSpecial(P_RoughMonsterSearch(mo, 10));
    }
    Sound(actor, sfx_MageStaffFire);
}
