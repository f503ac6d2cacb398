// The second game's weapon attacks: each weapon fired in both forms on a
// fixture level (what it hits, the missiles it makes with their types,
// speeds and angles, the ammunition it takes and the random draws), the
// actions of the weapons' missiles, and a long scripted fight that must
// come out the same every time.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "karn/play/play_maths.h"
#include "karn/play/random.h"
#include "config/game_variables.h"
#include "karn/play/thinker.h"
#include "velmora/flow/sound_control.h"
#include "velmora/play/aiming.h"
#include "velmora/play/info.h"
#include "velmora/play/map_object.h"
#include "velmora/play/mover_fixture.h"
#include "velmora/play/mobj_motion.h"
#include "velmora/play/player.h"
#include "velmora/play/player_fixture.h"
#include "velmora/play/sound_table.h"
#include "velmora/play/weapons.h"
#include "velmora/play/world_digest.h"

namespace {

using fixture::U;

// Walks the thinker ring once and gathers the objects of one type in ring order. The tests index
// the result by order of creation: after two crossbow volleys entries 0 and 1 are the first
// volley's small bolts, 2 and 3 the second's.
std::vector<MapObject *> OfType(int32_t type)
{
    // The fast missile's thinker counts too.
    std::vector<MapObject *> out;
    for (Thinker *t = thinker_ring.next; t != &thinker_ring; t = t->next)
    {
        // The function pointer has to prove the kind before the cast below, as the ring may hold
        // thinkers that are no map objects. A claw ball runs under P_FastMissileThinker and would
        // be missed without the second test.
        if (t->function != P_MobjThinker && t->function != P_FastMissileThinker)
            continue;
        // The cast holds as long as thinker is the first member of MapObject.
        MapObject *mo = reinterpret_cast<MapObject *>(t);
        if (mo->type == type)
            out.push_back(mo);
    }
    return out;
}

// A shootable target standing still at (x, y).
MapObject *SpawnTarget(fixed_t x, fixed_t y, int32_t health = 100)
{
    // The type's row is written first, then its flags, and the object is made from it last. Health
    // goes on the object itself, so targets of the one type can have 100, 1000 or 1000000.
    fixture::WriteFixtureType(fixture::kFixtureType);
    mobjinfo[fixture::kFixtureType].flags = MF_SOLID | MF_SHOOTABLE;
    MapObject *mo = P_SpawnMobj(x, y, ONFLOORZ, fixture::kFixtureType, false);
    mo->health = health;
    return mo;
}

// One matching call is enough; how often the sound was made is not tested. The origin is compared
// by address, so the same sound from another object does not count.
bool Played(const fixture::CallRecorder &calls, void *origin, int32_t sound)
{
    for (const auto &s : calls.sounds)
        if (s.origin == origin && s.sound == sound)
            return true;
    return false;
}

PlayerSprite *Overlay(Player *p)
{
    return &p->weapon_sprites[ps_weapon];
}

TEST(VelmoraWeaponAttacks, StaffHitsAndTurnsTheWielderToward)
{
    fixture::PlayerWorld w;
    MapObject *target = SpawnTarget(100 * U, 72 * U);
    // With one value in the whole table the difference of two draws, as in the spread, is 0, and
    // the order of the draws cannot alter a result.
    random_table = fixture::ConstantRandomTable(10);
    M_ClearRandom();
    A_StaffAttack1(nullptr, w.player, Overlay(w.player));
    // 5 + (10 & 15); the spread is 10 - 10 = 0.
    EXPECT_EQ(target->health, 100 - 15);
    EXPECT_EQ(w.body->angle, R_AngleBetweenPoints(w.body->x, w.body->y, target->x, target->y));
    EXPECT_EQ(OfType(MT_STAFF_PUFF).size(), 1u);

    // The second blow lands on the same target, 85 - 28 = 57, so its 100 health has to cover both.
    A_StaffAttack2(nullptr, w.player, Overlay(w.player));
    // 18 + (10 & 63).
    EXPECT_EQ(target->health, 100 - 15 - 28);
}

TEST(VelmoraWeaponAttacks, GauntletsThatMissFlickerTheLightAndLeaveTheAngle)
{
    fixture::PlayerWorld w;
    random_table = fixture::ConstantRandomTable(100);
    // The index must start at 0, since the test ends by reading it as a count of draws.
    M_ClearRandom();
    A_GauntletAttack(nullptr, w.player, Overlay(w.player));
    // (100 & 3) - 2 = -2 units across, 32 + (100 & 3) = 32 units down.
    EXPECT_EQ(Overlay(w.player)->x, -2 * U);
    EXPECT_EQ(Overlay(w.player)->y, 32 * U);
    EXPECT_EQ(w.player->extra_light, 1);  // 100 > 64 toggles it
    EXPECT_EQ(w.body->angle, 0u);
    EXPECT_FALSE(w.body->flags & MF_JUSTATTACKED);
    EXPECT_TRUE(Played(w.calls, w.body, sfx_gntful));
    // Overlay x, y, damage, spread pair, and the flicker.
    EXPECT_EQ(play_random_index, 6);
}

TEST(VelmoraWeaponAttacks, PoweredGauntletsDrainHealthAndPullTheWielderRound)
{
    fixture::PlayerWorld w;
    w.player->powers[pw_weaponlevel2] = 100;
    // Health is kept twice, in the player and in his body. Both start at 50 and both must gain the
    // 5 drained.
    w.player->health = w.body->health = 50;
    // 8 units left of ahead at 136 units is about 3.4 degrees. The wielder's turning step,
    // 0x3333333, is a twentieth of ANG90 or 4.5 degrees, so he ends a little past the target and
    // not on its bearing.
    MapObject *target = SpawnTarget(200 * U, 64 * U + 8 * U);
    random_table = fixture::ConstantRandomTable(100);
    M_ClearRandom();
    A_GauntletAttack(nullptr, w.player, Overlay(w.player));
    // 2 x ((100 & 7) + 1) = 10 at 256 units' reach; half goes to the wielder.
    EXPECT_EQ(target->health, 90);
    EXPECT_EQ(w.player->health, 55);
    EXPECT_EQ(w.body->health, 55);
    EXPECT_EQ(w.player->extra_light, 1);  // 64 <= 100 < 160
    EXPECT_TRUE(Played(w.calls, w.body, sfx_gntpow));
    // The target is a little left of ahead (d small): the angle grows by
    // one step.
    EXPECT_EQ(w.body->angle, 0x3333333u);
    EXPECT_TRUE(w.body->flags & MF_JUSTATTACKED);
}

TEST(VelmoraWeaponAttacks, WandShotsTakeACrystalEach)
{
    fixture::PlayerWorld w;
    MapObject *target = SpawnTarget(200 * U, 64 * U, 1000);
    w.player->ammo[am_goldwand] = 50;
    random_table = fixture::ConstantRandomTable(3);
    M_ClearRandom();
    A_FireWand1(nullptr, w.player, Overlay(w.player));
    EXPECT_EQ(w.player->ammo[am_goldwand], 49);
    EXPECT_EQ(target->health, 1000 - (7 + 3));
    EXPECT_TRUE(Played(w.calls, w.body, sfx_gldhit));

    // Each of the five shots takes 1 + (3 & 7) = 4, so three hits would bring the target from 990
    // to 978; the test asks no more than that it fell.
    A_FireWand2(nullptr, w.player, Overlay(w.player));
    EXPECT_EQ(w.player->ammo[am_goldwand], 48);
    std::vector<MapObject *> missiles = OfType(MT_POWERED_WAND_MISSILE);
    ASSERT_EQ(missiles.size(), 2u);
    // 0x4000000 is an eighth of ANG45, 5.625 degrees to either side. Angles wrap, and the negative
    // one must stay unsigned for the shift below to give an index into the cosine table.
    EXPECT_EQ(missiles[0]->angle, 0u - 0x4000000u);
    EXPECT_EQ(missiles[1]->angle, 0x4000000u);
    EXPECT_EQ(missiles[0]->target, w.body);
    EXPECT_EQ(missiles[0]->momentum_x, FixedMul(18 * U, FineCosine[(0u - 0x4000000u) >> ANGLETOFINESHIFT]));
    // The target is straight ahead: three of the five shots of 1 + (3 & 7)
    // reach it (the outer ones pass beside it at 136 units).
    EXPECT_LT(target->health, 1000 - 10);
}

TEST(VelmoraWeaponAttacks, CrossbowFiresThreeOrFiveBolts)
{
    fixture::PlayerWorld w;
    w.player->ammo[am_crossbow] = 10;
    A_FireCrossbow1(nullptr, w.player, Overlay(w.player));
    EXPECT_EQ(w.player->ammo[am_crossbow], 9);
    ASSERT_EQ(OfType(MT_CROSSBOW_BOLT).size(), 1u);
    std::vector<MapObject *> small = OfType(MT_SMALL_CROSSBOW_BOLT);
    ASSERT_EQ(small.size(), 2u);
    // 0x3333333 is a tenth of ANG45, 4.5 degrees. The right-hand bolt is made before the left-hand
    // one, and the list keeps that order.
    EXPECT_EQ(small[0]->angle, 0u - 0x3333333u);
    EXPECT_EQ(small[1]->angle, 0x3333333u);

    A_FireCrossbow2(nullptr, w.player, Overlay(w.player));
    EXPECT_EQ(w.player->ammo[am_crossbow], 8);
    std::vector<MapObject *> powered = OfType(MT_POWERED_CROSSBOW_BOLT);
    ASSERT_EQ(powered.size(), 3u);
    EXPECT_EQ(powered[0]->angle, 0u);
    EXPECT_EQ(powered[1]->angle, 0u - 0x3333333u);
    EXPECT_EQ(powered[2]->angle, 0x3333333u);
    // The list still holds the first volley's two bolts, so the new ones are at 2 and 3. Their
    // 0x6666666 is 9 degrees, outside the powered bolts.
    small = OfType(MT_SMALL_CROSSBOW_BOLT);
    ASSERT_EQ(small.size(), 4u);
    EXPECT_EQ(small[2]->angle, 0u - 0x6666666u);
    EXPECT_EQ(small[3]->angle, 0x6666666u);
}

TEST(VelmoraWeaponAttacks, PoweredClawBallTakesTheFastThinker)
{
    for (int dm : {0, 1})
    {
        SCOPED_TRACE(dm);
        fixture::PlayerWorld w;
        deathmatch_mode = dm;
        w.player->ammo[am_blaster] = 50;
        A_FireDragonClaw2(nullptr, w.player, Overlay(w.player));
        // The powered shot takes 5 orbs, but in deathmatch 1.
        EXPECT_EQ(w.player->ammo[am_blaster], dm ? 49 : 45);
        std::vector<MapObject *> balls = OfType(MT_CLAW_BALL);
        ASSERT_EQ(balls.size(), 1u);
        EXPECT_EQ(balls[0]->thinker.function, P_FastMissileThinker);
        EXPECT_TRUE(Played(w.calls, w.body, sfx_blssht));

        // The action is run by hand in place of letting the ball fly and strike. Eight shards 45
        // degrees apart close the circle, the last at 315.
        A_DragonClawShards(balls[0], nullptr, nullptr);
        std::vector<MapObject *> shards = OfType(MT_CLAW_SHARD);
        ASSERT_EQ(shards.size(), 8u);
        for (size_t i = 0; i < shards.size(); ++i)
        {
            EXPECT_EQ(shards[i]->angle, uint32_t(i) * ANG45);
            EXPECT_EQ(shards[i]->target, w.body);
        }
    }
}

TEST(VelmoraWeaponAttacks, FiremaceWithNoSpheresStillDrawsItsFirstNumber)
{
    fixture::PlayerWorld w;
    // The number is drawn before the ammunition is looked at. Testing the ammunition first would
    // leave the index at 0 and shift the draws that follow.
    A_FireMace1(nullptr, w.player, Overlay(w.player));
    EXPECT_EQ(play_random_index, 1);
    EXPECT_TRUE(OfType(MT_MACE_SPHERE).empty());
}

TEST(VelmoraWeaponAttacks, FiremaceThrowsASphereOrLobsABouncingOne)
{
    {
        fixture::PlayerWorld w;
        w.player->ammo[am_mace] = 10;
        // The draw chooses the kind of shot: 200 throws the plain sphere, the 10 of the second
        // half lobs the bouncing one.
        random_table = fixture::ConstantRandomTable(200);
        M_ClearRandom();
        A_FireMace1(nullptr, w.player, Overlay(w.player));
        EXPECT_EQ(w.player->ammo[am_mace], 9);
        std::vector<MapObject *> spheres = OfType(MT_MACE_SPHERE);
        ASSERT_EQ(spheres.size(), 1u);
        // ((200 & 7) - 4) x 0x1000000.
        EXPECT_EQ(spheres[0]->angle, 0u - 0x4000000u);
        EXPECT_EQ(spheres[0]->scratch1, 16);
    }
    {
        fixture::PlayerWorld w;
        w.player->ammo[am_mace] = 10;
        random_table = fixture::ConstantRandomTable(10);
        M_ClearRandom();
        A_FireMace1(nullptr, w.player, Overlay(w.player));
        std::vector<MapObject *> spheres = OfType(MT_BOUNCING_MACE_SPHERE);
        ASSERT_EQ(spheres.size(), 1u);
        EXPECT_EQ(spheres[0]->momentum_z, 2 * U);
        // Half a tic ahead of 28 units up, at 10 units a tic east.
        EXPECT_EQ(spheres[0]->z, w.body->z + 28 * U + U);
        // FineCosine[0] is 65535, one short of 1.0, so 10 units come out as 655350 and not 655360.
        EXPECT_EQ(spheres[0]->momentum_x, FixedMul(10 * U, FineCosine[0]));
        EXPECT_TRUE(Played(w.calls, spheres[0], sfx_lobsht));
    }
}

TEST(VelmoraWeaponAttacks, ABouncingMaceSphereBouncesOnce)
{
    fixture::PlayerWorld w;
    MapObject *sphere = P_SpawnMobj(100 * U, 64 * U, ONFLOORZ, MT_MACE_SPHERE, false);
    sphere->momentum_z = -8 * U;
    A_MaceBallBounce1(sphere, nullptr, nullptr);
    EXPECT_EQ(sphere->health, 1234);
    // Three quarters of the speed is kept and the sign with it, -8 x 3/4 = -6: the action damps
    // the fall and does not turn it upward.
    EXPECT_EQ(sphere->momentum_z, -6 * U);
    EXPECT_FALSE(sphere->flags2 & MF2_FLOORBOUNCE);
    EXPECT_TRUE(Played(w.calls, sphere, sfx_bounce));
    // The arguments are the same as before, so what sends this call the other way must lie in what
    // the first one left in the sphere.
    A_MaceBallBounce1(sphere, nullptr, nullptr);
    EXPECT_TRUE(sphere->flags & MF_NOGRAVITY);
    EXPECT_TRUE(Played(w.calls, sphere, sfx_lobhit));
}

TEST(VelmoraWeaponAttacks, ALobbedSphereSplitsInTwoOnTheFloor)
{
    fixture::PlayerWorld w;
    MapObject *sphere = P_SpawnMobj(100 * U, 64 * U, ONFLOORZ, MT_BOUNCING_MACE_SPHERE, false);
    sphere->target = w.body;
    // Half of this, 2 units, passes to the small spheres. The cosine of a quarter turn is -25 in
    // the table, so the left one gets 131072 - 50 = 131022, not a round 2 units.
    sphere->momentum_x = 4 * U;
    sphere->momentum_z = 4 * U;
    A_MaceBallBounce2(sphere, nullptr, nullptr);
    EXPECT_EQ(sphere->momentum_z, 3 * U);
    std::vector<MapObject *> small = OfType(MT_SMALL_MACE_SPHERE);
    ASSERT_EQ(small.size(), 2u);
    EXPECT_EQ(small[0]->angle, ANG90);
    EXPECT_EQ(small[1]->angle, 0u - ANG90);
    EXPECT_EQ(small[0]->momentum_z, 3 * U);
    // Half of 4 east plus 2 units along a quarter turn.
    EXPECT_EQ(small[0]->momentum_x, 2 * U + FixedMul(2 * U, FineCosine[ANG90 >> ANGLETOFINESHIFT]));
    EXPECT_EQ(small[0]->target, w.body);
}

TEST(VelmoraWeaponAttacks, APoweredMaceBallForgetsADeadTargetThenSearchesAfresh)
{
    fixture::PlayerWorld w;
    MapObject *dead = SpawnTarget(200 * U, 100 * U);
    // The health stays at 100, so the cleared flag alone must make the ball let go.
    dead->flags &= ~MF_SHOOTABLE;
    MapObject *live = SpawnTarget(100 * U, 20 * U);
    MapObject *ball = P_SpawnMobj(100 * U, 64 * U, ONFLOORZ, MT_POWERED_MACE_BALL, false);
    ball->target = w.body;
    ball->momentum_x = 3 * U;
    ball->momentum_z = -2 * U;
    // scratch1 carries the locked target as a pointer stored in an integer, with 0 for none.
    ball->scratch1 = reinterpret_cast<intptr_t>(dead);
    // The first impact drops the dead target and searches no further in the same call; the live
    // one is found by the second impact.
    A_DeathBallImpact(ball, nullptr, nullptr);
    EXPECT_EQ(ball->scratch1, 0);
    EXPECT_EQ(ball->momentum_x, 3 * U);
    EXPECT_TRUE(Played(w.calls, ball, sfx_pstop));
    A_DeathBallImpact(ball, nullptr, nullptr);
    EXPECT_EQ(ball->scratch1, reinterpret_cast<intptr_t>(live));
    EXPECT_EQ(ball->angle, R_AngleBetweenPoints(ball->x, ball->y, live->x, live->y));
}

TEST(VelmoraWeaponAttacks, HellstaffShotsAndTheirRain)
{
    fixture::PlayerWorld w;
    w.player->ammo[am_skullrod] = 20;
    random_table = fixture::ConstantRandomTable(200);
    M_ClearRandom();
    A_FireHellstaff1(nullptr, w.player, Overlay(w.player));
    EXPECT_EQ(w.player->ammo[am_skullrod], 19);
    std::vector<MapObject *> plain = OfType(MT_HELLSTAFF_MISSILE);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0]->state - states, S_HELLSTAFF_MISSILE2);

    A_FireHellstaff2(nullptr, w.player, Overlay(w.player));
    // The powered shot takes 5 runes, 19 to 14.
    EXPECT_EQ(w.player->ammo[am_skullrod], 14);
    std::vector<MapObject *> powered = OfType(MT_POWERED_HELLSTAFF_MISSILE);
    ASSERT_EQ(powered.size(), 1u);
    // scratch2 later selects the type of the rain: in the storm tests below 0 gives
    // MT_RAIN_PLAYER1 and 1 gives MT_RAIN_PLAYER2.
    EXPECT_EQ(powered[0]->scratch2, 2);  // not a network game
    EXPECT_TRUE(Played(w.calls, powered[0], sfx_hrnpow));
}

TEST(VelmoraWeaponAttacks, AThirdStormCutsTheWeakerOne)
{
    fixture::PlayerWorld w;
    MapObject *a = P_SpawnMobj(100 * U, 64 * U, 64 * U, MT_POWERED_HELLSTAFF_MISSILE, false);
    MapObject *b = P_SpawnMobj(150 * U, 64 * U, 64 * U, MT_POWERED_HELLSTAFF_MISSILE, false);
    MapObject *c = P_SpawnMobj(200 * U, 64 * U, 64 * U, MT_POWERED_HELLSTAFF_MISSILE, false);
    // Health is the storm's remaining count, so the weaker storm is the one with less rain left.
    a->health = 60;
    b->health = 100;
    A_AddPlayerRain(a, nullptr, nullptr);
    A_AddPlayerRain(b, nullptr, nullptr);
    EXPECT_EQ(w.player->rain[0], a);
    EXPECT_EQ(w.player->rain[1], b);
    A_AddPlayerRain(c, nullptr, nullptr);
    // The weaker storm is cut to 16 and not removed. It runs out by itself later, while its slot
    // passes to the new storm at once.
    EXPECT_EQ(a->health, 16);
    EXPECT_EQ(w.player->rain[0], c);
    EXPECT_EQ(w.player->rain[1], b);
}

TEST(VelmoraWeaponAttacks, AStormRainsUntilItsCountRunsOut)
{
    fixture::PlayerWorld w;
    MapObject *source = P_SpawnMobj(100 * U, 64 * U, 64 * U, MT_POWERED_HELLSTAFF_MISSILE, false);
    source->target = w.body;
    source->scratch2 = 1;
    // A count of 2 allows two calls of rain; the third finds 0 and removes the source.
    source->health = 2;
    // The slot is filled by hand because A_AddPlayerRain is not called here. The end of the storm
    // has to clear it, or it would go on pointing to a removed object.
    w.player->rain[0] = source;
    A_RainSourceToCeiling(source, nullptr, nullptr);
    EXPECT_EQ(source->z, 132 * U);
    random_table = fixture::ConstantRandomTable(100);
    M_ClearRandom();
    A_HellstaffRainSpawn(source, nullptr, nullptr);
    std::vector<MapObject *> rain = OfType(MT_RAIN_PLAYER2);
    ASSERT_EQ(rain.size(), 1u);
    // (100 & 127) - 64 = 36 units on each axis.
    EXPECT_EQ(rain[0]->x, 136 * U);
    EXPECT_EQ(rain[0]->momentum_z, -12 * U);
    EXPECT_EQ(rain[0]->target, w.body);
    EXPECT_TRUE(Played(w.calls, source, sfx_ramrain));
    EXPECT_EQ(source->scratch1, 1);
    A_HellstaffRainSpawn(source, nullptr, nullptr);
    A_HellstaffRainSpawn(source, nullptr, nullptr);
    EXPECT_TRUE(P_ThinkerIsRemoved(&source->thinker));
    EXPECT_EQ(w.player->rain[0], nullptr);
}

TEST(VelmoraWeaponAttacks, AStormOfAPlayerWhoLeftRainsOnUnrecorded)
{
    fixture::PlayerWorld w;
    player_in_game[0] = 0;
    MapObject *source = P_SpawnMobj(100 * U, 64 * U, 64 * U, MT_POWERED_HELLSTAFF_MISSILE, false);
    source->scratch2 = 0;
    source->health = 1;
    A_AddPlayerRain(source, nullptr, nullptr);
    EXPECT_EQ(w.player->rain[0], nullptr);
    EXPECT_EQ(w.player->rain[1], nullptr);
    random_table = fixture::ConstantRandomTable(100);
    M_ClearRandom();
    A_HellstaffRainSpawn(source, nullptr, nullptr);
    EXPECT_EQ(OfType(MT_RAIN_PLAYER1).size(), 1u);
    // With a count of 1 the second call already finds 0, and must end the storm with no slot to
    // clear.
    A_HellstaffRainSpawn(source, nullptr, nullptr);
    EXPECT_TRUE(P_ThinkerIsRemoved(&source->thinker));
}

TEST(VelmoraWeaponAttacks, PhoenixRodRecoilsAndItsFlameRunsOut)
{
    fixture::PlayerWorld w;
    w.player->ammo[am_phoenixrod] = 10;
    A_FirePhoenix1(nullptr, w.player, Overlay(w.player));
    EXPECT_EQ(w.player->ammo[am_phoenixrod], 9);
    EXPECT_EQ(OfType(MT_PHOENIX_MISSILE).size(), 1u);
    EXPECT_EQ(w.body->momentum_x, FixedMul(4 * U, FineCosine[ANG180 >> ANGLETOFINESHIFT]));
    w.body->momentum_x = 0;

    A_InitPhoenix2(nullptr, w.player, Overlay(w.player));
    EXPECT_EQ(w.player->flame_count, 350);
    // Set so that the 0 at the end can come from the shutdown alone.
    w.player->refire = 1;
    size_t flames = 0;
    for (int i = 0; i < 350; ++i)
    {
        const size_t before = fixture::MapObjects().size();
        A_FirePhoenix2(nullptr, w.player, Overlay(w.player));
        flames += fixture::MapObjects().size() - before;
    }
    // The count goes down before it is tested: calls 1 to 349 leave 349 to 1 and make a flame
    // each, and the 350th reaches 0 and shuts the rod down instead.
    EXPECT_EQ(flames, 349u);
    EXPECT_EQ(Overlay(w.player)->state - states, S_POWERED_PHOENIX_ROD_ATTACK4);
    EXPECT_EQ(w.player->refire, 0);
    EXPECT_EQ(w.player->ammo[am_phoenixrod], 8);  // the shutdown row's orb
}

TEST(VelmoraWeaponAttacks, BeakPecksAndShortensItsRow)
{
    fixture::PlayerWorld w;
    random_table = fixture::ConstantRandomTable(5);
    M_ClearRandom();
    Overlay(w.player)->tics = 20;
    A_BeakAttack1(nullptr, w.player, Overlay(w.player));
    EXPECT_EQ(w.player->peck, 12);
    EXPECT_EQ(Overlay(w.player)->tics, 20 - 5);
    // 5 % 3 = 2 picks the third pecking sound, which needs the three to stand side by side in the
    // sound table.
    EXPECT_TRUE(Played(w.calls, w.body, sfx_chicpk1 + 5 % 3));
}

// One play tic: the player's overlays, then the thinkers.
void Tic(Player *p)
{
    // The overlays go first, so a missile fired in this tic is on the ring when the thinkers run
    // and moves in the same tic. Swapping the two lines would change the fight.
    P_AdvanceWeaponSprites(p);
    vmovers::Tic();
}

// Plays 10000 tics in which all input is worked out from the tic number, then returns a digest of
// the world. weapons_used receives how many of the sixteen weapon forms were seen in use,
// weak_target_died whether the target of 200 health fell.
uint64_t ScriptedFight(int *weapons_used, bool *weak_target_died)
{
    // Silent: which channel a sound takes hangs on the addresses of the
    // objects sounding (a freed one's place is reused), and on whether the
    // device plays; both would steer the sound random draws, part of the
    // digest, by what ran before. The fight's own draws are the play ones.
    const int32_t volume = sfx_volume;
    sfx_volume = 0;
    S_ClearChannels();
    fixture::PlayerWorld w({fixture::Room{}, fixture::Room{}, fixture::Room{}, fixture::Room{}});
    SpawnTarget(300 * U, 64 * U, 1000000);
    MapObject *weak = SpawnTarget(350 * U, 30 * U, 200);
    SpawnTarget(400 * U, 100 * U, 1000000);
    Player *p = w.player;
    for (int weapon = 0; weapon < NUMWEAPONS; ++weapon)
        p->weapon_owned[weapon] = 1;
    P_SetPlayerSprite(p, ps_weapon, weapon_info[0][wp_goldwand].ready_state);
    const int32_t order[] = {wp_staff, wp_goldwand, wp_crossbow, wp_blaster, wp_skullrod,
                             wp_phoenixrod, wp_mace, wp_gauntlets};
    bool used[16] = {};
    for (int tic = 0; tic < 10000; ++tic)
    {
        // Tic 3200, for example, is in phase 5: odd, so powered, and order[2], the crossbow.
        const int phase = tic / 625;  // sixteen phases: each weapon plain, then powered
        p->powers[pw_weaponlevel2] = phase % 2 ? 1000 : 0;
        // Asking once a phase is enough. An odd phase asks for the weapon already in hand, which
        // is lowered and raised again in its powered form.
        if (tic % 625 == 0)
            p->pending_weapon = order[phase / 2];
        // Refilled before each tic, so that no weapon runs dry and a forced change cannot upset
        // the order.
        for (int32_t &a : p->ammo)
            a = 100;
        // 40 tics held, 10 released: the phoenix rod fires once a press and needs the release to
        // fire again.
        p->command.buttons = (tic % 50) < 40 ? BT_ATTACK : 0;
        // 0x800000 is about 0.7 degrees, so he sweeps some 35 degrees left in 50 tics and back in
        // the next 50, apart from turns the weapons themselves add.
        w.body->angle += (tic % 100) < 50 ? 0x800000u : 0u - 0x800000u;
        const uint32_t before = p->ammo[am_goldwand] + p->ammo[am_crossbow] + p->ammo[am_blaster] +
                                p->ammo[am_skullrod] + p->ammo[am_phoenixrod] + p->ammo[am_mace];
        Tic(p);
        const WeaponInfo &held = weapon_info[phase % 2][order[phase / 2]];
        const int32_t row = int32_t(Overlay(p)->state - states);
        // The staff and gauntlets use no ammunition, so their use shows by the attack row of the
        // form now due.
        const bool attacking = row == held.attack_state || row == held.held_attack_state;
        const uint32_t after = p->ammo[am_goldwand] + p->ammo[am_crossbow] + p->ammo[am_blaster] +
                               p->ammo[am_skullrod] + p->ammo[am_phoenixrod] + p->ammo[am_mace];
        // Early in a phase the old weapon may still be in hand; the test of ready_weapon keeps its
        // shots from counting for the new one.
        if ((after < before || attacking) && p->ready_weapon == order[phase / 2])
            used[phase] = true;
    }
    *weapons_used = 0;
    for (bool u : used)
        *weapons_used += u ? 1 : 0;
    *weak_target_died = weak->health <= 0;
    const uint64_t digest = fixture::VelmoraWorldDigest();
    sfx_volume = volume;
    return digest;
}

TEST(VelmoraWeaponAttacks, AScriptedFightComesOutTheSameTwice)
{
    int used = 0;
    bool died = false;
    const uint64_t first = ScriptedFight(&used, &died);
    // Every weapon fired in both forms.
    EXPECT_EQ(used, 16);
    EXPECT_TRUE(died);
    const uint64_t second = ScriptedFight(&used, &died);
    EXPECT_EQ(first, second);
}

// The action of a row no state reaches any more stops the program if a
// patch file brings it back.
TEST(VelmoraWeaponAttacksDeathTest, TheRemovedPhoenixActionIsFatal)
{
    // EXPECT_EXIT runs the call in a child process, so the test program lives on, and matches both
    // the exit code and the text on stderr.
    EXPECT_EXIT(A_RemovedPhoenixAction(nullptr, nullptr, nullptr), testing::ExitedWithCode(255),
                "Action function invoked for removed Phoenix action!");
}

}  // namespace
