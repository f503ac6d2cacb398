// The specials that act on things by thing ID, on the fixture rooms: the
// teleport to one of several spots by the random value, spawning where
// there is room, waking and stopping creatures, removal, destruction and
// the earthquake focus.
#include <gtest/gtest.h>

#include "engine/play/play_maths.h"
#include "sarvo/play/thing_types.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/info.h"
#include "sarvo/play/play_tick.h"
#include "sarvo/play/thing_specials.h"
#include "sarvo/play/world_objects.h"
#include "combat_fixture.h"

namespace {

using combat::U;

// Passed as args[1] of EV_SpawnAtThings, this value makes it spawn an MT_CENTAUR.
constexpr int32_t SCRIPT_ETTIN = 1;

// Spawns a thing at x and y in whole map units and enters it in the thing ID list, which is how
// the specials under test find it.
MapObject *Marked(int32_t type, int32_t x, int32_t y, int32_t tid)
{
    MapObject *mo = combat::Spawn(type, x, y);
    P_InsertMobjIntoTIDList(mo, tid);
    return mo;
}

// Skips removed thinkers, because they stay linked in the ring until a thinker pass frees them; a
// thing removed without a tic run since would otherwise still be counted.
int32_t CountType(int32_t type)
{
    int32_t n = 0;
    for (Thinker *t = thinker_ring.next; t != &thinker_ring; t = t->next)
        if (P_IsMapObject(t) && !P_ThinkerIsRemoved(t) && reinterpret_cast<MapObject *>(t)->type == type)
            ++n;
    return n;
}

TEST(SarvoThingSpecials, TeleportPicksTheSpotOfTheRandomValue)
{
    const int32_t spot_x[3] = {150, 190, 230};
    for (int32_t draw = 0; draw < 3; ++draw)
    {
        Player *p = combat::LoadRooms();
        // With MF_SPECIAL cleared the vials are plain markers, so the player arriving on one does
        // not touch it as a pickup.
        for (int32_t i = 0; i < 3; ++i)
            Marked(MT_VIAL, spot_x[i], 40, 12)->flags &= ~MF_SPECIAL;
        // Find a draw whose remainder by 3 picks spot number draw.
        int32_t index = 0;
        // The test looks at index + 1 because the generator steps its index before it reads the
        // table. A table value of 8, for example, leaves remainder 2 and so stands for spot_x[2],
        // at 230.
        while (random_table[(index + 1) & 0xFF] % 3 != draw)
            ++index;
        play_random_index = index;
        ASSERT_TRUE(EV_TeleportToSpot(12, p->mo, true));
        EXPECT_EQ(p->mo->x, spot_x[draw] * U) << draw;
        EXPECT_EQ(p->mo->y, 40 * U);
    }
}

TEST(SarvoThingSpecials, TeleportWithoutSpotsOrOfAnUnteleportableThingFails)
{
    Player *p = combat::LoadRooms();
    EXPECT_FALSE(EV_TeleportToSpot(12, p->mo, true));
    // The spot now exists, so the next refusal can only come from the thing's MF2_NOTELEPORT flag,
    // not from a missing destination.
    Marked(MT_VIAL, 200, 64, 12);
    p->mo->flags2 |= MF2_NOTELEPORT;
    EXPECT_FALSE(EV_TeleportToSpot(12, p->mo, true));
    EXPECT_FALSE(EV_TeleportToSpot(12, nullptr, true));
}

TEST(SarvoThingSpecials, SpawnOnlyWhereThereIsRoom)
{
    combat::LoadRooms();
    Marked(MT_VIAL, 200, 64, 5);
    Marked(MT_VIAL, 64, 64, 5);  // on the player: no room
    const int32_t fogs = CountType(MT_TFOG);
    // The angle is a byte of 256 steps to the full turn, so 64 is a quarter turn, ANG90. Two spots
    // carry ID 5, but only the free one at 200 gets a creature and its fog.
    uint8_t args[5] = {5, SCRIPT_ETTIN, 64, 0, 0};
    EXPECT_TRUE(EV_SpawnAtThings(args, true));
    EXPECT_EQ(CountType(MT_CENTAUR), 1);
    EXPECT_EQ(CountType(MT_TFOG), fogs + 1);
    for (Thinker *t = thinker_ring.next; t != &thinker_ring; t = t->next)
    {
        auto *mo = reinterpret_cast<MapObject *>(t);
        if (P_IsMapObject(t) && mo->type == MT_CENTAUR)
        {
            EXPECT_EQ(mo->x, 200 * U);
            EXPECT_EQ(mo->angle, ANG90);
            EXPECT_TRUE(mo->flags2 & MF2_DROPPED);
        }
    }
    // This global outlives the test, so it goes back to 0 before other tests in the process spawn
    // creatures.
    nomonsters = 1;
    EXPECT_FALSE(EV_SpawnAtThings(args, false));
    nomonsters = 0;
}

TEST(SarvoThingSpecials, DeactivateStopsACreatureAndActivateWakesIt)
{
    combat::LoadRooms();
    MapObject *ettin = Marked(MT_CENTAUR, 200, 64, 7);
    EXPECT_TRUE(EV_ThingDeactivate(7));
    EXPECT_TRUE(ettin->flags2 & MF2_DORMANT);
    // A state with -1 tics never runs out, which holds the creature still. Waking sets tics to 1,
    // so its state moves on at the next tic. Repeating either call changes nothing and returns
    // false.
    EXPECT_EQ(ettin->tics, -1);
    EXPECT_FALSE(EV_ThingDeactivate(7));
    EXPECT_TRUE(EV_ThingActivate(7));
    EXPECT_FALSE(ettin->flags2 & MF2_DORMANT);
    EXPECT_EQ(ettin->tics, 1);
    EXPECT_FALSE(EV_ThingActivate(7));
}

TEST(SarvoThingSpecials, RemoveAndDestroyByThingID)
{
    combat::LoadRooms();
    Marked(MT_VIAL, 200, 40, 9);
    EXPECT_TRUE(EV_ThingRemove(9));
    EXPECT_EQ(CountType(MT_VIAL), 0);
    // The removed vial no longer answers to its ID, so a second removal finds nothing.
    EXPECT_FALSE(EV_ThingRemove(9));
    MapObject *ettin = Marked(MT_CENTAUR, 200, 64, 8);
    EXPECT_TRUE(EV_ThingDestroy(8));
    EXPECT_LE(ettin->health, 0);
}

TEST(SarvoThingSpecials, QuakePlacesAFocusWithHalvedDuration)
{
    combat::LoadRooms();
    Marked(MT_VIAL, 200, 64, 3);
    uint8_t args[5] = {5, 11, 2, 4, 3};
    EXPECT_TRUE(EV_StartQuake(args));
    const MapObject *focus = nullptr;
    for (Thinker *t = thinker_ring.next; t != &thinker_ring; t = t->next)
        if (P_IsMapObject(t) && reinterpret_cast<MapObject *>(t)->type == 41)
            focus = reinterpret_cast<MapObject *>(t);
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->x, 200 * U);
    // Only the duration changes: 11 halves to 5 in whole numbers.
    const uint8_t expected[5] = {5, 5, 2, 4, 3};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(focus->args[i], expected[i]) << i;
    // No thing carries ID 4, so there is nowhere to place a focus.
    args[4] = 4;
    EXPECT_FALSE(EV_StartQuake(args));
}

// Duration 4 is kept as 2 and counted down every second tic: the shakes at
// tics 2 and 4 count it to 0, the one at tic 6 ends the quake.
TEST(SarvoThingSpecials, QuakeShakesPlayersInItsTremorRadiusUntilItsTimeIsUp)
{
    Player *p = combat::LoadRooms();
    Marked(MT_VIAL, 200, 64, 3)->flags &= ~MF_SPECIAL;
    uint8_t args[5] = {5, 4, 0, 3, 3};  // tremor radius 3 cells: 192 units
    // The player stands at x 64 and the focus at x 200, 136 units apart and so within the 192.
    ASSERT_TRUE(EV_StartQuake(args));
    const fixed_t x = p->mo->x;
    P_RunTic();
    EXPECT_EQ(quake_intensity[0], 0);
    P_RunTic();
    EXPECT_EQ(quake_intensity[0], 5);
    // These bring the count to tic 5: the duration reached 0 at tic 4, yet the focus and the
    // shaking last until the next even tic.
    for (int i = 0; i < 3; ++i)
        P_RunTic();
    EXPECT_EQ(quake_intensity[0], 5);
    EXPECT_EQ(CountType(41), 1);
    P_RunTic();
    EXPECT_EQ(quake_intensity[0], 0);
    EXPECT_EQ(CountType(41), 0);
    // No damage radius: no push.
    EXPECT_EQ(p->mo->x, x);
    EXPECT_EQ(p->health, 100);
}

}  // namespace
