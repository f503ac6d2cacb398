// The third game's missiles.
// Unlike the second game's: launch heights by type, a shard and a sword spawner,
// the player's look slope, the wand's short first step and the seeker's turn.
#include "sarvo/play/missiles.h"
#include "sarvo/play/thing_types.h"

#include <cstdlib>

#include "engine/play/play_maths.h"
#include "engine/play/random.h"
#include "sarvo/play/attacks.h"
#include "sarvo/play/collision.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/player.h"
#include "sarvo/play/sound_table.h"

// Creates missiles, sets their flight and turns them into explosions. A spawner picks the height,
// stores the shooter in the missile's target, sets the momentum and tries a first short step; if
// that fails, the missile explodes and the caller gets null. Player shots look for a target first
// and are noted here before the step, so this may point to a missile that has already exploded.
// The seeker keeps what it chases in special1, apart from the shooter.
MapObject *last_player_missile = nullptr;

namespace {

constexpr fixed_t U = FRACUNIT;

// Sound number 0 means none, so types without a sound stay silent.
void Sound(MapObject *origin, int32_t sound)
{
    if (sound != 0)
        S_StartSoundAtVolume(origin, sound, 127);
}

// The longer side plus half the shorter, without a square root: 30 and 40 give 55, where the true
// distance is 50.
fixed_t ApproxDistance(fixed_t dx, fixed_t dy)
{
    dx = std::abs(dx);
    dy = std::abs(dy);
    return dx + dy - ((dx < dy ? dx : dy) >> 1);
}

// Sets angle and horizontal momentum from the type's speed; momentum_z is left to the caller.
void SetFlight(MapObject *th, uint32_t angle)
{
    th->angle = angle;
    const uint32_t fine = angle >> ANGLETOFINESHIFT;
    th->momentum_x = FixedMul(th->info->speed, FineCosine[fine]);
    th->momentum_y = FixedMul(th->info->speed, FineSine[fine]);
}

// The common end of every spawner: half a tic ahead, exploding when it
// cannot be there.
MapObject *Launch(MapObject *th, bool with_z)
{
    // Momentum must be set before this call: 20 units a tic put the first position 10 units ahead.
    th->x += th->momentum_x >> 1;
    th->y += th->momentum_y >> 1;
    if (with_z)
        th->z += th->momentum_z >> 1;
    if (!P_TryMove(th, th->x, th->y))
    {
        P_ExplodeMissile(th);
        return nullptr;
    }
    return th;
}

uint32_t ShadowSpread(uint32_t angle, const MapObject *dest)
{
    // Each step of the random difference turns the shot by about 0.18 degrees; the unsigned cast
    // lets a negative one wrap round and turn it the other way.
    if (dest->flags & MF_SHADOW)
        angle += uint32_t(P_RandomDifference()) << 21;
    return angle;
}

// The aim of a player's missile: straight, then the fan to either side; the
// look slope and the given angle when nothing is found.
fixed_t PlayerAim(MapObject *source, uint32_t *angle)
{
    uint32_t an = *angle;
    // P_AimLineAttack reports what it found through line_target, which decides whether the next
    // direction is tried. The fan is 5.625 degrees, so a shot at 90 degrees tries 90, 95.625 and
    // 84.375, and returns to 90 if all three fail. A hit on the fan also turns the missile, since
    // the angle is written back.
    fixed_t slope = P_AimLineAttack(source, an, PLAYER_MISSILE_RANGE, 0);
    if (line_target == nullptr)
    {
        an += PLAYER_MISSILE_FAN;
        slope = P_AimLineAttack(source, an, PLAYER_MISSILE_RANGE, 0);
        if (line_target == nullptr)
        {
            an -= 2 * PLAYER_MISSILE_FAN;
            slope = P_AimLineAttack(source, an, PLAYER_MISSILE_RANGE, 0);
        }
        if (line_target == nullptr)
        {
            an = *angle;
            slope = P_LookSlope(source);
        }
    }
    *angle = an;
    return slope;
}

MapObject *SpawnPlayerMissileAt(MapObject *source, int32_t type, uint32_t angle, fixed_t x, fixed_t y, fixed_t z)
{
    const fixed_t slope = PlayerAim(source, &angle);
    MapObject *th = P_SpawnMobj(x, y, z, type);
    last_player_missile = th;
    th->target = source;
    SetFlight(th, angle);
    th->momentum_z = FixedMul(th->info->speed, slope);
    return Launch(th, true);
}

}  // namespace

// For missiles spawned elsewhere; their momentum has to be set already.
bool P_CheckMissileSpawn(MapObject *missile)
{
    return Launch(missile, true) != nullptr;
}

fixed_t P_LookSlope(const MapObject *source)
{
    const int32_t look = source->player != nullptr ? source->player->look_dir : 0;
    // Multiplying before dividing keeps the fraction: a look of 173 gives 65536, a slope of 1, and
    // a look of 10 gives 3788.
    return look * 65536 / 173;
}

void P_ExplodeMissile(MapObject *mobj)
{
    mobj->momentum_x = mobj->momentum_y = mobj->momentum_z = 0;
    // MF_MISSILE is still set while the death state is entered and goes only afterwards.
    P_SetMobjState(mobj, mobj->info->deathstate);
    mobj->flags &= ~MF_MISSILE;
    switch (mobj->type)
    {
    // These types sound without an origin object, the others from the missile itself.
    case 372:
    case 373:
    case 374:
        S_StartSoundAtVolume(nullptr, sfx_SorcererBigBallExplode, 127);
        break;
    case 375:
        S_StartSoundAtVolume(nullptr, sfx_SorcererHeadScream, 127);
        break;
    default:
        Sound(mobj, mobj->info->deathsound);
        break;
    }
}

MapObject *P_SpawnMissile(MapObject *source, MapObject *dest, int32_t type)
{
    fixed_t z;
    switch (type)
    {
    case MT_HOLY_MISSILE:
    case 310:
    case 362: z = source->z + 40 * U; break;
    case 285: z = source->z + 45 * U; break;
    case 311: z = ONFLOORZ; break;
    default: z = source->z + 32 * U; break;
    }
    // The floor value stays exact: the clip would move it off its meaning.
    if (type != 311)
        z -= source->floor_clip;
    MapObject *th = P_SpawnMobj(source->x, source->y, z, type);
    Sound(th, th->info->seesound);
    th->target = source;
    SetFlight(th, ShadowSpread(R_AngleBetweenPoints(source->x, source->y, dest->x, dest->y), dest));
    // The number of tics to the target, at least 1, with a divisor of 1 for a type without speed.
    // At 320 units and speed 20 it is 16, so a target 64 units higher gives a climb of 4 units a
    // tic.
    int32_t dist = ApproxDistance(dest->x - source->x, dest->y - source->y) / (th->info->speed != 0 ? th->info->speed : 1);
    if (dist < 1)
        dist = 1;
    th->momentum_z = (dest->z - source->z) / dist;
    return Launch(th, true);
}

MapObject *P_SpawnMissileAngle(MapObject *source, int32_t type, uint32_t angle, fixed_t momz)
{
    fixed_t z;
    switch (type)
    {
    case MT_MSTAFF_FX2:
    case 310: z = source->z + 40 * U; break;
    case 311: z = ONFLOORZ; break;
    case 364: z = source->z + 3 * U; break;
    default: z = source->z + 32 * U; break;
    }
    if (type != 311)
        z -= source->floor_clip;
    MapObject *th = P_SpawnMobj(source->x, source->y, z, type);
    Sound(th, th->info->seesound);
    th->target = source;
    // The given angle is used as it is, without the shadow spread.
    SetFlight(th, angle);
    th->momentum_z = momz;
    return Launch(th, true);
}

MapObject *P_SpawnShardMissile(MapObject *source, uint32_t angle, fixed_t speed)
{
    // The speed comes from the caller and not from the type, so SetFlight isn't used. The shard
    // starts at foot height and flies level, which is why Launch leaves z alone.
    MapObject *th = P_SpawnMobj(source->x, source->y, source->z - source->floor_clip, MT_SHARD);
    th->target = source;
    th->angle = angle;
    const uint32_t fine = angle >> ANGLETOFINESHIFT;
    th->momentum_x = FixedMul(speed, FineCosine[fine]);
    th->momentum_y = FixedMul(speed, FineSine[fine]);
    th->momentum_z = 0;
    return Launch(th, false);
}

MapObject *P_SpawnPlayerMissile(MapObject *source, int32_t type)
{
    uint32_t angle = source->angle;
    // Aiming may change the angle as well, and the floor and ceiling types keep that angle while
    // their slope is dropped to 0.
    fixed_t slope = PlayerAim(source, &angle);
    fixed_t z;
    if (type == MT_ARC_FLOOR)
    {
        z = ONFLOORZ;
        slope = 0;
    }
    else if (type == MT_ARC_CEILING)
    {
        z = ONCEILINGZ;
        slope = 0;
    }
    else
    {
        // The look slope is added as a height too, where 65536 is one unit: a look of 173 raises
        // the start by 1.
        z = source->z + 32 * U + P_LookSlope(source) - source->floor_clip;
    }
    MapObject *th = P_SpawnMobj(source->x, source->y, z, type);
    last_player_missile = th;
    th->target = source;
    SetFlight(th, angle);
    th->momentum_z = FixedMul(th->info->speed, slope);
    // These two types start an eighth of a tic ahead instead of half: 3 units instead of 12 at a
    // speed of 24. The differing step is why Launch isn't called.
    const int shift = type == MT_FIRESTORM || type == MT_WAND_MISSILE ? 3 : 1;
    th->x += th->momentum_x >> shift;
    th->y += th->momentum_y >> shift;
    th->z += th->momentum_z >> shift;
    th->interp_mode = -1;
    if (!P_TryMove(th, th->x, th->y))
    {
        P_ExplodeMissile(th);
        return nullptr;
    }
    return th;
}

MapObject *P_SpawnPlayerMissileAngle(MapObject *source, int32_t type, uint32_t angle)
{
    // The given angle is only where aiming begins; a target on the fan replaces it.
    const fixed_t z = source->z + 32 * U + P_LookSlope(source) - source->floor_clip;
    return SpawnPlayerMissileAt(source, type, angle, source->x, source->y, z);
}

MapObject *P_SpawnSwordMissile(MapObject *source, fixed_t x, fixed_t y, fixed_t z, uint32_t angle)
{
    // The caller's z is a base height, raised here like any other player shot, while x and y are
    // used unchanged.
    const fixed_t at = z + 32 * U + P_LookSlope(source) - source->floor_clip;
    return SpawnPlayerMissileAt(source, MT_FSWORD_MISSILE, angle, x, y, at);
}

MapObject *P_SpawnMissileXYZ(fixed_t x, fixed_t y, fixed_t z, MapObject *source, MapObject *dest, int32_t type)
{
    z -= source->floor_clip;
    MapObject *th = P_SpawnMobj(x, y, z, type);
    Sound(th, th->info->seesound);
    th->target = source;
    SetFlight(th, ShadowSpread(R_AngleBetweenPoints(x, y, dest->x, dest->y), dest));
    int32_t dist = ApproxDistance(dest->x - x, dest->y - y) / (th->info->speed != 0 ? th->info->speed : 1);
    if (dist < 1)
        dist = 1;
    // Aims 30 units above the target's base, starting from the lowered launch height. From z = 32
    // to a target at 0, 10 tics away, that is (0 - 32 + 30) / 10, or -0.2 units a tic.
    th->momentum_z = (dest->z - z + 30 * U) / dist;
    return Launch(th, true);
}

int32_t P_SeekerMissile(MapObject *mobj, uint32_t turn_max)
{
    MapObject *target = P_SpecialObject(mobj, 1);
    if (target == nullptr)
        return 0;
    if ((target->flags & MF_SHOOTABLE) == 0)
    {
        // Forgetting a target that can't be shot any more makes later calls end at the null test.
        mobj->special1 = 0;
        return 0;
    }
    const uint32_t a2 = R_AngleBetweenPoints(mobj->x, mobj->y, target->x, target->y);
    const uint32_t a1 = mobj->angle;
    uint32_t delta;
    bool clockwise;
    // Finds the shorter way round. From 10 to 350 degrees the difference is 340, over half a
    // circle, so the missile turns 20 clockwise; from 350 to 10 the other branch gives 20 the
    // other way, and the sum wraps past 0.
    if (a2 > a1)
    {
        delta = a2 - a1;
        clockwise = delta > ANG180;
        if (clockwise)
            delta = 0xFFFFFFFFu - delta;
    }
    else
    {
        delta = a1 - a2;
        clockwise = delta <= ANG180;
        if (!clockwise)
            delta = 0xFFFFFFFFu - delta;
    }
    // Above about 2 degrees the turn is halved and then capped, so 20 becomes 10 or turn_max if
    // that is less. A smaller turn is made in full, without the cap.
    if (delta > SEEK_THRESHOLD)
    {
        delta >>= 1;
        if (delta > turn_max)
            delta = turn_max;
    }
    SetFlight(mobj, clockwise ? a1 - delta : a1 + delta);
    // Height is corrected only when the two don't overlap vertically, by steering centre to
    // centre; otherwise the old momentum_z stays.
    if (mobj->z + mobj->height < target->z || target->z + target->height < mobj->z)
    {
        int32_t dist = ApproxDistance(target->x - mobj->x, target->y - mobj->y) /
                       (mobj->info->speed != 0 ? mobj->info->speed : 1);
        if (dist < 1)
            dist = 1;
        mobj->momentum_z = (target->z + (target->height >> 1) - (mobj->z + (mobj->height >> 1))) / dist;
    }
    return 1;
}

void P_BloodSplatter(fixed_t x, fixed_t y, fixed_t z, MapObject *originator)
{
    MapObject *mo = P_SpawnMobj(x, y, z, MT_BLOOD_SPLATTER);
    mo->target = originator;
    // Each step of the random difference is 1/64 unit a tic sideways, while the upward speed is a
    // fixed 3 units.
    mo->momentum_x = P_RandomDifference() << 10;
    mo->momentum_y = P_RandomDifference() << 10;
    mo->momentum_z = 3 * U;
}
