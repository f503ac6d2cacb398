// The second game's map objects each tic: gravity and low gravity, landing,
// bobbing, friction in the air, on the ground and on ice, wind, the move in
// steps, splashes on liquid floors, missiles hitting floors, ceilings and the
// sky, and the state countdown through zero-tic chains.
#include <gtest/gtest.h>

#include <vector>

#include "karn/play/play_services.h"
#include "velmora/play/collision.h"
#include "velmora/play/mobj_fixture.h"
#include "velmora/play/mobj_motion.h"
#include "velmora/play/sound_table.h"

extern void (*standin_sound_started)(void *origin, int32_t sound);

namespace {

using fixture::U;

// Puts the watch points and the sky flat back when a test ends.
struct WatchGuard
{
    int32_t saved_sky = sky_flat;
    ~WatchGuard()
    {
        standin_sound_started = nullptr;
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
        standin_sound_started = [](void *, int32_t sound) { sounds.push_back(sound); };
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
        standin_sound_started = [](void *, int32_t sound) { sounds.push_back(sound); };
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
