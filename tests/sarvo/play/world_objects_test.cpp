// The third game's world-object actions on the fixture rooms: pottery that
// breaks into its bits and leaves a creature only when monsters are on,
// the suit of armour that leaves it whatever the setting, pottery bits
// that stay while a player looks at them, the bell that hangs shootable
// again after it rang, the flame that burns out, the flag changes, fog
// spawners and their drifting patches, and an earthquake without a damage
// radius that shakes without hurting.
#include <gtest/gtest.h>

#include <vector>

#include "engine/play/play_maths.h"
#include "engine/play/thinker.h"
#include "sarvo/flow/game_flow_services.h"
#include "sarvo/play/damage.h"
#include "sarvo/play/line_specials.h"
#include "sarvo/play/world_objects.h"
#include "combat_fixture.h"

namespace {

using combat::U;

constexpr int32_t kEttin = 350;
constexpr int32_t kPot = 170;
constexpr int32_t kPotteryBit = 173;
constexpr int32_t kSuit = 199;
constexpr int32_t kSuitChunk = 200;
constexpr int32_t kBell = 201;

int32_t CountOf(int32_t type)
{
    int32_t n = 0;
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
    {
        if (!P_IsMapObject(th) || P_ThinkerIsRemoved(th))
            continue;
        const auto *mo = reinterpret_cast<MapObject *>(th);
        n += mo->type == type && mo->state != &states[S_FREETARGMOBJ];
    }
    return n;
}

uint8_t SpawnNumberOf(int32_t type)
{
    for (int32_t i = 1; i < SCRIPT_THING_TYPES; ++i)
        if (TranslateThingType[i] == type)
            return uint8_t(i);
    return 0;
}

struct BreakCase
{
    const char *name;
    int32_t type;        // pot or suit
    int32_t nomonsters;
    int32_t pieces;      // -1: (r AND 3) + 3 from the first draw
    int32_t piece_type;
    int32_t ettins;      // left behind
};

class SarvoBreakables : public testing::TestWithParam<BreakCase>
{
};

TEST_P(SarvoBreakables, BreakIntoPiecesAndLeaveWhatTheyHeld)
{
    const BreakCase &c = GetParam();
    combat::LoadRooms();
    MapObject *thing = combat::Spawn(c.type, 100, 64);
    const uint8_t number = SpawnNumberOf(kEttin);
    ASSERT_NE(number, 0);
    thing->args[0] = number;
    const int32_t pieces = c.pieces >= 0 ? c.pieces : (combat::Upcoming(1) & 3) + 3;
    nomonsters = c.nomonsters;
    P_DamageMobj(thing, nullptr, nullptr, 10000);
    nomonsters = 0;
    EXPECT_EQ(CountOf(c.piece_type), pieces);
    EXPECT_EQ(CountOf(kEttin), c.ettins);
    EXPECT_EQ(CountOf(c.type), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SarvoBreakables,
    testing::Values(BreakCase{"PotLeavesItsCreature", kPot, 0, -1, kPotteryBit, 1},
                    BreakCase{"PotUnderNoMonstersLeavesNothing", kPot, 1, -1, kPotteryBit, 0},
                    BreakCase{"SuitLeavesItsCreatureEvenUnderNoMonsters", kSuit, 1, 10, kSuitChunk, 1}),
    [](const testing::TestParamInfo<BreakCase> &info) { return std::string(info.param.name); });

TEST(SarvoBreakables, SuitChunksTakeTheirOwnStatesAndFlyUp)
{
    combat::LoadRooms();
    MapObject *suit = combat::Spawn(kSuit, 100, 64);
    P_DamageMobj(suit, nullptr, nullptr, 10000);
    std::vector<const MapObject *> chunks;
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
        if (P_IsMapObject(th) && reinterpret_cast<MapObject *>(th)->type == kSuitChunk)
            chunks.push_back(reinterpret_cast<MapObject *>(th));
    ASSERT_EQ(chunks.size(), 10u);
    for (size_t i = 0; i < chunks.size(); ++i)
    {
        EXPECT_EQ(chunks[i]->state, &states[mobjinfo[kSuitChunk].spawnstate + int32_t(i)]);
        EXPECT_GE(chunks[i]->momentum_z, 5 * U);
        EXPECT_LE(chunks[i]->momentum_z, 12 * U);
    }
}

// A bit in a look-round state stays (back to its wait) while the player
// faces it and is in sight; with the player turned away the look-round
// runs out and the bit goes.
TEST(SarvoPotteryBits, StayWhileWatchedAndGoWhenNobodyLooks)
{
    Player *p = combat::LoadRooms();
    MapObject *bit = combat::Spawn(kPotteryBit, 150, 64);
    const int32_t dead = mobjinfo[kPotteryBit].deathstate;
    const int32_t wait = dead + 1, look = dead + 2;
    ASSERT_EQ(states[look].action, PotteryBitWatch);
    ASSERT_EQ(states[wait].next_state, look);

    p->mo->angle = 0;
    P_SetMobjState(bit, look);
    EXPECT_EQ(bit->state, &states[wait]);

    p->mo->angle = ANG180;
    P_SetMobjState(bit, look);
    EXPECT_EQ(bit->state, &states[look]);
    bit->thinker.function(&bit->thinker);
    EXPECT_TRUE(P_ThinkerIsRemoved(&bit->thinker));
}

TEST(SarvoPotteryBits, ALandedBitPicksOneOfItsWaits)
{
    combat::LoadRooms();
    MapObject *bit = combat::Spawn(kPotteryBit, 150, 64);
    const int32_t dead = mobjinfo[kPotteryBit].deathstate;
    const int32_t pick = combat::Upcoming(1) % 5 + 1;
    const int32_t tics = 256 + 2 * combat::Upcoming(2);
    P_SetMobjState(bit, dead);
    EXPECT_EQ(bit->state, &states[dead + pick]);
    EXPECT_EQ(bit->tics, tics);
}

TEST(SarvoBell, HangsShootableAgainAfterItRang)
{
    combat::LoadRooms();
    MapObject *bell = P_SpawnMobj(100 * U, 64 * U, ONCEILINGZ, kBell);
    const fixed_t height = bell->height;
    P_DamageMobj(bell, nullptr, nullptr, 10);
    EXPECT_EQ(bell->flags & MF_SHOOTABLE, 0u);
    for (int i = 0; i < 20 && bell->state != &states[mobjinfo[kBell].spawnstate]; ++i)
        bell->thinker.function(&bell->thinker);
    ASSERT_EQ(bell->state, &states[mobjinfo[kBell].spawnstate]);
    EXPECT_EQ(bell->health, 5);
    EXPECT_NE(bell->flags & MF_SHOOTABLE, 0u);
    EXPECT_EQ(bell->flags & MF_CORPSE, 0u);
    EXPECT_NE(bell->flags & MF_NOGRAVITY, 0u);
    EXPECT_EQ(bell->height, height);
}

TEST(SarvoWorldObjects, FlagChangesAndTheFlameThatBurnsOut)
{
    combat::LoadRooms();
    MapObject *mo = combat::Spawn(kEttin, 150, 64);
    MakeUnshootable(mo, nullptr, nullptr);
    EXPECT_EQ(mo->flags & MF_SHOOTABLE, 0u);
    EXPECT_NE(mo->flags2 & MF2_NONSHOOTABLE, 0u);
    MakeShootable(mo, nullptr, nullptr);
    EXPECT_NE(mo->flags & MF_SHOOTABLE, 0u);
    EXPECT_EQ(mo->flags2 & MF2_NONSHOOTABLE, 0u);
    mo->flags |= MF_SHADOW;
    UseAltShadow(mo, nullptr, nullptr);
    EXPECT_EQ(mo->flags & MF_SHADOW, 0u);
    EXPECT_NE(mo->flags & MF_ALTSHADOW, 0u);
    SetNoGravity(mo, nullptr, nullptr);
    EXPECT_NE(mo->flags & MF_NOGRAVITY, 0u);

    // One step left: the count goes to 0, then the next step removes it.
    mo->args[0] = 1;
    FlameCountdown(mo, nullptr, nullptr);
    EXPECT_EQ(mo->args[0], 0);
    EXPECT_NE(mo->state, nullptr);
    FlameCountdown(mo, nullptr, nullptr);
    EXPECT_TRUE(P_ThinkerIsRemoved(&mo->thinker));
}

// Intensity 3 for 10 steps, no damage radius, a tremor radius of 4 cells:
// the player 128 units off is shaken, not hurt nor pushed, and no random
// number is drawn for him.
TEST(SarvoQuake, WithoutADamageRadiusItShakesOnly)
{
    Player *p = combat::LoadRooms();
    MapObject *focus = combat::Spawn(kEttin, 192, 64);
    focus->args[0] = 3;
    focus->args[1] = 10;
    focus->args[2] = 0;
    focus->args[3] = 4;
    const int index = play_random_index;
    quake_intensity[0] = 0;
    QuakeShake(focus, nullptr, nullptr);
    EXPECT_EQ(quake_intensity[0], 3);
    EXPECT_EQ(p->health, 100);
    EXPECT_EQ(p->mo->momentum_x, 0);
    EXPECT_EQ(p->mo->momentum_y, 0);
    EXPECT_EQ(play_random_index, index);
    EXPECT_EQ(focus->args[1], 9);
    quake_intensity[0] = 0;
}

int32_t FogPatches()
{
    return CountOf(38) + CountOf(39) + CountOf(40);
}

struct FogCase
{
    const char *name;
    uint8_t every;               // the spawner's args[2]
    std::vector<int> released;   // patches after each of its steps
};

class SarvoFogSpawner : public testing::TestWithParam<FogCase>
{
};

TEST_P(SarvoFogSpawner, ReleasesAPatchEveryFewSteps)
{
    const FogCase &c = GetParam();
    combat::LoadRooms();
    MapObject *spawner = combat::Spawn(37, 100, 64);
    spawner->args[0] = 3;   // speeds 1 to 3
    spawner->args[1] = 8;   // angles spread over 8 x 1.40625 degrees
    spawner->args[2] = c.every;
    spawner->args[3] = 40;  // the patches' lifetime
    std::vector<int> released;
    for (size_t i = 0; i < c.released.size(); ++i)
    {
        FogSpawnerEmit(spawner, nullptr, nullptr);
        released.push_back(FogPatches());
    }
    EXPECT_EQ(released, c.released);
}

INSTANTIATE_TEST_SUITE_P(Cases, SarvoFogSpawner,
                         testing::Values(FogCase{"EveryStepWithArgumentZero", 0, {1, 2, 3, 4}},
                                         FogCase{"EveryThirdStepWithArgumentTwo", 2, {1, 1, 1, 2, 2, 2, 3}}),
                         [](const testing::TestParamInfo<FogCase> &info) { return std::string(info.param.name); });

TEST(SarvoFogSpawner, APatchTakesItsSpeedAngleAndLifetime)
{
    combat::LoadRooms();
    MapObject *spawner = combat::Spawn(37, 100, 64);
    spawner->angle = ANG90;
    spawner->args[0] = 3;
    spawner->args[1] = 8;
    spawner->args[3] = 40;
    // Draws: the patch's kind, its spawn's own draw, the angle, the
    // speed, the bob index.
    const int kind = combat::Upcoming(1) % 3;
    const int angle = combat::Upcoming(3) % 8 - 4;
    const int speed = combat::Upcoming(4) % 3 + 1;
    const int bob = combat::Upcoming(5) & 63;
    FogSpawnerEmit(spawner, nullptr, nullptr);
    MapObject *patch = nullptr;
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
        if (P_IsMapObject(th) && reinterpret_cast<MapObject *>(th)->type >= 38 &&
            reinterpret_cast<MapObject *>(th)->type <= 40)
            patch = reinterpret_cast<MapObject *>(th);
    ASSERT_NE(patch, nullptr);
    EXPECT_EQ(patch->type, 38 + kind);
    EXPECT_EQ(patch->angle, ANG90 + (uint32_t(angle) << 24));
    EXPECT_EQ(patch->args[0], speed);
    EXPECT_EQ(patch->args[3], 40);
    EXPECT_EQ(patch->args[4], 1);
    EXPECT_EQ(patch->special2, bob);
    EXPECT_EQ(patch->target, spawner);

    // Its first drift: lifetime 39, momentum its speed along its angle.
    FogDrift(patch, nullptr, nullptr);
    EXPECT_EQ(patch->args[3], 39);
    const uint32_t fine = patch->angle >> ANGLETOFINESHIFT;
    EXPECT_EQ(patch->momentum_x, FixedMul(speed * U, FineCosine[fine]));
    EXPECT_EQ(patch->momentum_y, FixedMul(speed * U, FineSine[fine]));
}

TEST(SarvoFogPatch, WithNoLifetimeItThinsAwayOnItsFirstMove)
{
    combat::LoadRooms();
    MapObject *patch = combat::Spawn(39, 100, 64, 40 * U);
    patch->args[0] = 2;
    patch->args[3] = 0;
    patch->args[4] = 1;
    FogDrift(patch, nullptr, nullptr);
    EXPECT_EQ(patch->state, &states[mobjinfo[39].deathstate]);
    EXPECT_EQ(patch->momentum_x, 0);

    // A patch that is not moving does nothing at all.
    MapObject *still = combat::Spawn(39, 100, 64, 40 * U);
    still->args[3] = 0;
    FogDrift(still, nullptr, nullptr);
    EXPECT_EQ(still->state, &states[mobjinfo[39].spawnstate]);
}

}  // namespace
