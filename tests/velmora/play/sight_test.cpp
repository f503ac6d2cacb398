// Line of sight in the second game: the reject bit of the ordered pair, one
// sector, lookers and targets outside the blockmap, walls, and the window of
// slopes narrowed by the openings crossed.
#include <gtest/gtest.h>

#include "velmora/play/mobj_fixture.h"
#include "velmora/play/sight.h"

namespace {

using fixture::U;

// Height 56: the eye is 42 units above the looker's z.
MapObject *Spawn(fixed_t x, fixed_t y, fixed_t z = ONFLOORZ)
{
    return P_SpawnMobj(x, y, z, fixture::kFixtureType, false);
}

TEST(VelmoraSight, TheRejectBitIsReadForTheLookersSectorFirst)
{
    fixture::WorldGuard guard;
    // Pair (0, 1) is bit 1 of byte 0: sector 0 cannot see sector 1.
    fixture::LoadRooms({fixture::Room{}, fixture::Room{}}, {}, fixture::Bytes{0x02});
    fixture::WriteFixtureType(fixture::kFixtureType);
    MapObject *left = Spawn(64 * U, 64 * U);
    MapObject *right = Spawn(192 * U, 64 * U);
    EXPECT_FALSE(P_HasLineOfSight(left, right));
    EXPECT_TRUE(P_HasLineOfSight(right, left));
}

TEST(VelmoraSight, OneSectorWithNoLineBetweenAlwaysSees)
{
    fixture::WorldGuard guard;
    fixture::LoadRooms({fixture::Room{0, 128}});
    fixture::WriteFixtureType(fixture::kFixtureType);
    MapObject *looker = Spawn(20 * U, 20 * U);
    // Far above and far below the looker's eye: no line narrows the window.
    for (const fixed_t z : {fixed_t(0), 5000 * U, -3000 * U})
    {
        MapObject *other = Spawn(100 * U, 110 * U, z);
        EXPECT_TRUE(P_HasLineOfSight(looker, other)) << z;
        EXPECT_TRUE(P_HasLineOfSight(other, looker)) << z;
    }
}

TEST(VelmoraSight, OutsideTheBlockmapNothingIsSeen)
{
    fixture::WorldGuard guard;
    fixture::LoadRooms({fixture::Room{}});
    fixture::WriteFixtureType(fixture::kFixtureType);
    MapObject *inside = Spawn(64 * U, 64 * U);
    const fixed_t past_last_column = int32_t(bmap_width) * 128 * U + 10 * U;
    for (const auto &[x, y] : std::vector<std::pair<fixed_t, fixed_t>>{
             {-10 * U, 64 * U}, {64 * U, -10 * U}, {past_last_column, 64 * U}, {64 * U, int32_t(bmap_height) * 128 * U}})
    {
        MapObject *outside = Spawn(x, y);
        EXPECT_FALSE(P_HasLineOfSight(outside, inside)) << x << " " << y;
        EXPECT_FALSE(P_HasLineOfSight(inside, outside)) << x << " " << y;
    }
}

TEST(VelmoraSight, AWallBetweenBlocksTheView)
{
    fixture::WorldGuard guard;
    std::vector<fixture::Joint> joints(1);
    joints[0].two_sided = false;
    joints[0].second_side = false;
    fixture::LoadRooms({fixture::Room{}, fixture::Room{}}, joints);
    fixture::WriteFixtureType(fixture::kFixtureType);
    MapObject *left = Spawn(64 * U, 64 * U);
    MapObject *right = Spawn(192 * U, 64 * U);
    EXPECT_FALSE(P_HasLineOfSight(left, right));
    EXPECT_FALSE(P_HasLineOfSight(right, left));
}

// The looker stands in the left room (floor 0, ceiling 128) at x 64, eye 42
// units up; the other in the right room at x 192, so the joint lies at
// fraction 0.5 and an opening edge h units up gives the slope 2 (h - 42).
struct WindowCase
{
    const char *what;
    int16_t right_floor, right_ceiling;
    fixed_t other_z;
    bool sees;
    fixed_t bottom_slope, top_slope;  // after the test
};

const WindowCase window_cases[] = {
    // Other on a 64-unit step: bottom 64 - 42 = 22, raised to 2 x 22 = 44;
    // top 64 + 56 - 42 = 78.
    {"step of 64: the bottom slope rises, still open", 64, 128, 64 * U, true, 44 * U, 78 * U},
    // Step of 100: bottom 2 x 58 = 116 reaches past the top 114.
    {"step of 100 closes the window", 100, 200, 100 * U, false, 116 * U, 114 * U},
    // Ceiling 40: the top slope 56 - 42 = 14 falls to 2 x (40 - 42) = -4,
    // above the bottom -42.
    {"a low ceiling lowers the top slope", 0, 40, 0, true, -42 * U, -4 * U},
    // Ceiling 20: 2 x (20 - 42) = -44 is below the bottom -42.
    {"a lower ceiling closes it", 0, 20, 0, false, -42 * U, -44 * U},
    // Floor 0 and ceiling 0: no opening at all.
    {"a closed opening", 0, 0, 0, false, -42 * U, 14 * U},
    {"equal floors and ceilings leave the window as it was", 0, 128, 0, true, -42 * U, 14 * U},
};

TEST(VelmoraSight, OpeningsNarrowTheWindow)
{
    for (const WindowCase &c : window_cases)
    {
        SCOPED_TRACE(c.what);
        fixture::WorldGuard guard;
        fixture::LoadRooms({fixture::Room{0, 128}, fixture::Room{c.right_floor, c.right_ceiling}});
        fixture::WriteFixtureType(fixture::kFixtureType);
        MapObject *looker = Spawn(64 * U, 64 * U);
        MapObject *other = Spawn(192 * U, 64 * U, c.other_z);
        EXPECT_EQ(P_HasLineOfSight(looker, other), c.sees);
        EXPECT_EQ(sight_eye_z, 42 * U);
        EXPECT_EQ(sight_bottom_slope, c.bottom_slope);
        EXPECT_EQ(sight_top_slope, c.top_slope);
    }
}

// Three rooms: each two-sided line narrows the window in turn, nearest
// first. The looker at x 32 in room 0 (eye 42), the other at x 352 on the
// floor 24 of room 2: the trace is 320 units long, the joints at 128 and 256
// lie at FixedDiv(3145728, 10485760) = 19660 and FixedDiv(7340032, 10485760)
// = 45875.
TEST(VelmoraSight, EveryLineCrossedNarrowsInTurn)
{
    fixture::WorldGuard guard;
    fixture::LoadRooms({fixture::Room{0, 128}, fixture::Room{40, 128}, fixture::Room{24, 60}});
    fixture::WriteFixtureType(fixture::kFixtureType);
    MapObject *looker = Spawn(32 * U, 64 * U);
    MapObject *other = Spawn(352 * U, 64 * U);
    ASSERT_EQ(other->z, 24 * U);
    // Start: bottom 24 - 42 = -18 units, top 24 + 56 - 42 = 38 units. The
    // first joint's floor edge 40: FixedDiv(-2 units, 19660) = -436924
    // raises the bottom; the second's floor edge 40 again: FixedDiv(-2
    // units, 45875) = -187246 raises it further; its ceiling edge 60:
    // FixedDiv(18 units, 45875) = 1685218 lowers the top.
    EXPECT_TRUE(P_HasLineOfSight(looker, other));
    EXPECT_EQ(sight_bottom_slope, -187246);
    EXPECT_EQ(sight_top_slope, 1685218);
    // Seen from the other side (eye 66 units, the joints now at 19660 and
    // 45875 in the other order): bottom -66 and top -10 units; the joint at
    // 256 first: its floor edge gives FixedDiv(-26 units, 19660) = -5680017,
    // below the bottom; its ceiling edge FixedDiv(-6 units, 19660) =
    // -1310773 lowers the top; then the joint at 128: FixedDiv(-26 units,
    // 45875) = -2434204 raises the bottom, still under the top.
    EXPECT_TRUE(P_HasLineOfSight(other, looker));
    EXPECT_EQ(sight_eye_z, 66 * U);
    EXPECT_EQ(sight_bottom_slope, -2434204);
    EXPECT_EQ(sight_top_slope, -1310773);
    // A looker 30 units lower: its top 26 - 66 = -40 units is under the
    // bottom the joint at 128 raises to (-37.1 units): no sight.
    looker->height = 26 * U;
    EXPECT_FALSE(P_HasLineOfSight(other, looker));
}

// The sight trace walks at most 64 cells, as every trace does: a wall past
// them is never tested, so the other is seen through it.
TEST(VelmoraSight, WallsPastTheSixtyFourthCellAreNotTested)
{
    struct Case
    {
        const char *what;
        size_t wall;  // the joint between rooms wall and wall + 1 is solid
        bool sees;
    };
    const Case cases[] = {
        {"a wall in the tenth cell", 10, false},
        {"a wall in the last cell walked", 62, false},
        {"a wall past the 64 cells", 66, true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::WorldGuard guard;
        constexpr int kRooms = 70;
        std::vector<fixture::Joint> joints(kRooms - 1);
        joints[c.wall].two_sided = false;
        joints[c.wall].second_side = false;
        fixture::LoadRooms(std::vector<fixture::Room>(kRooms), joints);
        fixture::WriteFixtureType(fixture::kFixtureType);
        MapObject *looker = Spawn(64 * U, 64 * U);
        MapObject *other = Spawn((128 * (kRooms - 1) + 64) * U, 64 * U);
        EXPECT_EQ(P_HasLineOfSight(looker, other), c.sees);
    }
}

}  // namespace
