// The second game's floor movers and stairs: what each kind starts with,
// where and when it ends and what it changes there; stairs with their step
// heights and sector order; the next higher floor.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/play/plane_movement.h"
#include "velmora/play/floors.h"
#include "velmora/play/mover_fixture.h"
#include "velmora/play/sound_table.h"

namespace {

using namespace vmovers;

// Flat numbers of the mover archive.
constexpr int16_t FLOOR1 = 0, FLOOR2 = 1, FLOOR3 = 2, FLTWAWA1 = 3;

// Room 1 (floor 96, ceiling 144, special 11, tag 5) between room 0 (floor
// 0, ceiling 128, FLOOR2, special 9, tag 6) and room 2 (64, 160, FLOOR3,
// special 4). Lower textures: 40 units on both sides of the west joint, 24
// on the east joint's west side, "-" (texture 0, 128) on its east side.
void LoadFloorRooms()
{
    Load({{0, 128, "FLOOR2", 9, 6}, {96, 144, "FLOOR1", 11, 5}, {64, 160, "FLOOR3", 4, 0}}, {},
         [](fixture::LevelData &level) {
             level.sides[0].bottom = "STEP40";
             level.sides[1].bottom = "STEP40";
             level.sides[2].bottom = "STEP24";
         });
}

FloorMover *FloorOf(int sector)
{
    return static_cast<FloorMover *>(sectors[sector].special_data);
}

class VelmoraFloors : public MoverTest
{
};

TEST_F(VelmoraFloors, EveryKindStartsAndEndsAsItShould)
{
    struct Case
    {
        int32_t kind;
        int16_t tag;  // 5: room 1, 6: room 0
        int32_t direction;
        fixed_t speed, destination;
        int32_t crush;
        int32_t finish_tic;
        int16_t flat_at_start, special_at_start;  // after the start
        int16_t flat_at_end, special_at_end;
    };
    const Case cases[] = {
        // Down "to" the highest neighbouring floor: 32 units.
        {FLOOR_LOWER_TO_HIGHEST, 5, -1, U, 64 * U, 0, 33, FLOOR1, 11, FLOOR1, 11},
        {FLOOR_LOWER_TO_LOWEST, 5, -1, U, 0, 0, 97, FLOOR1, 11, FLOOR1, 11},
        // 8 above the highest neighbour at 4 a tic: 24 units in 6 tics.
        {FLOOR_TURBO_LOWER, 5, -1, 4 * U, 72 * U, 0, 7, FLOOR1, 11, FLOOR1, 11},
        // Up to the lowest neighbouring ceiling (128), below its own (144).
        {FLOOR_RAISE_TO_CEILING, 5, 1, U, 128 * U, 0, 33, FLOOR1, 11, FLOOR1, 11},
        // No neighbour is higher: its own floor, reached at once.
        {FLOOR_RAISE_TO_NEXT, 5, 1, U, 96 * U, 0, 1, FLOOR1, 11, FLOOR1, 11},
        {FLOOR_RAISE_TO_NEXT, 6, 1, U, 96 * U, 0, 97, FLOOR2, 9, FLOOR2, 9},
        // The shortest lower texture beside it is 24 units.
        {FLOOR_RAISE_BY_TEXTURE, 5, 1, U, 120 * U, 0, 25, FLOOR1, 11, FLOOR1, 11},
        // Takes room 0's flat and special (the first two-sided line's) there.
        {FLOOR_LOWER_AND_CHANGE, 5, -1, U, 0, 0, 97, FLOOR1, 11, FLOOR2, 9},
        {FLOOR_RAISE_24, 5, 1, U, 120 * U, 0, 25, FLOOR1, 11, FLOOR1, 11},
        // Takes the flat and special of the line's front sector (room 2) at once.
        {FLOOR_RAISE_24_AND_CHANGE, 5, 1, U, 120 * U, 0, 25, FLOOR3, 4, FLOOR3, 4},
        // 8 below the lowest neighbouring ceiling, crushing.
        {FLOOR_RAISE_CRUSH, 5, 1, U, 120 * U, 1, 25, FLOOR1, 11, FLOOR1, 11},
        {FLOOR_LOWER_TO_WATER, 5, -1, U, 0, 0, 97, FLOOR1, 11, FLTWAWA1, 0},
        {FLOOR_RAISE_24_B, 5, 1, U, 120 * U, 0, 25, FLOOR1, 11, FLOOR1, 11},
        {FLOOR_FAST_LOWER_TO_LOWEST, 5, -1, 4 * U, 0, 0, 25, FLOOR1, 11, FLOOR1, 11},
        {FLOOR_FAST_LOWER_TO_LOWEST_B, 5, -1, 4 * U, 0, 0, 25, FLOOR1, 11, FLOOR1, 11},
        {FLOOR_LOWER_16, 5, -1, U, 80 * U, 0, 17, FLOOR1, 11, FLOOR1, 11},
        // To -336: 432 units.
        {FLOOR_LOWER_TO_DEPTHS, 5, -1, U, -336 * U, 0, 433, FLOOR1, 11, FLTWAWA1, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.kind);
        LoadFloorRooms();
        const int room = c.tag == 5 ? 1 : 0;
        Sector *sector = &sectors[room];
        ASSERT_EQ(EV_StartFloor(Trigger(c.tag, 2), c.kind), 1);
        FloorMover *floor = FloorOf(room);
        ASSERT_NE(floor, nullptr);
        EXPECT_EQ(floor->type, c.kind);
        EXPECT_EQ(floor->direction, c.direction);
        EXPECT_EQ(floor->speed, c.speed);
        EXPECT_EQ(floor->destination, c.destination);
        EXPECT_EQ(floor->crush, c.crush);
        EXPECT_EQ(floor->thinker.function, P_FloorThinker);
        EXPECT_EQ(sector->floor_pic, c.flat_at_start);
        EXPECT_EQ(sector->special, c.special_at_start);

        EXPECT_EQ(TicsUntilFree(sector), c.finish_tic);
        EXPECT_EQ(sector->floor_height, c.destination);
        EXPECT_EQ(sector->floor_pic, c.flat_at_end);
        EXPECT_EQ(sector->special, c.special_at_end);
        EXPECT_TRUE(P_ThinkerIsRemoved(&floor->thinker));
        const int16_t own_flats[] = {FLOOR2, FLOOR1, FLOOR3};
        for (int i = 0; i < 3; ++i)
        {
            if (i == room)
                continue;
            EXPECT_EQ(sectors[i].floor_pic, own_flats[i]) << "room " << i;
        }
    }
}

// The donut's ring, the stair step and unknown kinds are not started here.
TEST_F(VelmoraFloors, KindsNotStartedByLines)
{
    for (int32_t kind : {int32_t(FLOOR_DONUT_RAISE), int32_t(FLOOR_STAIR_STEP), 18, -1})
    {
        SCOPED_TRACE(kind);
        LoadFloorRooms();
        EXPECT_EQ(EV_StartFloor(Trigger(5, 2), kind), 0);
        EXPECT_EQ(sectors[1].special_data, nullptr);
        EXPECT_EQ(thinker_ring.next, &thinker_ring);
    }
}

// "dormov" every eighth level tic while moving; a floor's end makes no other
// sound.
TEST_F(VelmoraFloors, MovingSoundEveryEighthTic)
{
    LoadFloorRooms();
    EV_StartFloor(Trigger(5, 2), FLOOR_LOWER_16);
    EXPECT_EQ(TicsUntilFree(&sectors[1]), 17);
    const void *origin = &sectors[1].sound_origin;
    EXPECT_EQ(sound_calls, (std::vector<SoundCall>{{1, origin, sfx_dormov}, {9, origin, sfx_dormov},
                                                   {17, origin, sfx_dormov}}));
    EXPECT_EQ(sectors[1].sound_origin.z, 80 * U) << "the floor after the last move";
}

// A second line on the same tagged sector finds it busy.
TEST_F(VelmoraFloors, ASecondStartSkipsTheBusySector)
{
    LoadFloorRooms();
    ASSERT_EQ(EV_StartFloor(Trigger(5, 2), FLOOR_LOWER_16), 1);
    FloorMover *first = FloorOf(1);
    EXPECT_EQ(EV_StartFloor(Trigger(5, 0), FLOOR_RAISE_24), 0);
    EXPECT_EQ(FloorOf(1), first);
    EXPECT_EQ(TicsUntilFree(&sectors[1]), 17);
    EXPECT_EQ(sectors[1].floor_height, 80 * U);
}

// Beside no lower texture at all (its lines to both neighbours are not
// flagged two-sided) the floor's destination is its height plus 0x7FFFFFFF,
// wrapped: from 96 units, 0x805FFFFF, which the first tic sets.
TEST_F(VelmoraFloors, RaiseByTextureBesideNoLowerTextureWraps)
{
    Load({{0, 128}, {96, 144, "FLOOR1", 0, 5}, {64, 160}}, {Joint{false, false}, Joint{false, false}});
    ASSERT_EQ(EV_StartFloor(Trigger(5, 2), FLOOR_RAISE_BY_TEXTURE), 1);
    EXPECT_EQ(FloorOf(1)->destination, fixed_t(0x805FFFFFu));
    EXPECT_EQ(TicsUntilFree(&sectors[1]), 1);
    EXPECT_EQ(sectors[1].floor_height, fixed_t(0x805FFFFFu));
}

// A crushing floor closing on a thing stays where it went; one that does
// not crush steps back.
TEST_F(VelmoraFloors, ACrushingFloorKeepsPressing)
{
    struct Case
    {
        int32_t kind;
        fixed_t after_30;
    };
    for (const Case &c : {Case{FLOOR_RAISE_CRUSH, 120 * U}, Case{FLOOR_RAISE_24, 104 * U}})
    {
        SCOPED_TRACE(c.kind);
        LoadFloorRooms();
        // 40 units tall under a ceiling of 144: it fits up to floor 104.
        MapObject *thing = StandThing(1, 40 * U);
        EV_StartFloor(Trigger(5, 2), c.kind);
        Tics(30);
        EXPECT_EQ(sectors[1].floor_height, c.after_30);
        EXPECT_EQ(thing->z, c.after_30) << "carried up by the floor";
        EXPECT_EQ(!crush_calls.empty(), c.kind == FLOOR_RAISE_CRUSH);
    }
}

/* -------------------------------------------------------------------------
 * Stairs
 * ------------------------------------------------------------------------- */

// Rooms 1 to 3 share FLOOR2 and face each other across unflipped joints:
// the steps go 8, 16, 24 units in sector order, at 1 a tic; each end
// sounds "pstop". Room 4's flat differs, so the stair ends before it.
TEST_F(VelmoraFloors, StairsClimbTheSectorsOfTheSameFlat)
{
    Load({{0, 128}, {0, 128, "FLOOR2", 0, 7}, {0, 128, "FLOOR2"}, {0, 128, "FLOOR2"}, {0, 128}});
    ASSERT_EQ(EV_BuildStairSteps(Trigger(7), 8 * U), 1);
    const fixed_t expected[] = {0, 8 * U, 16 * U, 24 * U, 0};
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        FloorMover *step = FloorOf(i);
        if (expected[i] == 0)
        {
            EXPECT_EQ(step, nullptr);
            continue;
        }
        ASSERT_NE(step, nullptr);
        EXPECT_EQ(step->type, FLOOR_STAIR_STEP);
        EXPECT_EQ(step->destination, expected[i]);
        EXPECT_EQ(step->speed, U);
        EXPECT_EQ(step->direction, 1);
        EXPECT_EQ(step->crush, 0);
        EXPECT_EQ(step->texture, FLOOR2);
    }
    // The steps were linked in the order they were built.
    Thinker *t = thinker_ring.next;
    for (int i = 1; i <= 3; ++i, t = t->next)
        EXPECT_EQ(t, &FloorOf(i)->thinker);
    EXPECT_EQ(t, &thinker_ring);

    Tics(25);
    for (int i = 1; i <= 3; ++i)
    {
        EXPECT_EQ(sectors[i].floor_height, expected[i]);
        EXPECT_EQ(sectors[i].special_data, nullptr);
    }
    // Each step stops with "pstop" on its finishing tic: 9, 17 and 25.
    for (int i = 1; i <= 3; ++i)
    {
        int32_t stop_tic = -1;
        for (const SoundCall &c : sound_calls)
            if (c.origin == &sectors[i].sound_origin && c.sound == sfx_pstop)
                stop_tic = c.tic;
        EXPECT_EQ(stop_tic, 8 * i + 1) << "room " << i;
    }
}

// Room 1's first line leads back (flipped joint) to room 0, which has the
// flat but is busy: its step counts, so room 2, across room 1's next line,
// gets 24 units, not 16.
TEST_F(VelmoraFloors, ABusyStepStillCountsForTheNext)
{
    Load({{0, 128, "FLOOR2", 0, 8}, {0, 128, "FLOOR2", 0, 7}, {0, 128, "FLOOR2"}, {0, 128}},
         {Joint{true}, Joint{}, Joint{}});
    ASSERT_EQ(EV_StartFloor(Trigger(8), FLOOR_RAISE_24), 1);
    FloorMover *busy = FloorOf(0);
    ASSERT_EQ(EV_BuildStairSteps(Trigger(7), 8 * U), 1);
    EXPECT_EQ(FloorOf(0), busy);
    EXPECT_EQ(FloorOf(1)->destination, 8 * U);
    EXPECT_EQ(FloorOf(2)->destination, 24 * U);
    EXPECT_EQ(FloorOf(3), nullptr);
}

// The step height is the line's to choose: 16 units climb 16, 32.
TEST_F(VelmoraFloors, StepHeightIsGiven)
{
    Load({{0, 128}, {0, 128, "FLOOR2", 0, 7}, {0, 128, "FLOOR2"}});
    ASSERT_EQ(EV_BuildStairSteps(Trigger(7), 16 * U), 1);
    EXPECT_EQ(FloorOf(1)->destination, 16 * U);
    EXPECT_EQ(FloorOf(2)->destination, 32 * U);
    EXPECT_EQ(EV_BuildStairSteps(Trigger(7), 16 * U), 0) << "the first step is busy";
}

/* -------------------------------------------------------------------------
 * The next higher floor
 * ------------------------------------------------------------------------- */

// A sector with n neighbours at floors 1, 2, ... n units, built in memory.
struct Neighbourhood
{
    Sector centre{};
    std::vector<Sector> others;
    std::vector<Line> edges;
    std::vector<Line *> list;

    explicit Neighbourhood(int n) : others(size_t(n)), edges(size_t(n)), list(size_t(n))
    {
        for (int i = 0; i < n; ++i)
        {
            others[size_t(i)].floor_height = (i + 1) * U;
            edges[size_t(i)].flags = ML_TWOSIDED;
            edges[size_t(i)].front_sector = &centre;
            edges[size_t(i)].back_sector = &others[size_t(i)];
            list[size_t(i)] = &edges[size_t(i)];
        }
        centre.line_count = n;
        centre.lines = list.data();
    }
};

// The lowest floor above the height; with more than 20 higher, one warning
// and still the lowest of them all.
TEST_F(VelmoraFloors, NextHigherFloor)
{
    struct Case
    {
        int neighbours;
        fixed_t height, result;
        bool warns;
    };
    const Case cases[] = {
        {3, 0, 1 * U, false},  {3, 2 * U, 3 * U, false}, {3, 3 * U, 3 * U, false}, {20, 0, 1 * U, false},
        {21, 0, 1 * U, true},  {30, 0, 1 * U, true},
        // Of 29 at 1..29 units, 20 are above 9; of 30, 21.
        {29, 9 * U, 10 * U, false}, {30, 9 * U, 10 * U, true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.neighbours) + " neighbours");
        Neighbourhood n(c.neighbours);
        testing::internal::CaptureStderr();
        EXPECT_EQ(P_FindNextHighestFloor(&n.centre, c.height), c.result);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, c.warns ? "P_FindNextHighestFloor: exceeded Vanilla limit\n" : "");
    }
}

}  // namespace
