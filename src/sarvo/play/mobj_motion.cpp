// How the third game's map objects move each tic: momentum with its speed
// cap, half steps, wind and friction; gravity, floating, landings, floor and
// ceiling hits; bounces off walls, floors and things; terrain splashes; the
// fastest missiles' eight steps; and the slide of corpses off ledges.
// Kept apart from the second game's: bounces, reflections, shattering bodies, lava
// damage and the records' own fields make this game's moves its own; the step rule,
// the wall slide and the corpse torque are shared (engine/play).
#include "sarvo/play/mobj_motion.h"

#include <cstdlib>

#include "config/system_variables.h"
#include "core/system.h"
#include "engine/play/ledge_torque.h"
#include "engine/play/move_steps.h"
#include "engine/play/play_maths.h"
#include "engine/play/random.h"
#include "sarvo/play/collision.h"
#include "sarvo/play/damage.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/map_utilities.h"
#include "sarvo/play/missiles.h"
#include "sarvo/play/monster_core.h"
#include "sarvo/play/player.h"
#include "sarvo/play/render_services.h"

// Moves one map object through a tic. P_XYMovement adds wind, caps the momentum, spends it in
// steps through P_TryMove and hands a blocked step to the wall slide, the slide along a thing or
// the missile rules, then ends in SlowDown. P_ZMovement adds the vertical momentum and passes the
// object to the floor, gravity and ceiling rules. Both return false once the object is gone, and
// callers must not use it after that. The reason for a blocked step is read from the shared
// move_check, so it must be read before another move is tried. P_FastMissileThinker replaces this
// path with its own loop.
constexpr fixed_t kMaxMove = 30 * FRACUNIT;
constexpr fixed_t kStepLimit = 15 * FRACUNIT;
// One sixteenth of a unit a tic (4096 / 65536). SlowDown treats anything slower on both axes as
// standing still.
constexpr fixed_t kStopSpeed = 0x1000;
// Friction is the share of momentum kept each tic: 0xE800 / 65536 is about 0.906, the ice value
// below about 0.973 and the flying one about 0.918.
constexpr fixed_t kFriction = 0xE800;
constexpr fixed_t kFrictionIce = 0xF900;
constexpr fixed_t kFrictionFly = 0xEB00;
constexpr fixed_t kGravity = FRACUNIT;
constexpr fixed_t kFloatSpeed = 4 * FRACUNIT;
constexpr fixed_t kViewHeight = 48 * FRACUNIT;
// A splash of something light sinks this far into the liquid.
constexpr fixed_t kSmallSplashClip = 12 * FRACUNIT;
// A corpse slower than this on both axes stops hanging over its ledge.
constexpr fixed_t kCorpseSlideSpeed = FRACUNIT / 4;
// About 0.16, 0.31 and 0.78 units of push a tic, picked by the sector special's remainder in Wind.
constexpr fixed_t kWindStrengths[3] = {10240, 20480, 51200};
// The turn a bounce off a thing may take either way: (draw & 15) - 8 steps.
constexpr int32_t kBounceTurnStep = 0xB60B60;
constexpr fixed_t kThreeQuarters = 0xC000;

// Thing types the movement knows by number.
constexpr int32_t kTypeGlassShardFirst = 42;
constexpr int32_t kTypeGlassShardLast = 51;
constexpr int32_t kTypeSplash = 86;
constexpr int32_t kTypeSplashBase = 87;
constexpr int32_t kTypeLavaSplash = 88;
constexpr int32_t kTypeLavaSmoke = 89;
constexpr int32_t kTypeSludgeChunk = 90;
constexpr int32_t kTypeSludgeSplash = 91;
constexpr int32_t kTypeFallingDebrisFirst = 170;
constexpr int32_t kTypeFallingDebrisLast = 172;
constexpr int32_t kTypeNoSplashA = 182;
constexpr int32_t kTypeNoSplashB = 183;
constexpr int32_t kTypeFlameFloor = 241;
constexpr int32_t kTypeHolySpirit = 246;
constexpr int32_t kTypeWandSmoke = 252;
constexpr int32_t kTypeWandMissile = 253;
constexpr int32_t kTypeLightningCeiling = 255;
constexpr int32_t kTypeLightningFloor = 256;
constexpr int32_t kTypeBloodySkull = 276;
constexpr int32_t kTypeCentaur = 283;
constexpr int32_t kTypeCentaurLeader = 284;
constexpr int32_t kTypeFlameFloorFire = 311;
constexpr int32_t kTypeReflectingShield = 371;
constexpr int32_t kTypeQuietBounceFirst = 372;
constexpr int32_t kTypeQuietBounceLast = 375;
// The same number as kTypeQuietBounceLast, so this type is inside the quiet range where the test
// includes the last number, and outside it where the test stops before that number.
constexpr int32_t kTypeFlatBounce = 375;
constexpr int32_t kTypeAirFriction = 382;

// Sound numbers.
constexpr int32_t kSoundGrunts[3] = {22, 23, 24};
constexpr int32_t kSoundPlayerLand = 25;
constexpr int32_t kSoundWaterSplash = 189;
constexpr int32_t kSoundLavaSizzle = 190;
constexpr int32_t kSoundSludgeGloop = 191;
constexpr int32_t kSoundAmbient10 = 220;

// Asked after calls that may have removed the object, because the movers would otherwise go on
// reading and moving it.
static bool Removed(const MapObject *mo)
{
    return P_ThinkerIsRemoved(&mo->thinker);
}

static void StartSound(MapObject *origin, int32_t sound)
{
    S_StartSoundAtVolume(origin, sound, 127);
}

// A seesound of 0 means the type has none. For a bouncing missile this doubles as the bounce
// sound.
static void SeeSound(MapObject *mo)
{
    if (mo->info->seesound != 0)
        StartSound(mo, mo->info->seesound);
}

// Replaces the horizontal momentum, where P_ThrustMobj adds to it. The vertical momentum is left
// alone, so a bounce off a wall or thing does not change a rise or fall.
static void SetMomentumAlong(MapObject *mo, uint32_t angle, fixed_t speed)
{
    mo->momentum_x = FixedMul(speed, FineCosine[angle >> ANGLETOFINESHIFT]);
    mo->momentum_y = FixedMul(speed, FineSine[angle >> ANGLETOFINESHIFT]);
}

static bool UnderSky(const Sector *sector)
{
    const int32_t sky = R_FlatNumForName("F_SKY");
    // A negative number means the flat was not found; without that test a ceiling holding the same
    // negative value would count as sky.
    return sky >= 0 && sector->ceiling_pic == sky;
}

// (draw & 15) - 8 steps of a bounce's turn.
static uint32_t RandomBounceTurn()
{
    const int draw = P_NextRandom();
    // The draw's low four bits give -8 to +7 steps, and a step is about one degree. A draw of 3
    // gives -5 steps, which the unsigned cast wraps to the equal angle of about 355 degrees.
    return uint32_t(((draw & 15) - 8) * kBounceTurnStep);
}

void P_ThrustMobj(MapObject *mobj, uint32_t angle, fixed_t move)
{
    // Wind pushes through here too, so it also stops while the freeze is on.
    if (freeze_mode)
        return;
    mobj->momentum_x += FixedMul(move, FineCosine[angle >> ANGLETOFINESHIFT]);
    mobj->momentum_y += FixedMul(move, FineSine[angle >> ANGLETOFINESHIFT]);
}

int32_t P_GetThingFloorType(const MapObject *mobj)
{
    // A picture set on the object itself wins over the sector's floor; 0 stands for none set.
    if (mobj->floor_pic != 0)
        return P_FlatTerrainType(mobj->floor_pic);
    return P_FlatTerrainType(mobj->subsector->sector->floor_pic);
}

// ----------------------------------------------------------------------
// Splashes
// ----------------------------------------------------------------------

static MapObject *SpawnOnFloor(const MapObject *at, int32_t type)
{
    return P_SpawnMobj(at->x, at->y, ONFLOORZ, type);
}

// A drop thrown from the splash: the x and y drifts, then the rise.
static void Throw(MapObject *drop, MapObject *thrower, fixed_t rise_base, int rise_shift)
{
    // The thrower is kept as the drop's target. The draws below must stay in this order, since a
    // demo replays right only when each draw gets the same number.
    drop->target = thrower;
    drop->momentum_x = P_RandomDifference() * 256;
    drop->momentum_y = P_RandomDifference() * 256;
    // With a shift of 8 the draw adds from 0 to just under one unit, so a water drop leaves at 2
    // to nearly 3 units a tic and a sludge chunk at 1 to nearly 2.
    drop->momentum_z = rise_base + (P_NextRandom() << rise_shift);
}

static void NoiseOfPlayer(MapObject *thing)
{
    if (thing->player != nullptr)
        P_WakeByNoise(thing, thing);
}

// Makes the splash for the terrain under the thing and returns that terrain, or 0 when there was
// no splash. Callers use the result to tell a liquid from a hard floor, so solid ground and ice
// both come back as 0.
int32_t P_HitFloor(MapObject *thing)
{
    // The two heights differ when a neighbouring ledge holds the thing up; it is then not touching
    // this sector's floor and must not splash.
    if (thing->floor_z != thing->subsector->sector->floor_height)
        return 0;
    // The drops and chunks thrown below land through this function as well. Without this test each
    // landing would throw another one, without end.
    if (thing->type == kTypeSplash || thing->type == kTypeSludgeChunk || thing->type == kTypeNoSplashA ||
        thing->type == kTypeNoSplashB)
        return 0;
    // A light thing gets one sunken splash piece. It throws no drop and wakes no monsters, even
    // where the heavy branch would.
    const bool small = thing->info->mass < 10;
    switch (P_GetThingFloorType(thing))
    {
    case FLOOR_WATER: {
        if (small)
        {
            MapObject *base = SpawnOnFloor(thing, kTypeSplashBase);
            base->floor_clip += kSmallSplashClip;
            StartSound(base, kSoundAmbient10);
        }
        else
        {
            Throw(SpawnOnFloor(thing, kTypeSplash), thing, 2 * FRACUNIT, 8);
            MapObject *base = SpawnOnFloor(thing, kTypeSplashBase);
            NoiseOfPlayer(thing);
            StartSound(base, kSoundWaterSplash);
        }
        return FLOOR_WATER;
    }
    case FLOOR_LAVA: {
        MapObject *splash;
        if (small)
        {
            splash = SpawnOnFloor(thing, kTypeLavaSplash);
            splash->floor_clip += kSmallSplashClip;
        }
        else
        {
            MapObject *smoke = SpawnOnFloor(thing, kTypeLavaSmoke);
            // Smoke rises at 1 to nearly 1.5 units a tic, as the largest draw, 255, shifted by 7
            // is just under half a unit.
            smoke->momentum_z = FRACUNIT + (P_NextRandom() << 7);
            splash = SpawnOnFloor(thing, kTypeLavaSplash);
            NoiseOfPlayer(thing);
        }
        StartSound(splash, kSoundLavaSizzle);
        if (thing->player != nullptr && (level_time & 31) && !freeze_mode)
            P_DamageMobj(thing, &lava_inflictor, nullptr, 5);
        return FLOOR_LAVA;
    }
    case FLOOR_SLUDGE: {
        MapObject *splash;
        if (small)
        {
            splash = SpawnOnFloor(thing, kTypeSludgeSplash);
            splash->floor_clip += kSmallSplashClip;
        }
        else
        {
            Throw(SpawnOnFloor(thing, kTypeSludgeChunk), thing, FRACUNIT, 8);
            splash = SpawnOnFloor(thing, kTypeSludgeSplash);
            NoiseOfPlayer(thing);
        }
        StartSound(splash, kSoundSludgeGloop);
        return FLOOR_SLUDGE;
    }
    default:
        return 0;
    }
}

// ----------------------------------------------------------------------
// Horizontal movement
// ----------------------------------------------------------------------

static MapObject *bounce_thing;
// P_PathTraverse gives its callback nothing but the intercept, so P_BounceWall passes the mover in
// through these statics and reads the line found back out of them. One bounce must finish before
// another starts.
static fixed_t best_bounce_fraction;
static Line *best_bounce_line;

// Returns true to let the trace go on past a line that does not block, and false to end it at the
// first one that does.
static bool PTR_BounceTraverse(Intercept *in)
{
    // P_BounceWall asks the trace for lines alone, so a thing here means the caller's flags were
    // changed.
    if (!in->is_line)
        I_Error("PTR_BounceTraverse: not a line?");
    Line *line = in->line;
    if (!(line->flags & ML_TWOSIDED))
    {
        // A one-sided line met from its back does not stop the mover, so the trace passes through
        // it.
        if (P_SideOfLine(bounce_thing->x, bounce_thing->y, line))
            return true;
    }
    else
    {
        P_LineOpening(line);
        // The gap must be tall enough for the thing, and its top must clear the thing's head at
        // its present height. A gap of 64 does not help a thing 56 tall that floats 20 above the
        // gap's bottom, since just 44 remain.
        if (opening_range >= bounce_thing->height && opening_top - bounce_thing->z >= bounce_thing->height)
            return true;
    }
    if (in->fraction < best_bounce_fraction)
    {
        best_bounce_fraction = in->fraction;
        best_bounce_line = line;
    }
    return false;
}

// Turns the momentum to its mirror image in the wall that blocked the step and keeps three
// quarters of the speed. The position is not changed, so the new course shows at the next move.
void P_BounceWall(MapObject *mobj)
{
    // The trace starts at the corner of the bounding box that leads the motion, because that
    // corner meets the wall before the centre does. An axis with no momentum takes the lower side.
    const fixed_t lead_x = mobj->momentum_x > 0 ? mobj->x + mobj->radius : mobj->x - mobj->radius;
    const fixed_t lead_y = mobj->momentum_y > 0 ? mobj->y + mobj->radius : mobj->y - mobj->radius;
    bounce_thing = mobj;
    // One more than a full trace, so a line met exactly at its end still counts as nearer.
    best_bounce_fraction = FRACUNIT + 1;
    best_bounce_line = nullptr;
    P_PathTraverse(lead_x, lead_y, lead_x + mobj->momentum_x, lead_y + mobj->momentum_y, PT_ADDLINES,
                   PTR_BounceTraverse);

    const uint32_t move_angle = R_AngleBetweenPoints(0, 0, mobj->momentum_x, mobj->momentum_y);
    uint32_t direction;
    if (best_bounce_line != nullptr)
    {
        const uint32_t line_angle = R_AngleBetweenPoints(0, 0, best_bounce_line->dx, best_bounce_line->dy);
        // Mirrors the course in the line, with unsigned wrap doing the full turns. A move at 30
        // degrees against a line at 90 leaves at 150. A line drawn the other way, at 270, gives
        // the same result, since twice the half turn is a full one.
        direction = 2 * line_angle - move_angle;
    }
    else
    {
        // Blocked by something the corner trace does not see: straight back.
        direction = move_angle + ANG180;
    }
    fixed_t length = FixedMul(P_ApproxDistance(mobj->momentum_x, mobj->momentum_y), kThreeQuarters);
    // Keeps a slow bouncer from dying against the wall: at 1 unit a tic three quarters would be
    // 0.75, so it leaves at 2 instead.
    if (length < FRACUNIT)
        length = 2 * FRACUNIT;
    SetMomentumAlong(mobj, direction, length);
}

// The new angle of a missile a reflective thing sends back, or false when
// it does not reflect it.
static bool ReflectionAngle(const MapObject *missile, const MapObject *blocker, uint32_t *angle)
{
    *angle = R_AngleBetweenPoints(blocker->x, blocker->y, missile->x, missile->y);
    if (blocker->type == kTypeCentaur || blocker->type == kTypeCentaurLeader)
    {
        // A shield reflects only what comes at its front.
        const int32_t off = int32_t(*angle - blocker->angle);
        // The size of the angle regardless of side. It is negated as unsigned, because negating
        // the signed value for an exact half turn would overflow.
        const uint32_t wide = off < 0 ? 0u - uint32_t(off) : uint32_t(off);
        // The top byte counts 256 parts to the circle, so the shield covers a little under 65
        // degrees to either side. A missile 60 degrees off gives 42 and is reflected; one at 70
        // gives 49 and is not.
        if ((wide >> 24) > 45 || missile->type == kTypeHolySpirit)
            return false;
        *angle += P_NextRandom() < 128 ? ANG45 : 0u - ANG45;
    }
    else if (blocker->type == kTypeReflectingShield)
    {
        *angle += P_NextRandom() < 128 ? ANG45 : 0u - ANG45;
    }
    else
    {
        *angle += RandomBounceTurn();
    }
    return true;
}

// A missile whose step was blocked; false when the movement of this tic
// ends here.
static bool MissileBlocked(MapObject *mo)
{
    // Null when a wall or a height difference stopped the step. The rules run in order: bounce,
    // reflection, sky, explosion, and the first that applies usually ends the missile's tic.
    MapObject *blocker = move_check.blocking_thing;
    if (mo->flags2 & MF2_FLOORBOUNCE)
    {
        if (blocker == nullptr)
        {
            P_BounceWall(mo);
            if (mo->type < kTypeQuietBounceFirst || mo->type > kTypeQuietBounceLast)
                SeeSound(mo);
            // False makes P_XYMovement drop the steps still left; they follow the old course, and
            // going on would push the missile back into the wall it has just left.
            return false;
        }
        // Scenery and reflective things are bounced off. Players and counted monsters without the
        // reflective flag are hit instead.
        if ((blocker->flags2 & MF2_REFLECTIVE) || (blocker->player == nullptr && !(blocker->flags & MF_COUNTKILL)))
        {
            // The new course runs from the blocker's centre through the missile, so a missile that
            // strikes off centre glances away to that side, with a small random turn added.
            const uint32_t angle = R_AngleBetweenPoints(blocker->x, blocker->y, mo->x, mo->y) + RandomBounceTurn();
            const fixed_t speed = FixedMul(P_ApproxDistance(mo->momentum_x, mo->momentum_y), kThreeQuarters);
            mo->angle = angle;
            SetMomentumAlong(mo, angle, speed);
            SeeSound(mo);
            return false;
        }
        // A creature or player is hit, and the rules below hit it again.
        P_ExplodeMissile(mo);
        // The explosion may have removed the missile, and the rules below read its fields.
        if (Removed(mo))
            return false;
    }

    uint32_t angle;
    // ReflectionAngle may draw random numbers, so it must be asked last and just for a reflective
    // blocker, or the random sequence would shift.
    if (blocker != nullptr && (blocker->flags2 & MF2_REFLECTIVE) && ReflectionAngle(mo, blocker, &angle))
    {
        mo->angle = angle;
        // Half the type's listed speed, whatever speed the missile had when it was stopped.
        SetMomentumAlong(mo, angle, mo->info->speed >> 1);
        // A seeker is set upon its old owner, which target still holds here. This must come before
        // the next assignment, which makes the blocker the new owner.
        if (mo->flags2 & MF2_SEEKER)
            mo->special1 = reinterpret_cast<intptr_t>(mo->target);
        mo->target = blocker;
        return false;
    }

    const Line *ceiling = move_check.ceiling_line;
    // The line that limited the ceiling has sky behind it, so the missile struck the open sky
    // above a lower wall and not a surface that could show an explosion.
    if (ceiling != nullptr && ceiling->back_sector != nullptr && UnderSky(ceiling->back_sector))
    {
        // Against the sky a missile vanishes, but for two kinds.
        if (mo->type == kTypeBloodySkull)
        {
            // The skull can be the body that carries a dead player's view, so it stays in the game
            // and drops straight down at one unit a tic.
            mo->momentum_x = mo->momentum_y = 0;
            mo->momentum_z = -FRACUNIT;
        }
        else if (mo->type == kTypeHolySpirit)
            P_ExplodeMissile(mo);
        else
            P_RemoveMobj(mo);
    }
    else
    {
        P_ExplodeMissile(mo);
    }
    // A missile that exploded but still exists goes on through the remaining steps and the
    // friction rules.
    return !Removed(mo);
}

// Drops one axis of the blocked step at a time: first y alone, then x alone. The blocked axis
// loses its momentum, and if both fail the mover stops. A true result from P_TryMove has already
// moved it.
static void SlideAgainstThing(MapObject *mo, fixed_t try_x, fixed_t try_y)
{
    if (P_TryMove(mo, mo->x, try_y))
    {
        mo->momentum_x = 0;
        return;
    }
    const bool moved = P_TryMove(mo, try_x, mo->y);
    mo->momentum_y = 0;
    if (!moved)
        mo->momentum_x = 0;
}

static void Wind(MapObject *mo)
{
    const int32_t special = mo->subsector->sector->special;
    // Specials 40 to 51 are four directions of three strengths each.
    if (special < 40 || special > 51)
        return;
    static constexpr uint32_t directions[4] = {0, ANG90, ANG270, ANG180};
    const int32_t n = special - 40;
    // Special 47 gives n = 7: 7 / 3 picks entry 2, south, and 7 % 3 picks strength 1, about 0.31
    // units.
    P_ThrustMobj(mo, directions[n / 3], kWindStrengths[n % 3]);
}

static fixed_t ClampMove(fixed_t momentum)
{
    // Each axis is capped by itself, so a diagonal move may still cover about 42 units.
    return momentum > kMaxMove ? kMaxMove : momentum < -kMaxMove ? -kMaxMove : momentum;
}

// Friction, or the stop of a slow body, after the moves of a tic.
static void SlowDown(MapObject *mo)
{
    Player *player = mo->player;
    // With this cheat a player stops dead at the end of each tic's move, before any friction or
    // animation rule is reached.
    if (player != nullptr && (player->cheats & CF_NOMOMENTUM))
    {
        mo->momentum_x = mo->momentum_y = 0;
        return;
    }
    // Missiles and charging creatures keep their full speed until something stops them.
    if (mo->flags & (MF_MISSILE | MF_SKULLFLY))
        return;
    // There is no friction in the air, except for flyers, bodies standing on another thing and the
    // one listed type.
    if (mo->z > mo->floor_z && !(mo->flags2 & (MF2_FLY | MF2_ONTHING)) && mo->type != kTypeAirFriction)
        return;
    if (mo->flags & MF_CORPSE)
    {
        const bool fast = mo->momentum_x > kCorpseSlideSpeed || mo->momentum_x < -kCorpseSlideSpeed ||
                          mo->momentum_y > kCorpseSlideSpeed || mo->momentum_y < -kCorpseSlideSpeed;
        // A corpse held up by a floor other than its own sector's is hanging over a ledge. It
        // keeps its speed so that it slides clear instead of coming to rest in the air.
        if (fast && mo->floor_z != mo->subsector->sector->floor_height)
            return;
    }
    // A full stop needs both axes slow and, for a player, no movement keys; otherwise the small
    // first push of a walk would be wiped out each tic.
    if (mo->momentum_x > -kStopSpeed && mo->momentum_x < kStopSpeed && mo->momentum_y > -kStopSpeed &&
        mo->momentum_y < kStopSpeed &&
        (player == nullptr || (player->cmd.forward_move == 0 && player->cmd.side_move == 0)))
    {
        // The class indexes tables of four entries, so it is checked before they are read.
        if (player != nullptr && mo->state != nullptr && player->player_class >= 0 && player->player_class < 4)
        {
            // Any of the four running states ends in the standing one.
            const uint32_t from_run = uint32_t((mo->state - states) - player_run_states[player->player_class]);
            // The subtraction was made unsigned, so a state before the first running one wraps to
            // a huge number and this one comparison checks both ends of the range.
            if (from_run < 4)
                P_SetMobjState(mo, player_stand_states[player->player_class]);
        }
        mo->momentum_x = mo->momentum_y = 0;
        return;
    }
    fixed_t friction = kFriction;
    // Flying above the floor comes first, so ice below a flyer does not matter.
    if ((mo->flags2 & MF2_FLY) && mo->z > mo->floor_z && !(mo->flags2 & MF2_ONTHING))
        friction = kFrictionFly;
    else if (P_GetThingFloorType(mo) == FLOOR_ICE)
        friction = kFrictionIce;
    // At 10 units a tic a plain floor leaves about 9.06 and ice about 9.73.
    mo->momentum_x = FixedMul(mo->momentum_x, friction);
    mo->momentum_y = FixedMul(mo->momentum_y, friction);
}

// Returns whether the object still exists.
bool P_XYMovement(MapObject *mo)
{
    if (mo->momentum_x == 0 && mo->momentum_y == 0)
    {
        // A charge ends when the blocked step below has cleared its momentum. The creature finds
        // this here on its next move and goes back to its seeing state.
        if (!(mo->flags & MF_SKULLFLY))
            return true;
        mo->flags &= ~MF_SKULLFLY;
        mo->momentum_x = mo->momentum_y = mo->momentum_z = 0;
        return P_SetMobjState(mo, mo->info->seestate);
    }
    // Wind comes before the cap, so it cannot push a body past the top speed.
    if (mo->flags2 & MF2_WINDTHRUST)
        Wind(mo);
    mo->momentum_x = ClampMove(mo->momentum_x);
    mo->momentum_y = ClampMove(mo->momentum_y);

    // The distance still to go is a copy. A slide changes the object's momentum, but the steps
    // left in this tic still follow the copy.
    fixed_t left_x = mo->momentum_x;
    fixed_t left_y = mo->momentum_y;
    do
    {
        fixed_t try_x, try_y;
        P_NextMoveStep(mo->x, mo->y, &left_x, &left_y, kStepLimit, &try_x, &try_y);
        if (!P_TryMove(mo, try_x, try_y))
        {
            if (mo->flags2 & MF2_WALLSLIDE)
            {
                // With no blocking thing a line or height stopped the step, and the shared wall
                // slide handles that.
                if (move_check.blocking_thing == nullptr)
                    P_SlideMove(mo);
                else
                    SlideAgainstThing(mo, try_x, try_y);
            }
            else if (mo->flags & MF_MISSILE)
            {
                if (!MissileBlocked(mo))
                    return !Removed(mo);
            }
            else
            {
                // This also ends a charge, as the test at the top of this function sees the zero
                // momentum.
                mo->momentum_x = mo->momentum_y = 0;
            }
        }
        // Even a successful step may have removed the object, so this is asked before the loop
        // reads its position again.
        if (Removed(mo))
            return false;
    } while (left_x != 0 || left_y != 0);

    SlowDown(mo);
    return !Removed(mo);
}

// ----------------------------------------------------------------------
// Vertical movement
// ----------------------------------------------------------------------

void P_PlayerLanding(MapObject *mobj, bool on_thing)
{
    Player *player = mobj->player;
    // Needs the falling speed still in momentum_z, so callers clear it afterwards. An eighth goes
    // to the view: landing at 16 units a tic makes it dip by 2.
    player->view_height_delta = mobj->momentum_z >> 3;
    const bool morphed = player->morph_tics != 0;
    // Above 23 units a tic the fall hurts and the noise wakes monsters. Between 12 and 23 an
    // unmorphed player thumps and grunts.
    if (mobj->momentum_z < -23 * FRACUNIT)
    {
        P_FallingDamage(player);
        P_WakeByNoise(mobj, mobj);
    }
    else if (mobj->momentum_z < -12 * FRACUNIT && !morphed)
    {
        StartSound(mobj, kSoundPlayerLand);
        // There are three grunts, so a class outside 0 to 2 lands with the thump alone.
        if (player->player_class >= 0 && player->player_class < 3)
            StartSound(mobj, kSoundGrunts[player->player_class]);
    }
    else if (!morphed && (on_thing || P_GetThingFloorType(mobj) <= FLOOR_ICE))
    {
        // A softer landing thumps on a thing or hard ground. On a liquid P_HitFloor has already
        // made the sound.
        StartSound(mobj, kSoundPlayerLand);
    }
    // Demos and net games recentre the view whatever the mouse setting is, so that a local
    // preference cannot change them.
    if (demorecording || demoplayback || netgame || !system_variables.mouse_look)
        player->centering = 1;
}

// A missile that reached its floor; false when it was removed.
static bool MissileMeetsFloor(MapObject *mo)
{
    mo->z = mo->floor_z;
    if (mo->flags2 & MF2_FLOORBOUNCE)
    {
        // P_HitFloor stands first because its splash is wanted for all bouncers; the type test
        // then decides whether the liquid swallows this one.
        if (P_HitFloor(mo) >= FLOOR_LIQUID && (mo->type < kTypeQuietBounceFirst || mo->type > kTypeQuietBounceLast))
        {
            P_RemoveMobj(mo);
            return false;
        }
        if (mo->type >= kTypeGlassShardFirst && mo->type <= kTypeGlassShardLast)
        {
            // Glass keeps about 0.3 of its speed and is finished below half a unit a tic. A fall
            // at 2 bounces at 0.6, while one at 1.5 would leave 0.45 and ends here.
            mo->momentum_z = FixedMul(mo->momentum_z, -0x4CCC);
            if (std::abs(mo->momentum_z) < FRACUNIT / 2)
            {
                P_SetMobjState(mo, 0);
                return false;
            }
        }
        else if (mo->type == kTypeFlatBounce)
            mo->momentum_z = -mo->momentum_z;
        else
            mo->momentum_z = FixedMul(mo->momentum_z, -0xB333);
        // Two thirds of the drift survive each bounce. Division rounds toward zero, so both
        // directions lose alike, where a shift would favour the negative side.
        mo->momentum_x = int32_t(int64_t(mo->momentum_x) * 2 / 3);
        mo->momentum_y = int32_t(int64_t(mo->momentum_y) * 2 / 3);
        // A value in args[0] mutes the bounce for these types; A_Explode sets it on the balls it
        // blows up.
        const bool quiet = mo->type >= kTypeQuietBounceFirst && mo->type < kTypeQuietBounceLast && mo->args[0] != 0;
        if (!quiet)
            SeeSound(mo);
        return true;
    }
    if (mo->type == kTypeHolySpirit)
    {
        // This missile does not explode on the floor; it loses its fall and glides on.
        mo->momentum_z = 0;
        P_HitFloor(mo);
        return !Removed(mo);
    }
    // These two travel along the floor, so touching it is their normal state.
    if (mo->type == kTypeLightningFloor || mo->type == kTypeFlameFloorFire)
        return true;
    P_HitFloor(mo);
    P_ExplodeMissile(mo);
    return !Removed(mo);
}

// A body that reached its floor; false when the move of this tic ends
// (the body shatters, crashes or was removed).
static bool BodyMeetsFloor(MapObject *mo)
{
    // A counted monster falling faster than 23 units a tic is killed outright.
    if ((mo->flags & MF_COUNTKILL) && mo->momentum_z < -23 * FRACUNIT)
        P_DamageMobj(mo, nullptr, nullptr, 10000);
    // Undoing this tic's fall shows whether the body was above the floor before, so it splashes on
    // landing and not on each tic it rests. With the floor at 0, a fall of 10 and z now -4, it was
    // at 6 and splashes.
    if (mo->z - mo->momentum_z > mo->floor_z)
        P_HitFloor(mo);
    if (Removed(mo))
        return false;
    mo->z = mo->floor_z;
    if (mo->momentum_z < 0)
    {
        if ((mo->flags2 & MF2_ICEDAMAGE) && mo->momentum_z < -8 * FRACUNIT)
        {
            // The frozen body shatters on its next state.
            mo->tics = 1;
            mo->momentum_x = mo->momentum_y = mo->momentum_z = 0;
            return false;
        }
        if (mo->player != nullptr)
        {
            mo->player->jump_tics = 7;
            // Must run before momentum_z is cleared below, as the landing is judged by it.
            if (mo->momentum_z < -8 * FRACUNIT && !(mo->flags2 & MF2_FLY))
                P_PlayerLanding(mo, false);
        }
        else if (mo->type >= kTypeFallingDebrisFirst && mo->type <= kTypeFallingDebrisLast)
        {
            P_DamageMobj(mo, nullptr, nullptr, 25);
        }
        if (Removed(mo))
            return false;
        mo->momentum_z = 0;
    }
    if (mo->flags & MF_SKULLFLY)
        mo->momentum_z = -mo->momentum_z;
    // A frozen body has its own ending and never takes the crash state.
    if ((mo->flags & MF_CORPSE) && mo->info->crashstate != 0 && !(mo->flags2 & MF2_ICEDAMAGE))
    {
        P_SetMobjState(mo, mo->info->crashstate);
        return false;
    }
    return true;
}

// The first tic from rest counts double: speeds run -2, -3, -4, or -0.25, -0.375 under low
// gravity. Low gravity is tested first and so applies even to an object marked as having none.
static void Gravity(MapObject *mo)
{
    if (mo->flags2 & MF2_LOWGRAVITY)
        mo->momentum_z = mo->momentum_z == 0 ? -(kGravity >> 2) : mo->momentum_z - (kGravity >> 3);
    else if (!(mo->flags & MF_NOGRAVITY))
        mo->momentum_z = mo->momentum_z == 0 ? -2 * kGravity : mo->momentum_z - kGravity;
}

// Above the ceiling: held under it; false when the move of this tic ends.
static bool MeetsCeiling(MapObject *mo)
{
    if (mo->momentum_z > 0)
        mo->momentum_z = 0;
    mo->z = mo->ceiling_z - mo->height;
    if (mo->flags2 & MF2_FLOORBOUNCE)
    {
        // A bouncer stays under the ceiling with its rise cleared, and gravity brings it down on
        // later tics.
        SeeSound(mo);
        return false;
    }
    if (mo->flags & MF_SKULLFLY)
        mo->momentum_z = -mo->momentum_z;
    if (!(mo->flags & MF_MISSILE) || mo->type == kTypeLightningCeiling)
        return true;
    // Here the object's own sector decides; MissileBlocked looks at the sector behind the line.
    if (UnderSky(mo->subsector->sector))
    {
        if (mo->type == kTypeBloodySkull)
        {
            mo->momentum_x = mo->momentum_y = 0;
            mo->momentum_z = -FRACUNIT;
        }
        else if (mo->type == kTypeHolySpirit)
            P_ExplodeMissile(mo);
        else
            P_RemoveMobj(mo);
        return false;
    }
    P_ExplodeMissile(mo);
    return false;
}

bool P_ZMovement(MapObject *mo)
{
    Player *player = mo->player;
    if (player != nullptr && mo->z < mo->floor_z)
    {
        // The floor rose above the player's feet, as on a stair. The eye is lowered by the step
        // and climbs back an eighth of the gap a tic: a step of 16 takes 48 to 32, then adds 2.
        player->view_height -= mo->floor_z - mo->z;
        player->view_height_delta = (kViewHeight - player->view_height) >> 3;
    }
    mo->z += mo->momentum_z;

    if ((mo->flags & MF_FLOAT) && mo->target != nullptr && !(mo->flags & (MF_SKULLFLY | MF_INFLOAT)))
    {
        const fixed_t dist = P_ApproxDistance(mo->x - mo->target->x, mo->y - mo->target->y);
        // Widened to 64 bits so that the difference and its triple cannot overflow for heights far
        // apart.
        const int64_t delta = int64_t(mo->target->z) + (mo->height >> 1) - mo->z;
        // A floater changes height when the target is nearer than three times the height gap. With
        // a gap of 40 it starts within 120 units, by 4 units a tic.
        if (delta < 0 && dist < -(delta * 3))
            mo->z -= kFloatSpeed;
        else if (delta > 0 && dist < delta * 3)
            mo->z += kFloatSpeed;
    }
    if (player != nullptr && (mo->flags2 & MF2_FLY) && mo->z > mo->floor_z && (level_time & 2))
        mo->z += FineSine[((level_time * 409) >> 2) & FINEMASK];

    if (mo->z <= mo->floor_z)
    {
        if (mo->flags & MF_MISSILE)
            return MissileMeetsFloor(mo);
        if (!BodyMeetsFloor(mo))
            return !Removed(mo);
    }
    else
    {
        Gravity(mo);
    }

    // Runs after the floor rules, so in a gap too low for the body the ceiling has the last word
    // on its height.
    if (mo->z + mo->height > mo->ceiling_z)
        MeetsCeiling(mo);
    return !Removed(mo);
}

// ----------------------------------------------------------------------
// The fastest missiles
// ----------------------------------------------------------------------

static fixed_t NotBelowFloor(const MapObject *mo, fixed_t z)
{
    return z < mo->floor_z ? mo->floor_z : z;
}

// Moves in eight short steps and tests each, so that a very fast missile cannot pass through a
// thin wall or body. It stands in for the usual movers and must advance the state itself.
void P_FastMissileThinker(Thinker *thinker)
{
    auto *mo = reinterpret_cast<MapObject *>(thinker);
    if (mo->momentum_x != 0 || mo->momentum_y != 0 || mo->momentum_z != 0 || mo->z != mo->floor_z)
    {
        // At 20 units a tic each step is 2.5. The shift drops any remainder.
        const fixed_t step_x = mo->momentum_x >> 3;
        const fixed_t step_y = mo->momentum_y >> 3;
        const fixed_t step_z = mo->momentum_z >> 3;
        const bool sideways = step_x != 0 || step_y != 0;
        for (int i = 0; i < 8; ++i)
        {
            if (sideways)
            {
                if (!P_TryMove(mo, mo->x + step_x, mo->y + step_y))
                {
                    // Returning here skips the state advance at the end, so the explosion's first
                    // state is not shortened.
                    P_ExplodeMissile(mo);
                    return;
                }
                if (Removed(mo))
                    return;
            }
            mo->z += step_z;
            if (mo->z <= mo->floor_z)
            {
                mo->z = mo->floor_z;
                P_HitFloor(mo);
                P_ExplodeMissile(mo);
                return;
            }
            if (mo->z + mo->height > mo->ceiling_z)
            {
                mo->z = mo->ceiling_z - mo->height;
                P_ExplodeMissile(mo);
                return;
            }
            // A missile going straight up or down leaves no trail and does not count down.
            if (!sideways)
                continue;
            // The wand leaves smoke half the time; the rest of its steps,
            // and every step of the firestorm, count down to a flame.
            if (mo->type == kTypeWandMissile && P_NextRandom() < 128)
            {
                // Smoke and flame appear a little below the missile but are lifted to the floor if
                // that would bury them.
                P_SpawnMobj(mo->x, mo->y, NotBelowFloor(mo, mo->z - 8 * FRACUNIT), kTypeWandSmoke);
            }
            else if (--mo->special1 == 0)
            {
                // After the first flame the next one comes on every fourth step that counts down.
                mo->special1 = 4;
                MapObject *flame =
                    P_SpawnMobj(mo->x, mo->y, NotBelowFloor(mo, mo->z - 12 * FRACUNIT), kTypeFlameFloor);
                flame->angle = mo->angle;
            }
        }
    }
    P_AdvanceMobjState(mo);
}

// ----------------------------------------------------------------------
// Corpses on ledges
// ----------------------------------------------------------------------

// Bit of the ledge-slide word: the body moved last tic.
constexpr int32_t kLedgeFalling = 1;

void P_ApplyTorque(MapObject *mobj)
{
    // Just corpses under gravity with sliding time left are pulled off ledges. Any other object
    // has its falling mark and gear cleared, so an old slide cannot carry over.
    if (!(mobj->flags & MF_CORPSE) || (mobj->flags & MF_NOGRAVITY) || mobj->slide_time <= 0)
    {
        mobj->ledge_flags &= ~kLedgeFalling;
        mobj->gear = 0;
        return;
    }
    // The shared rule gets the addresses of this game's own fields, so it can update them without
    // knowing the object's layout.
    P_ApplyLedgeTorque(mobj, &mobj->ledge_flags, kLedgeFalling, &mobj->slide_time);
}
