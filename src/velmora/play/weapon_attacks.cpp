// The attacks of the second game's weapons, run by the weapon overlays'
// attack states, and the actions the weapons' missiles run from their own
// states: bouncing and seeking mace spheres, the hellstaff's rain, the
// phoenix rod's flame, the claw's shards and the bolts' sparks. Every
// random number is drawn in a fixed order (demos and network games replay
// it), so no expression below draws two at once.
#include <cstdint>

#include "core/fixed_math.h"
#include "engine/play/play_maths.h"
#include "engine/play/random.h"
#include "core/system.h"
#include "velmora/play/aiming.h"
#include "velmora/play/info.h"
#include "velmora/play/map_object.h"
#include "velmora/play/mobj_motion.h"
#include "velmora/play/pickups.h"
#include "velmora/play/play_services.h"
#include "velmora/play/player.h"
#include "velmora/play/sound_table.h"
#include "velmora/play/spawning.h"
#include "velmora/play/weapons.h"

// ----------------------------------------------------------------------
// Common steps
// ----------------------------------------------------------------------

// A random number minus a second one, drawn in that order.
static int32_t SubRandom()
{
    // Two statements, because C++ does not fix which operand of a minus is evaluated first. Each
    // number is 0 to 255, so the result is -255 to 255, with values near 0 the likeliest.
    const int32_t first = P_NextRandom();
    const int32_t second = P_NextRandom();
    return first - second;
}

static fixed_t AngleCos(uint32_t angle)
{
    // The shift drops the low bits of the 32-bit angle, which leaves an index into the fine
    // tables.
    return FineCosine[angle >> ANGLETOFINESHIFT];
}

static fixed_t AngleSin(uint32_t angle)
{
    return FineSine[angle >> ANGLETOFINESHIFT];
}

// The slope the view's look gives when the aim finds nothing.
static fixed_t LookSlope(const Player *player)
{
    // A look of 173 is a slope of 1.0 in 16.16 fixed point; a look of 50 gives 18941, about 0.29.
    // Multiplying before the division keeps the fraction.
    return (player->look * 65536) / 173;
}

// The wand and the claw aim straight, then a little to each side, and fall
// back on the view's look.
static fixed_t HitscanSlope(Player *player)
{
    MapObject *body = player->object;
    // P_AimLine reports what it found through the global aim_target, so that must be tested after
    // each try and before the next. The side tries are 0x4000000 away, which is 5.625 degrees.
    // Only the slope comes from them: the callers still shoot along the body's own angle.
    fixed_t slope = P_AimLine(body, body->angle, 1024 * FRACUNIT, false);
    if (aim_target == nullptr)
    {
        slope = P_AimLine(body, body->angle + 0x4000000u, 1024 * FRACUNIT, false);
        if (aim_target == nullptr)
        {
            slope = P_AimLine(body, body->angle - 0x4000000u, 1024 * FRACUNIT, false);
            if (aim_target == nullptr)
                slope = LookSlope(player);
        }
    }
    return slope;
}

// A missile spawned in place rather than launched moves half a tic ahead
// and explodes at once where it does not fit.
static void StartMissile(MapObject *missile)
{
    P_CheckMissileSpawn(missile, 1);
}

static void SetMomentumAlong(MapObject *mo, fixed_t speed, uint32_t angle)
{
    mo->momentum_x = FixedMul(speed, AngleCos(angle));
    mo->momentum_y = FixedMul(speed, AngleSin(angle));
}

static bool HitsLiquid(MapObject *mo)
{
    // The height is tested first because P_FloorSplash also makes the splash; a thing in the air
    // must not cause one.
    return mo->z <= mo->floor_z && P_FloorSplash(mo) != TERRAIN_SOLID;
}

static MapObject *Tracer(const MapObject *mo)
{
    return P_ScratchObject(mo, 1);
}

static void SetTracer(MapObject *mo, MapObject *tracer)
{
    // The tracer is a pointer kept in the 64-bit scratch1, with 0 for none. An object that uses
    // scratch1 as a counter, as the mace spheres do, can't have a tracer as well.
    mo->scratch1 = static_cast<int64_t>(reinterpret_cast<intptr_t>(tracer));
}

static int32_t PlayerSlot(const Player *player)
{
    // Works only for a pointer into the players array.
    return static_cast<int32_t>(player - players);
}

static void UseAmmo(Player *player, int32_t kind, int32_t amount)
{
    // Nothing is checked here; A_FireMace1 and A_FireHellstaff1 test the count themselves before
    // they call.
    player->ammo[kind] -= amount;
}

// Weapons with a heavy powered shot take five in co-operative play.
static int32_t PoweredUse()
{
    // Only deathmatch_mode is asked, so a game for one player pays five as well.
    return deathmatch_mode != 0 ? 1 : 5;
}

static void TurnToAimTarget(MapObject *body, MapObject *target)
{
    if (target != nullptr)
        body->angle = R_AngleBetweenPoints(body->x, body->y, target->x, target->y);
}

// ----------------------------------------------------------------------
// Melee and hitscan weapons
// ----------------------------------------------------------------------

static void BeakAttack(Player *player, PlayerSprite *psp, int32_t damage, int32_t tic_mask)
{
    MapObject *body = player->object;
    const uint32_t angle = body->angle;
    const fixed_t slope = P_AimLine(body, angle, MELEERANGE, false);
    // Copied at once, since aim_target is a global that the next aim overwrites.
    MapObject *target = aim_target;
    // P_FireHitscan has no parameter for the puff, so the global must be set before the call.
    puff_type = MT_BEAK_PUFF;
    P_FireHitscan(body, angle, MELEERANGE, slope, damage);
    TurnToAimTarget(body, target);
    S_StartObjectSound(body, sfx_chicpk1 + P_NextRandom() % 3);
    player->peck = 12;
    // The mask sets how much faster the next peck may come: 0 to 7 tics for the plain beak, 0 to 3
    // for the powered one.
    psp->tics -= P_NextRandom() & tic_mask;
}

void A_BeakAttack1(MapObject *, Player *player, PlayerSprite *psp)
{
    // A patch file may give a thing's state a weapon's action.
    if (player == nullptr || psp == nullptr)
        return;
    // Gives 1 to 4.
    const int32_t damage = 1 + (P_NextRandom() & 3);
    BeakAttack(player, psp, damage, 7);
}

void A_BeakAttack2(MapObject *, Player *player, PlayerSprite *psp)
{
    // A patch file may give a thing's state a weapon's action.
    if (player == nullptr || psp == nullptr)
        return;
    // Gives 4 to 32 in steps of 4.
    const int32_t damage = 4 * ((P_NextRandom() & 7) + 1);
    BeakAttack(player, psp, damage, 3);
}

static void StaffAttack(Player *player, int32_t damage, int32_t puff)
{
    MapObject *body = player->object;
    // The swing strays by up to about 5.6 degrees to either side. The cast lets a negative product
    // wrap round, which for angles is a turn the other way.
    const uint32_t angle = body->angle + static_cast<uint32_t>(SubRandom() * 0x40000);
    const fixed_t slope = P_AimLine(body, angle, MELEERANGE, false);
    MapObject *target = aim_target;
    puff_type = puff;
    P_FireHitscan(body, angle, MELEERANGE, slope, damage);
    TurnToAimTarget(body, target);
}

void A_StaffAttack1(MapObject *, Player *player, PlayerSprite *)
{
    // A patch file may give a thing's state a weapon's action.
    if (player == nullptr)
        return;
    // Gives 5 to 20.
    const int32_t damage = 5 + (P_NextRandom() & 15);
    StaffAttack(player, damage, MT_STAFF_PUFF);
}

void A_StaffAttack2(MapObject *, Player *player, PlayerSprite *)
{
    // A patch file may give a thing's state a weapon's action.
    if (player == nullptr)
        return;
    // Gives 18 to 81.
    const int32_t damage = 18 + (P_NextRandom() & 63);
    StaffAttack(player, damage, MT_POWERED_STAFF_PUFF);
}

void A_GauntletAttack(MapObject *, Player *player, PlayerSprite *psp)
{
    // A patch file may give a thing's state a weapon's action.
    if (player == nullptr || psp == nullptr)
        return;
    MapObject *body = player->object;
    // Shakes the weapon on the screen: -2 to 1 units across, and 0 to 3 down from its top position
    // on the next line.
    psp->x = ((P_NextRandom() & 3) - 2) * FRACUNIT;
    psp->y = WEAPONTOP + (P_NextRandom() & 3) * FRACUNIT;
    uint32_t angle = body->angle;
    // Gives 2 to 16 in steps of 2. It is drawn before the angle's two numbers, and that order must
    // stay.
    const int32_t damage = 2 * ((P_NextRandom() & 7) + 1);
    const bool powered = P_WeaponForm(player) != 0;
    fixed_t range;
    if (powered)
    {
        range = 256 * FRACUNIT;
        // Half the factor of the plain gauntlets, so at most about 2.8 degrees of stray over the
        // longer reach.
        angle += static_cast<uint32_t>(SubRandom() * 0x20000);
        puff_type = MT_POWERED_GAUNTLET_PUFF;
    }
    else
    {
        range = MELEERANGE + 1;
        angle += static_cast<uint32_t>(SubRandom() * 0x40000);
        puff_type = MT_GAUNTLET_PUFF;
    }
    const fixed_t slope = P_AimLine(body, angle, range, false);
    MapObject *target = aim_target;
    P_FireHitscan(body, angle, range, slope, damage);
    if (target == nullptr)
    {
        // Without a victim the light flips on 191 of 256 draws, which makes it flicker.
        if (P_NextRandom() > 64)
            player->extra_light = !player->extra_light;
        S_StartObjectSound(body, sfx_gntful);
        return;
    }
    const int32_t r = P_NextRandom();
    // With a victim the light is 0 for 64 of the 256 draws and 1 or 2 for 96 each.
    player->extra_light = r < 64 ? 0 : r < 160 ? 1 : 2;
    if (powered)
    {
        // Half the damage rolled comes back as health, 1 to 8 points.
        P_AddHealth(player, damage >> 1);
        S_StartObjectSound(body, sfx_gntpow);
    }
    else
    {
        S_StartObjectSound(body, sfx_gnthit);
    }
    // The gauntlets pull the player round toward the victim, a step at a
    // time.
    const uint32_t to_target = R_AngleBetweenPoints(body->x, body->y, target->x, target->y);
    // The unsigned difference wraps, so a value above ANG180 means the shorter way is clockwise.
    // With the victim 20 degrees clockwise, the facing jumps to about 4.3 degrees short of it
    // (0x30C30C3); with the victim 3 degrees away, it turns 4.5 degrees (0x3333333) and passes by
    // 1.5.
    const uint32_t d = to_target - body->angle;
    if (d > ANG180)
    {
        if (static_cast<int32_t>(d) < -0x3333333)
            body->angle = to_target + 0x30C30C3u;
        else
            body->angle -= 0x3333333u;
    }
    else
    {
        if (d > 0x3333333u)
            body->angle = to_target - 0x30C30C3u;
        else
            body->angle += 0x3333333u;
    }
    body->flags |= MF_JUSTATTACKED;
}

void A_FireWand1(MapObject *, Player *player, PlayerSprite *)
{
    // A patch file may give a thing's state a weapon's action.
    if (player == nullptr)
        return;
    MapObject *body = player->object;
    UseAmmo(player, am_goldwand, 1);
    const fixed_t slope = HitscanSlope(player);
    // Gives 7 to 14.
    const int32_t damage = 7 + (P_NextRandom() & 7);
    uint32_t angle = body->angle;
    // The first shot goes exactly where the player faces; only shots with the button held stray,
    // and only they draw the two extra numbers.
    if (player->refire != 0)
        angle += static_cast<uint32_t>(SubRandom() * 0x40000);
    puff_type = MT_WAND_PUFF;
    P_FireHitscan(body, angle, MISSILERANGE, slope, damage);
    S_StartObjectSound(body, sfx_gldhit);
}

void A_FireWand2(MapObject *, Player *player, PlayerSprite *)
{
    // A patch file may give a thing's state a weapon's action.
    if (player == nullptr)
        return;
    MapObject *body = player->object;
    UseAmmo(player, am_goldwand, 1);
    puff_type = MT_POWERED_WAND_PUFF;
    const fixed_t slope = HitscanSlope(player);
    // A slope is height gained per distance, so times the missile's speed it is the climb per tic.
    // Both missiles share it.
    const fixed_t momentum_z = FixedMul(mobjinfo[MT_POWERED_WAND_MISSILE].speed, slope);

    const fixed_t z = body->z + ((body->flags2 & MF2_FEETCLIPPED) ? 22 : 32) * FRACUNIT;
    // This missile is built by hand and its partner by P_LaunchMissileAngle, 5.625 degrees to
    // either side of the aim. The sound, owner, angle and momentum must be set before
    // StartMissile, which moves it.
    MapObject *left = P_SpawnMobj(body->x, body->y, z, MT_POWERED_WAND_MISSILE, false);
    if (left->info->see_sound != 0)
        S_StartObjectSound(left, left->info->see_sound);
    left->target = body;
    left->angle = body->angle - 0x4000000u;
    SetMomentumAlong(left, left->info->speed, left->angle);
    left->momentum_z = momentum_z;
    StartMissile(left);
    P_LaunchMissileAngle(body, MT_POWERED_WAND_MISSILE, body->angle + 0x4000000u, momentum_z);

    // Five shots fan out from -5.625 to +5.625 degrees in steps of 0x2000000, or 2.8125 degrees,
    // so the third goes straight ahead. Each draws its own damage of 1 to 8, but the slope is the
    // same for all.
    uint32_t angle = body->angle - 0x4000000u;
    for (int i = 0; i < 5; i++)
    {
        const int32_t damage = 1 + (P_NextRandom() & 7);
        P_FireHitscan(body, angle, MISSILERANGE, slope, damage);
        angle += 0x2000000u;
    }
    S_StartObjectSound(body, sfx_gldhit);
}

void A_FireDragonClaw1(MapObject *, Player *player, PlayerSprite *)
{
    // A patch file may give a thing's state a weapon's action.
    if (player == nullptr)
        return;
    MapObject *body = player->object;
    UseAmmo(player, am_blaster, 1);
    S_StartObjectSound(body, sfx_gldhit);
    const fixed_t slope = HitscanSlope(player);
    const int32_t damage = 4 * ((P_NextRandom() & 7) + 1);
    uint32_t angle = body->angle;
    if (player->refire != 0)
        angle += static_cast<uint32_t>(SubRandom() * 0x40000);
    puff_type = MT_CLAW_PUFF;
    P_FireHitscan(body, angle, MISSILERANGE, slope, damage);
    S_StartObjectSound(body, sfx_blssht);
}

void A_FireDragonClaw2(MapObject *, Player *player, PlayerSprite *)
{
    // A patch file may give a thing's state a weapon's action.
    if (player == nullptr)
        return;
    MapObject *body = player->object;
    // The amount comes from PoweredUse, so the game mode decides the price of this shot.
    UseAmmo(player, am_blaster, PoweredUse());
    MapObject *ball = P_LaunchPlayerMissile(body, MT_CLAW_BALL);
    // The ball gets a thinker of its own in place of the one it was spawned with. The launch can
    // give null, so it is tested first.
    if (ball != nullptr)
        ball->thinker.function = P_FastMissileThinker;
    S_StartObjectSound(body, sfx_blssht);
}

void A_DragonClawShards(MapObject *ball, Player *, PlayerSprite *)
{
    for (int i = 0; i < 8; i++)
    {
        MapObject *shard = P_SpawnMobj(ball->x, ball->y, ball->z, MT_CLAW_SHARD, false);
        // The shards take over the ball's owner, so that their hits belong to the player who fired
        // it.
        shard->target = ball->target;
        // Eight steps of 45 degrees make a full circle. They do not depend on the ball's own
        // heading.
        shard->angle = static_cast<uint32_t>(i) * ANG45;
        SetMomentumAlong(shard, shard->info->speed, shard->angle);
        StartMissile(shard);
    }
}

// ----------------------------------------------------------------------
// Crossbow
// ----------------------------------------------------------------------

void A_FireCrossbow1(MapObject *, Player *player, PlayerSprite *)
{
    // A patch file may give a thing's state a weapon's action.
    if (player == nullptr)
        return;
    MapObject *body = player->object;
    UseAmmo(player, am_crossbow, 1);
    P_LaunchPlayerMissile(body, MT_CROSSBOW_BOLT);
    // The smaller bolts fly 4.5 degrees to either side of the main one.
    P_LaunchPlayerMissileAngle(body, MT_SMALL_CROSSBOW_BOLT, body->angle - 0x3333333u);
    P_LaunchPlayerMissileAngle(body, MT_SMALL_CROSSBOW_BOLT, body->angle + 0x3333333u);
}

void A_FireCrossbow2(MapObject *, Player *player, PlayerSprite *)
{
    // A patch file may give a thing's state a weapon's action.
    if (player == nullptr)
        return;
    MapObject *body = player->object;
    UseAmmo(player, am_crossbow, 1);
    P_LaunchPlayerMissile(body, MT_POWERED_CROSSBOW_BOLT);
    P_LaunchPlayerMissileAngle(body, MT_POWERED_CROSSBOW_BOLT, body->angle - 0x3333333u);
    P_LaunchPlayerMissileAngle(body, MT_POWERED_CROSSBOW_BOLT, body->angle + 0x3333333u);
    // The outer pair, 9 degrees off, are small bolts; the three inner ones are the powered kind.
    // All five cost a single unit of ammunition.
    P_LaunchPlayerMissileAngle(body, MT_SMALL_CROSSBOW_BOLT, body->angle - 0x6666666u);
    P_LaunchPlayerMissileAngle(body, MT_SMALL_CROSSBOW_BOLT, body->angle + 0x6666666u);
}

void A_BoltSparkTrail(MapObject *bolt, Player *, PlayerSprite *)
{
    // Sparks come on 205 of 256 calls.
    if (P_NextRandom() <= 50)
        return;
    MapObject *spark = P_SpawnMobj(bolt->x, bolt->y, bolt->z, MT_CROSSBOW_SPARK, false);
    // Each axis is shifted by a little under 4 units at most, x being drawn before y.
    spark->x += SubRandom() * 1024;
    spark->y += SubRandom() * 1024;
}

// ----------------------------------------------------------------------
// Firemace
// ----------------------------------------------------------------------

void A_FireMace1(MapObject *, Player *player, PlayerSprite *psp)
{
    // A patch file may give a thing's state a weapon's action.
    if (player == nullptr || psp == nullptr)
        return;
    MapObject *body = player->object;
    // Drawn before the ammunition test, so an empty mace uses up a random number too; moving it
    // would shift all later draws.
    const int32_t r = P_NextRandom();
    if (player->ammo[am_mace] < 1)
        return;
    UseAmmo(player, am_mace, 1);
    // A plain sphere on 228 of 256 draws; the other 28 throw the bouncing one below.
    if (r > 27)
    {
        psp->x = ((P_NextRandom() & 3) - 2) * FRACUNIT;
        psp->y = WEAPONTOP + (P_NextRandom() & 3) * FRACUNIT;
        // One step is 0x1000000, or about 1.4 degrees, so the sphere strays between -5.6 and +4.2
        // degrees.
        const uint32_t angle = body->angle + static_cast<uint32_t>(((P_NextRandom() & 7) - 4) * 0x1000000);
        MapObject *sphere = P_LaunchPlayerMissileAngle(body, MT_MACE_SPHERE, angle);
        // The counter for A_MaceBallPush, which takes 4 off at each call: the sphere flies
        // straight until the fourth.
        if (sphere != nullptr)
            sphere->scratch1 = 16;
        return;
    }
    fixed_t z = body->z + 28 * FRACUNIT;
    if (body->flags2 & MF2_LOWGRAVITY)
        z -= 10 * FRACUNIT;
    MapObject *sphere = P_SpawnMobj(body->x, body->y, z, MT_BOUNCING_MACE_SPHERE, false);
    // The throw goes up at 2 units a tic plus a 32nd of the look: a look of 64 gives 4. The start
    // height below rises by a 16th of it, here 4 units.
    sphere->momentum_z = 2 * FRACUNIT + player->look * 2048;
    sphere->target = body;
    sphere->angle = body->angle;
    sphere->z += player->look * 4096;
    // Half of the player's own momentum is added to the throw.
    sphere->momentum_x = (body->momentum_x >> 1) + FixedMul(sphere->info->speed, AngleCos(sphere->angle));
    sphere->momentum_y = (body->momentum_y >> 1) + FixedMul(sphere->info->speed, AngleSin(sphere->angle));
    S_StartObjectSound(sphere, sfx_lobsht);
    StartMissile(sphere);
}

void A_MaceBallPush(MapObject *sphere, Player *, PlayerSprite *)
{
    // Zero means the push is over or was never set, so the change below happens once for each
    // sphere.
    if (sphere->scratch1 == 0)
        return;
    sphere->scratch1 -= 4;
    if (sphere->scratch1 > 0)
        return;
    sphere->scratch1 = 0;
    sphere->flags2 |= MF2_LOWGRAVITY;
    // The sphere now starts to fall: its horizontal speed is set to 7 units a tic along its angle
    // and its climb is halved.
    SetMomentumAlong(sphere, 7 * FRACUNIT, sphere->angle);
    sphere->momentum_z -= sphere->momentum_z >> 1;
}

void A_MaceBallBounce1(MapObject *sphere, Player *, PlayerSprite *)
{
    if (HitsLiquid(sphere))
    {
        P_RemoveMobj(sphere);
        return;
    }
    // A health of 1234 is the mark of a sphere that has bounced once. It can't come from damage in
    // the shown actions, and it sends the second impact to the explosion below.
    if (sphere->health != 1234 && sphere->z <= sphere->floor_z && sphere->momentum_z != 0)
    {
        sphere->health = 1234;
        // 192 / 256 keeps three quarters of the vertical speed. With the floor-bounce flag gone
        // and the spawn state back, the sphere flies on to its last impact.
        sphere->momentum_z = (sphere->momentum_z * 192) >> 8;
        sphere->flags2 &= ~MF2_FLOORBOUNCE;
        P_SetMobjState(sphere, sphere->info->spawn_state);
        S_StartObjectSound(sphere, sfx_bounce);
        return;
    }
    // Without gravity the explosion stays where the sphere hit.
    sphere->flags |= MF_NOGRAVITY;
    sphere->flags2 &= ~MF2_LOWGRAVITY;
    S_StartObjectSound(sphere, sfx_lobhit);
}

void A_MaceBallBounce2(MapObject *sphere, Player *, PlayerSprite *)
{
    if (HitsLiquid(sphere))
    {
        P_RemoveMobj(sphere);
        return;
    }
    // The sphere goes on only from the floor itself and with at least 2 units a tic upward. In all
    // other cases it stops dead and its explosion plays where it is.
    if (sphere->z != sphere->floor_z || sphere->momentum_z < 2 * FRACUNIT)
    {
        sphere->flags |= MF_NOGRAVITY;
        sphere->flags2 &= ~(MF2_LOWGRAVITY | MF2_FLOORBOUNCE);
        sphere->momentum_x = 0;
        sphere->momentum_y = 0;
        sphere->momentum_z = 0;
        return;
    }
    sphere->momentum_z = (sphere->momentum_z * 192) >> 8;
    P_SetMobjState(sphere, sphere->info->spawn_state);
    // Two small spheres leave at right angles to the flight. Their sideways speed is the already
    // reduced vertical speed minus 1 unit: a bounce at 4 gives 3, and so 2 to each side, on top of
    // half the large sphere's momentum.
    const uint32_t angles[2] = {sphere->angle + ANG90, sphere->angle - ANG90};
    for (uint32_t angle : angles)
    {
        MapObject *small = P_SpawnMobj(sphere->x, sphere->y, sphere->z, MT_SMALL_MACE_SPHERE, false);
        small->target = sphere->target;
        small->angle = angle;
        small->momentum_x = (sphere->momentum_x >> 1) + FixedMul(sphere->momentum_z - FRACUNIT, AngleCos(angle));
        small->momentum_y = (sphere->momentum_y >> 1) + FixedMul(sphere->momentum_z - FRACUNIT, AngleSin(angle));
        small->momentum_z = sphere->momentum_z;
        StartMissile(small);
    }
}

void A_FireMace2(MapObject *, Player *player, PlayerSprite *)
{
    // A patch file may give a thing's state a weapon's action.
    if (player == nullptr)
        return;
    MapObject *body = player->object;
    UseAmmo(player, am_mace, PoweredUse());
    MapObject *ball = P_LaunchPlayerMissile(body, MT_POWERED_MACE_BALL);
    if (ball != nullptr)
    {
        // The ball carries the player's full momentum, unlike the half that A_FireMace1 passes on.
        // Its climb is replaced, not added to.
        ball->momentum_x += body->momentum_x;
        ball->momentum_y += body->momentum_y;
        ball->momentum_z = 2 * FRACUNIT + player->look * 2048;
        // The launch leaves the thing it aimed at in aim_target; stored as the tracer, it is what
        // A_DeathBallImpact turns toward.
        if (aim_target != nullptr)
            SetTracer(ball, aim_target);
    }
    S_StartObjectSound(body, sfx_lobsht);
}

void A_DeathBallImpact(MapObject *ball, Player *, PlayerSprite *)
{
    if (HitsLiquid(ball))
    {
        P_RemoveMobj(ball);
        return;
    }
    // Above the floor the ball has hit a wall, a ceiling or a thing, and without vertical momentum
    // it cannot bounce; either way it ends here.
    if (ball->z > ball->floor_z || ball->momentum_z == 0)
    {
        ball->flags |= MF_NOGRAVITY;
        ball->flags2 &= ~MF2_LOWGRAVITY;
        S_StartObjectSound(ball, sfx_phohit);
        return;
    }
    bool turn = false;
    uint32_t new_angle = 0;
    MapObject *target = Tracer(ball);
    if (target != nullptr)
    {
        if (!(target->flags & MF_SHOOTABLE))
        {
            // Dead: forgotten; the next bounce searches afresh.
            SetTracer(ball, nullptr);
        }
        else
        {
            new_angle = R_AngleBetweenPoints(ball->x, ball->y, target->x, target->y);
            turn = true;
        }
    }
    else
    {
        uint32_t angle = 0;
        for (int i = 0; i < 16; i++)
        {
            // Sixteen steps of 22.5 degrees sweep the full circle, from angle 0 and out to 640
            // units. The first thing found wins, not the nearest, and the ball's owner is passed
            // over.
            P_AimLine(ball, angle, 640 * FRACUNIT, false);
            if (aim_target != nullptr && aim_target != ball->target)
            {
                SetTracer(ball, aim_target);
                new_angle = R_AngleBetweenPoints(ball->x, ball->y, aim_target->x, aim_target->y);
                turn = true;
                break;
            }
            angle += ANG45 / 2;
        }
    }
    if (turn)
    {
        ball->angle = new_angle;
        // The turn brings the horizontal speed back to full and leaves the climb as it is. Without
        // a target the ball keeps its course.
        SetMomentumAlong(ball, ball->info->speed, new_angle);
    }
    P_SetMobjState(ball, ball->info->spawn_state);
    S_StartObjectSound(ball, sfx_pstop);
}

// ----------------------------------------------------------------------
// Hellstaff
// ----------------------------------------------------------------------

void A_FireHellstaff1(MapObject *, Player *player, PlayerSprite *)
{
    // A patch file may give a thing's state a weapon's action.
    if (player == nullptr)
        return;
    if (player->ammo[am_skullrod] < 1)
        return;
    UseAmmo(player, am_skullrod, 1);
    MapObject *missile = P_LaunchPlayerMissile(player->object, MT_HELLSTAFF_MISSILE);
    // True for 127 of 256 draws. No number is drawn when the launch gave no missile.
    if (missile != nullptr && P_NextRandom() > 128)
        P_SetMobjState(missile, S_HELLSTAFF_MISSILE2);
}

void A_FireHellstaff2(MapObject *, Player *player, PlayerSprite *)
{
    // A patch file may give a thing's state a weapon's action.
    if (player == nullptr)
        return;
    UseAmmo(player, am_skullrod, PoweredUse());
    P_LaunchPlayerMissile(player->object, MT_POWERED_HELLSTAFF_MISSILE);
    // Taken from last_player_missile, not from the call's result, and read at once, before another
    // launch can replace it.
    MapObject *missile = last_player_missile;
    if (missile == nullptr)
        return;
    // The slot serves twice: RainOwner finds the player by it, and A_HellstaffRainSpawn takes the
    // rain's colour from it. Outside net games the colour is 2, and RainOwner ignores it in favour
    // of slot 0.
    missile->scratch2 = net_game ? PlayerSlot(player) : 2;
    if (aim_target != nullptr)
        SetTracer(missile, aim_target);
    S_StartObjectSound(missile, sfx_hrnpow);
}

void A_HellstaffMissileSeek(MapObject *missile, Player *, PlayerSprite *)
{
    // The two angles are about 14 and 42 degrees.
    P_SteerSeekerMissile(missile, 0xA000000u, 0x1E000000u);
}

// The player whose rain entries a storm belongs in, or null when that
// player is gone or dead.
static Player *RainOwner(const MapObject *source)
{
    const int64_t slot = net_game ? source->scratch2 : 0;
    // The bounds come before the lookup, because scratch2 may hold anything when a patched state
    // runs this on another object.
    if (slot < 0 || slot >= MAXPLAYERS || !player_in_game[slot])
        return nullptr;
    Player *player = &players[slot];
    if (player->health <= 0)
        return nullptr;
    return player;
}

void A_AddPlayerRain(MapObject *source, Player *, PlayerSprite *)
{
    Player *player = RainOwner(source);
    if (player == nullptr)
        return;
    if (player->rain[0] != nullptr && player->rain[1] != nullptr)
    {
        // Only two storms at once: the weaker makes room.
        const int cut = player->rain[0]->health < player->rain[1]->health ? 0 : 1;
        MapObject *old = player->rain[cut];
        // The old storm is not removed but cut short: with 16 left, A_HellstaffRainSpawn runs 16
        // more times and removes it on the next call. Equal storms give up the second entry.
        if (old->health > 16)
            old->health = 16;
        player->rain[cut] = nullptr;
    }
    if (player->rain[0] == nullptr)
        player->rain[0] = source;
    else
        player->rain[1] = source;
}

void A_HellstaffRainSpawn(MapObject *source, Player *, PlayerSprite *)
{
    // Health is the storm's lifetime in calls. The test sees the value before the decrement, so
    // the removal comes on the call that finds 0.
    if (source->health-- == 0)
    {
        P_RemoveMobj(source);
        Player *player = RainOwner(source);
        if (player != nullptr)
        {
            // The entry must be emptied, or A_AddPlayerRain would later read the health of a
            // removed object. A storm already pushed out matches neither entry.
            if (player->rain[0] == source)
                player->rain[0] = nullptr;
            else if (player->rain[1] == source)
                player->rain[1] = nullptr;
        }
        return;
    }
    // On 25 of 256 calls no drop falls, and the sound counter below does not advance.
    if (P_NextRandom() < 25)
        return;
    // Drops fall from -64 to +63 units round the source on each axis.
    const fixed_t x = source->x + ((P_NextRandom() & 127) - 64) * FRACUNIT;
    const fixed_t y = source->y + ((P_NextRandom() & 127) - 64) * FRACUNIT;
    // A patched state may run this on any object: only the four player
    // colours have rain.
    const int64_t colour = source->scratch2;
    if (colour >= 0 && colour < 4)
    {
        MapObject *piece = P_SpawnMobj(x, y, ONCEILINGZ, MT_RAIN_PLAYER1 + static_cast<int32_t>(colour), false);
        piece->target = source->target;
        // The smallest momentum there is, a 65536th of a unit: the drop seems to fall straight but
        // is not at rest sideways.
        piece->momentum_x = 1;
        piece->momentum_z = -piece->info->speed;
        // Passed on so that A_RainImpact can pick the splash of the same colour.
        piece->scratch2 = colour;
        StartMissile(piece);
    }
    // The sound starts with the first drop and again after each 32.
    if ((source->scratch1 & 31) == 0)
        S_StartObjectSound(source, sfx_ramrain);
    source->scratch1++;
}

void A_RainImpact(MapObject *piece, Player *, PlayerSprite *)
{
    // A drop that ends above the floor has hit something on its way and shows the coloured splash.
    // On the floor, 40 of 256 draws make a splash of the terrain instead.
    if (piece->z > piece->floor_z)
    {
        const int64_t colour = piece->scratch2;
        if (colour >= 0 && colour < 4)
            P_SetMobjState(piece, S_RAIN1_AIR_SPLASH1 + static_cast<int32_t>(colour));
    }
    else if (P_NextRandom() < 40)
    {
        P_FloorSplash(piece);
    }
}

void A_RainSourceToCeiling(MapObject *source, Player *, PlayerSprite *)
{
    source->z = source->ceiling_z + 4 * FRACUNIT;
}

// ----------------------------------------------------------------------
// Phoenix rod
// ----------------------------------------------------------------------

void A_FirePhoenix1(MapObject *, Player *player, PlayerSprite *)
{
    // A patch file may give a thing's state a weapon's action.
    if (player == nullptr)
        return;
    MapObject *body = player->object;
    UseAmmo(player, am_phoenixrod, 1);
    P_LaunchPlayerMissile(body, MT_PHOENIX_MISSILE);
    // The recoil pushes the player straight back at 4 units a tic, added to the momentum already
    // there.
    const uint32_t recoil = body->angle + ANG180;
    body->momentum_x += FixedMul(4 * FRACUNIT, AngleCos(recoil));
    body->momentum_y += FixedMul(4 * FRACUNIT, AngleSin(recoil));
}

void A_PhoenixPuff(MapObject *missile, Player *, PlayerSprite *)
{
    // Steering comes first, so the puffs leave at right angles to the new heading.
    P_SteerSeekerMissile(missile, 0x5000000u, 0xA000000u);
    const uint32_t angles[2] = {missile->angle + ANG90, missile->angle - ANG90};
    for (uint32_t angle : angles)
    {
        MapObject *puff = P_SpawnMobj(missile->x, missile->y, missile->z, MT_PHOENIX_PUFF, false);
        puff->angle = angle;
        // 85196 is about 1.3 units a tic.
        SetMomentumAlong(puff, 85196, angle);
        puff->momentum_z = 0;
    }
}

void A_InitPhoenix2(MapObject *, Player *player, PlayerSprite *)
{
    // A patch file may give a thing's state a weapon's action.
    if (player == nullptr)
        return;
    // Counts calls of A_FirePhoenix2: 349 of them throw a flame, and the 350th ends the attack.
    player->flame_count = 350;
}

void A_FirePhoenix2(MapObject *, Player *player, PlayerSprite *)
{
    // A patch file may give a thing's state a weapon's action.
    if (player == nullptr)
        return;
    if (--player->flame_count == 0)
    {
        P_SetPlayerSprite(player, ps_weapon, S_POWERED_PHOENIX_ROD_ATTACK4);
        player->refire = 0;
        return;
    }
    MapObject *body = player->object;
    // The flame starts up to about 2 units off on each axis, which makes the stream uneven.
    const fixed_t x = body->x + SubRandom() * 512;
    const fixed_t y = body->y + SubRandom() * 512;
    const fixed_t slope = LookSlope(player);
    const fixed_t z = body->z + ((body->flags2 & MF2_FEETCLIPPED) ? 16 : 26) * FRACUNIT + slope;
    MapObject *flame = P_SpawnMobj(x, y, z, MT_PHOENIX_FLAME, false);
    flame->target = body;
    flame->angle = body->angle;
    const fixed_t speed = flame->info->speed;
    flame->momentum_x = body->momentum_x + FixedMul(speed, AngleCos(flame->angle));
    flame->momentum_y = body->momentum_y + FixedMul(speed, AngleSin(flame->angle));
    // 6553 is about a tenth in fixed point, so the flame climbs slightly even with a level view.
    flame->momentum_z = FixedMul(speed, slope + 6553);
    // Heard on the first flame, and then whenever the level time is a multiple of 38, so the
    // sounds of a held stream don't pile up.
    if (player->refire == 0 || level_time % 38 == 0)
        S_StartObjectSound(body, sfx_phopow);
    StartMissile(flame);
}

void A_ShutdownPhoenix2(MapObject *, Player *player, PlayerSprite *)
{
    // A patch file may give a thing's state a weapon's action.
    if (player == nullptr)
        return;
    // The whole stream costs this one unit, taken when it ends; A_FirePhoenix2 takes none.
    UseAmmo(player, am_phoenixrod, 1);
}

void A_FlameFloat1(MapObject *mo, Player *, PlayerSprite *)
{
    // Adds 1.5 units a tic to the climb at every call.
    mo->momentum_z += 0x18000;
}

void A_FlameFloat2(MapObject *mo, Player *, PlayerSprite *)
{
    // Adds about 1.8 units a tic.
    mo->momentum_z += 117964;
}

void A_RemovedPhoenixAction(MapObject *, Player *, PlayerSprite *)
{
    I_Error("Action function invoked for removed Phoenix action!");
}
