// The floor spikes, bat spawners, bats, trees and shrubs on the fixture
// rooms: the spike's rising steps that grow by one and its sinking steps of
// six, the dirt it throws, its bloody frames after it impaled something
// even invulnerable, its switching by the thing specials; the bats'
// releases, bob, heading and lifetime; trees that stand again unless burnt.
#include <gtest/gtest.h>

#include <vector>

#include "engine/play/play_maths.h"
#include "engine/play/thinker.h"
#include "sarvo/play/damage.h"
#include "sarvo/play/thing_specials.h"
#include "sarvo/play/thing_types.h"
#include "sarvo/play/world_hazards.h"
#include "combat_fixture.h"

namespace {

using combat::U;

constexpr int32_t kEttin = 350;

std::vector<MapObject *> AllOf(int32_t first, int32_t last)
{
    std::vector<MapObject *> found;
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
    {
        if (!P_IsMapObject(th) || P_ThinkerIsRemoved(th))
            continue;
        auto *mo = reinterpret_cast<MapObject *>(th);
        if (mo->type >= first && mo->type <= last && mo->state != &states[S_FREETARGMOBJ])
            found.push_back(mo);
    }
    return found;
}

int32_t StateOf(const MapObject *mo)
{
    return int32_t(mo->state - states);
}

// The play random index from which the next draw is below (or at or
// above) the limit.
void NextDrawBelow(int limit, bool below)
{
    for (int32_t i = 0; i < 256; ++i)
        if ((random_table[(i + 1) & 0xFF] < limit) == below)
        {
            play_random_index = i;
            return;
        }
}

// A spike of type 20 sunk and hidden under its clump, as after its setting up.
MapObject *SunkSpike(int32_t x = 200, int32_t y = 64)
{
    MapObject *spike = combat::Spawn(MT_SPIKE_DOWN, x, y);
    P_SetMobjState(spike, 198);
    return spike;
}

MapObject *StandingSpike(int32_t x = 200, int32_t y = 64)
{
    MapObject *spike = combat::Spawn(MT_SPIKE_UP, x, y);
    P_SetMobjState(spike, 214);
    return spike;
}

}  // namespace

TEST(SarvoSpikes, SetUpSunkUnderAClumpOrStanding)
{
    combat::LoadRooms();
    MapObject *down = SunkSpike();
    EXPECT_EQ(down->args[0], 0);
    EXPECT_EQ(down->special2, 5);
    EXPECT_EQ(down->floor_clip, 128 * U);
    EXPECT_EQ(down->flags, 0u);
    EXPECT_EQ(down->flags2, MF2_NOTELEPORT | MF2_FLOORCLIP | MF2_NODRAW);
    ASSERT_EQ(AllOf(MT_DIRT_CLUMP, MT_DIRT_CLUMP).size(), 1u);
    EXPECT_EQ(down->special1, int64_t(reinterpret_cast<intptr_t>(AllOf(MT_DIRT_CLUMP, MT_DIRT_CLUMP)[0])));

    MapObject *up = StandingSpike(100);
    EXPECT_EQ(up->args[0], 1);
    EXPECT_EQ(up->special2, 5);
    EXPECT_EQ(up->floor_clip, 0);
    EXPECT_EQ(up->flags, MF_SOLID);
    EXPECT_EQ(up->flags2, MF2_NOTELEPORT | MF2_FLOORCLIP);
    EXPECT_EQ(up->special1, 0);
}

// From 128 down by 5, 6, 7 ... 17 units: 123, 117, 110, 102, 93, 83, 72, 60,
// 47, 33, 18, 2, then below 0 it stands at 0 in its top state. The clump
// goes on the first step.
TEST(SarvoSpikes, RiseFasterEachStepAndStandAtTheTop)
{
    combat::LoadRooms();
    MapObject *spike = SunkSpike();
    const int32_t want[] = {123, 117, 110, 102, 93, 83, 72, 60, 47, 33, 18, 2, 0};
    for (size_t i = 0; i < std::size(want); ++i)
    {
        SpikeRise(spike, nullptr, nullptr);
        EXPECT_EQ(spike->floor_clip, want[i] * U) << "step " << i;
        EXPECT_EQ(spike->special2, int64_t(6 + i));
        EXPECT_EQ(AllOf(MT_DIRT_CLUMP, MT_DIRT_CLUMP).size(), 0u);
        if (i + 1 < std::size(want))
        {
            EXPECT_EQ(spike->args[0], 0);
            EXPECT_EQ(spike->state, &states[198]);
        }
    }
    EXPECT_EQ(spike->args[0], 1);
    EXPECT_EQ(StateOf(spike), 193);
    EXPECT_EQ(spike->tics, 2) << "its top state's action did not run";
}

// From 0 up by 6 a step while below 128: after 22 steps 132; the next
// step rests it in its bottom state.
TEST(SarvoSpikes, SinkSixUnitsAStepAndRestAtTheBottom)
{
    combat::LoadRooms();
    MapObject *spike = StandingSpike();
    for (int32_t i = 1; i <= 22; ++i)
    {
        SpikeSink(spike, nullptr, nullptr);
        EXPECT_EQ(spike->floor_clip, 6 * i * U);
        EXPECT_EQ(spike->args[0], 1);
    }
    SpikeSink(spike, nullptr, nullptr);
    EXPECT_EQ(spike->floor_clip, 132 * U);
    EXPECT_EQ(spike->args[0], 0);
    EXPECT_EQ(StateOf(spike), 197);
    EXPECT_EQ(spike->tics, 2);
    EXPECT_EQ(AllOf(MT_DIRT_CLUMP, MT_DIRT_CLUMP).size(), 0u) << "its clump comes only when it rests";
}

// A draw below 40 throws dirt: angle index r2 x 32, at the spike's radius
// round it, r3 x 512 + 1 unit up, type 27 + r4 mod 6; the spawn draws its
// last look (r5), then momentum z r6 << 10.
TEST(SarvoSpikes, ThrowDirtWithTheDrawsInOrder)
{
    combat::LoadRooms();
    MapObject *spike = SunkSpike();
    NextDrawBelow(40, false);
    SpikeRise(spike, nullptr, nullptr);
    EXPECT_TRUE(AllOf(27, 32).empty());

    NextDrawBelow(40, true);
    const int r2 = combat::Upcoming(2), r3 = combat::Upcoming(3), r4 = combat::Upcoming(4), r6 = combat::Upcoming(6);
    SpikeRise(spike, nullptr, nullptr);
    const std::vector<MapObject *> dirt = AllOf(27, 32);
    ASSERT_EQ(dirt.size(), 1u);
    EXPECT_EQ(dirt[0]->type, 27 + r4 % 6);
    EXPECT_EQ(dirt[0]->x, spike->x + FixedMul(20 * U, FineCosine[r2 * 32]));
    EXPECT_EQ(dirt[0]->y, spike->y + FixedMul(20 * U, FineSine[r2 * 32]));
    EXPECT_EQ(dirt[0]->z, spike->z + r3 * 512 + U);
    EXPECT_EQ(dirt[0]->momentum_z, r6 << 10);
}

struct ImpaleCase
{
    const char *name;
    int32_t dx;       // from the spike, units (radii 20 + 25 = 45)
    int32_t z;        // above the floor, units
    bool invulnerable;
    bool hit;
};

class SarvoSpikeImpale : public testing::TestWithParam<ImpaleCase>
{
};

TEST_P(SarvoSpikeImpale, KillsWhatStandsOverItThroughInvulnerability)
{
    const ImpaleCase &c = GetParam();
    combat::LoadRooms();
    MapObject *spike = StandingSpike();
    MapObject *ettin = combat::Spawn(kEttin, 200 + c.dx, 64, c.z * U);
    if (c.invulnerable)
        ettin->flags2 |= MF2_INVULNERABLE;
    SpikeImpale(spike, nullptr, nullptr);
    EXPECT_EQ(ettin->health <= 0, c.hit);
    EXPECT_EQ(spike->args[1], c.hit ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SarvoSpikeImpale,
    testing::Values(ImpaleCase{"OnIt", 0, 0, false, true}, ImpaleCase{"Invulnerable", 0, 0, true, true},
                    ImpaleCase{"JustWithinReach", 44, 0, false, true},
                    ImpaleCase{"JustOutOfReach", 45, 0, false, false},
                    ImpaleCase{"BehindItJustWithin", -44, 0, false, true},
                    ImpaleCase{"OnItsTop", 0, 128, false, true}, ImpaleCase{"AboveItsTop", 0, 129, false, false}),
    [](const testing::TestParamInfo<ImpaleCase> &info) { return info.param.name; });

// The invulnerable player standing on a spike dies too.
TEST(SarvoSpikes, ImpaleAnInvulnerablePlayer)
{
    Player *p = combat::LoadRooms();
    p->powers[pw_invulnerability] = 1000;
    p->mo->flags2 |= MF2_INVULNERABLE;
    MapObject *spike = StandingSpike(int32_t(p->mo->x >> FRACBITS), int32_t(p->mo->y >> FRACBITS));
    SpikeImpale(spike, nullptr, nullptr);
    EXPECT_LE(p->mo->health, 0);
    EXPECT_EQ(p->player_state, PST_DEAD);
}

struct SwitchCase
{
    const char *name;
    uint8_t bloody;
    int32_t raise, top, lower, bottom;
};

class SarvoSpikeSwitch : public testing::TestWithParam<SwitchCase>
{
};

// Activated by its thing ID it rises (sound and all) to its top, then
// deactivated it sinks to its bottom, each in clean or bloody frames.
TEST_P(SarvoSpikeSwitch, RisesAndSinksInItsFrames)
{
    const SwitchCase &c = GetParam();
    combat::LoadRooms();
    MapObject *spike = SunkSpike();
    spike->tid = 7;
    P_InsertMobjIntoTIDList(spike, 7);
    spike->args[1] = c.bloody;
    EXPECT_TRUE(EV_ThingDeactivate(7)) << "a sunk spike counts though it stays";
    EXPECT_EQ(StateOf(spike), 198);
    EXPECT_TRUE(EV_ThingActivate(7));
    EXPECT_EQ(StateOf(spike), c.raise);
    EXPECT_EQ(spike->flags2 & MF2_NODRAW, 0u);
    EXPECT_EQ(spike->floor_clip, 123 * U) << "the state's first step ran";
    for (int32_t i = 0; i < 12; ++i)
        SpikeRise(spike, nullptr, nullptr);
    EXPECT_EQ(StateOf(spike), c.top);
    P_SetMobjState(spike, c.top == 193 ? 214 : 212);
    EXPECT_TRUE(EV_ThingActivate(7)) << "a standing spike counts though it stays";
    EXPECT_EQ(spike->floor_clip, 0);
    EXPECT_TRUE(EV_ThingDeactivate(7));
    EXPECT_EQ(StateOf(spike), c.lower);
    for (int32_t i = 0; i < 22; ++i)
        SpikeSink(spike, nullptr, nullptr);
    EXPECT_EQ(StateOf(spike), c.bottom);
}

INSTANTIATE_TEST_SUITE_P(Cases, SarvoSpikeSwitch,
                         testing::Values(SwitchCase{"Clean", 0, 201, 193, 215, 197},
                                         SwitchCase{"Bloody", 1, 205, 195, 216, 199}),
                         [](const testing::TestParamInfo<SwitchCase> &info) { return info.param.name; });

// Once it has impaled something its next rise and fall are bloody.
TEST(SarvoSpikes, AfterImpalingItRisesAndSinksBloody)
{
    combat::LoadRooms();
    MapObject *spike = SunkSpike();
    MapObject *ettin = combat::Spawn(kEttin, 200, 64);
    P_SetMobjState(spike, 201);
    for (int32_t i = 0; i < 12; ++i)
        SpikeRise(spike, nullptr, nullptr);
    ASSERT_EQ(StateOf(spike), 193);
    P_SetMobjState(spike, 194);
    EXPECT_LE(ettin->health, 0);
    EXPECT_EQ(spike->args[1], 1);
    EXPECT_EQ(StateOf(spike), 194);
    P_SetMobjState(spike, 209);
    EXPECT_EQ(StateOf(spike), 209);
    EXPECT_TRUE(spike->flags & MF_SOLID);
    spike->tid = 3;
    P_InsertMobjIntoTIDList(spike, 3);
    EV_ThingDeactivate(3);
    EXPECT_EQ(StateOf(spike), 216);
    for (int32_t i = 0; i < 22; ++i)
        SpikeSink(spike, nullptr, nullptr);
    EXPECT_EQ(StateOf(spike), 199);
}

// The spawner releases a bat on its first step and then every args[0] + 1
// steps; switched off by its thing ID it waits.
TEST(SarvoBats, TheSpawnerReleasesABatEveryFewSteps)
{
    combat::LoadRooms();
    MapObject *spawner = combat::Spawn(MT_BAT_SPAWNER, 100, 64);
    spawner->args[0] = 3;
    P_SetMobjState(spawner, 2838);
    EXPECT_EQ(spawner->special1, 0);
    const size_t want[] = {1, 1, 1, 1, 2, 2, 2, 2, 3};
    for (size_t i = 0; i < std::size(want); ++i)
    {
        BatSpawnerEmit(spawner, nullptr, nullptr);
        EXPECT_EQ(AllOf(MT_BAT, MT_BAT).size(), want[i]) << "step " << i;
    }
    spawner->tid = 4;
    P_InsertMobjIntoTIDList(spawner, 4);
    EXPECT_TRUE(EV_ThingDeactivate(4));
    EXPECT_EQ(StateOf(spawner), 2841);
    EXPECT_TRUE(EV_ThingActivate(4));
    EXPECT_EQ(StateOf(spawner), 2838);
}

// A bat's lifetime is args[3] x 8 counted down by 2 a beat; it ends on the
// beat that finds the count below 0.
TEST(SarvoBats, ABatTakesItsSpawnersArgumentsAndLivesItsLifetime)
{
    const struct
    {
        uint8_t lifetime;
        int32_t beats;  // the beat that ends it
    } cases[] = {{0, 2}, {1, 6}, {10, 42}};
    for (const auto &c : cases)
    {
        combat::LoadRooms();
        MapObject *spawner = combat::Spawn(MT_BAT_SPAWNER, 100, 64);
        spawner->angle = 0x40000000;
        spawner->args[1] = 0;
        spawner->args[3] = c.lifetime;
        spawner->args[4] = 20;
        const std::vector<MapObject *> none = AllOf(MT_BAT, MT_BAT);
        ASSERT_TRUE(none.empty());
        BatSpawnerEmit(spawner, nullptr, nullptr);
        const std::vector<MapObject *> bats = AllOf(MT_BAT, MT_BAT);
        ASSERT_EQ(bats.size(), 1u);
        MapObject *bat = bats[0];
        EXPECT_EQ(bat->angle, 0x40000000u);
        EXPECT_EQ(bat->momentum_z, 0);
        EXPECT_EQ(bat->args[4], 20);
        EXPECT_EQ(bat->special2, int64_t(c.lifetime) * 8);
        EXPECT_EQ(bat->target, spawner);
        EXPECT_LT(bat->args[0], 64);
        for (int32_t beat = 1; beat < c.beats; ++beat)
        {
            BatFlutter(bat, nullptr, nullptr);
            ASSERT_NE(StateOf(bat), 3653) << "lifetime " << int(c.lifetime) << " beat " << beat;
        }
        BatFlutter(bat, nullptr, nullptr);
        EXPECT_EQ(StateOf(bat), 3653) << "lifetime " << int(c.lifetime);
    }
}

// The bob: z = the spawner's z + 2 x bob[args[0]], the index then + 3 (mod
// 64): from 62 the bob entries 62, 1, 4 (-102284, 51389, 200636). Facing
// east without a turn, the bat flies east at r2 x 5 units / 64.
TEST(SarvoBats, ABatBobsRoundItsSpawnersHeight)
{
    combat::LoadRooms();
    MapObject *spawner = combat::Spawn(MT_BAT_SPAWNER, 100, 64, 20 * U);
    MapObject *bat = combat::Spawn(MT_BAT, 100, 64, 50 * U);
    bat->target = spawner;
    bat->special2 = 100;
    bat->angle = 0;
    bat->args[0] = 62;
    const int32_t want_z[] = {-204568, 102778, 401272};
    const uint8_t want_index[] = {1, 4, 7};
    for (size_t i = 0; i < 3; ++i)
    {
        const int r2 = combat::Upcoming(2);
        BatFlutter(bat, nullptr, nullptr);
        EXPECT_EQ(bat->z, 20 * U + want_z[i]);
        EXPECT_EQ(bat->args[0], want_index[i]);
        EXPECT_EQ(bat->momentum_x, FixedMul(r2 * 5 * U / 64, FineCosine[0]));
        EXPECT_EQ(bat->momentum_y, FixedMul(r2 * 5 * U / 64, FineSine[0]));
        EXPECT_EQ(bat->angle, 0u) << "the facing stays";
    }
}

struct TreeCase
{
    const char *name;
    int32_t type;
    fixed_t height;
    bool fire;
    int32_t burning;  // its burning state
};

class SarvoTrees : public testing::TestWithParam<TreeCase>
{
};

TEST_P(SarvoTrees, StandAgainUnlessBurnt)
{
    const TreeCase &c = GetParam();
    combat::LoadRooms();
    MapObject *tree = combat::Spawn(c.type, 200, 64);
    MapObject *inflictor = combat::Spawn(kEttin, 150, 64);
    if (c.fire)
        inflictor->flags2 |= MF2_FIREDAMAGE;
    P_DamageMobj(tree, inflictor, nullptr, 100);
    if (c.fire)
    {
        EXPECT_EQ(StateOf(tree), c.burning);
        EXPECT_FALSE(tree->flags & MF_SHOOTABLE);
        EXPECT_TRUE(tree->flags & MF_CORPSE);
        return;
    }
    EXPECT_EQ(tree->health, 35);
    EXPECT_EQ(tree->height, c.height);
    EXPECT_TRUE(tree->flags & MF_SHOOTABLE);
    EXPECT_FALSE(tree->flags & (MF_CORPSE | MF_DROPOFF));
    P_DamageMobj(tree, inflictor, nullptr, 100);
    EXPECT_EQ(tree->health, 35) << "it stands again every time";
}

INSTANTIATE_TEST_SUITE_P(Cases, SarvoTrees,
                         testing::Values(TreeCase{"Shrub", 191, 24 * U, false, 0},
                                         TreeCase{"ShrubBurnt", 191, 24 * U, true, 3622},
                                         TreeCase{"BigShrub", 192, 40 * U, false, 0},
                                         TreeCase{"BigShrubBurnt", 192, 40 * U, true, 3628},
                                         TreeCase{"Tree", 204, 130 * U, false, 0},
                                         TreeCase{"TreeBurnt", 204, 130 * U, true, 3634}),
                         [](const testing::TestParamInfo<TreeCase> &info) { return info.param.name; });
