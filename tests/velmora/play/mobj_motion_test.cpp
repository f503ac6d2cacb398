// The second game's map objects each tic: gravity and low gravity, landing,
// bobbing, friction in the air, on the ground and on ice, wind, the move in
// steps, splashes on liquid floors, missiles hitting floors, ceilings and the
// sky, and the state countdown through zero-tic chains.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "config/system_variables.h"
#include "engine/play/play_maths.h"
#include "karn/play/play_services.h"
#include "velmora/flow/sound_control.h"  // the sound observers
#include "velmora/play/collision.h"
#include "velmora/play/mobj_fixture.h"
#include "velmora/play/mobj_motion.h"
#include "velmora/play/monster_crowd.h"
#include "velmora/play/monster_fixture.h"
#include "velmora/play/player.h"
#include "velmora/play/sound_table.h"
#include "velmora/play/world_digest.h"


namespace {

using fixture::U;

// Puts the watch points and the sky flat back when a test ends.
struct WatchGuard
{
    int32_t saved_sky = sky_flat;
    ~WatchGuard()
    {
        sound_start_observer = nullptr;
        sky_flat = saved_sky;
    }
};

MapObject *SpawnAt(fixed_t z, uint32_t flags = 0, uint32_t flags2 = 0)
{
    MapObject *mo = P_SpawnMobj(64 * U, 64 * U, ONFLOORZ, fixture::kFixtureType, false);
    mo->z = z;
    mo->flags |= flags;
    mo->flags2 |= flags2;
    return mo;
}

void RunTics(MapObject *mo, int tics)
{
    for (int i = 0; i < tics; ++i)
        P_MobjThinker(&mo->thinker);
}

// ----------------------------------------------------------------------
// Vertical move
// ----------------------------------------------------------------------

TEST(VelmoraMobjMotion, GravityAndLanding)
{
    struct Case
    {
        const char *what;
        fixed_t z, momentum_z;
        uint32_t flags, flags2;
        int tics;
        fixed_t expected_z, expected_momentum_z;
    };
    const Case cases[] = {
        // Starting still: -2 units, then one unit more each tic.
        {"first tic in the air", 100 * U, 0, 0, 0, 1, 100 * U, -2 * U},
        {"second tic", 100 * U, 0, 0, 0, 2, 98 * U, -3 * U},
        {"third tic", 100 * U, 0, 0, 0, 3, 95 * U, -4 * U},
        // Low gravity: -1/4 unit, then 1/8 unit more each tic.
        {"low gravity, first tic", 100 * U, 0, 0, MF2_LOWGRAVITY, 1, 100 * U, -U / 4},
        {"low gravity, second tic", 100 * U, 0, 0, MF2_LOWGRAVITY, 2, 100 * U - U / 4, -3 * U / 8},
        {"low gravity, third tic", 100 * U, 0, 0, MF2_LOWGRAVITY, 3, 100 * U - 5 * U / 8, -U / 2},
        {"no gravity stays", 100 * U, 0, MF_NOGRAVITY, 0, 3, 100 * U, 0},
        {"no gravity keeps its rise", 10 * U, U, MF_NOGRAVITY, 0, 2, 12 * U, U},
        // 3 units up falling 5: through the floor, put on it, stopped.
        {"landing", 3 * U, -5 * U, 0, 0, 1, 0, 0},
        // The room is 200 units high, the thing 56.
        {"rising into the ceiling stops under it", 142 * U, 5 * U, MF_NOGRAVITY, 0, 1, 144 * U, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::WorldGuard guard;
        fixture::LoadRooms({fixture::Room{0, 200}});
        fixture::WriteFixtureType(fixture::kFixtureType);
        MapObject *mo = SpawnAt(c.z, c.flags, c.flags2);
        mo->momentum_z = c.momentum_z;
        RunTics(mo, c.tics);
        EXPECT_EQ(mo->z, c.expected_z);
        EXPECT_EQ(mo->momentum_z, c.expected_momentum_z);
    }
}

TEST(VelmoraMobjMotion, ACorpseLandingEntersItsBurningFrame)
{
    fixture::WorldGuard guard;
    fixture::LoadRooms({fixture::Room{}});
    fixture::WriteFixtureType(fixture::kFixtureType);
    states[1130] = MobjState{5, 0, 7, nullptr, 1130, 0, 0};
    mobjinfo[fixture::kFixtureType].crash_state = 1130;
    MapObject *mo = SpawnAt(U, MF_CORPSE);
    mo->momentum_z = -2 * U;
    P_MobjMoveZ(mo);
    EXPECT_EQ(mo->z, 0);
    EXPECT_EQ(mo->state, &states[1130]);
    EXPECT_EQ(mo->tics, 7);
}

TEST(VelmoraMobjMotion, BobbingFollowsTheTableFromItsHealth)
{
    struct Case
    {
        int32_t health;
        fixed_t expected_z;
    };
    const Case cases[] = {{0, 0}, {1, 51389}, {16, 524287}, {32, -1}, {48, -524288}, {64 + 63, -51389}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.health);
        fixture::WorldGuard guard;
        fixture::LoadRooms({fixture::Room{24, 200}});
        fixture::WriteFixtureType(fixture::kFixtureType);
        MapObject *mo = SpawnAt(24 * U, 0, MF2_BOBBING);
        mo->health = c.health;
        P_MobjThinker(&mo->thinker);
        EXPECT_EQ(mo->z, 24 * U + c.expected_z);
        EXPECT_EQ(mo->health, c.health + 1);
    }
}

// ----------------------------------------------------------------------
// Horizontal move and friction
// ----------------------------------------------------------------------

TEST(VelmoraMobjMotion, Friction)
{
    struct Case
    {
        const char *what;
        fixed_t z;
        uint32_t flags, flags2;
        int16_t special;
        fixed_t momentum, expected;
    };
    const Case cases[] = {
        {"on the ground", 0, 0, 0, 0, U, 0xE800},
        {"flying in the air", 40 * U, MF_NOGRAVITY, MF2_FLYING, 0, U, 0xEB00},
        {"flying but on the ground", 0, 0, MF2_FLYING, 0, U, 0xE800},
        {"on ice", 0, 0, 0, 15, U, 0xF900},
        {"in the air without flying: none", 40 * U, MF_NOGRAVITY, 0, 0, U, U},
        {"a missile: none", 40 * U, MF_NOGRAVITY | MF_MISSILE, 0, 0, U, U},
        // 4096 x 0xE800 / 65536.
        {"just at 1/16 unit: slowed", 0, 0, 0, 0, 4096, 3712},
        {"under 1/16 unit: stopped", 0, 0, 0, 0, 4095, 0},
        // 4095 x 0xF900 / 65536 would be 3980: an object without a player stops.
        {"under 1/16 unit on ice: stopped", 0, 0, 0, 15, 4095, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::WorldGuard guard;
        fixture::LoadRooms({fixture::Room{0, 128, "FLOOR1", c.special}});
        fixture::WriteFixtureType(fixture::kFixtureType);
        MapObject *mo = SpawnAt(c.z, c.flags, c.flags2);
        mo->momentum_x = c.momentum;
        mo->momentum_y = c.momentum;
        const fixed_t start_x = mo->x;
        P_MobjThinker(&mo->thinker);
        EXPECT_EQ(mo->x, start_x + c.momentum);
        EXPECT_EQ(mo->momentum_x, c.expected);
        EXPECT_EQ(mo->momentum_y, c.expected);
    }
}

TEST(VelmoraMobjMotion, OnIceAStillThingSlidesUntilUnderASixteenth)
{
    fixture::WorldGuard guard;
    // Three rooms of ice: the slide of about 150 units stays clear of walls.
    const fixture::Room ice{0, 128, "FLOOR1", 15};
    fixture::LoadRooms({ice, ice, ice});
    fixture::WriteFixtureType(fixture::kFixtureType);
    MapObject *mo = SpawnAt(0);
    mo->momentum_x = 4 * U;
    // Each tic on ice keeps 0xF900 / 65536 of the speed (rounded down) while
    // it is 1/16 unit or more.
    fixed_t m = 4 * U;
    int slide_tics = 0;
    while (m >= 4096 || m <= -4096)
    {
        m = FixedMul(m, 0xF900);
        ++slide_tics;
    }
    RunTics(mo, slide_tics);
    EXPECT_NE(mo->momentum_x, 0);
    EXPECT_LT(mo->momentum_x, 4096);
    P_MobjThinker(&mo->thinker);
    EXPECT_EQ(mo->momentum_x, 0);
}

TEST(VelmoraMobjMotion, WindBlowsWindblownThings)
{
    struct Case
    {
        int16_t special;
        uint32_t flags2;
        fixed_t expected_x, expected_y;
    };
    // The fine cosine and sine: 65535 and 25 at 0 degrees, -25 and 65535 at
    // 90, -65535 and -25 at 180; FixedMul rounds down.
    const Case cases[] = {
        {42, MF2_WINDBLOWN, U + 51199, 19},
        {40, MF2_WINDBLOWN, U + 10239, 3},
        {44, MF2_WINDBLOWN, U - 8, 20479},
        {51, MF2_WINDBLOWN, U - 51200, -20},
        {42, 0, U, 0},
        {52, MF2_WINDBLOWN, U, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.special);
        fixture::WorldGuard guard;
        fixture::LoadRooms({fixture::Room{0, 128, "FLOOR1", c.special}});
        fixture::WriteFixtureType(fixture::kFixtureType);
        // In the air without flying: no friction hides the thrust.
        MapObject *mo = SpawnAt(40 * U, MF_NOGRAVITY, c.flags2);
        mo->momentum_x = U;
        P_MobjThinker(&mo->thinker);
        EXPECT_EQ(mo->momentum_x, c.expected_x);
        EXPECT_EQ(mo->momentum_y, c.expected_y);
    }
}

TEST(VelmoraMobjMotion, FastMovesAreSplitIntoSteps)
{
    struct Case
    {
        const char *what;
        fixed_t momentum_x, momentum_y;
        std::vector<std::pair<fixed_t, fixed_t>> tries;  // offsets from the start
    };
    const Case cases[] = {
        {"exactly 15 units: one step", 15 * U, 0, {{15 * U, 0}}},
        {"15 units and a fraction: halves", 15 * U + 1, 0, {{(15 * U + 1) / 2, 0}, {15 * U, 0}}},
        // Only a remainder above +15 units is halved.
        {"negative momentum is never split", -20 * U, 0, {{-20 * U, 0}}},
        {"clamped to 30 units, two halves", 40 * U, 2 * U, {{15 * U, U}, {30 * U, 2 * U}}},
    };
    // A solid thing stands just out of reach of the first step: a move in
    // one step goes all the way; a move in two ends after the first, the
    // second blocked, which shows where the move was split.
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::WorldGuard guard;
        WatchGuard watch;
        fixture::LoadRooms({fixture::Room{}, fixture::Room{}, fixture::Room{}});
        fixture::WriteFixtureType(fixture::kFixtureType);
        MapObject *mo = P_SpawnMobj(160 * U, 64 * U, ONFLOORZ, fixture::kFixtureType, false);
        mo->momentum_x = c.momentum_x;
        mo->momentum_y = c.momentum_y;
        if (c.tries.size() > 1)
        {
            MapObject *blocker =
                P_SpawnMobj(160 * U + c.tries[0].first + 32 * U, 64 * U, ONFLOORZ, fixture::kFixtureType, false);
            blocker->flags |= MF_SOLID;
        }
        P_MobjThinker(&mo->thinker);
        EXPECT_EQ(mo->x - 160 * U, c.tries[0].first);
        EXPECT_EQ(mo->y - 64 * U, c.tries[0].second);
        if (c.tries.size() > 1)
        {
            // Blocked after the first step: it stops.
            EXPECT_EQ(mo->momentum_x, 0);
            EXPECT_EQ(mo->momentum_y, 0);
        }
    }
}

TEST(VelmoraMobjMotion, ABlockedThingStops)
{
    fixture::WorldGuard guard;
    WatchGuard watch;
    fixture::LoadRooms({fixture::Room{}});
    fixture::WriteFixtureType(fixture::kFixtureType);
    // One unit from the room's east wall at x = 128, moving into it.
    MapObject *mo = P_SpawnMobj(111 * U, 64 * U, ONFLOORZ, fixture::kFixtureType, false);
    mo->momentum_x = 3 * U;
    mo->momentum_y = -2 * U;
    P_MobjThinker(&mo->thinker);
    EXPECT_EQ(mo->x, 111 * U);
    EXPECT_EQ(mo->y, 64 * U);
    EXPECT_EQ(mo->momentum_x, 0);
    EXPECT_EQ(mo->momentum_y, 0);
}

// ----------------------------------------------------------------------
// Missiles
// ----------------------------------------------------------------------

constexpr int32_t kDeathState = 1140;
constexpr int32_t kSettledState = 1141;

void WriteMissileType(int32_t type)
{
    fixture::WriteFixtureType(type);
    // 1140 runs an action first, so its settled state is 1141.
    states[kDeathState] = MobjState{6, 0, 4, [](MapObject *, Player *, PlayerSprite *) {}, kSettledState, 0, 0};
    states[kSettledState] = MobjState{6, 1, 9, nullptr, kSettledState, 0, 0};
    mobjinfo[type].death_state = kDeathState;
    mobjinfo[type].death_sound = sfx_phohit;
    mobjinfo[type].flags = int32_t(MF_MISSILE | MF_NOGRAVITY);
}

std::vector<int32_t> sounds;

TEST(VelmoraMobjMotion, MissileExplodes)
{
    struct Case
    {
        const char *what;
        bool settled;
        int32_t state;
    };
    const Case cases[] = {{"its death frame", false, kDeathState}, {"settled", true, kSettledState}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::WorldGuard guard;
        WatchGuard watch;
        fixture::LoadRooms({fixture::Room{}});
        WriteMissileType(fixture::kFixtureType);
        sounds.clear();
        sound_start_observer = [](void *, int32_t sound) { sounds.push_back(sound); };
        MapObject *mo = SpawnAt(30 * U);
        mo->momentum_x = mo->momentum_y = mo->momentum_z = U;
        P_MissileExplode(mo, c.settled);
        EXPECT_EQ(mo->state, &states[c.state]);
        EXPECT_EQ(mo->momentum_x, 0);
        EXPECT_EQ(mo->momentum_y, 0);
        EXPECT_EQ(mo->momentum_z, 0);
        EXPECT_EQ(mo->flags & MF_MISSILE, 0u);
        EXPECT_NE(mo->flags & MF_TRANSLUCENT, 0u);
        EXPECT_EQ(sounds, std::vector<int32_t>{sfx_phohit});
    }
}

TEST(VelmoraMobjMotion, AWhirlwindExplodesOnItsSixtiethHit)
{
    fixture::WorldGuard guard;
    fixture::LoadRooms({fixture::Room{}});
    WriteMissileType(120);
    MapObject *mo = P_SpawnMobj(64 * U, 64 * U, 30 * U, 120, false);
    mo->momentum_x = U;
    for (int hit = 1; hit <= 59; ++hit)
        P_MissileExplode(mo, false);
    EXPECT_NE(mo->flags & MF_MISSILE, 0u);
    EXPECT_EQ(mo->momentum_x, U);
    EXPECT_EQ(mo->scratch2, 59);
    P_MissileExplode(mo, false);
    EXPECT_EQ(mo->flags & MF_MISSILE, 0u);
    EXPECT_EQ(mo->state, &states[kDeathState]);
}

TEST(VelmoraMobjMotion, MissileAtTheFloor)
{
    struct Case
    {
        const char *what;
        int32_t type;
        uint32_t flags2;
        int32_t state;
        fixed_t momentum_z;
        bool exploded;
    };
    const Case cases[] = {
        {"explodes", fixture::kFixtureType, 0, kDeathState, 0, true},
        {"a floor-bouncer turns its speed round", fixture::kFixtureType, MF2_FLOORBOUNCE, kDeathState, 5 * U,
         false},
        {"floor fire just lies there", 142, 0, fixture::kStandState, -5 * U, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::WorldGuard guard;
        fixture::LoadRooms({fixture::Room{}});
        WriteMissileType(c.type);
        // Water under it: a missile never splashes here.
        const uint8_t terrain[1] = {TERRAIN_WATER};
        flat_terrain_types = terrain;
        flat_terrain_count = 1;
        MapObject *mo = P_SpawnMobj(64 * U, 64 * U, 2 * U, c.type, false);
        mo->flags2 |= c.flags2;
        mo->momentum_z = -5 * U;
        P_MobjMoveZ(mo);
        EXPECT_EQ(mo->z, 0);
        EXPECT_EQ(mo->state, &states[c.state]);
        EXPECT_EQ(mo->momentum_z, c.momentum_z);
        EXPECT_EQ((mo->flags & MF_MISSILE) == 0, c.exploded);
        EXPECT_EQ(fixture::MapObjects().size(), 1u);
    }
}

TEST(VelmoraMobjMotion, MissileAtTheCeiling)
{
    struct Case
    {
        const char *what;
        int32_t type;
        bool sky;
        bool removed, exploded;
        fixed_t momentum_z;
    };
    const Case cases[] = {
        {"explodes under a plain ceiling", fixture::kFixtureType, false, false, true, 0},
        {"vanishes into the sky", fixture::kFixtureType, true, true, false, 0},
        {"type 98 falls back out of the sky", 98, true, false, false, -U},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::WorldGuard guard;
        WatchGuard watch;
        fixture::LoadRooms({fixture::Room{}});
        WriteMissileType(c.type);
        sky_flat = c.sky ? sectors[0].ceiling_pic : sectors[0].ceiling_pic + 1;
        MapObject *mo = P_SpawnMobj(64 * U, 64 * U, 70 * U, c.type, false);
        mo->momentum_z = 5 * U;
        P_MobjMoveZ(mo);
        EXPECT_EQ(P_ThinkerIsRemoved(&mo->thinker), c.removed);
        EXPECT_EQ((mo->flags & MF_MISSILE) == 0, c.exploded);
        EXPECT_EQ(mo->z, 72 * U);
        if (!c.removed)
        {
            EXPECT_EQ(mo->momentum_z, c.momentum_z);
        }
    }
}

// ----------------------------------------------------------------------
// Splashes
// ----------------------------------------------------------------------

TEST(VelmoraMobjMotion, FloorSplashByTerrain)
{
    struct Case
    {
        const char *what;
        uint8_t terrain;
        std::vector<int32_t> types;  // the spawned objects in order
        fixed_t momentum_z;          // of the last one; each draw gives 10
        bool targeted;
        std::vector<int32_t> sounds;
    };
    const Case cases[] = {
        {"solid: nothing", TERRAIN_SOLID, {}, 0, false, {}},
        {"water", TERRAIN_WATER, {21, 20}, 2 * U + 10 * 256, true, {sfx_gloop}},
        {"lava", TERRAIN_LAVA, {22, 23}, U + 10 * 128, false, {sfx_burn}},
        {"sludge", TERRAIN_SLUDGE, {25, 24}, U + 10 * 256, true, {}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::WorldGuard guard;
        WatchGuard watch;
        fixture::LoadRooms({fixture::Room{}});
        fixture::WriteFixtureType(fixture::kFixtureType);
        for (int32_t t = 20; t <= 25; ++t)
            fixture::WriteFixtureType(t);
        const uint8_t terrain[1] = {c.terrain};
        flat_terrain_types = terrain;
        flat_terrain_count = 1;
        random_table = fixture::ConstantRandomTable(10);
        MapObject *mo = SpawnAt(0);
        sounds.clear();
        sound_start_observer = [](void *, int32_t sound) { sounds.push_back(sound); };
        EXPECT_EQ(P_FloorSplash(mo), c.terrain);
        std::vector<MapObject *> all = fixture::MapObjects();
        ASSERT_EQ(all.size(), c.types.size() + 1);
        for (size_t i = 0; i < c.types.size(); ++i)
            EXPECT_EQ(all[i + 1]->type, c.types[i]);
        if (!c.types.empty())
        {
            const MapObject *last = all.back();
            EXPECT_EQ(last->momentum_z, c.momentum_z);
            EXPECT_EQ(last->momentum_x, 0);  // 10 - 10
            EXPECT_EQ(last->target, c.targeted ? mo : nullptr);
        }
        EXPECT_EQ(sounds, c.sounds);
    }
}

TEST(VelmoraMobjMotion, NoSplashOffTheSectorFloor)
{
    fixture::WorldGuard guard;
    fixture::LoadRooms({fixture::Room{}});
    fixture::WriteFixtureType(fixture::kFixtureType);
    const uint8_t terrain[1] = {TERRAIN_WATER};
    flat_terrain_types = terrain;
    flat_terrain_count = 1;
    MapObject *mo = SpawnAt(0);
    mo->floor_z = 8 * U;  // standing on something above the water
    EXPECT_EQ(P_FloorSplash(mo), TERRAIN_SOLID);
    EXPECT_EQ(fixture::MapObjects().size(), 1u);
}

TEST(VelmoraMobjMotion, LandingOnWaterSplashesOnce)
{
    fixture::WorldGuard guard;
    fixture::LoadRooms({fixture::Room{}});
    fixture::WriteFixtureType(fixture::kFixtureType);
    for (int32_t t = 20; t <= 25; ++t)
        fixture::WriteFixtureType(t);
    const uint8_t terrain[1] = {TERRAIN_WATER};
    flat_terrain_types = terrain;
    flat_terrain_count = 1;
    MapObject *mo = SpawnAt(U);
    mo->momentum_z = -3 * U;
    P_MobjThinker(&mo->thinker);
    EXPECT_EQ(mo->z, 0);
    EXPECT_EQ(fixture::MapObjects().size(), 3u);
    // On the floor and still: no vertical move, no second splash.
    P_MobjThinker(&mo->thinker);
    EXPECT_EQ(fixture::MapObjects().size(), 3u);
}

// ----------------------------------------------------------------------
// State countdown
// ----------------------------------------------------------------------

std::vector<int32_t> entered;
void RecordEntry(MapObject *mo, Player *, PlayerSprite *)
{
    entered.push_back(int32_t(mo->state - states));
}

TEST(VelmoraMobjMotion, CountdownFollowsZeroTicChainsInTheSameTic)
{
    fixture::WorldGuard guard;
    fixture::LoadRooms({fixture::Room{}});
    // 1150 (2 tics) -> 1151 (0, action) -> 1152 (0, action) -> 1153 (3, action) -> 1150.
    fixture::WriteFixtureType(fixture::kFixtureType, 1150);
    states[1150] = MobjState{1, 0, 2, nullptr, 1151, 0, 0};
    states[1151] = MobjState{1, 1, 0, RecordEntry, 1152, 0, 0};
    states[1152] = MobjState{1, 2, 0, RecordEntry, 1153, 0, 0};
    states[1153] = MobjState{1, 3, 3, RecordEntry, 1150, 0, 0};
    MapObject *mo = P_SpawnMobj(64 * U, 64 * U, ONFLOORZ, fixture::kFixtureType, false);
    entered.clear();
    P_MobjThinker(&mo->thinker);
    EXPECT_EQ(mo->tics, 1);
    EXPECT_TRUE(entered.empty());
    P_MobjThinker(&mo->thinker);
    EXPECT_EQ(entered, (std::vector<int32_t>{1151, 1152, 1153}));
    EXPECT_EQ(mo->state, &states[1153]);
    EXPECT_EQ(mo->tics, 3);
    RunTics(mo, 3);
    EXPECT_EQ(mo->state, &states[1150]);
    EXPECT_EQ(mo->tics, 2);
}

void EndOwnFrames(MapObject *mo, Player *, PlayerSprite *)
{
    entered.push_back(int32_t(mo->state - states));
    P_SetMobjState(mo, 0);
}

// A patch may give a row of no tics an action that ends the object's frames
// (a morphed monster's step does): the countdown stops with the object gone,
// and never looks for the next row of its null state.
TEST(VelmoraMobjMotion, ARowOfNoTicsWhoseActionEndsTheObjectEndsTheCountdown)
{
    fixture::WorldGuard guard;
    fixture::LoadRooms({fixture::Room{}});
    // 1160 (1 tic) -> 1161 (0, ends the object) -> 1162 (never).
    fixture::WriteFixtureType(fixture::kFixtureType, 1160);
    states[1160] = MobjState{1, 0, 1, nullptr, 1161, 0, 0};
    states[1161] = MobjState{1, 1, 0, EndOwnFrames, 1162, 0, 0};
    states[1162] = MobjState{1, 2, 5, RecordEntry, 1160, 0, 0};
    MapObject *mo = P_SpawnMobj(64 * U, 64 * U, ONFLOORZ, fixture::kFixtureType, false);
    entered.clear();
    P_MobjThinker(&mo->thinker);
    EXPECT_EQ(entered, (std::vector<int32_t>{1161}));
    EXPECT_TRUE(P_ThinkerIsRemoved(&mo->thinker));
    EXPECT_EQ(mo->state, nullptr);
}

// A row of no tics leading to itself, whose action gives the object a tic on
// its entry number resting_entry.
int32_t entries_run;
int32_t resting_entry;
void RestOnEntry(MapObject *mo, Player *, PlayerSprite *)
{
    if (++entries_run == resting_entry)
        mo->tics = 1;
}

MapObject *SpawnCircling(int32_t rest_on)
{
    fixture::LoadRooms({fixture::Room{}});
    fixture::WriteFixtureType(fixture::kFixtureType, 1170);
    states[1170] = MobjState{1, 0, 1, nullptr, 1171, 0, 0};
    states[1171] = MobjState{1, 1, 0, RestOnEntry, 1171, 0, 0};
    entries_run = 0;
    resting_entry = rest_on;
    return P_SpawnMobj(64 * U, 64 * U, ONFLOORZ, fixture::kFixtureType, false);
}

// The countdown follows 10,001 entries of rows of no tics in one tic; an
// object still without tics after them is fatal instead of thinking for ever.
TEST(VelmoraMobjMotion, AChainOfNoTicsRunsAtMostTenThousandAndOneEntries)
{
    fixture::WorldGuard guard;
    MapObject *mo = SpawnCircling(10001);
    P_MobjThinker(&mo->thinker);
    EXPECT_EQ(entries_run, 10001);
    EXPECT_EQ(mo->state, &states[1171]);
    EXPECT_EQ(mo->tics, 1);
}

TEST(VelmoraMobjMotionDeathTest, ACircleOfRowsWithoutTicsIsFatal)
{
    fixture::VelmoraFreshDeathTests fresh;
    EXPECT_EXIT(
        {
            fixture::WorldGuard guard;
            MapObject *mo = SpawnCircling(10002);
            P_MobjThinker(&mo->thinker);
        },
        testing::ExitedWithCode(255), "P_MobjThinker: Infinite state cycle detected!");
}

// An action that enters its own row again from inside the entry until the
// entries reach nested_entries.
int32_t nested_entries;
void EnterAgain(MapObject *mo, Player *, PlayerSprite *)
{
    if (++entries_run < nested_entries)
        P_SetMobjState(mo, 1172);
}

MapObject *SpawnNesting(int32_t entries)
{
    fixture::LoadRooms({fixture::Room{}});
    fixture::WriteFixtureType(fixture::kFixtureType, 1170);
    states[1170] = MobjState{1, 0, 1, nullptr, 1171, 0, 0};
    states[1172] = MobjState{1, 1, 5, EnterAgain, 1172, 0, 0};
    entries_run = 0;
    nested_entries = entries;
    return P_SpawnMobj(64 * U, 64 * U, ONFLOORZ, fixture::kFixtureType, false);
}

// 64 entries inside one another play on; the 65th is the cycle's fatal error
// (not a stack overflow).
TEST(VelmoraMobjMotion, SixtyFourNestedStateEntriesPlayOn)
{
    fixture::WorldGuard guard;
    MapObject *mo = SpawnNesting(64);
    EXPECT_TRUE(P_SetMobjState(mo, 1172));
    EXPECT_EQ(entries_run, 64);
    EXPECT_EQ(mo->tics, 5);
}

TEST(VelmoraMobjMotionDeathTest, ASixtyFifthNestedStateEntryIsFatal)
{
    fixture::VelmoraFreshDeathTests fresh;
    EXPECT_EXIT(
        {
            fixture::WorldGuard guard;
            P_SetMobjState(SpawnNesting(1000000), 1172);
        },
        testing::ExitedWithCode(255), "P_SetMobjState: Infinite state cycle detected!");
}

TEST(VelmoraMobjMotion, ANextStateOfZeroRemovesTheObject)
{
    fixture::WorldGuard guard;
    fixture::LoadRooms({fixture::Room{}});
    fixture::WriteFixtureType(fixture::kFixtureType, 1160);
    states[1160] = MobjState{1, 0, 2, nullptr, 0, 0, 0};
    MapObject *mo = P_SpawnMobj(64 * U, 64 * U, ONFLOORZ, fixture::kFixtureType, false);
    P_MobjThinker(&mo->thinker);
    EXPECT_FALSE(P_ThinkerIsRemoved(&mo->thinker));
    P_MobjThinker(&mo->thinker);
    EXPECT_TRUE(P_ThinkerIsRemoved(&mo->thinker));
    EXPECT_EQ(mo->state, nullptr);
}

TEST(VelmoraMobjMotion, AForeverStateNeverCountsDown)
{
    fixture::WorldGuard guard;
    fixture::LoadRooms({fixture::Room{}});
    fixture::WriteFixtureType(fixture::kFixtureType);
    MapObject *mo = P_SpawnMobj(64 * U, 64 * U, ONFLOORZ, fixture::kFixtureType, false);
    RunTics(mo, 5);
    EXPECT_EQ(mo->tics, -1);
    EXPECT_EQ(mo->state, &states[fixture::kStandState]);
}

TEST(VelmoraMobjMotion, InterpolationStore)
{
    fixture::WorldGuard guard;
    fixture::LoadRooms({fixture::Room{}});
    fixture::WriteFixtureType(fixture::kFixtureType);
    MapObject *mo = SpawnAt(0);
    mo->interp_state = -1;
    mo->old_x = 5;
    P_MobjThinker(&mo->thinker);
    EXPECT_EQ(mo->interp_state, 0);
    EXPECT_EQ(mo->old_x, 5);  // skipped this tic
    level_time = 7;
    mo->momentum_x = U;
    P_MobjThinker(&mo->thinker);
    EXPECT_EQ(mo->interp_state, 1);
    EXPECT_EQ(mo->old_x, 64 * U);  // before this tic's move
    EXPECT_EQ(mo->interp_tic, 7);
    EXPECT_EQ(mo->x, 65 * U);
}

}  // namespace

namespace {

TEST(VelmoraMobjMotion, FastMissileStepsEightTimesATic)
{
    struct Case
    {
        const char *what;
        uint8_t draw;  // every play draw gives this
        size_t smoke;
    };
    // A draw below 64 leaves smoke after each of the eight steps.
    const Case cases[] = {{"no smoke", 64, 0}, {"smoke at every step", 63, 8}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::WorldGuard guard;
        fixture::LoadRooms({fixture::Room{}, fixture::Room{}});
        WriteMissileType(fixture::kFixtureType);
        fixture::WriteFixtureType(65);
        random_table = fixture::ConstantRandomTable(c.draw);
        MapObject *mo = P_SpawnMobj(64 * U, 64 * U, 30 * U, fixture::kFixtureType, false);
        mo->momentum_x = 16 * U + 7;  // the 7 is lost to the shift
        P_FastMissileThinker(&mo->thinker);
        EXPECT_EQ(mo->x, 80 * U);
        EXPECT_EQ(mo->z, 30 * U);
        EXPECT_NE(mo->flags & MF_MISSILE, 0u);
        std::vector<MapObject *> all = fixture::MapObjects();
        ASSERT_EQ(all.size(), 1 + c.smoke);
        for (size_t i = 1; i < all.size(); ++i)
        {
            EXPECT_EQ(all[i]->type, 65);
            EXPECT_EQ(all[i]->x, 64 * U + fixed_t(i) * 2 * U);
            EXPECT_EQ(all[i]->z, 22 * U);
        }
    }
}

TEST(VelmoraMobjMotion, FastMissileExplodesOnTheFloorAfterItsStep)
{
    fixture::WorldGuard guard;
    fixture::LoadRooms({fixture::Room{}});
    WriteMissileType(fixture::kFixtureType);
    random_table = fixture::ConstantRandomTable(255);
    MapObject *mo = P_SpawnMobj(64 * U, 64 * U, 30 * U, fixture::kFixtureType, false);
    mo->momentum_x = 8 * U;
    mo->momentum_z = -80 * U;  // 10 units down a step: the floor on the third
    P_FastMissileThinker(&mo->thinker);
    EXPECT_EQ(mo->x, 67 * U);
    EXPECT_EQ(mo->z, 0);
    EXPECT_EQ(mo->flags & MF_MISSILE, 0u);
    EXPECT_EQ(mo->state, &states[kDeathState]);
    // The countdown does not run in the tic of the explosion.
    EXPECT_EQ(mo->tics, 4);
}

}  // namespace

// ----------------------------------------------------------------------
// Sliding along walls
// ----------------------------------------------------------------------

namespace slide {

// One 128-unit room whose north-east corner is cut by a wall from (64, 128)
// to (128, 64), facing into the room.
fixture::LevelData CutCornerRoom()
{
    fixture::LevelData l;
    l.vertices = {{0, 0}, {128, 0}, {128, 64}, {64, 128}, {0, 128}};
    l.lines = {{0, 4, 1, 0, 0, 0, 0xFFFF}, {4, 3, 1, 0, 0, 1, 0xFFFF}, {3, 2, 1, 0, 0, 2, 0xFFFF},
               {2, 1, 1, 0, 0, 3, 0xFFFF}, {1, 0, 1, 0, 0, 4, 0xFFFF}};
    for (int i = 0; i < 5; ++i)
        l.sides.push_back({0, 0, "-", "-", "WALL", 0});
    l.sectors = {{0, 128, "FLOOR1", "FLOOR1", 160, 0, 0}};
    l.things = {{32, 32, 0, 1, 7}};
    l.segs = {{0, 4, 0, 0}, {4, 3, 1, 0}, {3, 2, 2, 0}, {2, 1, 3, 0}, {1, 0, 4, 0}};
    l.subsectors = {{5, 0}};
    return l;
}

// A sliding thing (radius 16, on the floor) at (x, y) with that momentum,
// after one tic.
MapObject *SlideOneTic(fixed_t x, fixed_t y, fixed_t momentum_x, fixed_t momentum_y)
{
    MapObject *mo = P_SpawnMobj(x, y, ONFLOORZ, fixture::kFixtureType, false);
    mo->flags2 |= MF2_WALLSLIDE;
    mo->momentum_x = momentum_x;
    mo->momentum_y = momentum_y;
    P_MobjThinker(&mo->thinker);
    return mo;
}

constexpr fixed_t kFriction = 0xE800;

}  // namespace slide

// Against the room's east wall (x = 128) from x = 110, its box 2 units short
// of it: every leading corner meets the wall a quarter of the way along its
// momentum (an exact fraction, 16384). The thing first moves by the
// fraction less 0x800, 14336: 1.75 units of an x momentum of 8; then the
// remaining three quarters of the momentum go along the wall, which is
// upright, so only their y part stays. Its momentum is that y part, less
// the friction of the tic.
TEST(VelmoraMobjMotion, AThingSlidesAlongAnUprightWall)
{
    struct Case
    {
        const char *what;
        fixed_t momentum_x, momentum_y;
        fixed_t expected_x, expected_y;
        fixed_t expected_momentum_y;
    };
    const Case cases[] = {
        // 64 + 4 x 14336 / 65536 = 64.875, then 3 more units (4 x 3/4).
        {"north-east, shallow", 8 * U, 4 * U, 111 * U + U * 3 / 4, 67 * U + U * 7 / 8, 3 * U},
        // 64 - 12 x 14336 / 65536 = 61.375, then 9 units south.
        {"south-east, steep", 8 * U, -12 * U, 111 * U + U * 3 / 4, 52 * U + U * 3 / 8, -9 * U},
        {"head on: stops at the wall", 8 * U, 0, 111 * U + U * 3 / 4, 64 * U, 0},
        // The slide of a momentum of 8 at 45 degrees: 64 + 1.75, then 6.
        {"north-east at 45 degrees", 8 * U, 8 * U, 111 * U + U * 3 / 4, 71 * U + U * 3 / 4, 6 * U},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::WorldGuard guard;
        WatchGuard watch;
        fixture::LoadRooms({fixture::Room{}});
        fixture::WriteFixtureType(fixture::kFixtureType);
        const MapObject *mo = slide::SlideOneTic(110 * U, 64 * U, c.momentum_x, c.momentum_y);
        EXPECT_EQ(mo->x, c.expected_x);
        EXPECT_EQ(mo->y, c.expected_y);
        EXPECT_EQ(mo->momentum_x, 0);
        EXPECT_EQ(mo->momentum_y, FixedMul(c.expected_momentum_y, slide::kFriction));
    }
}

// Moving east at (76, 80) into the cut corner's wall x + y = 192: the
// leading corner (92, 96) meets it half way along a momentum of 8 (at
// (96, 96), an exact fraction of 32768). The thing moves 8 x 30720 / 65536
// = 3.75 units east, then the other half of its move, 4 units, is turned
// along the wall: the wall runs at 315 degrees (from (64, 128) to (128,
// 64), the thing on its front), the move at 0, so the length kept is 4
// units times the fine cosine of 45 degrees, laid out along 315 degrees.
TEST(VelmoraMobjMotion, AThingSlidesAlongADiagonalWall)
{
    fixture::WorldGuard guard;
    WatchGuard watch;
    fixture::LoadVelmoraLevel(fixture::VelmoraWithLevel("E1M1", slide::CutCornerRoom()));
    P_InitThinkers();
    M_ClearRandom();
    level_time = 0;
    fixture::WriteFixtureType(fixture::kFixtureType);
    const MapObject *mo = slide::SlideOneTic(76 * U, 80 * U, 8 * U, 0);

    const fixed_t length = FixedMul(4 * U, FineCosine[ANG45 >> ANGLETOFINESHIFT]);
    const uint32_t wall = ANG270 + ANG45;
    const fixed_t along_x = FixedMul(length, FineCosine[wall >> ANGLETOFINESHIFT]);
    const fixed_t along_y = FixedMul(length, FineSine[wall >> ANGLETOFINESHIFT]);
    // About 2 units east and 2 south.
    EXPECT_GT(along_x, 2 * U - U / 8);
    EXPECT_LT(along_y, -2 * U + U / 8);
    EXPECT_EQ(mo->x, 79 * U + U * 3 / 4 + along_x);
    EXPECT_EQ(mo->y, 80 * U + along_y);
    EXPECT_EQ(mo->momentum_x, FixedMul(along_x, slide::kFriction));
    EXPECT_EQ(mo->momentum_y, FixedMul(along_y, slide::kFriction));
}

// A thing in the way is no line to slide along: the stair step tries the y
// part of the momentum alone, then the x part.
TEST(VelmoraMobjMotion, AThingBlockedByAThingStairSteps)
{
    struct Case
    {
        const char *what;
        fixed_t other_x, other_y;
        fixed_t expected_x, expected_y;
    };
    const Case cases[] = {
        {"the y part alone is free", 100 * U, 64 * U, 64 * U, 68 * U},
        {"only the x part is free", 64 * U, 99 * U, 72 * U, 64 * U},
        {"neither is", 72 * U, 68 * U, 64 * U, 64 * U},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::WorldGuard guard;
        WatchGuard watch;
        fixture::LoadRooms({fixture::Room{}});
        fixture::WriteFixtureType(fixture::kFixtureType);
        fixture::WriteFixtureType(fixture::kSecondType, 1101);
        P_SpawnMobj(c.other_x, c.other_y, ONFLOORZ, fixture::kSecondType, false)->flags |= MF_SOLID;
        const MapObject *mo = slide::SlideOneTic(64 * U, 64 * U, 8 * U, 4 * U);
        EXPECT_EQ(mo->x, c.expected_x);
        EXPECT_EQ(mo->y, c.expected_y);
        // The stair step leaves the momentum as it was.
        EXPECT_EQ(mo->momentum_x, FixedMul(8 * U, slide::kFriction));
        EXPECT_EQ(mo->momentum_y, FixedMul(4 * U, slide::kFriction));
    }
}

// ----------------------------------------------------------------------
// Standing on things
// ----------------------------------------------------------------------

namespace stand {

constexpr int32_t kPod = 17;

// Puts the player records and the add-on flag back.
struct PlayerGuard
{
    Player saved[MAXPLAYERS];
    int32_t saved_addon = addon_data_set;
    PlayerGuard() { memcpy(saved, players, sizeof(players)); }
    ~PlayerGuard()
    {
        memcpy(players, saved, sizeof(players));
        addon_data_set = saved_addon;
    }
};

// A THINGPASS thing (radius 16, height 56) at (64, 64, z), falling at
// momentum_z; a player's body when player is not null.
MapObject *Faller(fixed_t z, fixed_t momentum_z, Player *player)
{
    MapObject *mo = P_SpawnMobj(64 * U, 64 * U, ONFLOORZ, fixture::kFixtureType, false);
    mo->flags |= MF_SOLID;
    mo->flags2 |= MF2_THINGPASS;
    mo->z = z;
    mo->momentum_z = momentum_z;
    if (player != nullptr)
    {
        *player = Player{};
        player->object = mo;
        player->view_height = VIEWHEIGHT;
        mo->player = player;
    }
    return mo;
}

}  // namespace stand

// A THINGPASS thing 4 units above a solid thing 56 high, falling at 4
// units a tic: the trial move (to 56, gravity 5) would meet the thing
// below. A player's body stands: it stays at its z, its fall stops and it
// is marked on a thing; anything else just stays where it is this tic. With
// nothing below, or a thing that its trial move would not reach, it falls
// as usual (z 56, momentum -5 units).
TEST(VelmoraMobjMotion, StandingOnThings)
{
    struct Case
    {
        const char *what;
        bool player;
        uint32_t below_flags;
        fixed_t below_x;
        fixed_t start_z;
        fixed_t expected_z, expected_momentum_z;
        bool on_thing;
    };
    const Case cases[] = {
        {"a body lands on a solid thing", true, MF_SOLID, 70 * U, 60 * U, 60 * U, 0, true},
        {"a monster stays above it", false, MF_SOLID, 70 * U, 60 * U, 60 * U, -4 * U, false},
        {"a thing that is not solid is fallen through", true, MF_SHOOTABLE, 70 * U, 60 * U, 56 * U, -5 * U,
         false},
        {"a thing out of reach", true, MF_SOLID, 96 * U, 60 * U, 56 * U, -5 * U, false},
        // The trial move ends at 56.5, half a unit above the top.
        {"a thing the trial move does not reach", true, MF_SOLID, 70 * U, 60 * U + U / 2, 56 * U + U / 2, -5 * U,
         false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::WorldGuard guard;
        WatchGuard watch;
        stand::PlayerGuard players_guard;
        fixture::LoadRooms({fixture::Room{0, 200}});
        fixture::WriteFixtureType(fixture::kFixtureType);
        fixture::WriteFixtureType(fixture::kSecondType, 1101);
        MapObject *below = P_SpawnMobj(c.below_x, 64 * U, ONFLOORZ, fixture::kSecondType, false);
        below->flags = c.below_flags;
        MapObject *mo = stand::Faller(c.start_z, -4 * U, c.player ? &players[1] : nullptr);
        P_MobjThinker(&mo->thinker);
        EXPECT_EQ(mo->z, c.expected_z);
        EXPECT_EQ(mo->momentum_z, c.expected_momentum_z);
        EXPECT_EQ((mo->flags2 & MF2_ONTHING) != 0, c.on_thing);
    }
}

// A body standing on a pod rides along with its momentum (not with the
// add-on data set); a pod or a player's body sunk below its own floor is
// lifted to it, and the body on top rises with it.
TEST(VelmoraMobjMotion, StandingOnAPodOrABody)
{
    struct Case
    {
        const char *what;
        bool below_is_pod;
        int32_t addon;
        fixed_t below_floor;  // the floor z the thing below holds
        fixed_t expected_z;
        fixed_t expected_momentum_x;
    };
    const Case cases[] = {
        {"on a pod", true, 0, 0, 60 * U, 3 * U},
        {"on a pod with the add-on data", true, 1, 0, 60 * U, 0},
        {"on a sunk pod", true, 0, 2 * U, 62 * U, 3 * U},
        {"on another player's sunk body", false, 0, 2 * U, 62 * U, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::WorldGuard guard;
        WatchGuard watch;
        stand::PlayerGuard players_guard;
        addon_data_set = c.addon;
        fixture::LoadRooms({fixture::Room{0, 200}});
        fixture::WriteFixtureType(fixture::kFixtureType);
        fixture::WriteFixtureType(stand::kPod, 1101);
        fixture::WriteFixtureType(fixture::kSecondType, 1102);
        MapObject *below =
            P_SpawnMobj(70 * U, 64 * U, ONFLOORZ, c.below_is_pod ? stand::kPod : fixture::kSecondType, false);
        below->flags = MF_SOLID;
        below->floor_z = c.below_floor;
        if (c.below_is_pod)
        {
            below->momentum_x = 3 * U;
            below->momentum_y = -U;
        }
        else
        {
            players[2] = Player{};
            players[2].object = below;
            players[2].view_height = VIEWHEIGHT;
            below->player = &players[2];
        }
        MapObject *mo = stand::Faller(60 * U, -4 * U, &players[1]);
        P_MobjThinker(&mo->thinker);
        EXPECT_EQ(mo->z, c.expected_z);
        EXPECT_EQ(mo->momentum_z, 0);
        EXPECT_EQ(mo->momentum_x, c.expected_momentum_x);
        EXPECT_EQ(mo->momentum_y, c.expected_momentum_x != 0 ? -U : 0);
        EXPECT_EQ(below->z, c.below_floor);
        if (!c.below_is_pod)
        {
            // Its eyes sink by the lift, and start back up by an eighth of
            // the way.
            EXPECT_EQ(players[2].view_height, VIEWHEIGHT - 2 * U);
            EXPECT_EQ(players[2].view_height_delta, (2 * U) >> 3);
        }
    }
}

// ----------------------------------------------------------------------
// The torque of corpses on ledges
// ----------------------------------------------------------------------

namespace torque {

// Puts the torque setting and the demo and network flags back.
struct SettingGuard
{
    int32_t saved_torque = system_variables.phys_torque;
    int32_t saved_recording = demo_recording, saved_playback = demo_playback, saved_net = net_game;
    SettingGuard() { system_variables.phys_torque = 1; }
    ~SettingGuard()
    {
        system_variables.phys_torque = saved_torque;
        demo_recording = saved_recording;
        demo_playback = saved_playback;
        net_game = saved_net;
    }
};

// A low room (floor 0) west of a ledge (floor 32) along x = 128; the line
// between them runs from (128, 128) to (128, 0), the low room in front.
void LoadLedge()
{
    fixture::LoadRooms({fixture::Room{0, 200}, fixture::Room{32, 200}});
}

// A corpse at (120, 64) lying on the ledge: its centre hangs 8 units over
// the low room.
MapObject *CorpseOnTheLedge(int32_t type = fixture::kFixtureType)
{
    MapObject *mo = P_SpawnMobj(120 * U, 64 * U, ONFLOORZ, type, false);
    mo->flags |= MF_CORPSE | MF_DROPOFF;  // as a death leaves it
    mo->z = mo->floor_z = 32 * U;
    return mo;
}

}  // namespace torque

// The ledge's line is upright (dx 0, dy -128): its slope's cosine is the
// fine sine at a quarter turn, 65535, shifted left by 6 in gear 0. The
// lever is (64 - 128) x 0 - (-128) x (120 - 128) = -1024: below 0, and the
// corpse stands on the back floor (32) over the lower front one (0).
// dist = FixedDiv(FixedMul(65535 << 6, -1024), 128 units) = FixedDiv(-65535,
// 8388608) = -511; the push is FixedMul(-128 units, -511) = 65408 off the
// ledge (momentum x -= it), its square 65280 under 4 units, so the gear does
// not rise in the push.
TEST(VelmoraMobjMotion, ACorpseHangingOverALedgeIsPushedOff)
{
    fixture::WorldGuard guard;
    WatchGuard watch;
    torque::SettingGuard setting;
    torque::LoadLedge();
    fixture::WriteFixtureType(fixture::kFixtureType);
    MapObject *mo = torque::CorpseOnTheLedge();
    P_MobjThinker(&mo->thinker);
    EXPECT_EQ(mo->momentum_x, -65408);
    EXPECT_EQ(mo->momentum_y, 0);
    EXPECT_EQ(mo->internal_flags & MIF_MOVED, MIF_MOVED);
    EXPECT_EQ(mo->gear, 1);
    EXPECT_EQ(mo->torque_budget, TORQUE_BUDGET - 1);

    // It slides (a corpse off its sector's floor keeps its momentum) until
    // its box is clear of the ledge, then drops to the low floor.
    int tics = 0;
    while ((mo->z != 0 || mo->momentum_x != 0) && tics < 500)
    {
        P_MobjThinker(&mo->thinker);
        ++tics;
    }
    EXPECT_LT(tics, 500);
    EXPECT_EQ(mo->z, 0);
    EXPECT_EQ(mo->floor_z, 0);
    EXPECT_LE(mo->x + mo->radius, 128 * U);
    // At rest for a whole tic, its gear drops back.
    P_MobjThinker(&mo->thinker);
    EXPECT_EQ(mo->gear, 0);
    EXPECT_EQ(mo->internal_flags & MIF_MOVED, 0);
}

// Only corpses (and the gargoyle pieces 126 and 127) with gravity and
// budget left feel the torque, and only with the setting on outside demos
// and network games; the others lose their moving bit and gear.
TEST(VelmoraMobjMotion, WhoFeelsTheTorque)
{
    struct Case
    {
        const char *what;
        int32_t type;
        uint32_t flags, cleared;
        int32_t budget;
        int32_t torque, recording, playback, net;
        bool pushed;
    };
    const Case cases[] = {
        {"a corpse", fixture::kFixtureType, 0, 0, 525, 1, 0, 0, 0, true},
        {"a gargoyle piece that is no corpse", 126, 0, MF_CORPSE, 525, 1, 0, 0, 0, true},
        {"the other piece", 127, 0, MF_CORPSE, 525, 1, 0, 0, 0, true},
        {"a thing that is no corpse", fixture::kFixtureType, 0, MF_CORPSE, 525, 1, 0, 0, 0, false},
        {"a corpse without gravity", fixture::kFixtureType, MF_NOGRAVITY, 0, 525, 1, 0, 0, 0, false},
        {"a corpse with its budget spent", fixture::kFixtureType, 0, 0, 0, 1, 0, 0, 0, false},
        {"a corpse with one tic left", fixture::kFixtureType, 0, 0, 1, 1, 0, 0, 0, true},
        {"the setting off", fixture::kFixtureType, 0, 0, 525, 0, 0, 0, 0, false},
        {"a demo recorded", fixture::kFixtureType, 0, 0, 525, 1, 1, 0, 0, false},
        {"a demo played", fixture::kFixtureType, 0, 0, 525, 1, 0, 1, 0, false},
        {"a network game", fixture::kFixtureType, 0, 0, 525, 1, 0, 0, 1, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::WorldGuard guard;
        WatchGuard watch;
        torque::SettingGuard setting;
        system_variables.phys_torque = c.torque;
        demo_recording = c.recording;
        demo_playback = c.playback;
        net_game = c.net;
        torque::LoadLedge();
        fixture::WriteFixtureType(c.type);
        MapObject *mo = torque::CorpseOnTheLedge(c.type);
        mo->flags = (mo->flags | c.flags) & ~c.cleared;
        mo->torque_budget = c.budget;
        mo->gear = 3;
        mo->internal_flags = MIF_MOVED;
        P_MobjThinker(&mo->thinker);
        if (c.pushed)
        {
            EXPECT_LT(mo->momentum_x, 0);
            EXPECT_EQ(mo->gear, 4);
            EXPECT_EQ(mo->torque_budget, c.budget - 1);
        }
        else
        {
            EXPECT_EQ(mo->momentum_x, 0);
            EXPECT_EQ(mo->torque_budget, c.budget);
            // Without the setting the torque's values are left alone.
            const bool applies = c.torque && !c.recording && !c.playback && !c.net;
            EXPECT_EQ(mo->gear, applies ? 0 : 3);
            EXPECT_EQ(mo->internal_flags, applies ? 0 : MIF_MOVED);
        }
    }
}

// ----------------------------------------------------------------------
// Nightmare respawn
// ----------------------------------------------------------------------

namespace respawn {

struct FlagGuard
{
    int32_t saved = respawn_monsters;
    FlagGuard() { respawn_monsters = 1; }
    ~FlagGuard() { respawn_monsters = saved; }
};

constexpr int32_t kDeadRow = 1150;

// A dead monster at (100, 64) in its last state (lasting forever), spawned
// from a map spot at (32, 80), facing 100 degrees, with the given options.
MapObject *DeadMonster(int16_t options = 0)
{
    fixture::WriteFixtureType(fixture::kFixtureType);
    mobjinfo[fixture::kFixtureType].flags = int32_t(MF_COUNTKILL);
    states[kDeadRow] = MobjState{3, 5, -1, nullptr, kDeadRow, 0, 0};
    MapObject *mo = P_SpawnMobj(100 * U, 64 * U, ONFLOORZ, fixture::kFixtureType, false);
    P_SetMobjState(mo, kDeadRow);
    mo->flags = MF_CORPSE | MF_COUNTKILL;
    mo->spawn_point = MapThing{32, 80, 100, 1, options};
    return mo;
}

}  // namespace respawn

// The wait counts one a tic in the move count; from 420 on, on level times
// that are multiples of 32, one draw each: 4 or less brings the monster
// back. Counting from 0 at level time 1, the first chance is at 448, the
// next at 480.
TEST(VelmoraMobjMotion, NightmareRespawnTiming)
{
    struct Case
    {
        const char *what;
        int first_draw, second_draw;
        int32_t expected_time;  // -1: still dead at 511
        int32_t expected_draws;
    };
    const Case cases[] = {
        // Each of the three things spawned on the way back draws its
        // last look too.
        {"a draw of 4 at the first chance", 4, 0, 448, 1 + 3},
        {"5, then 0", 5, 0, 480, 2 + 3},
        {"never low enough", 5, 255, -1, 2},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::MonsterWorld world;
        WatchGuard watch;
        respawn::FlagGuard flag;
        fixture::LoadRooms({fixture::Room{16, 200}});
        MapObject *mo = respawn::DeadMonster();
        world.Draws({c.first_draw, c.second_draw});
        int32_t came_back = -1;
        for (level_time = 1; level_time <= 511 && came_back < 0; ++level_time)
        {
            P_MobjThinker(&mo->thinker);
            if (P_ThinkerIsRemoved(&mo->thinker))
                came_back = level_time;
        }
        EXPECT_EQ(came_back, c.expected_time);
        EXPECT_EQ(world.DrawsMade(), c.expected_draws);
        if (came_back < 0)
        {
            EXPECT_EQ(mo->move_count, 511);
        }
    }
}

// Coming back: a teleport fog with its sound 32 units above the floor at
// each end, a new monster of the type on the spot's floor, facing the
// spot's angle in whole eighths of a turn, ambushing when the spot says so,
// with a reaction time of 18; the dead one is removed.
TEST(VelmoraMobjMotion, ARespawnedMonster)
{
    for (const int16_t options : {int16_t(0), int16_t(8)})
    {
        SCOPED_TRACE(options);
        fixture::MonsterWorld world;
        WatchGuard watch;
        respawn::FlagGuard flag;
        fixture::LoadRooms({fixture::Room{16, 200}});
        MapObject *mo = respawn::DeadMonster(options);
        mo->move_count = 500;
        world.AllDraws(0);
        level_time = 64;
        const size_t before = fixture::MapObjects().size();
        P_MobjThinker(&mo->thinker);
        ASSERT_TRUE(P_ThinkerIsRemoved(&mo->thinker));
        // The dead one has left the list.
        const std::vector<MapObject *> all = fixture::MapObjects();
        ASSERT_EQ(all.size(), before - 1 + 3);
        const MapObject *fog1 = all[before - 1], *fog2 = all[before], *fresh = all[before + 1];
        EXPECT_EQ(fog1->type, MT_TELEPORT_FOG);
        EXPECT_EQ(fog1->x, 100 * U);
        EXPECT_EQ(fog1->y, 64 * U);
        EXPECT_EQ(fog1->z, 48 * U);
        EXPECT_EQ(fog2->type, MT_TELEPORT_FOG);
        EXPECT_EQ(fog2->x, 32 * U);
        EXPECT_EQ(fog2->y, 80 * U);
        EXPECT_EQ(fog2->z, 48 * U);
        ASSERT_EQ(world.calls.sounds.size(), 2u);
        EXPECT_EQ(world.calls.sounds[0].origin, fog1);
        EXPECT_EQ(world.calls.sounds[0].sound, sfx_telept);
        EXPECT_EQ(world.calls.sounds[1].origin, fog2);
        EXPECT_EQ(world.calls.sounds[1].sound, sfx_telept);
        EXPECT_EQ(fresh->type, fixture::kFixtureType);
        EXPECT_EQ(fresh->x, 32 * U);
        EXPECT_EQ(fresh->y, 80 * U);
        EXPECT_EQ(fresh->z, 16 * U);
        EXPECT_EQ(fresh->angle, ANG90);  // 100 degrees: two whole eighths
        EXPECT_EQ((fresh->flags & MF_AMBUSH) != 0, options == 8);
        EXPECT_EQ(fresh->reaction_time, 18);
        EXPECT_EQ(fresh->spawn_point.x, 32);
        EXPECT_EQ(fresh->spawn_point.options, options);
    }
}

// No respawn while monsters do not respawn, for things that are not
// counted kills, or while the spot is taken.
TEST(VelmoraMobjMotion, NoRespawn)
{
    struct Case
    {
        const char *what;
        int32_t respawning;
        uint32_t flags;
        bool spot_taken;
    };
    const Case cases[] = {
        {"monsters do not respawn", 0, MF_CORPSE | MF_COUNTKILL, false},
        {"not a counted kill", 1, MF_CORPSE, false},
        {"something solid on the spot", 1, MF_CORPSE | MF_COUNTKILL, true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::MonsterWorld world;
        WatchGuard watch;
        respawn::FlagGuard flag;
        respawn_monsters = c.respawning;
        fixture::LoadRooms({fixture::Room{16, 200}});
        MapObject *mo = respawn::DeadMonster();
        mo->flags = c.flags;
        mo->move_count = 500;
        if (c.spot_taken)
            P_SpawnMobj(40 * U, 80 * U, ONFLOORZ, fixture::kSecondType, false)->flags |= MF_SOLID;
        world.AllDraws(0);
        level_time = 64;
        P_MobjThinker(&mo->thinker);
        EXPECT_FALSE(P_ThinkerIsRemoved(&mo->thinker));
        EXPECT_EQ(mo->move_count, c.spot_taken ? 501 : 500);
    }
}

// ----------------------------------------------------------------------
// The same fight twice
// ----------------------------------------------------------------------

namespace fight {

constexpr int kColumns = 8, kRows = 6, kPairs = 24;

// Puts back what the fight changes beyond the world guard.
struct FightGuard
{
    Player saved_players[MAXPLAYERS];
    int32_t saved_in_game[MAXPLAYERS];
    int32_t saved_respawn = respawn_monsters, saved_torque = system_variables.phys_torque;
    uint32_t saved_seed = effect_seed;
    FightGuard()
    {
        memcpy(saved_players, players, sizeof(players));
        memcpy(saved_in_game, player_in_game, sizeof(player_in_game));
    }
    ~FightGuard()
    {
        memcpy(players, saved_players, sizeof(players));
        memcpy(player_in_game, saved_in_game, sizeof(player_in_game));
        respawn_monsters = saved_respawn;
        system_variables.phys_torque = saved_torque;
        effect_seed = saved_seed;
    }
};

// Every 8 tics the pods are pushed to and fro, 3 units a tic, so they keep
// meeting the walls and the monsters.
void PushPods(int tic)
{
    int n = 0;
    for (MapObject *mo : fixture::MapObjects())
        if (mo->type == MT_POD && mo->health > 0)
        {
            const fixed_t sign = (tic / 8 + n++) % 2 == 0 ? 1 : -1;
            mo->momentum_x = sign * 3 * U;
            mo->momentum_y = sign * 2 * U;
        }
}

// A monster whose foe is gone (or who came back) takes a live monster of
// its own room as its foe, so the fight goes on in every room.
void PairTheIdle()
{
    const std::vector<MapObject *> all = fixture::MapObjects();
    auto room = [](const MapObject *mo) { return (mo->x >> FRACBITS) / 160 + 1000 * ((mo->y >> FRACBITS) / 160); };
    for (MapObject *mo : all)
    {
        // A foe that left the thinker list is not read: its memory may be
        // gone.
        const bool foe_alive = std::find(all.begin(), all.end(), mo->target) != all.end() && mo->target->health > 0;
        if (!(mo->flags & MF_COUNTKILL) || mo->health <= 0 || foe_alive)
            continue;
        for (MapObject *other : all)
            if (other != mo && (other->flags & MF_COUNTKILL) && other->health > 0 && room(other) == room(mo))
            {
                mo->target = other;
                P_SetMobjState(mo, mo->info->see_state);
                break;
            }
    }
}

struct Outcome
{
    uint64_t digest;
    int dead;      // monsters lying dead at the end
    int returned;  // monsters that came back at their spawn points
};

// 10,000 tics of 24 pairs of monsters fighting on a grid of 48 rooms, with
// pods, vials, respawning monsters and the torque on. No player is alive,
// so monsters whose foe fell look for other monsters. The cosmetic
// generator (the mirror bit of the dead) starts from one seed.
Outcome Fight()
{
    fixture::WorldGuard guard;
    FightGuard fight_guard;
    for (int i = 0; i < MAXPLAYERS; ++i)
    {
        players[i] = Player{};
        player_in_game[i] = 0;
    }
    respawn_monsters = 1;
    system_variables.phys_torque = 1;
    effect_seed = 1;
    fixture::LoadVelmoraLevel(fixture::VelmoraWithLevel("E1M1", fixture::GridOfRooms(kColumns, kRows)));
    P_InitThinkers();
    M_ClearRandom();
    level_time = 0;
    fixture::PopulateVelmoraGrid(kColumns, kRows, kPairs, 3);
    const MapObject *last_placed = fixture::MapObjects().back();
    for (int tic = 0; tic < 10000; ++tic)
    {
        if (tic % 8 == 0)
            PushPods(tic);
        if (tic % 350 == 0)
            PairTheIdle();
        fixture::RunThinkersOnce();
        ++level_time;
    }
    Outcome out{fixture::VelmoraWorldDigest(), 0, 0};
    bool after_placed = false;
    for (const MapObject *mo : fixture::MapObjects())
    {
        if (mo->flags & MF_COUNTKILL)
            out.dead += mo->health <= 0;
        if (after_placed && (mobjinfo[mo->type].flags & MF_COUNTKILL))
            ++out.returned;
        after_placed = after_placed || mo == last_placed;
    }
    return out;
}

}  // namespace fight

TEST(VelmoraMobjMotion, TenThousandTicsOfAFightComeOutTheSameTwice)
{
    const fight::Outcome first = fight::Fight();
    // The fight killed monsters and brought some back.
    EXPECT_GT(first.dead, 0);
    EXPECT_GT(first.returned, 0);
    const fight::Outcome second = fight::Fight();
    EXPECT_EQ(first.digest, second.digest);
    EXPECT_EQ(first.dead, second.dead);
    EXPECT_EQ(first.returned, second.returned);
}

// ----------------------------------------------------------------------
// A player's body
// ----------------------------------------------------------------------

namespace body {

// Puts the player records, the look setting and the demo and network flags
// back.
struct BodyGuard
{
    stand::PlayerGuard players_guard;
    int32_t saved_look = system_variables.mouse_look;
    int32_t saved_recording = demo_recording, saved_playback = demo_playback, saved_net = net_game;
    ~BodyGuard()
    {
        system_variables.mouse_look = saved_look;
        demo_recording = saved_recording;
        demo_playback = saved_playback;
        net_game = saved_net;
    }
};

// Player 1's body (radius 16, height 56) at (64, 64, z) in a room with a
// floor at 0.
MapObject *Body(fixed_t z, fixed_t momentum_z, uint32_t flags2 = 0)
{
    MapObject *mo = P_SpawnMobj(64 * U, 64 * U, ONFLOORZ, fixture::kFixtureType, false);
    mo->z = z;
    mo->momentum_z = momentum_z;
    mo->flags2 |= flags2;
    players[1] = Player{};
    players[1].object = mo;
    players[1].view_height = VIEWHEIGHT;
    mo->player = &players[1];
    return mo;
}

}  // namespace body

// Landing faster than 8 units a tic squats the player's view by an eighth
// of the speed (arithmetic shift) with "plroof", and centres the look when
// a demo or network game runs or mouse look is off; exactly 8 does not, nor
// does a flying body, and a thing without a player never squats.
TEST(VelmoraMobjMotion, ALandingBodySquats)
{
    struct Case
    {
        const char *what;
        fixed_t z, momentum_z;
        uint32_t flags2;
        bool player;
        int32_t mouse_look, recording, net;
        bool squats;
        int32_t centering;
    };
    const Case cases[] = {
        {"exactly 8 units a tic", 8 * U, -8 * U, 0, true, 1, 0, 0, false, 0},
        {"8 units and a fraction", 8 * U, -8 * U - 1, 0, true, 1, 0, 0, true, 0},
        {"12 units a tic, mouse look off", 10 * U, -12 * U, 0, true, 0, 0, 0, true, 1},
        {"12 units a tic in a recorded demo", 10 * U, -12 * U, 0, true, 1, 1, 0, true, 1},
        {"12 units a tic in a network game", 10 * U, -12 * U, 0, true, 1, 0, 1, true, 1},
        {"a flying body", 10 * U, -12 * U, MF2_FLYING, true, 1, 0, 0, false, 0},
        {"no player", 10 * U, -12 * U, 0, false, 1, 0, 0, false, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::WorldGuard guard;
        WatchGuard watch;
        body::BodyGuard body_guard;
        fixture::CallRecorder calls;
        system_variables.mouse_look = c.mouse_look;
        demo_recording = c.recording;
        demo_playback = 0;
        net_game = c.net;
        fixture::LoadRooms({fixture::Room{0, 200}});
        fixture::WriteFixtureType(fixture::kFixtureType);
        MapObject *mo = body::Body(c.z, c.momentum_z, c.flags2);
        if (!c.player)
            mo->player = nullptr;
        P_MobjMoveZ(mo);
        EXPECT_EQ(mo->z, 0);
        EXPECT_EQ(mo->momentum_z, 0);
        EXPECT_EQ(players[1].view_height_delta, c.squats ? c.momentum_z >> 3 : 0);
        EXPECT_EQ(players[1].centering, c.centering);
        const bool roof = std::any_of(calls.sounds.begin(), calls.sounds.end(), [&](const fixture::SoundCall &s) {
            return s.origin == mo && s.sound == sfx_plroof;
        });
        EXPECT_EQ(roof, c.squats);
    }
}

// A body below its floor (a floor rose under it) lowers its eyes by the
// difference; they start back up by an eighth of the way.
TEST(VelmoraMobjMotion, ABodyPushedUpByItsFloorLowersItsEyes)
{
    fixture::WorldGuard guard;
    WatchGuard watch;
    body::BodyGuard body_guard;
    fixture::LoadRooms({fixture::Room{0, 200}});
    fixture::WriteFixtureType(fixture::kFixtureType);
    MapObject *mo = body::Body(-4 * U, 0);
    P_MobjMoveZ(mo);
    EXPECT_EQ(players[1].view_height, VIEWHEIGHT - 4 * U);
    EXPECT_EQ(players[1].view_height_delta, (4 * U) >> 3);
    EXPECT_EQ(mo->z, 0);
}

// A flying body above its floor bobs on level times with bit 1 set: by the
// fine sine at (409 x level time / 4) AND 8191.
TEST(VelmoraMobjMotion, AFlyingBodyBobs)
{
    struct Case
    {
        int32_t time;
        fixed_t bob;
    };
    const Case cases[] = {
        {1, 0},
        {2, FineSine[(409 * 2 / 4) & FINEMASK]},
        {3, FineSine[(409 * 3 / 4) & FINEMASK]},
        {4, 0},
        {2000, 0},  // 2000 = 0x7D0, bit 1 clear
        {2002, FineSine[(409 * 2002 / 4) & FINEMASK]},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.time);
        fixture::WorldGuard guard;
        WatchGuard watch;
        body::BodyGuard body_guard;
        fixture::LoadRooms({fixture::Room{0, 200}});
        fixture::WriteFixtureType(fixture::kFixtureType);
        MapObject *mo = body::Body(50 * U, 0, MF2_FLYING);
        mo->flags |= MF_NOGRAVITY;
        level_time = c.time;
        P_MobjMoveZ(mo);
        EXPECT_EQ(mo->z, 50 * U + c.bob);
    }
}

// A player's body: the no-momentum cheat stops it after its move; with no
// move commanded, one slower than 1/16 unit stops and stops running (as a
// chicken too); a commanded move keeps it sliding with the friction.
TEST(VelmoraMobjMotion, ABodysFriction)
{
    struct Case
    {
        const char *what;
        fixed_t momentum;
        int32_t cheats;
        int8_t forward;
        int32_t morph_tics;
        int32_t row, expected_row;
        fixed_t expected_momentum;
    };
    const Case cases[] = {
        {"the no-momentum cheat", 5 * U, CF_NOMOMENTUM, 0, 0, S_PLAYER_RUN2, S_PLAYER_RUN2, 0},
        {"a slow body stands", 100, 0, 0, 0, S_PLAYER_RUN2, S_PLAYER_STAND, 0},
        {"a slow chicken stands", 100, 0, 0, 5, S_CHICKEN_PLAYER_RUN3, S_CHICKEN_PLAYER_STAND, 0},
        {"a slow body walking on", 100, 0, 10, 0, S_PLAYER_RUN2, S_PLAYER_RUN2, FixedMul(100, 0xE800)},
        {"a slow body in another state", 100, 0, 0, 0, S_PLAYER_ATTACK1, S_PLAYER_ATTACK1, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::WorldGuard guard;
        WatchGuard watch;
        body::BodyGuard body_guard;
        fixture::LoadRooms({fixture::Room{0, 200}});
        fixture::WriteFixtureType(fixture::kFixtureType);
        MapObject *mo = body::Body(0, 0);
        P_SetMobjState(mo, c.row);
        mo->tics = 100;
        players[1].cheats = c.cheats;
        players[1].command.forward_move = c.forward;
        players[1].morph_tics = c.morph_tics;
        mo->momentum_x = c.momentum;
        mo->momentum_y = c.momentum;
        P_MobjThinker(&mo->thinker);
        EXPECT_EQ(mo->momentum_x, c.expected_momentum);
        EXPECT_EQ(mo->momentum_y, c.expected_momentum);
        EXPECT_EQ(mo->state - states, c.expected_row);
    }
}

// The player's current body keeps the previous place its player stored; a
// body its player has left behind stores its own.
TEST(VelmoraMobjMotion, ThePlayersBodyStoresNoPreviousPlace)
{
    fixture::WorldGuard guard;
    WatchGuard watch;
    body::BodyGuard body_guard;
    fixture::LoadRooms({fixture::Room{0, 200}});
    fixture::WriteFixtureType(fixture::kFixtureType);
    MapObject *mo = body::Body(0, 0);
    mo->old_x = 5;
    level_time = 3;
    P_MobjThinker(&mo->thinker);
    EXPECT_EQ(mo->old_x, 5);
    MapObject *left_behind = body::Body(0, 0);
    (void)left_behind;  // players[1] now drives this one
    P_MobjThinker(&mo->thinker);
    EXPECT_EQ(mo->old_x, 64 * U);
    EXPECT_EQ(mo->interp_state, 1);
}
