// The third game's map-object movement: half steps, friction and stops,
// wind, gravity, landings, floor and ceiling hits of missiles, bounces off
// walls, floors and reflective things, terrain splashes with their draws in
// order, the fastest missiles' flames and the slide of corpses off ledges.
#include <gtest/gtest.h>

#include <string>

#include "config/system_variables.h"
#include "engine/play/play_maths.h"
#include "motion_fixture.h"
#include "sarvo/play/collision.h"
#include "sarvo/play/mobj_motion.h"
#include "sarvo/play/render_services.h"

namespace {

using fixture::Draw;
using fixture::U;

// This type's own table row is used as it comes, for tests that need an ordinary creature. Tests
// that depend on a given size, mass or flag set write a row for another type first and spawn that
// one.
constexpr int32_t kCentaur = 283;
// Tests that explode a missile overwrite this state's row with one of -1 tics that leads to
// itself, so the missile rests there and the explosion can be told by comparing its state pointer.
constexpr int32_t kDeathState = 2810;

// Each end position tells a halved move from a whole one. Halving the -28 move would leave the
// body at 40 - 14 = 26, so ending at 40 shows that the whole move was tried and refused.
TEST(SarvoMotion, OnlyPositiveMovesAboveFifteenUnitsGoInHalves)
{
    struct Case
    {
        fixed_t x, momentum_x, end_x;
    } cases[] = {
        // +28 goes to +14 first (free), then to +28 (into the wall at 128).
        {90 * U, 28 * U, 104 * U},
        // -28 is tried at once and meets the west wall: no half step.
        {40 * U, -28 * U, 40 * U},
        // +14 in one step.
        {90 * U, 14 * U, 104 * U},
    };
    for (const Case &c : cases)
    {
        // A floor 64 units up in the east room is too high to step onto, which turns the open line
        // at x = 128 into the wall that the first row runs into.
        fixture::LoadMotionRooms([](fixture::SarvoLevel &level) { level.geometry.sectors[1].floor = 64; });
        MapObject *mo = P_SpawnMobj(c.x, 100 * U, ONFLOORZ, kCentaur);
        mo->momentum_x = c.momentum_x;
        EXPECT_TRUE(P_XYMovement(mo));
        EXPECT_EQ(mo->x, c.end_x) << c.momentum_x;
    }
}

// The factors are 16.16 fractions: 0xE800 is about 0.906 on the ground, 0xF900 about 0.973 on ice
// and 0xEB00 about 0.918 in flight. Speeds below 0x1000 stop dead, except for a player who is
// still pressing a move: 0xFFF * 0xE800 >> 16 = 3711.
TEST(SarvoMotion, FrictionAndStopsByWhereTheBodyIs)
{
    struct Case
    {
        const char *what;
        int32_t terrain;
        fixed_t z;
        uint32_t flags2;
        fixed_t momentum;
        bool player;
        int32_t cheats;
        int8_t forward;
        fixed_t after;
    } cases[] = {
        {"ground", 0, 0, 0, 4 * U, false, 0, 0, 4 * 0xE800},
        {"ice", 1, 0, 0, 4 * U, false, 0, 0, 4 * 0xF900},
        {"flying above the floor", 0, 10 * U, MF2_FLY, 4 * U, false, 0, 0, 4 * 0xEB00},
        {"falling: none", 0, 10 * U, 0, 4 * U, false, 0, 0, 4 * U},
        {"on a thing in the air", 0, 10 * U, MF2_ONTHING, 4 * U, false, 0, 0, 4 * 0xE800},
        {"slow: stops", 0, 0, 0, 0xFFF, false, 0, 0, 0},
        {"slow player still moving", 0, 0, 0, 0xFFF, true, 0, 10, 3711},
        {"slow player at rest", 0, 0, 0, 0xFFF, true, 0, 0, 0},
        {"no momentum cheat", 0, 0, 0, 4 * U, true, CF_NOMOMENTUM, 0, 0},
    };
    for (const Case &c : cases)
    {
        fixture::LoadMotionRooms();
        fixture::FloorTerrain terrain(c.terrain);
        MapObject *mo =
            c.player ? fixture::SpawnPlayerBody(40 * U, 64 * U) : P_SpawnMobj(40 * U, 64 * U, ONFLOORZ, kCentaur);
        if (c.player)
        {
            players[0].cheats = c.cheats;
            players[0].cmd.forward_move = c.forward;
        }
        // Height is set after the spawn so that floor_z keeps the room's floor at 0. A z of 10
        // units then means in the air, and the flags alone decide whether friction still applies.
        mo->z = c.z;
        mo->flags2 |= c.flags2;
        mo->momentum_x = c.momentum;
        ASSERT_TRUE(P_XYMovement(mo));
        // Friction comes after the move, so the body covers the full old momentum even in the rows
        // that end with none, the cheat's row among them.
        EXPECT_EQ(mo->x, 40 * U + c.momentum) << c.what;
        EXPECT_EQ(mo->momentum_x, c.after) << c.what;
    }
}

// The missile lies on the floor, where another body would slow, so its flag must be what spares
// it. The second body is the reverse: no missile, 20 units up, and still slowed by the ground
// factor.
TEST(SarvoMotion, MissilesAndFastBodiesInTheAirKeepTheirMomentum)
{
    fixture::TableRows rows;
    // Rows have to be in place before the spawn, because a new thing takes its size and flags from
    // its type's row.
    rows.Thing(382, fixture::ThingRow(8, 8, 0, 0));
    rows.Thing(300, fixture::ThingRow(8, 8, MF_MISSILE | MF_NOGRAVITY, 0));
    fixture::LoadMotionRooms();
    MapObject *missile = P_SpawnMobj(40 * U, 64 * U, ONFLOORZ, 300);
    missile->momentum_x = 4 * U;
    P_XYMovement(missile);
    EXPECT_EQ(missile->momentum_x, 4 * U);

    // This one type slows in the air as on the ground.
    MapObject *odd = P_SpawnMobj(40 * U, 90 * U, 20 * U, 382);
    odd->momentum_x = 4 * U;
    P_XYMovement(odd);
    EXPECT_EQ(odd->momentum_x, 4 * 0xE800);
}

// Stopping depends on the speed at the start of a tic. After 25 tics 4088 is left, already under
// 0x1000 (4096), yet the 26th call still moves the body by those 4088 before it clears the
// momentum.
TEST(SarvoMotion, AMonsterOnIceSlowsByItsFactorUntilBelowTheStopSpeed)
{
    fixture::LoadMotionRooms();
    fixture::FloorTerrain ice(1);
    MapObject *mo = P_SpawnMobj(20 * U, 64 * U, ONFLOORZ, kCentaur);
    mo->momentum_x = 0x2000;
    for (int tic = 0; tic < 25; ++tic)
        P_XYMovement(mo);
    // 0x2000 times 0xF900 per tic: 25 tics to fall below 0x1000.
    EXPECT_EQ(mo->momentum_x, 4088);
    // 149688 is the sum of the 25 momentums from 0x2000 down, each rounded down after its
    // multiplication. A change in rounding or in the order of move and friction shows up here.
    EXPECT_EQ(mo->x, 20 * U + 149688);
    P_XYMovement(mo);
    EXPECT_EQ(mo->momentum_x, 0);
    EXPECT_EQ(mo->x, 20 * U + 149688 + 4088);
}

// The rows fit runs of three specials from 40 on, one run for each direction and one strength for
// each place in a run. Special 48 is 8 past 40: run 2 (south), place 2 (51200). Special 50 is run
// 3 (west), place 1 (20480), and 39 lies before the first run.
TEST(SarvoMotion, WindPushesByTheSectorsDirectionAndStrength)
{
    struct Case
    {
        int16_t special;
        uint32_t angle;
        fixed_t strength;
    } cases[] = {
        {40, 0, 10240},
        {44, ANG90, 20480},
        {48, ANG270, 51200},
        {50, ANG180, 20480},
        {39, 0, 0},
    };
    for (const Case &c : cases)
    {
        fixture::LoadMotionRooms([&](fixture::SarvoLevel &level) { level.geometry.sectors[0].special = c.special; });
        MapObject *mo = P_SpawnMobj(64 * U, 64 * U, ONFLOORZ, kCentaur);
        mo->flags2 |= MF2_WINDTHRUST;
        mo->momentum_x = U;
        P_XYMovement(mo);
        // The expected push goes through the same sine tables as the game, so their small rounding
        // errors cancel and the comparisons can be exact.
        const fixed_t push_x = FixedMul(c.strength, FineCosine[c.angle >> ANGLETOFINESHIFT]);
        const fixed_t push_y = FixedMul(c.strength, FineSine[c.angle >> ANGLETOFINESHIFT]);
        EXPECT_EQ(mo->x, 64 * U + U + push_x) << c.special;
        EXPECT_EQ(mo->y, 64 * U + push_y) << c.special;
        // Wind is added to the momentum before the move, so friction acts on the sum of the old
        // speed and the push, and not on the old speed alone.
        EXPECT_EQ(mo->momentum_x, FixedMul(U + push_x, 0xE800)) << c.special;
    }
}

// A fall starts with a double pull and then gains a single one each tic: -2 units, then -3. Low
// gravity is an eighth of that: 0x2000 doubled gives -0x4000, then -0x6000.
TEST(SarvoMotion, GravityPullsTwiceAsHardOnTheFirstTic)
{
    struct Case
    {
        uint32_t flags;
        uint32_t flags2;
        fixed_t first, second;
    } cases[] = {
        {0, 0, -2 * U, -3 * U},
        {0, MF2_LOWGRAVITY, -0x4000, -0x6000},
        {MF_NOGRAVITY, 0, 0, 0},
        // Low gravity pulls even what has no gravity.
        {MF_NOGRAVITY, MF2_LOWGRAVITY, -0x4000, -0x6000},
    };
    for (const Case &c : cases)
    {
        fixture::LoadMotionRooms();
        MapObject *mo = P_SpawnMobj(64 * U, 64 * U, 40 * U, kCentaur);
        mo->flags |= c.flags;
        mo->flags2 |= c.flags2;
        P_ZMovement(mo);
        EXPECT_EQ(mo->momentum_z, c.first);
        // The height changes before gravity is added, so the first call leaves the body where it
        // was and the second moves it by the first call's momentum.
        EXPECT_EQ(mo->z, 40 * U);
        P_ZMovement(mo);
        EXPECT_EQ(mo->momentum_z, c.second);
        EXPECT_EQ(mo->z, 40 * U + c.first);
    }
}

// The limit is strict: exactly 8 units a tic does not squat. The view's drop is an eighth of the
// falling speed, so 24 units give -3. A flying player is stopped by the floor too, but without the
// squat.
TEST(SarvoMotion, APlayerLandingFasterThanEightUnitsSquats)
{
    struct Case
    {
        fixed_t momentum_z;
        uint32_t flags2;
        fixed_t delta;  // 7 when no landing
        int32_t centering;
    } cases[] = {
        {-24 * U, 0, -3 * U, 1},
        {-13 * U, 0, -13 * U >> 3, 1},
        {-9 * U, 0, -9 * U >> 3, 1},
        {-8 * U, 0, 7, 0},
        {-24 * U, MF2_FLY, 7, 0},
    };
    for (const Case &c : cases)
    {
        fixture::LoadMotionRooms();
        system_variables.mouse_look = 0;
        MapObject *mo = fixture::SpawnPlayerBody(64 * U, 64 * U, U);
        mo->flags2 |= c.flags2;
        mo->momentum_z = c.momentum_z;
        // The 7 is a marker that no row's landing would produce, so finding it afterwards proves
        // that the field was left alone.
        players[0].view_height_delta = 7;
        ASSERT_TRUE(P_ZMovement(mo));
        EXPECT_EQ(mo->z, 0);
        EXPECT_EQ(mo->momentum_z, 0);
        // Unlike the squat, this wait is expected in all rows, the slow landing and the flying one
        // included.
        EXPECT_EQ(players[0].jump_tics, 7);
        EXPECT_EQ(players[0].view_height_delta, c.delta) << c.momentum_z;
        EXPECT_EQ(players[0].centering, c.centering) << c.momentum_z;
    }
}

// The body starts 10 units under the floor, as after walking up a step. It is lifted at once while
// the eyes stay behind: the view height falls from 48 to 38, and an eighth of the missing 10 units
// becomes the speed at which it recovers.
TEST(SarvoMotion, AStepUpLowersTheViewByTheStep)
{
    fixture::LoadMotionRooms();
    MapObject *mo = fixture::SpawnPlayerBody(64 * U, 64 * U, -10 * U);
    P_ZMovement(mo);
    EXPECT_EQ(mo->z, 0);
    EXPECT_EQ(players[0].view_height, 38 * U);
    EXPECT_EQ(players[0].view_height_delta, (10 * U) >> 3);
}

TEST(SarvoMotion, FallsThatBreakBodies)
{
    fixture::TableRows rows;
    rows.Thing(171, fixture::ThingRow(8, 8, MF_SHOOTABLE, 0));
    fixture::LoadMotionRooms();
    // A creature falling faster than 23 units a tic dies of it.
    MapObject *creature = P_SpawnMobj(30 * U, 30 * U, U, kCentaur);
    creature->momentum_z = -24 * U;
    P_ZMovement(creature);
    EXPECT_LE(creature->health, 0);
    // A frozen body falling faster than 8 shatters on its next state.
    MapObject *frozen = P_SpawnMobj(90 * U, 30 * U, U, kCentaur);
    frozen->flags2 |= MF2_ICEDAMAGE;
    frozen->momentum_x = 3 * U;
    frozen->momentum_z = -9 * U;
    P_ZMovement(frozen);
    // One tic left means that the next state, the shattering, comes on the following tic. The fall
    // itself takes no health, which the check against the spawn health below confirms.
    EXPECT_EQ(frozen->tics, 1);
    EXPECT_EQ(frozen->momentum_x, 0);
    EXPECT_EQ(frozen->momentum_z, 0);
    EXPECT_EQ(frozen->health, mobjinfo[kCentaur].spawnhealth);
    // Debris hurts itself by 25 on any landing.
    MapObject *debris = P_SpawnMobj(30 * U, 90 * U, U, 171);
    debris->momentum_z = -2 * U;
    P_ZMovement(debris);
    EXPECT_EQ(debris->health, 75);
}

// A missile 16 units tall meets the 128-unit ceiling at z = 112. From 110 a move of 4 would reach
// 114, so the height is cut back to 112 before the type and the sky decide what becomes of it.
TEST(SarvoMotion, MissilesMeetingTheCeilingBySkyAndType)
{
    struct Case
    {
        int32_t type;
        bool sky;
        const char *outcome;  // removed, exploded, drops, stays
    } cases[] = {
        {300, false, "exploded"}, {300, true, "removed"}, {246, true, "exploded"},
        {276, true, "drops"},     {255, true, "stays"},   {255, false, "stays"},
    };
    for (const Case &c : cases)
    {
        fixture::TableRows rows;
        rows.State(kDeathState, {SPR_TNT1, 0, -1, nullptr, kDeathState, 0, 0});
        rows.Thing(c.type, fixture::ThingRow(8, 16, MF_MISSILE | MF_NOGRAVITY, 0, 100, 0, 0, kDeathState));
        fixture::LoadMotionRooms([&](fixture::SarvoLevel &level) {
            if (c.sky)
                level.geometry.sectors[0].ceiling_flat = "F_SKY";
        });
        MapObject *mo = P_SpawnMobj(64 * U, 64 * U, 110 * U, c.type);
        mo->momentum_x = 2 * U;
        mo->momentum_z = 4 * U;
        const bool kept = P_ZMovement(mo);
        const std::string outcome = c.outcome;
        EXPECT_EQ(kept, outcome != "removed") << c.type << c.sky;
        // A removed missile can still be asked about here because removal marks its thinker. The
        // other fields are checked only for missiles that stay in the world.
        EXPECT_EQ(P_ThinkerIsRemoved(&mo->thinker), outcome == "removed") << c.type << c.sky;
        if (outcome == "removed")
            continue;
        EXPECT_EQ(mo->z, 112 * U);
        EXPECT_EQ(mo->state == &states[kDeathState], outcome == "exploded") << c.type << c.sky;
        if (outcome == "drops")
        {
            EXPECT_EQ(mo->momentum_x, 0);
            EXPECT_EQ(mo->momentum_z, -U);
        }
        if (outcome == "stays")
        {
            EXPECT_EQ(mo->momentum_z, 0);
        }
    }
}

// The loss factors are cut to whole 16.16 values: 0.3 becomes 19660 and 0.7 becomes 45875, so a
// speed of 4 units leaves 78640 or 183500. The second row is left with 19660, below half a unit
// (32768), and is removed.
TEST(SarvoMotion, FloorBouncesBySpeedTypeAndFloor)
{
    struct Case
    {
        int32_t type;
        int32_t terrain;
        fixed_t momentum_z;
        bool removed;
        fixed_t after_z;
    } cases[] = {
        // Glass keeps 0.3 of its speed and is gone below half a unit.
        {42, 0, -4 * U, false, 78640},
        {51, 0, -U, true, 0},
        {300, 0, -4 * U, false, 183500},  // 0.7
        {375, 0, -4 * U, false, 4 * U},   // just turned round
        {300, 3, -4 * U, true, 0},        // sinks in water
        {372, 3, -4 * U, false, 183500},  // but this kind does not
    };
    for (const Case &c : cases)
    {
        fixture::TableRows rows;
        rows.Thing(c.type, fixture::ThingRow(4, 4, MF_MISSILE, MF2_FLOORBOUNCE, 5));
        fixture::LoadMotionRooms();
        fixture::FloorTerrain terrain(c.terrain);
        MapObject *mo = P_SpawnMobj(64 * U, 64 * U, U, c.type);
        mo->momentum_x = 3 * U;
        mo->momentum_y = -3 * U;
        mo->momentum_z = c.momentum_z;
        const bool kept = P_ZMovement(mo);
        EXPECT_EQ(!kept, c.removed) << c.type;
        EXPECT_EQ(P_ThinkerIsRemoved(&mo->thinker), c.removed) << c.type;
        if (c.removed)
            continue;
        EXPECT_EQ(mo->z, 0);
        EXPECT_EQ(mo->momentum_z, c.after_z) << c.type;
        // Sideways speed drops to two thirds on a bounce whatever the type does with its upward
        // speed, so 3 units become 2 in each row that survives.
        EXPECT_EQ(mo->momentum_x, 2 * U) << c.type;
        EXPECT_EQ(mo->momentum_y, -2 * U) << c.type;
    }
}

// Each spawn takes one draw. The seven of a heavy splash are the thrown drop's spawn, two for x,
// two for y, one for the rise and one for the base's spawn. The heavy lava splash has no drift, so
// its three are spawn, rise, spawn. Reordering them would change later random results and break
// demos.
TEST(SarvoMotion, SplashesDrawInTheirOrder)
{
    struct Case
    {
        int32_t terrain;
        int32_t mass;
        int32_t thrown, base;  // types, -1 none
        fixed_t rise_base;
        int rise_shift;
        bool drifts;
        int draws;
    } cases[] = {
        {3, 100, 86, 87, 2 * U, 8, true, 7},
        {3, 5, -1, 87, 0, 0, false, 1},
        {4, 100, 89, 88, U, 7, false, 3},
        {4, 5, -1, 88, 0, 0, false, 1},
        {5, 100, 90, 91, U, 8, true, 7},
        {5, 5, -1, 91, 0, 0, false, 1},
    };
    for (const Case &c : cases)
    {
        fixture::TableRows rows;
        rows.Thing(300, fixture::ThingRow(8, 8, MF_SHOOTABLE, 0, c.mass));
        fixture::LoadMotionRooms();
        fixture::FloorTerrain terrain(c.terrain);
        MapObject *mo = P_SpawnMobj(64 * U, 64 * U, ONFLOORZ, 300);
        const int32_t start = 40;
        play_random_index = start;
        EXPECT_EQ(P_HitFloor(mo), c.terrain);
        EXPECT_EQ(play_random_index, start + c.draws) << c.terrain << " " << c.mass;
        const auto bases = fixture::ThingsOfType(c.base);
        ASSERT_EQ(bases.size(), 1u);
        // A light body (mass 5) makes just the base, sunk 12 units into the floor so that it looks
        // smaller. A heavy body's base stands at full height.
        EXPECT_EQ(bases[0]->floor_clip, c.thrown == -1 ? 12 * U : 0);
        if (c.thrown == -1)
            continue;
        const auto thrown = fixture::ThingsOfType(c.thrown);
        ASSERT_EQ(thrown.size(), 1u);
        const MapObject *drop = thrown[0];
        const int rise_draw = c.drifts ? 6 : 2;
        EXPECT_EQ(drop->momentum_z, c.rise_base + (Draw(start, rise_draw) << c.rise_shift));
        if (c.drifts)
        {
            EXPECT_EQ(drop->target, mo);
            // Multiplying by 256 stands for a shift by 8, as the difference of two draws can be
            // negative.
            EXPECT_EQ(drop->momentum_x, (Draw(start, 2) - Draw(start, 3)) * 256);
            EXPECT_EQ(drop->momentum_y, (Draw(start, 4) - Draw(start, 5)) * 256);
        }
    }
}

TEST(SarvoMotion, NoSplashOffTheSectorsFloorAndLavaBurnsPlayers)
{
    fixture::LoadMotionRooms();
    fixture::FloorTerrain lava(4);
    MapObject *raised = P_SpawnMobj(30 * U, 30 * U, ONFLOORZ, kCentaur);
    // With floor_z above the sector's own floor of 0 the body rests on something else, so the lava
    // under it is neither reported nor splashed, and no random number is used.
    raised->floor_z = 10 * U;
    const int32_t index = play_random_index;
    EXPECT_EQ(P_HitFloor(raised), 0);
    EXPECT_EQ(play_random_index, index);

    MapObject *player = fixture::SpawnPlayerBody(90 * U, 90 * U);
    const int32_t health = player->health;
    // Lava's hurt depends on the level time: tic 33 is no multiple of 32 and costs 5 health, while
    // tic 64 is one and costs nothing, though the terrain is reported both times.
    level_time = 33;
    EXPECT_EQ(P_HitFloor(player), 4);
    EXPECT_EQ(player->health, health - 5);
    level_time = 64;
    EXPECT_EQ(P_HitFloor(player), 4);
    EXPECT_EQ(player->health, health - 5);
}

// The wall faces 270 degrees and the missile moves at 0, so it leaves at 2 * 270 - 0 = 540, which
// wraps to 180. A bounce keeps three quarters of the speed: 16 gives 12. In the second row 0.75 is
// under one unit and is raised to 2.
TEST(SarvoMotion, ABouncingMissileLeavesAWallAtTheMirroredAngle)
{
    struct Case
    {
        fixed_t x, momentum_x;
        fixed_t length;
    } cases[] = {
        {240 * U, 16 * U, 12 * U},
        // Less than a unit after the loss: two units.
        {247 * U + U / 2, U, 2 * U},
    };
    for (const Case &c : cases)
    {
        fixture::TableRows rows;
        rows.Thing(300, fixture::ThingRow(8, 8, MF_MISSILE | MF_NOGRAVITY, MF2_FLOORBOUNCE));
        fixture::LoadMotionRooms();
        MapObject *mo = P_SpawnMobj(c.x, 64 * U, 20 * U, 300);
        mo->momentum_x = c.momentum_x;
        P_BounceWall(mo);
        // The east wall runs south: twice its angle less the move's is west.
        EXPECT_EQ(mo->momentum_x, FixedMul(c.length, FineCosine[ANG180 >> ANGLETOFINESHIFT]));
        EXPECT_EQ(mo->momentum_y, FixedMul(c.length, FineSine[ANG180 >> ANGLETOFINESHIFT]));
    }
}

// Half is taken from the 20 units in the type's row and not from the current momentum of 10, which
// would give 5. The reflector becomes the missile's owner, and a seeker gets its former owner as
// the thing to chase.
TEST(SarvoMotion, AReflectiveThingSendsAMissileBackAtHalfItsSpeed)
{
    fixture::TableRows rows;
    rows.Thing(300, fixture::ThingRow(8, 8, MF_MISSILE | MF_NOGRAVITY, MF2_SEEKER, 100, 20 * U));
    rows.Thing(390, fixture::ThingRow(16, 64, MF_SOLID | MF_SHOOTABLE, MF2_REFLECTIVE));
    fixture::LoadMotionRooms();
    MapObject *wall = P_SpawnMobj(100 * U, 64 * U, ONFLOORZ, 390);
    MapObject *shooter = P_SpawnMobj(20 * U, 20 * U, ONFLOORZ, kCentaur);
    MapObject *mo = P_SpawnMobj(70 * U, 64 * U, 20 * U, 300);
    mo->target = shooter;
    mo->momentum_x = 10 * U;
    const int32_t start = 10;
    play_random_index = start;
    ASSERT_TRUE(P_XYMovement(mo));
    // One draw for the damage (0: no hit), one for the turn.
    EXPECT_EQ(play_random_index, start + 2);
    // The base angle points from the reflector to the missile. 0xB60B60 is one degree of a 32-bit
    // angle, so the turn is -8 to +7 degrees, and a negative one wraps correctly as unsigned.
    const uint32_t angle = R_AngleBetweenPoints(wall->x, wall->y, mo->x, mo->y) +
                           uint32_t(((Draw(start, 2) & 15) - 8) * 0xB60B60);
    EXPECT_EQ(mo->angle, angle);
    EXPECT_EQ(mo->momentum_x, FixedMul(10 * U, FineCosine[angle >> ANGLETOFINESHIFT]));
    EXPECT_EQ(mo->momentum_y, FixedMul(10 * U, FineSine[angle >> ANGLETOFINESHIFT]));
    EXPECT_EQ(mo->target, wall);
    EXPECT_EQ(mo->special1, reinterpret_cast<intptr_t>(shooter));
    EXPECT_EQ(mo->x, 70 * U);
}

// A death action that counts how often it ran.
int death_actions = 0;
// The signature is the one that state rows require, and a plain function cannot carry a counter,
// hence the variable outside it.
void CountDeath(MapObject *, Player *, PlayerSprite *)
{
    ++death_actions;
}

// Two runs of the death action from one hit are the expected result. Merging them into one would
// also halve whatever a real death action does, such as its random draws.
TEST(SarvoMotion, ABouncingMissileStrikingAMonsterExplodesTwice)
{
    fixture::TableRows rows;
    rows.State(kDeathState, {SPR_TNT1, 0, -1, CountDeath, kDeathState, 0, 0});
    rows.Thing(300, fixture::ThingRow(8, 8, MF_MISSILE | MF_NOGRAVITY, MF2_FLOORBOUNCE, 100, 0, 0, kDeathState));
    fixture::LoadMotionRooms();
    P_SpawnMobj(100 * U, 64 * U, ONFLOORZ, kCentaur);
    MapObject *mo = P_SpawnMobj(70 * U, 64 * U, 20 * U, 300);
    mo->momentum_x = 10 * U;
    death_actions = 0;
    P_XYMovement(mo);
    EXPECT_EQ(death_actions, 2);
    EXPECT_EQ(mo->state, &states[kDeathState]);
}

// The east ceiling is at 40 and the missile flies at 50, so it is stopped by the upper part of the
// line. It starts with its edge at 112 + 8 = 120 and would reach 130, past the line at 128.
TEST(SarvoMotion, AMissileIntoALineUnderTheSkyVanishes)
{
    struct Case
    {
        int32_t type;
        bool removed;
    } cases[] = {{300, true}, {276, false}, {246, false}};
    for (const Case &c : cases)
    {
        fixture::TableRows rows;
        rows.State(kDeathState, {SPR_TNT1, 0, -1, nullptr, kDeathState, 0, 0});
        rows.Thing(c.type, fixture::ThingRow(8, 16, MF_MISSILE | MF_NOGRAVITY, 0, 100, 0, 0, kDeathState));
        fixture::LoadMotionRooms([](fixture::SarvoLevel &level) {
            level.geometry.sectors[1].ceiling = 40;
            level.geometry.sectors[1].ceiling_flat = "F_SKY";
        });
        MapObject *mo = P_SpawnMobj(112 * U, 64 * U, 50 * U, c.type);
        mo->momentum_x = 10 * U;
        EXPECT_EQ(P_XYMovement(mo), !c.removed) << c.type;
        EXPECT_EQ(P_ThinkerIsRemoved(&mo->thinker), c.removed) << c.type;
        if (c.type == 276)
        {
            EXPECT_EQ(mo->momentum_z, -U);
            EXPECT_EQ(mo->momentum_x, 0);
        }
        if (c.type == 246)
        {
            EXPECT_EQ(mo->state, &states[kDeathState]);
        }
    }
}

// A move is cut into eight steps, here of one unit each, and special1 counts down to the next
// flame. From 2 it reaches zero on step 2 (x = 22), restarts at 4, reaches zero again on step 6 (x
// = 26) and is back at 2 after step 8.
TEST(SarvoMotion, TheFirestormLeavesAFlameEveryFourthMovingStep)
{
    fixture::TableRows rows;
    rows.Thing(245, fixture::ThingRow(4, 4, MF_MISSILE | MF_NOGRAVITY, 0));
    fixture::LoadMotionRooms();
    MapObject *mo = P_SpawnMobj(20 * U, 64 * U, 20 * U, 245);
    mo->thinker.function = P_FastMissileThinker;
    mo->momentum_x = 8 * U;
    mo->special1 = 2;
    mo->angle = ANG90;
    const int32_t index = play_random_index;
    P_FastMissileThinker(&mo->thinker);
    EXPECT_EQ(mo->x, 28 * U);
    // Flames on steps 2 and 6; each spawn draws once, the steps none.
    const auto flames = fixture::ThingsOfType(241);
    ASSERT_EQ(flames.size(), 2u);
    EXPECT_EQ(flames[0]->x, 22 * U);
    EXPECT_EQ(flames[1]->x, 26 * U);
    // Flames appear 12 units below the missile: 20 - 12 = 8.
    EXPECT_EQ(flames[0]->z, 8 * U);
    EXPECT_EQ(flames[0]->angle, ANG90);
    EXPECT_EQ(mo->special1, 2);
    EXPECT_EQ(play_random_index, (index + 2) & 0xFF);
}

TEST(SarvoMotion, TheWandSmokesOnHalfItsSteps)
{
    fixture::TableRows rows;
    rows.Thing(253, fixture::ThingRow(4, 4, MF_MISSILE | MF_NOGRAVITY, 0));
    fixture::LoadMotionRooms();
    MapObject *mo = P_SpawnMobj(20 * U, 64 * U, 4 * U, 253);
    mo->momentum_x = 8 * U;
    // Steps without smoke count this down instead. Starting at 100 keeps it from running out
    // within eight steps, so no flame and its extra draw can disturb the sequence.
    mo->special1 = 100;
    const int32_t start = 0;
    play_random_index = start;
    P_FastMissileThinker(&mo->thinker);
    int smokes = 0;
    int other = 0;
    // Replays the draws to predict the result: k is the number of the next draw, and it moves on
    // twice after a smoke puff, so the later steps read the same numbers as the game did.
    for (int step = 1, k = 1; step <= 8; ++step)
    {
        if (Draw(start, k++) < 128)
        {
            ++smokes;
            ++k;  // the smoke's spawn draws
        }
        else
            ++other;
    }
    const auto smoke = fixture::ThingsOfType(252);
    EXPECT_EQ(int(smoke.size()), smokes);
    if (!smoke.empty())
    {
        EXPECT_EQ(smoke[0]->z, 0);  // not below the floor
    }
    EXPECT_EQ(mo->special1, 100 - other);
}

// The push is about one unit eastward, away from the ledge. Each further call that finds the
// corpse hanging raises the gear and uses up slide time, so the slide cannot go on at full
// strength for ever.
TEST(SarvoMotion, ACorpseOverALedgeIsPushedOffItAndKeepsSliding)
{
    fixture::LoadMotionRooms([](fixture::SarvoLevel &level) { level.geometry.sectors[1].floor = -64; });
    // On the east side of the line, held up by the west room's floor.
    MapObject *body = P_SpawnMobj(136 * U, 64 * U, 0, kCentaur);
    body->flags |= MF_CORPSE | MF_DROPOFF;
    // Set by hand, because the spawn point lies over the east room, whose own floor is at -64. The
    // gap between the two floors is what makes the corpse count as hanging.
    body->floor_z = 0;
    P_ApplyTorque(body);
    // Lever (64 - 128) * 0 - (-128) * (136 - 128) = 1024 whole units; the
    // line's sine at gear 0 shifted up 6, over its 128-unit length.
    const fixed_t lever = FixedDiv(FixedMul(1024, FineSine[(TanToAngle[0] + ANG90) >> ANGLETOFINESHIFT] << 6), 128 * U);
    EXPECT_EQ(body->momentum_x, -FixedMul(-128 * U, lever));
    EXPECT_EQ(body->momentum_y, 0);
    EXPECT_EQ(body->gear, 1);
    EXPECT_EQ(body->ledge_flags & 1, 1);
    EXPECT_EQ(body->slide_time, SLIDE_TIME - 1);

    // Hanging over and faster than a quarter unit: no friction.
    body->momentum_x = U / 4 + 1;
    P_XYMovement(body);
    EXPECT_EQ(body->momentum_x, U / 4 + 1);
    body->momentum_x = U / 4;
    P_XYMovement(body);
    EXPECT_EQ(body->momentum_x, FixedMul(U / 4, 0xE800));

    // What is no corpse has its marks cleared.
    MapObject *alive = P_SpawnMobj(64 * U, 64 * U, ONFLOORZ, kCentaur);
    alive->gear = 5;
    alive->ledge_flags = 1;
    P_ApplyTorque(alive);
    EXPECT_EQ(alive->gear, 0);
    EXPECT_EQ(alive->ledge_flags, 0);
}

// One call does the sideways move and then the vertical one. Gravity gained in the first call
// shows in the height after the second: 30, then 28.
TEST(SarvoMotion, TheThinkerMovesAThrownThingAndLetsItFall)
{
    fixture::LoadMotionRooms();
    MapObject *mo = P_SpawnMobj(30 * U, 64 * U, 30 * U, kCentaur);
    mo->momentum_x = 5 * U;
    P_MobjThinker(&mo->thinker);
    EXPECT_EQ(mo->x, 35 * U);
    EXPECT_EQ(mo->momentum_x, 5 * U);  // in the air: no friction
    EXPECT_EQ(mo->z, 30 * U);
    EXPECT_EQ(mo->momentum_z, -2 * U);
    P_MobjThinker(&mo->thinker);
    EXPECT_EQ(mo->x, 40 * U);
    EXPECT_EQ(mo->z, 28 * U);
}

}  // namespace

namespace {

// Every thinker once, as the world's tic runs them.
void RunWorldTic()
{
    // The ring's own head ends the walk. The next link is read after the call, so a thinker added
    // behind the current one still runs in this tic. Removed ones are passed over but not
    // unlinked.
    for (Thinker *t = thinker_ring.next; t != &thinker_ring; t = t->next)
        if (!P_ThinkerIsRemoved(t) && t->function != nullptr)
            t->function(t);
    ++level_time;
}

TEST(SarvoMotion, ACreaturePlacedAboveTheFloorFallsAndLands)
{
    fixture::SarvoLevel level = fixture::SarvoTwoRooms();
    // An ettin 40 units up in the east room.
    level.things.push_back({0, 192, 64, 40, 0, 10030, 0x7E7, 0, {0, 0, 0, 0, 0}});
    fixture::LoadSarvoLevel(fixture::MotionArchive(level));
    level_time = 0;
    const auto ettins = fixture::ThingsOfType(350);
    ASSERT_EQ(ettins.size(), 1u);
    MapObject *ettin = ettins[0];
    ASSERT_EQ(ettin->z, 40 * U);
    // Down 0, 2, 3, ... 8 units: 5 units up after eight tics, then on the
    // floor with its fall stopped.
    const fixed_t heights[] = {40, 38, 35, 31, 26, 20, 13, 5, 0};
    for (const fixed_t h : heights)
    {
        RunWorldTic();
        EXPECT_EQ(ettin->z, h * U);
    }
    EXPECT_EQ(ettin->momentum_z, 0);
    // One more tic shows that a body at rest stays so: if gravity still pulled on the floor, the
    // momentum would read -2 units here.
    RunWorldTic();
    EXPECT_EQ(ettin->z, 0);
    EXPECT_EQ(ettin->momentum_z, 0);
}

}  // namespace
