// The play simulation pinned tic by tic on the benchmarks' crowded levels: a
// digest of every thinker, every sector's heights, the sounds started and
// the play random index, folded over each tic. Recorded demos replay only if
// the world comes out the same, so any change of arithmetic, of the order of
// the thinkers or of the random draws shows here.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "karn/play/ceilings.h"
#include "karn/play/mover_fixture.h"
#include "karn/play/platforms.h"
#include "support/grid_crowd.h"
#include "support/room_row.h"
#include "net/tic_loop.h"
#include "support/fnv_digest.h"
#include "support/recorded_calls.h"

namespace {

using Digest = fixture::FnvDigest;

// The number of the map object in the thinker ring, or -1.
int32_t ThingNumber(const MapObject *wanted)
{
    if (wanted == nullptr)
        return -1;
    int32_t n = 0;
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next, ++n)
        if (reinterpret_cast<const MapObject *>(th) == wanted)
            return n;
    return -2;
}

// One tic's world: every map object's fields that play reads, every
// sector's planes, the sounds started in the tic and the random index.
void MixWorld(Digest &d)
{
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
    {
        if (th->function != P_MobjThinker)
        {
            d.Mix(0xFFFFFFFFu);
            continue;
        }
        const MapObject *mo = reinterpret_cast<const MapObject *>(th);
        const int32_t fields[] = {
            mo->type,       mo->x,           mo->y,          mo->z,          int32_t(mo->angle),
            mo->momentum_x, mo->momentum_y,  mo->momentum_z, mo->floor_z,    mo->ceiling_z,
            mo->radius,     mo->height,      mo->health,     mo->tics,       int32_t(mo->flags),
            mo->move_dir,   mo->move_count,  mo->reaction_time, mo->threshold,
            mo->state != nullptr ? int32_t(mo->state - states) : -1,
        };
        for (int32_t v : fields)
            d.Mix(uint32_t(v));
    }
    for (int32_t i = 0; i < numsectors; ++i)
    {
        d.Mix(uint32_t(sectors[i].floor_height));
        d.Mix(uint32_t(sectors[i].ceiling_height));
    }
    d.MixText(recorded_calls);
    ClearRecordedCalls();
    d.Mix(uint32_t(play_random_index));
}

struct Outcome
{
    uint64_t digest;
    int32_t random_index;
};

Outcome Run(int tics)
{
    Digest d;
    for (int t = 0; t < tics; ++t)
    {
        ++gametic;
        P_RunTic();
        MixWorld(d);
    }
    // The targets are pinned once, at the end, since looking them up each
    // tic would cost as much as the play.
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
        if (th->function == P_MobjThinker)
            d.Mix(uint32_t(ThingNumber(reinterpret_cast<const MapObject *>(th)->target)));
    return {d.h, play_random_index};
}

constexpr int kColumns = 30;
constexpr int kRows = 25;

void LoadGrid()
{
    players[0].player_state = PST_REBORN;
    M_ClearRandom();
    fixture::LoadLevel(fixture::WithLevel("E1M1", fixture::GridOfRooms(kColumns, kRows), fixture::NodeForm::None));
    ClearRecordedCalls();
}

// Monsters of four kinds, one a room, each chasing the player.
Outcome GridOfChasingMonsters(int count, int tics)
{
    LoadGrid();
    fixture::SpreadChasingMonsters(kColumns, kRows, count);
    return Run(tics);
}

// Zombies pushed to and fro so they slide along their rooms' walls, among
// items and barrels at rest.
Outcome GridOfThingsInMotion(int count, int moving, int tics)
{
    LoadGrid();
    const std::vector<MapObject *> things = fixture::SpreadThingsInMotion(kColumns, kRows, count, moving);
    Digest d;
    for (int t = 0; t < tics; ++t)
    {
        fixture::PushToAndFro(things, t);
        ++gametic;
        P_RunTic();
        MixWorld(d);
    }
    return {d.h, play_random_index};
}

// A row of 500 rooms 64 wide: fast and slow crushers on tags 1 and 2 (every
// fourth room's over a barrel) and perpetual platforms on tag 3.
Outcome RowOfMovingSectors(int tics)
{
    constexpr int kRooms = 500;
    M_ClearRandom();
    std::vector<fixture::Room> rooms(kRooms);
    for (int i = 1; i < kRooms; ++i)
    {
        rooms[i].tag = int16_t(i % 3 + 1);
        rooms[i].floor = int16_t(i % 3 == 2 ? (i % 7) * 8 : 0);
    }
    movers::Load(movers::Row(rooms, {}, 64));
    for (int i = 1; i < kRooms; i += 4)
    {
        MapObject *barrel = movers::Spawn(MT_BARREL, i * 64 + 32, 64);
        barrel->health = 1 << 30;
    }
    EV_StartCeiling(movers::Trigger(1), CEILING_FAST_CRUSH_AND_RAISE);
    EV_StartCeiling(movers::Trigger(2), CEILING_CRUSH_AND_RAISE);
    EV_StartPlat(movers::Trigger(3), PLAT_PERPETUAL_RAISE, 0);
    ClearRecordedCalls();
    return Run(tics);
}

// Pairs of monsters fighting in their rooms on the busy grid, among items
// at rest, crushing ceilings and changing lights.
Outcome BusyGridOfFightingPairs(int pairs, int tics)
{
    players[0].player_state = PST_REBORN;
    M_ClearRandom();
    fixture::LoadLevel(
        fixture::WithLevel("E1M1", fixture::BusyGridOfRooms(kColumns, kRows), fixture::NodeForm::None));
    fixture::PopulateBusyGrid(kColumns, kRows, pairs);
    ClearRecordedCalls();
    return Run(tics);
}

}  // namespace

// The expected values were recorded from the simulation as it stood before
// any work on its speed; they may change only with a deliberate change of
// play behaviour.
TEST(WorldDigest, ThreeHundredMonstersChasingOnTheGridLevel)
{
    fixture::InFreshLevelProcess([] {
        const Outcome o = GridOfChasingMonsters(300, 700);
        EXPECT_EQ(o.digest, 0x4441e9f8f4883a27ull);
        EXPECT_EQ(o.random_index, 188);
    });
}

TEST(WorldDigest, ThingsSlidingInTheirRoomsOnTheGridLevel)
{
    fixture::InFreshLevelProcess([] {
        const Outcome o = GridOfThingsInMotion(300, 150, 500);
        EXPECT_EQ(o.digest, 0x6d969c144bdaed83ull);
        EXPECT_EQ(o.random_index, 223);
    });
}

TEST(WorldDigest, FiveHundredMovingSectorsWithCrushedBarrels)
{
    fixture::InFreshLevelProcess([] {
        const Outcome o = RowOfMovingSectors(700);
        EXPECT_EQ(o.digest, 0xf32f4937b0e3e6e1ull);
        EXPECT_EQ(o.random_index, 0);
    });
}

TEST(WorldDigest, HundredPairsFightingAmongCrushersOnTheBusyGridLevel)
{
    fixture::InFreshLevelProcess([] {
        const Outcome o = BusyGridOfFightingPairs(100, 700);
        EXPECT_EQ(o.digest, 0x2c312d95a1953717ull);
        EXPECT_EQ(o.random_index, 253);
    });
}
