// The third game's world-object actions on the fixture rooms: pottery that
// breaks into its bits and leaves a creature only when monsters are on,
// the suit of armour that leaves it whatever the setting, pottery bits
// that stay while a player looks at them, the bell that hangs shootable
// again after it rang, the flame that burns out, the flag changes, fog
// spawners and their drifting patches, an earthquake without a damage
// radius that shakes without hurting; hanging corpses, leaves, the bridge's
// orbs, poison clouds, the thrown flechette and the banishment trail, with
// the play random table's bytes drawn from a known place (index 0: 8, 109,
// 220, 222, 241, 149, 107, 75, 248, 254, 140, 16, 66, 74, 21, 211, 47, 80,
// 242, 154, 27, 205, 128, 161, 89, 77, 36, 95, ...).
#include <gtest/gtest.h>

#include <vector>

#include "engine/play/play_maths.h"
#include "engine/play/thinker.h"
#include "sarvo/flow/game_flow_services.h"
#include "sarvo/play/damage.h"
#include "sarvo/play/line_specials.h"
#include "sarvo/play/thing_specials.h"
#include "sarvo/play/thing_types.h"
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
constexpr int32_t kDrippingCorpse = 175;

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

// The flames that burn out, with 2 counts: a small one counts down in its
// third and fifth looks (tics 8 and 16: 1, then 0) and goes at the third
// look of its second round, tic 28; a large one, counting in every second
// of its twelve looks, goes at its sixth look, tic 20.
TEST(SarvoWorldObjects, FlamesBurnOutAfterTheirCounts)
{
    struct Case
    {
        int32_t type;
        int gone_at;
    };
    const Case cases[] = {{MT_FLAME_SMALL_TEMP, 28}, {MT_FLAME_LARGE_TEMP, 20}};
    for (const Case &c : cases)
    {
        combat::LoadRooms();
        MapObject *flame = combat::Spawn(c.type, 150, 64);
        flame->args[0] = 2;
        int tic = 0;
        while (!P_ThinkerIsRemoved(&flame->thinker) && tic < 100)
        {
            P_MobjThinker(&flame->thinker);
            ++tic;
        }
        EXPECT_EQ(tic, c.gone_at) << c.type;
    }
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

namespace {

std::vector<MapObject *> AllOf(int32_t type)
{
    std::vector<MapObject *> found;
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
        if (P_IsMapObject(th) && !P_ThinkerIsRemoved(th) && reinterpret_cast<MapObject *>(th)->type == type)
            found.push_back(reinterpret_cast<MapObject *>(th));
    return found;
}

void Think(MapObject *mo, int tics)
{
    for (int i = 0; i < tics && !P_ThinkerIsRemoved(&mo->thinker); ++i)
        mo->thinker.function(&mo->thinker);
}

}  // namespace

// The states whose numbers are fixed call what their roles need.
TEST(SarvoWorldObjectRows, FixedStatesHoldTheirRoles)
{
    EXPECT_EQ(states[496].sprite, SPR_PSBG);
    EXPECT_EQ(states[495].action, PoisonCloudCountdown);
    EXPECT_EQ(states[505].action, FlechetteSettle);
    EXPECT_EQ(states[506].action, FlechetteSettle);
    EXPECT_EQ(states[716].sprite, SPR_CPB4);
    EXPECT_EQ(states[734].action, LeafFlutter);
    EXPECT_EQ(mobjinfo[MT_BRIDGE].editor_number, 118);
    EXPECT_EQ(mobjinfo[MT_CORPSE_BIT].spawnstate + 3, 716);
    for (int32_t type : {MT_BANISH_FIRST, MT_POISONBAG, MT_POISONCLOUD, MT_THROWINGBOMB})
        EXPECT_NE(mobjinfo[type].spawnstate, 0) << type;
}

// Three bits ((8 AND 3) + 3): each spawn draws one byte, then the bit's
// look (mod 3), its lift and its two sideways differences; then the skull
// in 716 with the same rule. The corpse goes.
TEST(SarvoHangingCorpse, BurstsIntoThreeBitsAndItsSkull)
{
    combat::LoadRooms();
    MapObject *corpse = P_SpawnMobj(200 * U, 64 * U, ONCEILINGZ, MT_HANGING_CORPSE_BURST);
    play_random_index = 0;
    P_SetMobjState(corpse, mobjinfo[MT_HANGING_CORPSE_BURST].deathstate);
    const struct
    {
        int32_t state;
        fixed_t momz, momx, momy;
    } want[] = {
        {714, 6 * 0xC000 + 0x3C000, (241 - 149) << 10, (107 - 75) << 10},
        {715, 4 * 0xC000 + 0x3C000, (16 - 66) * 1024, (74 - 21) << 10},
        {715, 0 * 0xC000 + 0x3C000, (242 - 154) << 10, (27 - 205) * 1024},
        {716, 1 * 0xC000 + 0x3C000, (89 - 77) << 10, (36 - 95) * 1024},
    };
    const std::vector<MapObject *> bits = AllOf(MT_CORPSE_BIT);
    ASSERT_EQ(bits.size(), 4u);
    for (size_t i = 0; i < bits.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(bits[i]->state, &states[want[i].state]);
        EXPECT_EQ(bits[i]->momentum_z, want[i].momz);
        EXPECT_EQ(bits[i]->momentum_x, want[i].momx);
        EXPECT_EQ(bits[i]->momentum_y, want[i].momy);
    }
    EXPECT_EQ(play_random_index, 28);
    EXPECT_TRUE(P_ThinkerIsRemoved(&corpse->thinker));
}

// A byte of 128 or less lets a drop go from the corpse's middle.
TEST(SarvoHangingCorpse, DripsWhenTheByteIsAtMost128)
{
    const struct
    {
        int32_t index;  // the byte drawn: 8 at 0, 222 at 3
        size_t drops;
    } cases[] = {{0, 1}, {3, 0}};
    for (const auto &c : cases)
    {
        combat::LoadRooms();
        MapObject *corpse = P_SpawnMobj(200 * U, 64 * U, ONCEILINGZ, kDrippingCorpse);
        play_random_index = c.index;
        CorpseBloodDrip(corpse, nullptr, nullptr);
        const std::vector<MapObject *> drops = AllOf(MT_BLOOD_DRIP);
        ASSERT_EQ(drops.size(), c.drops) << c.index;
        if (c.drops == 1)
        {
            EXPECT_EQ(drops[0]->z, corpse->z + corpse->height / 2);
        }
    }
}

// One leaf ((8 AND 3) + 1): kind 183 (109 odd), 220 x 0.25 = 55 units up,
// (222 - 241) and (149 - 107) quarter units across; the spawn draws 75;
// then 248 x 512 + 3 units along the spawner's angle 0 (cosine 65535,
// sine 25).
TEST(SarvoLeaves, ASpawnerLetsALeafGoAlongItsAngle)
{
    combat::LoadRooms();
    MapObject *spawner = combat::Spawn(MT_LEAF_SPAWNER, 200, 64);
    spawner->angle = 0;
    play_random_index = 0;
    P_SetMobjState(spawner, mobjinfo[MT_LEAF_SPAWNER].spawnstate);
    ASSERT_EQ(AllOf(MT_LEAF1).size(), 0u);
    const std::vector<MapObject *> leaves = AllOf(MT_LEAF1 + 1);
    ASSERT_EQ(leaves.size(), 1u);
    const MapObject *leaf = leaves[0];
    EXPECT_EQ(leaf->z, spawner->z + 55 * U);
    EXPECT_EQ(leaf->y, 64 * U - 19 * 0x4000);
    EXPECT_EQ(leaf->x, 200 * U + 42 * 0x4000);
    EXPECT_EQ(leaf->momentum_x, 323579);  // (248 x 512 + 3 units) x 65535 / 65536
    EXPECT_EQ(leaf->momentum_y, 123);     // ... x 25 / 65536
    EXPECT_EQ(leaf->target, spawner);
    EXPECT_EQ(leaf->special1, 0);
    EXPECT_EQ(leaf->state, &states[mobjinfo[MT_LEAF1 + 1].spawnstate]);
    EXPECT_EQ(play_random_index, 9);
}

TEST(SarvoLeaves, AFlutterLiftsOnAByteOfAtMost96)
{
    const struct
    {
        int32_t index;
        fixed_t lift;
    } cases[] = {{0, 109 * 512 + U}, {1, 0}};  // 8 lifts by the next byte; 109 does not
    for (const auto &c : cases)
    {
        combat::LoadRooms();
        MapObject *leaf = combat::Spawn(MT_LEAF1, 200, 64, 40 * U);
        leaf->momentum_z = -U;
        play_random_index = c.index;
        LeafFlutter(leaf, nullptr, nullptr);
        EXPECT_EQ(leaf->momentum_z, -U + c.lift) << c.index;
    }
}

struct DriftCase
{
    const char *name;
    int64_t age;            // special1 before
    fixed_t moving;         // momentum x before
    int32_t index;          // where the draws start
    bool removed;
    int32_t state;          // 0: the lying state stays
    fixed_t momx, momy, momz;
    bool missile;
    int32_t draws;
};

class SarvoLeafDrift : public testing::TestWithParam<DriftCase>
{
};

// The spawner faces angle 0. Ages 19 -> 20 end the leaf without a draw.
// 8 (64 or less) lifts it: 734's flutter draws 109 (no lift), then 220 x
// 512 + 1 unit up and 222 x 512 + 2 units along the angle. 109 (65 or
// more) pushes a still leaf 220 x 512 + 1 unit, a moving one not at all.
TEST_P(SarvoLeafDrift, AgesDriftsOrLiftsOff)
{
    const DriftCase &c = GetParam();
    combat::LoadRooms();
    MapObject *spawner = combat::Spawn(MT_LEAF_SPAWNER, 200, 64);
    spawner->angle = 0;
    MapObject *leaf = combat::Spawn(MT_LEAF1, 150, 64);
    leaf->target = spawner;
    leaf->special1 = c.age;
    leaf->momentum_x = c.moving;
    leaf->flags &= ~MF_MISSILE;
    const int32_t lying = mobjinfo[MT_LEAF1].deathstate + 1;
    P_SetMobjStateNoAction(leaf, lying);
    play_random_index = c.index;
    P_SetMobjState(leaf, lying);
    EXPECT_EQ(play_random_index - c.index, c.draws);
    ASSERT_EQ(P_ThinkerIsRemoved(&leaf->thinker), c.removed);
    if (c.removed)
        return;
    EXPECT_EQ(leaf->special1, c.age + 1);
    EXPECT_EQ(leaf->state, &states[c.state != 0 ? c.state : lying]);
    EXPECT_EQ(leaf->momentum_x, c.momx);
    EXPECT_EQ(leaf->momentum_y, c.momy);
    EXPECT_EQ(leaf->momentum_z, c.momz);
    EXPECT_EQ((leaf->flags & MF_MISSILE) != 0, c.missile);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SarvoLeafDrift,
    testing::Values(DriftCase{"TwentiethStepEndsIt", 19, 0, 0, true, 0, 0, 0, 0, false, 0},
                    DriftCase{"LowByteLiftsIt", 3, 0, 0, false, 734, 244732, 93, 220 * 512 + U, true, 4},
                    DriftCase{"HighBytePushesAStillLeaf", 3, 0, 1, false, 0, 178173, 67, 0, false, 2},
                    DriftCase{"HighByteLeavesAMovingLeaf", 3, 5, 1, false, 0, 5, 0, 0, false, 1}),
    [](const testing::TestParamInfo<DriftCase> &info) { return std::string(info.param.name); });

TEST(SarvoBridge, OrbitEntriesLieFifteenUnitsOut)
{
    const struct
    {
        int index;
        fixed_t x, y;
    } cases[] = {
        {0, 983025, 375},
        {64, -375, 983025},
        {128, -983025, -375},
        {192, 375, -983025},
        // An eighth of a turn: ((983025 - 375) / sqrt 2, (983025 + 375) / sqrt 2).
        {32, 694838, 695369},
    };
    for (const auto &c : cases)
    {
        EXPECT_EQ(BridgeOrbit[c.index].x, c.x) << c.index;
        EXPECT_EQ(BridgeOrbit[c.index].y, c.y) << c.index;
    }
}

// The start byte 8: the orbs' steps 8, 93 and 178, each moved on by 3 at
// once.
TEST(SarvoBridge, PutsOutThreeOrbsAThirdOfATurnApart)
{
    combat::LoadRooms();
    MapObject *bridge = combat::Spawn(MT_BRIDGE, 200, 64, 20 * U);
    bridge->special1 = 7;
    play_random_index = 0;
    BridgeSpawnOrbs(bridge, nullptr, nullptr);
    EXPECT_EQ(bridge->special1, 0);
    const std::vector<MapObject *> orbs = AllOf(MT_BRIDGE_ORB);
    ASSERT_EQ(orbs.size(), 3u);
    const int steps[] = {11, 96, 181};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(orbs[i]->args[0], steps[i]);
        EXPECT_EQ(orbs[i]->x, bridge->x + BridgeOrbit[steps[i]].x);
        EXPECT_EQ(orbs[i]->y, bridge->y + BridgeOrbit[steps[i]].y);
        EXPECT_EQ(orbs[i]->z, bridge->z);
        EXPECT_EQ(orbs[i]->target, bridge);
    }
}

TEST(SarvoBridge, AnOrbStepsThreeEntriesRound)
{
    const struct
    {
        uint8_t before;
        fixed_t dx, dy;
    } cases[] = {{61, -375, 983025}, {253, 983025, 375}, {125, -983025, -375}};
    for (const auto &c : cases)
    {
        combat::LoadRooms();
        MapObject *bridge = combat::Spawn(MT_BRIDGE, 200, 64, 20 * U);
        MapObject *orb = combat::Spawn(MT_BRIDGE_ORB, 200, 64, 20 * U);
        orb->target = bridge;
        orb->args[0] = c.before;
        BridgeOrbOrbit(orb, nullptr, nullptr);
        EXPECT_EQ(orb->args[0], uint8_t(c.before + 3));
        EXPECT_EQ(orb->x - bridge->x, c.dx) << int(c.before);
        EXPECT_EQ(orb->y - bridge->y, c.dy) << int(c.before);
        EXPECT_EQ(orb->z, bridge->z);
    }
}

// Taken away by its thing ID, the bridge enters 776 and waits out of play
// while its orbs see it go at their next steps.
TEST(SarvoBridge, TakenAwayItsOrbsGoAndItWaitsOutOfPlay)
{
    combat::LoadRooms();
    MapObject *bridge = combat::Spawn(MT_BRIDGE, 200, 64, 20 * U);
    P_InsertMobjIntoTIDList(bridge, 4);
    Think(bridge, 3);  // its second state puts the orbs out
    std::vector<MapObject *> orbs = AllOf(MT_BRIDGE_ORB);
    ASSERT_EQ(orbs.size(), 3u);
    EXPECT_TRUE(EV_ThingRemove(4));
    EXPECT_EQ(bridge->state, &states[776]);
    EXPECT_EQ(bridge->flags & MF_SOLID, 0u);
    for (MapObject *orb : orbs)
        Think(orb, 5);
    for (MapObject *orb : orbs)
        EXPECT_TRUE(P_ThinkerIsRemoved(&orb->thinker));
    Think(bridge, 2);
    EXPECT_EQ(bridge->state, &states[S_FREETARGMOBJ]);
    EXPECT_FALSE(P_ThinkerIsRemoved(&bridge->thinker));
}

// The bag's burst: the cloud's spawn draws 8, its cycle count 24 + (109
// AND 7) = 29; the bag's target is the cloud's.
TEST(SarvoPoisonCloud, ABurstingBagLetsOutItsCloud)
{
    Player *p = combat::LoadRooms(PCLASS_CLERIC);
    MapObject *bag = combat::Spawn(MT_POISONBAG, 220, 64);
    bag->target = p->mo;
    play_random_index = 0;
    P_SetMobjState(bag, mobjinfo[MT_POISONBAG].spawnstate + 2);
    const std::vector<MapObject *> clouds = AllOf(MT_POISONCLOUD);
    ASSERT_EQ(clouds.size(), 1u);
    const MapObject *cloud = clouds[0];
    EXPECT_EQ(cloud->z, bag->z + 28 * U);
    EXPECT_EQ(cloud->momentum_x, 1);
    EXPECT_EQ(cloud->special1, 29);
    EXPECT_EQ(cloud->special2, 0);
    EXPECT_EQ(cloud->target, p->mo);
    EXPECT_EQ(cloud->radius, 20 * U);
    EXPECT_EQ(cloud->height, 30 * U);
    EXPECT_EQ(cloud->flags & MF_NOCLIP, 0u);
    EXPECT_EQ(play_random_index, 2);
}

TEST(SarvoPoisonCloud, CountsItsCyclesDownToExactlyZero)
{
    const struct
    {
        int64_t before;
        bool thins;
    } cases[] = {{2, false}, {1, true}, {0, false}};
    for (const auto &c : cases)
    {
        combat::LoadRooms();
        MapObject *cloud = combat::Spawn(MT_POISONCLOUD, 220, 64, 28 * U);
        cloud->special1 = c.before;
        P_SetMobjState(cloud, 495);
        EXPECT_EQ(cloud->special1, c.before - 1);
        EXPECT_EQ(cloud->state, &states[c.thins ? 496 : 495]) << c.before;
    }
}

// Away from everyone the burn hurts nobody and bobs the cloud by a
// sixteenth of the bob table's entry.
TEST(SarvoPoisonCloud, BurnsAndBobsBySixteenths)
{
    const struct
    {
        int64_t weave;
        fixed_t rise;
        int64_t next;
    } cases[] = {{16, 524287 >> 4, 17}, {63, -3212, 0}, {0, 0, 1}};
    for (const auto &c : cases)
    {
        Player *p = combat::LoadRooms();
        MapObject *cloud = combat::Spawn(MT_POISONCLOUD, 220, 64, 28 * U);
        cloud->special2 = c.weave;
        PoisonCloudBurn(cloud, nullptr, nullptr);
        EXPECT_EQ(cloud->z, 28 * U + c.rise) << c.weave;
        EXPECT_EQ(cloud->special2, c.next);
        EXPECT_EQ(p->health, 100);
    }
}

// A player standing in the cloud is poisoned: 15 + (r AND 15) at once.
TEST(SarvoPoisonCloud, PoisonsAPlayerStandingInIt)
{
    Player *p = combat::LoadRooms();
    MapObject *cloud = combat::Spawn(MT_POISONCLOUD, 90, 64, 28 * U);
    PoisonCloudBurn(cloud, nullptr, nullptr);
    EXPECT_LE(p->health, 100 - 15);
    EXPECT_GE(p->health, 100 - 30);
    EXPECT_GT(p->poison_count, 0);
}

struct SettleCase
{
    const char *name;
    int32_t state;              // entered, with its action
    fixed_t momx, momy, momz;
    int32_t health;
    int32_t state_after;
    int32_t health_after;
    bool settled;
};

class SarvoFlechette : public testing::TestWithParam<SettleCase>
{
};

// Settling enters 506, whose own step counts once more.
TEST_P(SarvoFlechette, SettlesOnlyNearlyStillInItsLastTumble)
{
    const SettleCase &c = GetParam();
    combat::LoadRooms();
    MapObject *bomb = combat::Spawn(MT_THROWINGBOMB, 200, 64, 3 * U);
    bomb->momentum_x = c.momx;
    bomb->momentum_y = c.momy;
    bomb->momentum_z = c.momz;
    bomb->health = c.health;
    P_SetMobjState(bomb, c.state);
    EXPECT_EQ(bomb->state, &states[c.state_after]);
    EXPECT_EQ(bomb->health, c.health_after);
    EXPECT_EQ((bomb->flags & MF_MISSILE) == 0, c.settled);
    EXPECT_EQ((bomb->flags2 & MF2_FLOORBOUNCE) == 0, c.settled);
    if (c.settled)
    {
        EXPECT_EQ(bomb->z, bomb->floor_z);
        EXPECT_EQ(bomb->momentum_z, 0);
    }
}

constexpr fixed_t kAlmost = 3 * U / 2 - 1;

INSTANTIATE_TEST_SUITE_P(
    Cases, SarvoFlechette,
    testing::Values(SettleCase{"Settles", 505, kAlmost, -kAlmost, 2 * U - 1, 10, 506, 8, true},
                    SettleCase{"TooFastSideways", 505, 3 * U / 2, 0, 0, 10, 505, 9, false},
                    SettleCase{"RisingTooFast", 505, 0, 0, 2 * U, 10, 505, 9, false},
                    SettleCase{"NotItsLastTumble", 504, 0, 0, 0, 10, 504, 9, false},
                    SettleCase{"SettlesWithItsLastCount", 505, 0, 0, 0, 2, 508, 0, true},
                    SettleCase{"SettlingSpendsItsLastCount", 505, 0, 0, 0, 1, 508, -1, true},
                    SettleCase{"BurstsWhenItsCountRunsOut", 506, 0, 0, 0, 1, 508, 0, false}),
    [](const testing::TestParamInfo<SettleCase> &info) { return std::string(info.param.name); });

// Each of the missile's looks leaves its ring, with half its momentum.
TEST(SarvoBanishTrail, EachLookLeavesItsRing)
{
    for (int32_t look = 0; look < 4; ++look)
    {
        Player *p = combat::LoadRooms();
        MapObject *missile = combat::Spawn(MT_BANISH_FIRST, 150, 64, 32 * U);
        missile->target = p->mo;
        missile->angle = ANG90;
        missile->momentum_x = 10 * U;
        missile->momentum_y = -6 * U;
        missile->momentum_z = 2 * U + 1;
        P_SetMobjState(missile, mobjinfo[MT_BANISH_FIRST].spawnstate + look);
        const std::vector<MapObject *> rings = AllOf(MT_BANISH_FIRST + 1 + look);
        ASSERT_EQ(rings.size(), 1u) << look;
        const MapObject *ring = rings[0];
        EXPECT_EQ(ring->special1, 1);
        EXPECT_EQ(ring->target, p->mo);
        EXPECT_EQ(ring->angle, ANG90);
        EXPECT_EQ(ring->momentum_x, 5 * U);
        EXPECT_EQ(ring->momentum_y, -3 * U);
        EXPECT_EQ(ring->momentum_z, U);
        EXPECT_EQ(ring->x, missile->x);
    }
}

// A ring's count 1: its first step counts it to 0, its second fades it.
TEST(SarvoBanishTrail, ARingFadesAtItsSecondStep)
{
    combat::LoadRooms();
    MapObject *ring = combat::Spawn(MT_BANISH_FIRST + 2, 150, 64, 32 * U);
    ring->special1 = 1;
    const int32_t spawn = mobjinfo[MT_BANISH_FIRST + 2].spawnstate;
    const int32_t tics = states[spawn].tics;
    Think(ring, tics);
    EXPECT_EQ(ring->state, &states[spawn]);
    EXPECT_EQ(ring->special1, 0);
    Think(ring, tics);
    EXPECT_EQ(ring->state, &states[mobjinfo[MT_BANISH_FIRST + 2].deathstate]);
    Think(ring, states[ring->state - states].tics);
    EXPECT_TRUE(P_ThinkerIsRemoved(&ring->thinker));
}

// Hurt, the mushroom goes through its pain (6 + 8 + 8 + 8 tics) and puffs
// its cloud 28 units above itself as the last pain state begins, then
// breathes again.
TEST(SarvoPoisonShroom, PuffsACloudAtTheEndOfItsPain)
{
    combat::LoadRooms();
    MapObject *shroom = combat::Spawn(MT_POISON_SHROOM, 220, 64);
    play_random_index = 0;
    P_DamageMobj(shroom, nullptr, nullptr, 1);
    ASSERT_EQ(shroom->state, &states[mobjinfo[MT_POISON_SHROOM].painstate]);
    Think(shroom, 29);
    EXPECT_TRUE(AllOf(MT_POISONCLOUD).empty());
    Think(shroom, 1);
    const std::vector<MapObject *> clouds = AllOf(MT_POISONCLOUD);
    ASSERT_EQ(clouds.size(), 1u);
    EXPECT_EQ(clouds[0]->z, shroom->z + 28 * U);
    Think(shroom, 8);
    EXPECT_EQ(shroom->state, &states[mobjinfo[MT_POISON_SHROOM].spawnstate]);
    EXPECT_EQ(shroom->health, 29);
}
