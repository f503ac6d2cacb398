// The second game's map utilities: the opening of a line, the sector and
// blockmap links inside and outside the blockmap, and the path traversal
// (start nudge, fractions, tie order, the 64-cell limit, the early out, the
// growable intercept list).
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "velmora/play/mobj_fixture.h"

namespace {

using fixture::U;

MapObject *Spawn(fixed_t x, fixed_t y, uint32_t flags = 0)
{
    mobjinfo[fixture::kFixtureType].flags = int32_t(flags);
    return P_SpawnMobj(x, y, ONFLOORZ, fixture::kFixtureType, false);
}

// ----------------------------------------------------------------------
// Openings
// ----------------------------------------------------------------------

TEST(VelmoraMapUtilities, LineOpenings)
{
    fixture::WorldGuard guard;
    std::vector<fixture::Joint> joints(2);
    joints[1].two_sided = false;
    joints[1].second_side = false;
    fixture::LoadRooms({fixture::Room{16, 120}, fixture::Room{40, 96}, fixture::Room{0, 128}}, joints);
    P_ComputeLineOpening(&lines[0]);
    EXPECT_EQ(opening_top, 96 * U);
    EXPECT_EQ(opening_bottom, 40 * U);
    EXPECT_EQ(lower_floor, 16 * U);
    EXPECT_EQ(opening_range, 56 * U);
    // A line without a second side: range 0, the rest untouched.
    P_ComputeLineOpening(&lines[1]);
    EXPECT_EQ(opening_range, 0);
    EXPECT_EQ(opening_top, 96 * U);
    EXPECT_EQ(opening_bottom, 40 * U);
}

// ----------------------------------------------------------------------
// Links
// ----------------------------------------------------------------------

TEST(VelmoraMapUtilities, LinksInsideTheBlockmapPutTheNewestFirst)
{
    fixture::WorldGuard guard;
    fixture::LoadRooms({fixture::Room{}, fixture::Room{}});
    fixture::WriteFixtureType(fixture::kFixtureType);
    MapObject *a = Spawn(40 * U, 40 * U);
    MapObject *b = Spawn(50 * U, 40 * U);
    MapObject *c = Spawn(60 * U, 40 * U);
    MapObject *other_room = Spawn(200 * U, 40 * U);
    EXPECT_EQ(sectors[0].thing_list, c);
    EXPECT_EQ(c->sector_previous, nullptr);
    EXPECT_EQ(c->sector_next, b);
    EXPECT_EQ(b->sector_next, a);
    EXPECT_EQ(block_links[0], c);
    EXPECT_EQ(c->block_next, b);
    EXPECT_EQ(a->block_previous, b);
    EXPECT_EQ(sectors[1].thing_list, other_room);
    EXPECT_EQ(block_links[1], other_room);
    EXPECT_EQ(other_room->subsector->sector, &sectors[1]);

    // Out of the middle, then off the head.
    P_UnlinkThing(b);
    EXPECT_EQ(c->sector_next, a);
    EXPECT_EQ(a->sector_previous, c);
    EXPECT_EQ(c->block_next, a);
    EXPECT_EQ(a->block_previous, c);
    P_UnlinkThing(c);
    EXPECT_EQ(sectors[0].thing_list, a);
    EXPECT_EQ(block_links[0], a);
    EXPECT_EQ(a->sector_previous, nullptr);
    EXPECT_EQ(a->block_previous, nullptr);
}

TEST(VelmoraMapUtilities, FlagsKeepThingsOutOfTheirLists)
{
    fixture::WorldGuard guard;
    fixture::LoadRooms({fixture::Room{}});
    fixture::WriteFixtureType(fixture::kFixtureType);
    MapObject *no_sector = Spawn(40 * U, 40 * U, MF_NOSECTOR);
    MapObject *no_block = Spawn(40 * U, 40 * U, MF_NOBLOCKMAP);
    EXPECT_EQ(sectors[0].thing_list, no_block);
    EXPECT_EQ(no_block->sector_next, nullptr);
    EXPECT_EQ(block_links[0], no_sector);
    EXPECT_EQ(no_sector->block_next, nullptr);
    EXPECT_EQ(no_sector->subsector->sector, &sectors[0]);
    EXPECT_EQ(no_block->subsector->sector, &sectors[0]);
    P_UnlinkThing(no_sector);
    P_UnlinkThing(no_block);
    EXPECT_EQ(sectors[0].thing_list, nullptr);
    EXPECT_EQ(block_links[0], nullptr);
}

TEST(VelmoraMapUtilities, AThingOutsideTheBlockmapIsOnlyInItsSectorsList)
{
    fixture::WorldGuard guard;
    fixture::LoadRooms({fixture::Room{}});
    fixture::WriteFixtureType(fixture::kFixtureType);
    MapObject *inside = Spawn(40 * U, 40 * U);
    std::vector<MapObject *> cells_before(block_links, block_links + bmap_width * bmap_height);
    // Left of the origin, below it, and past the last column.
    for (const auto &[x, y] : std::vector<std::pair<fixed_t, fixed_t>>{
             {-50 * U, 40 * U}, {40 * U, -1}, {int32_t(bmap_width) * 128 * U + 5 * U, 40 * U}})
    {
        MapObject *outside = Spawn(x, y);
        EXPECT_EQ(outside->block_next, nullptr);
        EXPECT_EQ(outside->block_previous, nullptr);
        EXPECT_EQ(sectors[0].thing_list, outside);
        EXPECT_EQ((std::vector<MapObject *>(block_links, block_links + bmap_width * bmap_height)), cells_before);
        // Not found by a walk over the cells.
        int found = 0;
        for (int32_t row = -1; row <= bmap_height; ++row)
            for (int32_t column = -1; column <= bmap_width; ++column)
                P_IterateBlockThingsWith(column, row, [&](MapObject *t) { found += t == outside; return true; }, true);
        EXPECT_EQ(found, 0);
        P_UnlinkThing(outside);
        EXPECT_EQ(sectors[0].thing_list, inside);
        EXPECT_EQ((std::vector<MapObject *>(block_links, block_links + bmap_width * bmap_height)), cells_before);
    }
}

TEST(VelmoraMapUtilities, UnlinkingWhileOutsideTheBlockmapLeavesTheCellChainsUntouched)
{
    fixture::WorldGuard guard;
    fixture::LoadRooms({fixture::Room{}});
    fixture::WriteFixtureType(fixture::kFixtureType);
    MapObject *a = Spawn(40 * U, 40 * U);
    MapObject *outside = Spawn(-50 * U, 40 * U);  // in no cell's chain
    EXPECT_EQ(outside->block_next, nullptr);
    EXPECT_EQ(outside->block_previous, nullptr);
    P_UnlinkThing(outside);
    EXPECT_EQ(block_links[0], a);
    EXPECT_EQ(a->block_previous, nullptr);
    EXPECT_EQ(sectors[0].thing_list, a);
    // A thing moved out without its links leaves the cell it was put in: kept
    // there, the chain would hold it once it is freed.
    MapObject *b = Spawn(50 * U, 40 * U);
    ASSERT_EQ(block_links[0], b);
    b->x = -50 * U;
    P_UnlinkThing(b);
    EXPECT_EQ(block_links[0], a);
    EXPECT_EQ(a->block_previous, nullptr);
    EXPECT_EQ(sectors[0].thing_list, a);
}

// ----------------------------------------------------------------------
// Path traversal
// ----------------------------------------------------------------------

struct Seen
{
    int32_t is_line;
    const void *object;
    fixed_t fraction;
    bool operator==(const Seen &) const = default;
};
std::vector<Seen> seen;
bool stop_after_first = false;

bool Record(Intercept *in)
{
    seen.push_back({in->is_line, in->is_line ? static_cast<const void *>(in->object.line)
                                             : static_cast<const void *>(in->object.thing),
                    in->fraction});
    return !stop_after_first;
}

TEST(VelmoraMapUtilities, TraceStartOnACellEdgeMovesOneUnit)
{
    struct Case
    {
        fixed_t x1, y1, x2, y2;
        DivLine trace;
    };
    const Case cases[] = {
        {128 * U, 64 * U, 200 * U, 64 * U, {129 * U, 64 * U, 71 * U, 0}},
        {64 * U, 128 * U, 64 * U, 10 * U, {64 * U, 129 * U, 0, -119 * U}},
        {0, 0, 100 * U, 90 * U, {U, U, 99 * U, 89 * U}},
        {64 * U, 64 * U, 0, 0, {64 * U, 64 * U, -64 * U, -64 * U}},
        // A unit fraction off the edge is not on it.
        {128 * U + 1, 64 * U, 0, 64 * U, {128 * U + 1, 64 * U, -128 * U - 1, 0}},
    };
    fixture::WorldGuard guard;
    fixture::LoadRooms({fixture::Room{}, fixture::Room{}});
    for (const Case &c : cases)
    {
        seen.clear();
        EXPECT_TRUE(P_PathTraverse(c.x1, c.y1, c.x2, c.y2, PT_ADDLINES, Record));
        EXPECT_EQ(trace.x, c.trace.x);
        EXPECT_EQ(trace.y, c.trace.y);
        EXPECT_EQ(trace.dx, c.trace.dx);
        EXPECT_EQ(trace.dy, c.trace.dy);
    }
}

TEST(VelmoraMapUtilities, InterceptFractionsNearestFirstUpToTheEnd)
{
    fixture::WorldGuard guard;
    fixture::LoadRooms({fixture::Room{}, fixture::Room{}});
    fixture::WriteFixtureType(fixture::kFixtureType);
    mobjinfo[fixture::kFixtureType].radius = 16 * U;
    // The trace (64, 64) -> (192, 64), 128 units east.
    MapObject *ahead = Spawn(160 * U, 64 * U);   // diagonal (144, 80)-(176, 48): 96 / 128
    MapObject *behind = Spawn(30 * U, 64 * U);   // crosses before the start: not gathered
    MapObject *beyond = Spawn(240 * U, 64 * U);  // 176 / 128: past the end
    MapObject *missed = Spawn(100 * U, 100 * U); // its box lies above the trace
    mobjinfo[fixture::kFixtureType].radius = 20 * U;
    MapObject *near = Spawn(100 * U, 70 * U);    // diagonal (80, 90)-(120, 50): crosses at x 106
    (void)behind;
    (void)beyond;
    (void)missed;

    seen.clear();
    EXPECT_TRUE(P_PathTraverse(64 * U, 64 * U, 192 * U, 64 * U, PT_ADDLINES | PT_ADDTHINGS, Record));
    const std::vector<Seen> expected = {
        {0, near, 21504},         // 42 / 128 = 0.328125
        {1, &lines[0], 32768},    // the joint at x 128: 0.5
        {0, ahead, 49152},        // 0.75
    };
    EXPECT_EQ(seen, expected);

    // The callback's false ends the traversal with false.
    seen.clear();
    stop_after_first = true;
    EXPECT_FALSE(P_PathTraverse(64 * U, 64 * U, 192 * U, 64 * U, PT_ADDLINES | PT_ADDTHINGS, Record));
    stop_after_first = false;
    EXPECT_EQ(seen.size(), 1u);
}

// The box diagonal is chosen by the sign of dx ^ dy: a trace whose dx equals
// its dy (exclusive or 0) takes the diagonal that runs along it, so a thing
// right on a 45-degree trace is not gathered; one unit off, it is.
TEST(VelmoraMapUtilities, AThingOnATraceWithEqualDeltasIsMissed)
{
    fixture::WorldGuard guard;
    fixture::LoadRooms({fixture::Room{}});
    fixture::WriteFixtureType(fixture::kFixtureType);
    MapObject *thing = Spawn(64 * U, 64 * U);
    seen.clear();
    EXPECT_TRUE(P_PathTraverse(10 * U, 10 * U, 120 * U, 120 * U, PT_ADDTHINGS, Record));
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(P_PathTraverse(10 * U, 10 * U, 120 * U, 121 * U, PT_ADDTHINGS, Record));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].object, thing);
}

TEST(VelmoraMapUtilities, EqualFractionsComeInTheOrderGathered)
{
    fixture::WorldGuard guard;
    fixture::LoadRooms({fixture::Room{}});
    fixture::WriteFixtureType(fixture::kFixtureType);
    // One spot: the cell's chain holds the newest first, so it is gathered
    // first and handed over first.
    MapObject *first = Spawn(80 * U, 64 * U);
    MapObject *second = Spawn(80 * U, 64 * U);
    MapObject *third = Spawn(80 * U, 64 * U);
    seen.clear();
    EXPECT_TRUE(P_PathTraverse(20 * U, 64 * U, 120 * U, 64 * U, PT_ADDTHINGS, Record));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].object, third);
    EXPECT_EQ(seen[1].object, second);
    EXPECT_EQ(seen[2].object, first);
    EXPECT_EQ(seen[0].fraction, seen[2].fraction);
}

TEST(VelmoraMapUtilities, TheTraceWalksAtMostSixtyFourCells)
{
    fixture::WorldGuard guard;
    constexpr int kRooms = 70;
    fixture::LoadRooms(std::vector<fixture::Room>(kRooms));
    ASSERT_GE(bmap_width, kRooms);
    fixture::WriteFixtureType(fixture::kFixtureType);
    std::vector<MapObject *> things;
    for (int i = 0; i < kRooms; ++i)
        things.push_back(Spawn((128 * i + 64) * U, 64 * U));
    seen.clear();
    EXPECT_TRUE(P_PathTraverse(10 * U, 64 * U, (128 * kRooms - 10) * U, 64 * U, PT_ADDTHINGS, Record));
    // Cells 0 to 63, one thing in each.
    ASSERT_EQ(seen.size(), 64u);
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i].object, things[i]);
}

TEST(VelmoraMapUtilities, EarlyOutEndsAtTheFirstWall)
{
    fixture::WorldGuard guard;
    std::vector<fixture::Joint> joints(1);
    joints[0].two_sided = false;
    joints[0].second_side = false;
    fixture::LoadRooms({fixture::Room{}, fixture::Room{}}, joints);
    struct Case
    {
        const char *what;
        fixed_t x2;
        int flags;
        bool result;
        size_t delivered;
    };
    const Case cases[] = {
        {"early out: the wall in range ends the walk", 192 * U, PT_ADDLINES | PT_EARLYOUT, false, 0},
        {"without it the wall is handed over", 192 * U, PT_ADDLINES, true, 1},
        // The wall at x 128 lies at fraction 64 / 50 of a trace ending at 114.
        {"early out: a wall past the end does not count", 114 * U, PT_ADDLINES | PT_EARLYOUT, true, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        seen.clear();
        EXPECT_EQ(P_PathTraverse(64 * U, 64 * U, c.x2, 64 * U, c.flags, Record), c.result);
        EXPECT_EQ(seen.size(), c.delivered);
    }
}

TEST(VelmoraMapUtilities, TheInterceptListGrowsPastItsFirstRoom)
{
    fixture::WorldGuard guard;
    fixture::LoadRooms({fixture::Room{}});
    fixture::WriteFixtureType(fixture::kFixtureType);
    constexpr int kThings = 300;
    for (int i = 0; i < kThings; ++i)
        Spawn((20 + i % 90) * U, 64 * U);  // on the trace
    seen.clear();
    EXPECT_TRUE(P_PathTraverse(10 * U, 64 * U, 120 * U, 64 * U, PT_ADDTHINGS, Record));
    EXPECT_EQ(seen.size(), size_t(kThings));
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_LE(seen[i - 1].fraction, seen[i].fraction);
}

const MapObject *neighbour_wanted = nullptr;
int neighbour_found = 0;
bool CountWanted(MapObject *thing)
{
    neighbour_found += thing == neighbour_wanted;
    return true;
}

// With the improved hit detection, a cell's walk also finds the things of
// the neighbouring cells whose box reaches into it, but only in a game whose
// world no other computer or demo must repeat.
TEST(VelmoraMapUtilities, NeighbourThingsOnlyWithImprovedHitDetectionInAPrivateGame)
{
    struct Case
    {
        const char *what;
        int32_t fix, recording, playback;
        bool found;
    };
    const Case cases[] = {
        {"setting off", 0, 0, 0, false},
        {"setting on", 1, 0, 0, true},
        {"recording a demo", 1, 1, 0, false},
        {"playing a demo", 1, 0, 1, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::WorldGuard guard;
        fixture::LoadRooms({fixture::Room{}, fixture::Room{}});
        fixture::WriteFixtureType(fixture::kFixtureType);
        // Centred in cell 1, its box (radius 16) reaches 6 units into cell 0.
        MapObject *thing = Spawn(138 * U, 64 * U);
        compat_blockmap_fix = c.fix;
        demo_recording = c.recording;
        demo_playback = c.playback;
        neighbour_wanted = thing;
        neighbour_found = 0;
        EXPECT_TRUE(P_IterateBlockThings(0, 0, CountWanted));
        demo_recording = 0;
        demo_playback = 0;
        EXPECT_EQ(neighbour_found, c.found ? 1 : 0);
    }
}

}  // namespace
