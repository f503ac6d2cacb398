// The third game's sector movers and polyobject movers on the two fixture
// rooms, started directly and run tic by tic: floors of each kind with their
// destinations and speeds, stairs, pillars, waggles, ceilings, lifts, doors,
// light effects, and polyobjects that turn, slide, open as doors and push
// the player.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/play/play_maths.h"
#include "net/tic_loop.h"
#include "sarvo/play/floors.h"
#include "sarvo/play/lights.h"
#include "sarvo/play/map_utilities.h"
#include "sarvo/play/platforms.h"
#include "sarvo/play/polyobjects.h"
#include "support/level_snapshot.h"
#include "world_fixture.h"

namespace {

using fixture::SarvoLevel;
// One map unit in fixed point. The fixture's sector fields are int16_t whole units, while the
// running level holds fixed_t, so a fixture floor of 24 is compared as 24 * U.
constexpr fixed_t U = FRACUNIT;

// Returned by value, so a caller can build the archive first and load it in a separate statement,
// as the last death test does.
fixture::WadBuilder ArchiveWith(const SarvoLevel &level)
{
    fixture::WadBuilder b = fixture::SarvoLevelArchive();
    fixture::AddSarvoLevel(b, "MAP01", level);
    return b;
}

// Puts the globals the tests read (sectors, polyobjs, players) into the state of a new level.
// Several tests call it twice, so a pointer to a sector's mover taken before a call must not be
// used after it. What the loader prints is captured and dropped.
void Load(const SarvoLevel &level)
{
    testing::internal::CaptureStdout();
    fixture::LoadSarvoLevel(ArchiveWith(level));
    testing::internal::GetCapturedStdout();
}

// One play tic of every thinker but the map objects (which stay put).
void RunTic()
{
    // Raised before the thinkers run, while level_time is raised after them: during a tic a
    // thinker sees the new gametic and the old level_time.
    ++gametic;
    // The header has no step because the body picks the successor itself: a removed node is freed
    // here and can't be asked for its next link afterwards.
    for (Thinker *th = thinker_ring.next; th != &thinker_ring;)
    {
        if (P_ThinkerIsRemoved(th))
        {
            th = P_FreeRemovedThinker(th);
            continue;
        }
        // Skipping map objects also means that momentum given to the player doesn't carry him
        // away, so the push tests can read it after several tics.
        if (th->function != nullptr && !P_IsMapObject(th))
            th->function(th);
        // Read only after the function has run, so a thinker that ends itself must stay linked
        // until a later pass finds it marked as removed.
        th = th->next;
    }
    ++level_time;
}

void RunTics(int n)
{
    for (int i = 0; i < n; ++i)
        RunTic();
}

// The two rooms: sector 0 (the player's, x 0-128) and sector 1 (x 128-256),
// each given floor, ceiling and tag.
SarvoLevel Rooms(int16_t floor0, int16_t ceiling0, int16_t tag0, int16_t floor1, int16_t ceiling1, int16_t tag1)
{
    // Starts from the common two-room level and changes only heights and tags. Tag 0 is used for
    // the room a test doesn't address; the args in these tests carry the tag in their first byte.
    SarvoLevel level = fixture::SarvoTwoRooms();
    auto &s = level.geometry.sectors;
    s[0].floor = floor0;
    s[0].ceiling = ceiling0;
    s[0].tag = tag0;
    s[1].floor = floor1;
    s[1].ceiling = ceiling1;
    s[1].tag = tag1;
    return level;
}

MapObject *Player()
{
    return players[0].mo;
}

// Moves the player without any collision check. He is unlinked while his old coordinates still
// stand and linked again at the new ones; changing x and y while linked would leave him listed
// where he no longer is.
void PlacePlayer(fixed_t x, fixed_t y)
{
    MapObject *mo = Player();
    P_UnsetThingPosition(mo);
    mo->x = x;
    mo->y = y;
    P_SetThingPosition(mo);
}

// ----------------------------------------------------------------------
// Floors
// ----------------------------------------------------------------------

struct FloorCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters and digits.
    const char *name;
    int16_t floor, ceiling;  // of the moving sector 1
    int16_t neighbour_floor, neighbour_ceiling;
    int32_t kind;
    // The tag, the speed in eighths of a unit per tic, then what the kind needs. A speed byte of
    // 32 gives 32 / 8 = 4 units a tic, and 255 gives 31.875.
    uint8_t args[5];
    bool started;
    fixed_t destination;
    int32_t direction;
    int32_t tics;  // to arrive; heights after each tic listed in steps
    // May be shorter than tics or empty; then only the listed tics are compared, and the arrival
    // height is checked in every case.
    std::vector<fixed_t> steps;
};

// The values follow from the speed byte. LowerToLowest starts at 64 with 255 / 8 = 31.875 a tic:
// 32.125 after one tic, then the rest of the way to 16. RaiseAndCrush aims 8 below its ceiling,
// 128 - 8 = 120, and needs 4 tics since three cover only 95.625. The TimesEight kinds multiply the
// third byte: 2 * 8 = 16. For MoveToValue a nonzero fourth byte negates the height: 3 * 8 = 24
// becomes -24.
const FloorCase floor_cases[] = {
    // 10 units down at 4 a tic: there on the third tic, the last step 2.
    {"LowerByValue", 0, 128, 0, 128, FLEV_LOWER_BY_VALUE, {1, 32, 10}, true, -10 * U, -1, 3, {-4 * U, -8 * U, -10 * U}},
    {"LowerToHighestNeighbour", 64, 128, 16, 128, FLEV_LOWER_TO_HIGHEST, {1, 128}, true, 16 * U, -1, 3,
     {48 * U, 32 * U, 16 * U}},
    {"LowerToLowest", 64, 128, 16, 128, FLEV_LOWER_TO_LOWEST, {1, 255}, true, 16 * U, -1, 2,
     {64 * U - 255 * U / 8, 16 * U}},
    // The lower of the neighbour's ceiling and its own.
    {"RaiseToLowestCeiling", 0, 128, 0, 100, FLEV_RAISE_TO_CEILING, {1, 255}, true, 100 * U, 1, 4, {}},
    {"RaiseToNextFloor", 0, 128, 24, 128, FLEV_RAISE_TO_NEXT, {1, 64}, true, 24 * U, 1, 3, {8 * U, 16 * U, 24 * U}},
    // No higher neighbour: toward height 0.
    {"RaiseToNextWithNoneHigher", -32, 128, -64, 128, FLEV_RAISE_TO_NEXT, {1, 128}, true, 0, 1, 2, {-16 * U, 0}},
    {"RaiseByValue", 0, 128, 0, 128, FLEV_RAISE_BY_VALUE, {1, 8, 3}, true, 3 * U, 1, 3, {U, 2 * U, 3 * U}},
    {"RaiseAndCrush", 0, 128, 0, 128, FLEV_RAISE_CRUSH, {1, 255, 10}, true, 120 * U, 1, 4, {}},
    {"RaiseByValueTimesEight", 0, 128, 0, 128, FLEV_RAISE_BY_VALUE_X8, {1, 128, 2}, true, 16 * U, 1, 1, {16 * U}},
    {"LowerByValueTimesEight", 0, 128, 0, 128, FLEV_LOWER_BY_VALUE_X8, {1, 64, 2}, true, -16 * U, -1, 2,
     {-8 * U, -16 * U}},
    // 2000 units a tic, whatever the speed byte says.
    {"LowerAtOnce", 0, 128, 0, 128, FLEV_LOWER_AT_ONCE, {1, 1, 100}, true, -800 * U, -1, 1, {-800 * U}},
    {"RaiseAtOnce", 0, 1200, 0, 128, FLEV_RAISE_AT_ONCE, {1, 1, 100}, true, 800 * U, 1, 1, {800 * U}},
    {"MoveToValueAbove", 0, 128, 0, 128, FLEV_MOVE_TO_VALUE_X8, {1, 128, 3, 0}, true, 24 * U, 1, 2,
     {16 * U, 24 * U}},
    {"MoveToValueNegated", 0, 128, 0, 128, FLEV_MOVE_TO_VALUE_X8, {1, 128, 3, 1}, true, -24 * U, -1, 2,
     {-16 * U, -24 * U}},
};

// Empty: it exists to give TEST_P its parameter type.
struct SarvoFloors : testing::TestWithParam<FloorCase>
{
};

// The moving floor is in the right room and the player in the left one, so nothing blocks it and
// the tic counts follow from distance and speed alone.
TEST_P(SarvoFloors, ReachTheirDestinationAtTheirSpeedAndFreeTheSector)
{
    const FloorCase &c = GetParam();
    Load(Rooms(c.neighbour_floor, c.neighbour_ceiling, 0, c.floor, c.ceiling, 1));
    PlacePlayer(64 * U, 64 * U);
    Sector *sector = &sectors[1];
    ASSERT_EQ(EV_StartFloor(c.args, c.kind), c.started);
    // The sector's special_data points to whatever mover holds it; the cast is right only because
    // a floor was started just before. The mover's fields are read now, since it is gone once the
    // floor has arrived.
    const FloorMove *floor = static_cast<const FloorMove *>(sector->special_data);
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->destination, c.destination);
    EXPECT_EQ(floor->direction, c.direction);
    for (int32_t tic = 0; tic < c.tics; ++tic)
    {
        // Checked before each tic: a mover that ended early would have let go of the sector
        // already.
        EXPECT_NE(sector->special_data, nullptr) << "tic " << tic;
        RunTic();
        if (size_t(tic) < c.steps.size())
        {
            EXPECT_EQ(sector->floor_height, c.steps[size_t(tic)]) << "tic " << tic;
        }
    }
    EXPECT_EQ(sector->floor_height, c.destination);
    // A plane that lands exactly on its end reports it the tic after.
    if (sector->special_data != nullptr)
        RunTic();
    // LowerByValue would overshoot on its third tic (-12 past -10), so it is cut to its end and
    // finishes there. LowerToHighestNeighbour takes three steps of 16 from 64 to exactly 16 and
    // needs the extra tic.
    EXPECT_EQ(sector->special_data, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, SarvoFloors, testing::ValuesIn(floor_cases),
                         [](const testing::TestParamInfo<FloorCase> &i) { return std::string(i.param.name); });

TEST(SarvoFloorMovers, AMoveToItsOwnHeightFailsAndKeepsTheSectorBusy)
{
    Load(Rooms(0, 128, 0, 24, 128, 1));
    // The target is 3 * 8 = 24, the height the floor already has, so there is no way to go.
    const uint8_t args[5] = {1, 64, 3, 0, 0};
    EXPECT_FALSE(EV_StartFloor(args, FLEV_MOVE_TO_VALUE_X8));
    // Shows that the mover with direction 0 neither shifts the floor nor ends with time.
    RunTics(5);
    EXPECT_EQ(sectors[1].floor_height, 24 * U);
    ASSERT_NE(sectors[1].special_data, nullptr);
    EXPECT_EQ(static_cast<const FloorMove *>(sectors[1].special_data)->direction, 0);
    // Busy sectors are passed over.
    EXPECT_FALSE(EV_StartFloor(args, FLEV_RAISE_BY_VALUE));
}

TEST(SarvoFloorMovers, ARaisingFloorStopsUnderThePlayerAndGoesOnWhenHeLeaves)
{
    // Here the tagged room is the player's own, and he stays at his start, so he stands on the
    // rising floor.
    Load(Rooms(0, 128, 1, 0, 128, 0));
    // The highest the floor can go with the player still fitting under the ceiling of 128.
    const fixed_t room = 128 * U - Player()->height;
    const uint8_t args[5] = {1, 255, 10, 0, 0};
    ASSERT_TRUE(EV_StartFloor(args, FLEV_RAISE_CRUSH));
    RunTics(30);
    // Each blocked step is put back: the floor stays within the room left.
    EXPECT_LE(sectors[0].floor_height, room);
    // A step is 255 / 8 = 31.875 units, and a step that doesn't fit is undone whole. The floor
    // therefore rests less than one step below the limit, not exactly on it.
    EXPECT_GT(sectors[0].floor_height, room - 255 * U / 8);
    // Being blocked doesn't end the move: the mover keeps the sector and tries again, which lets
    // the floor go on once the player is gone.
    EXPECT_NE(sectors[0].special_data, nullptr);
    // x 192 lies in the right room, so nobody is left over the rising floor.
    PlacePlayer(192 * U, 64 * U);
    RunTics(30);
    EXPECT_EQ(sectors[0].floor_height, 120 * U);
    EXPECT_EQ(sectors[0].special_data, nullptr);
}

TEST(SarvoFloorMovers, StoppingCrushingFloorsEndsThemWhateverTheirTag)
{
    // Different tags, so each call below starts a floor in one room only: a crushing one on the
    // left, a plain raise on the right.
    Load(Rooms(0, 128, 1, 0, 128, 2));
    const uint8_t a1[5] = {1, 8, 10, 0, 0};
    const uint8_t a2[5] = {2, 8, 0, 0, 0};
    ASSERT_TRUE(EV_StartFloor(a1, FLEV_RAISE_CRUSH));
    ASSERT_TRUE(EV_StartFloor(a2, FLEV_RAISE_BY_VALUE_X8));
    // Takes no tag and picks floors by their kind. The plain raise must keep its sector, and the
    // second call returns false because no crushing floor is left.
    EXPECT_TRUE(EV_StopCrushingFloors());
    EXPECT_EQ(sectors[0].special_data, nullptr);
    EXPECT_NE(sectors[1].special_data, nullptr);
    EXPECT_FALSE(EV_StopCrushingFloors());
}

// ----------------------------------------------------------------------
// Stairs
// ----------------------------------------------------------------------

TEST(SarvoStairs, ALinkedStepOfTheSameFlatRisesAStepHigher)
{
    SarvoLevel level = Rooms(0, 128, 1, 0, 128, 0);
    // The right room needs this special to be taken as the next step; the test below shows that 27
    // in its place ends the stair at the first room.
    level.geometry.sectors[1].special = 26;
    Load(level);
    const uint8_t args[5] = {1, 16, 8, 0, 0};  // 2 units a tic, 8-unit steps
    ASSERT_TRUE(BuildStairs(args, 1, STAIRS_NORMAL));
    // Both steps rise at the same 2 units a tic. After 4 tics both stand at 8, where the first is
    // done; the second aims for 2 * 8 = 16 and needs 4 more.
    RunTics(4);
    EXPECT_EQ(sectors[0].floor_height, 8 * U);
    EXPECT_EQ(sectors[1].floor_height, 8 * U);
    RunTics(4);
    EXPECT_EQ(sectors[0].floor_height, 8 * U);
    EXPECT_EQ(sectors[1].floor_height, 16 * U);
    EXPECT_EQ(sectors[0].special_data, nullptr);
    RunTic();  // landed exactly: reported the tic after
    EXPECT_EQ(sectors[1].special_data, nullptr);
    EXPECT_EQ(sectors[0].special, 0);
}

TEST(SarvoStairs, AnotherFlatOrSpecialStopsTheStair)
{
    // Each variant breaks one condition alone: the first keeps special 26 but changes the flat,
    // the second keeps the flat but changes the special.
    for (int variant = 0; variant < 2; ++variant)
    {
        SCOPED_TRACE(variant);
        SarvoLevel level = Rooms(0, 128, 1, 0, 128, 0);
        level.geometry.sectors[1].special = 26;
        if (variant == 0)
            level.geometry.sectors[1].floor_flat = "F_SKY";
        else
            level.geometry.sectors[1].special = 27;
        Load(level);
        const uint8_t args[5] = {1, 16, 8, 0, 0};
        ASSERT_TRUE(BuildStairs(args, 1, STAIRS_NORMAL));
        // Read before any tic has run, so it shows that the chain of steps is settled when the
        // stair is started. The call still returns true because the first room has its mover.
        EXPECT_EQ(sectors[1].special_data, nullptr);
        // Twice the 4 tics one step needs, so a second step that started late would be noticed.
        RunTics(8);
        EXPECT_EQ(sectors[0].floor_height, 8 * U);
        EXPECT_EQ(sectors[1].floor_height, 0);
    }
}

TEST(SarvoStairs, SynchronisedStepsArriveTogetherAndReturnAfterTheirReset)
{
    SarvoLevel level = Rooms(0, 128, 1, 0, 128, 0);
    level.geometry.sectors[1].special = 26;
    Load(level);
    const uint8_t args[5] = {1, 16, 8, 10, 0};  // reset after 10 tics
    ASSERT_TRUE(BuildStairs(args, 1, STAIRS_SYNC));
    // The second step rises twice as far at twice the speed.
    EXPECT_EQ(static_cast<const FloorMove *>(sectors[0].special_data)->speed, 2 * U);
    // 16 units at 4 a tic take 4 tics, the same as the first step's 8 units at 2.
    EXPECT_EQ(static_cast<const FloorMove *>(sectors[1].special_data)->speed, 4 * U);
    RunTics(4);
    EXPECT_EQ(sectors[0].floor_height, 8 * U);
    EXPECT_EQ(sectors[1].floor_height, 16 * U);
    // 4 tics of rising and these 6 make the 10 of the reset byte: the count runs from the start of
    // the stair, not from the arrival of the steps.
    RunTics(6);  // the reset count runs out: both go back down
    RunTics(4);
    EXPECT_EQ(sectors[0].floor_height, 0);
    EXPECT_EQ(sectors[1].floor_height, 0);
    // One tic more than the way down needs, so that a landing reported late has been reported.
    RunTic();
    EXPECT_EQ(sectors[0].special_data, nullptr);
    EXPECT_EQ(sectors[1].special_data, nullptr);
}

// ----------------------------------------------------------------------
// Pillars, waggles, combined moves and ceilings
// ----------------------------------------------------------------------

TEST(SarvoPillars, CloseInTheMiddleOrSplitTheSpeedsToArriveTogether)
{
    Load(Rooms(0, 128, 0, 0, 128, 1));
    // A zero third byte asks for the middle: (0 + 128) / 2 = 64.
    const uint8_t middle[5] = {1, 64, 0, 0, 0};  // 8 a tic each, meet at 64
    ASSERT_TRUE(EV_StartPillar(middle, 0));
    // One tic short of meeting: the floor has risen 7 * 8 = 56 and the ceiling has come down to
    // 128 - 56 = 72.
    RunTics(7);
    EXPECT_EQ(sectors[1].floor_height, 56 * U);
    EXPECT_EQ(sectors[1].ceiling_height, 72 * U);
    RunTics(2);  // there on the 8th, reported on the 9th
    EXPECT_EQ(sectors[1].floor_height, 64 * U);
    EXPECT_EQ(sectors[1].ceiling_height, 64 * U);
    EXPECT_EQ(sectors[1].special_data, nullptr);
    // Closed: a second close does nothing, and opening splits the speeds.
    EXPECT_FALSE(EV_StartPillar(middle, 0));

    Load(Rooms(0, 128, 0, 0, 128, 1));
    const uint8_t high[5] = {1, 64, 96, 0, 0};  // meet at 96: the floor the longer way
    ASSERT_TRUE(EV_StartPillar(high, 0));
    // Read before the tics, as the mover is gone when the pillar has closed.
    const PillarMove *pillar = static_cast<const PillarMove *>(sectors[1].special_data);
    EXPECT_EQ(pillar->floor_speed, 8 * U);
    // The floor has 96 units to go and keeps the full 8 a tic; the ceiling has 32 and gets a share
    // in proportion, about 2.67. The division rounds down (8 / 96 is 5461 of 65536), so 12 tics
    // bring the ceiling 128 fractions short of 32 units and it takes a 13th.
    EXPECT_EQ(pillar->ceiling_speed, FixedMul(32 * U, FixedDiv(8 * U, 96 * U)));
    RunTics(14);  // the ceiling's rounded speed lands it one tic after the floor
    EXPECT_EQ(sectors[1].floor_height, 96 * U);
    EXPECT_EQ(sectors[1].ceiling_height, 96 * U);
    EXPECT_EQ(sectors[1].special_data, nullptr);
}

TEST(SarvoPillars, OpeningOneThatIsNotClosedDoesNothing)
{
    // The planes are 128 apart, so there is no closed pillar to open: the call returns false and
    // attaches nothing.
    Load(Rooms(0, 128, 0, 0, 128, 1));
    const uint8_t args[5] = {1, 64, 0, 0, 0};
    EXPECT_FALSE(EV_OpenPillar(args));
    EXPECT_EQ(sectors[1].special_data, nullptr);

    // Floor and ceiling both at 64 make the sector a closed pillar.
    Load(Rooms(0, 128, 0, 64, 64, 1));
    const uint8_t open[5] = {1, 64, 0, 0, 0};  // to the lowest floor 0 and highest ceiling 128
    ASSERT_TRUE(EV_OpenPillar(open));
    // Each plane has 64 units to go at 8 a tic, which is 8 tics, and one more for the report.
    RunTics(9);
    EXPECT_EQ(sectors[1].floor_height, 0);
    EXPECT_EQ(sectors[1].ceiling_height, 128 * U);
    EXPECT_EQ(sectors[1].special_data, nullptr);
}

TEST(SarvoWaggles, GrowStayShrinkAndReturnExactlyToTheirHeight)
{
    Load(Rooms(0, 128, 0, 32, 128, 1));
    // Amplitude 255: scale step 255 * 1024 / 140; growing takes 140 tics.
    ASSERT_TRUE(EV_WaggleFloor(1, 255, 16, 0, 2));
    const FloorWaggle *waggle = static_cast<const FloorWaggle *>(sectors[1].special_data);
    // Whole-number division: 261120 / 140 gives 1865 and drops the rest, which is why growing
    // takes one tic more than 140.
    EXPECT_EQ(waggle->scale_delta, 255 * 1024 / 140);
    // The last argument, 2, is in seconds, at 35 tics each.
    EXPECT_EQ(waggle->ticker, 70);
    int32_t tics = 0;
    bool moved = false;
    // The limit turns a waggle that never ends into a failed count instead of an endless loop; 352
    // tics are expected.
    while (sectors[1].special_data != nullptr && tics < 1000)
    {
        RunTic();
        ++tics;
        // Kept once set, because a waving floor can pass through its own height again in a later
        // tic.
        moved = moved || sectors[1].floor_height != 32 * U;
    }
    EXPECT_TRUE(moved);
    // 141 growing (140 steps of 1865 fall 20 short), 70 steady, 141
    // shrinking to 0 or below.
    EXPECT_EQ(tics, 141 + 70 + 141);
    // Compared exactly: the waving must leave no rounding error behind in the floor's height.
    EXPECT_EQ(sectors[1].floor_height, 32 * U);

    Load(Rooms(0, 128, 0, 32, 128, 1));
    // With a last argument of 0 the waggle has no end; 2000 tics are far more than the 352 of the
    // one above.
    ASSERT_TRUE(EV_WaggleFloor(1, 64, 16, 0, 0));
    RunTics(2000);
    EXPECT_NE(sectors[1].special_data, nullptr);
}

TEST(SarvoCeilings, CrushAndRaiseGoesDownComesUpAtHalfAndDownAgainAtItsSpeed)
{
    Load(Rooms(0, 128, 0, 0, 128, 1));
    const uint8_t args[5] = {1, 64, 10, 0, 0};  // 8 a tic, down to 8
    ASSERT_TRUE(EV_StartCeiling(args, CLEV_CRUSH_AND_RAISE));
    // May be read between the tics, because this kind keeps turning round and its mover lives
    // until it is stopped below.
    const CeilingMover *ceiling = static_cast<const CeilingMover *>(sectors[1].special_data);
    // From 128 to 8 are 120 units, 15 tics at 8; the 16th reports the landing, turns the mover
    // upward and halves its speed.
    RunTics(16);
    EXPECT_EQ(sectors[1].ceiling_height, 8 * U);
    EXPECT_EQ(ceiling->direction, 1);
    EXPECT_EQ(ceiling->speed, 4 * U);
    // The same 120 units at 4 a tic take 30 tics; the 31st turns it down again and restores the
    // full speed.
    RunTics(31);
    EXPECT_EQ(sectors[1].ceiling_height, 128 * U);
    EXPECT_EQ(ceiling->direction, -1);
    EXPECT_EQ(ceiling->speed, 8 * U);
    // Frees the mover, so its pointer is not read after this line. The second call finds nothing
    // to stop.
    EXPECT_TRUE(EV_StopCrushingCeiling(1));
    EXPECT_EQ(sectors[1].special_data, nullptr);
    EXPECT_FALSE(EV_StopCrushingCeiling(1));
}

TEST(SarvoCeilings, MoveToValueAndTheCombinedMove)
{
    Load(Rooms(0, 128, 0, 0, 128, 1));
    const uint8_t same[5] = {1, 64, 16, 0, 0};  // 128: its own height
    EXPECT_FALSE(EV_StartCeiling(same, CLEV_MOVE_TO_VALUE_X8));
    RunTic();
    // Unlike the floor mover asked to go to its own height, the ceiling's doesn't stay on the
    // sector. The combined move below needs it free.
    EXPECT_EQ(sectors[1].special_data, nullptr);

    // The same bytes as above, but here 16 is a distance in units, not a height in eights: the
    // floor goes from 0 to 16 and the ceiling from 128 to 144, in 2 tics of 8 and one for the
    // report.
    const uint8_t both[5] = {1, 64, 16, 0, 0};
    ASSERT_TRUE(EV_FloorAndCeilingByValue(both, true));
    RunTics(3);
    EXPECT_EQ(sectors[1].floor_height, 16 * U);
    EXPECT_EQ(sectors[1].ceiling_height, 144 * U);
    EXPECT_EQ(sectors[1].special_data, nullptr);
}

// ----------------------------------------------------------------------
// Lifts and doors
// ----------------------------------------------------------------------

TEST(SarvoPlatforms, DownWaitUpStayEndsBackAtItsFloor)
{
    // The lift goes down to 8 above the neighbour's floor: -64 + 8 = -56.
    Load(Rooms(-64, 128, 0, 0, 128, 1));
    const uint8_t args[5] = {1, 128, 10, 0, 0};  // 16 a tic, to -56, wait 10
    ASSERT_TRUE(EV_StartPlat(args, PLAT_SARVO_DOWN_WAIT_UP_STAY));
    // 56 units at 16 a tic: three full steps to -48, then the 8 left.
    RunTics(4);
    EXPECT_EQ(sectors[1].floor_height, -56 * U);
    RunTics(10);
    EXPECT_EQ(sectors[1].floor_height, -56 * U);
    RunTics(4);
    EXPECT_EQ(sectors[1].floor_height, 0);
    EXPECT_EQ(sectors[1].special_data, nullptr);
    // A finished lift must also leave the list of active ones, not only its sector; an entry left
    // behind would point to a mover that is gone.
    for (PlatMover *plat : active_plats)
        EXPECT_EQ(plat, nullptr);
}

TEST(SarvoPlatforms, ARisingLiftTurnsBackUnderThePlayerAndHaltingFreesItsSector)
{
    // The neighbour's floor at 96 is the height to rise to, which would leave only 32 units under
    // the ceiling, too few for the player.
    Load(Rooms(0, 128, 1, 96, 128, 0));
    const uint8_t args[5] = {1, 255, 5, 0, 0};
    ASSERT_TRUE(EV_StartPlat(args, PLAT_SARVO_UP_WAIT_DOWN_STAY));
    const PlatMover *plat = static_cast<const PlatMover *>(sectors[0].special_data);
    // Unhindered, the lift would arrive on the 4th tic (three steps reach 95.625) and then wait.
    // Going down by now therefore means that it met the player and turned.
    RunTics(4);
    EXPECT_EQ(plat->status, PLAT_DOWN);
    // The result is false even though a lift was halted; the freed sector is what shows that it
    // worked.
    EXPECT_FALSE(EV_HaltPlat(1));
    EXPECT_EQ(sectors[0].special_data, nullptr);
}

TEST(SarvoDoors, ANormalDoorOpensWaitsAndCloses)
{
    // Ceiling and floor both at 0: the door starts shut. Its top is the neighbour's ceiling less
    // 4, so 128 - 4 = 124.
    Load(Rooms(0, 128, 0, 0, 0, 1));
    const uint8_t args[5] = {1, 128, 20, 0, 0};  // 16 a tic, top 124, wait 20
    ASSERT_TRUE(EV_StartDoor(args, DOOR_NORMAL));
    EXPECT_EQ(static_cast<const DoorMover *>(sectors[1].special_data)->top_height, 124 * U);
    // 7 steps of 16 make 112 and the 8th covers the 12 left. Closing takes the same 8 tics.
    RunTics(8);
    EXPECT_EQ(sectors[1].ceiling_height, 124 * U);
    RunTics(20);
    EXPECT_EQ(sectors[1].ceiling_height, 124 * U);
    RunTics(8);
    EXPECT_EQ(sectors[1].ceiling_height, 0);
    EXPECT_EQ(sectors[1].special_data, nullptr);
}

TEST(SarvoDoors, ClosingOnThePlayerGoesBackUpAndACloseOnlyDoorKeepsPressing)
{
    for (const int32_t kind : {DOOR_CLOSE, DOOR_NORMAL})
    {
        SCOPED_TRACE(kind);
        // The player's own room is the door, and it starts fully open.
        Load(Rooms(0, 128, 1, 0, 128, 0));
        const uint8_t args[5] = {1, 64, 10, 0, 0};
        ASSERT_TRUE(kind == DOOR_CLOSE ? EV_StartDoor(args, DOOR_CLOSE) : EV_StartDoor(args, DOOR_NORMAL));
        if (kind == DOOR_NORMAL)
        {
            // The ceiling at 128 is already above the door's top of 124, so opening takes one tic,
            // and the wait byte adds 10.
            RunTics(11);  // open and waited: now closing
        }
        // At 8 units a tic, 12 tics would bring the ceiling down by 96, to 32 or less, if the
        // player didn't hold it up.
        RunTics(12);
        const DoorMover *door = static_cast<const DoorMover *>(sectors[0].special_data);
        ASSERT_NE(door, nullptr);
        EXPECT_GE(sectors[0].ceiling_height, Player()->height);
        // Only the closing door has a fixed direction here. The normal one reverses when it meets
        // the player, so its direction depends on the tic.
        if (kind == DOOR_CLOSE)
        {
            EXPECT_EQ(door->direction, -1);
        }
    }
}

TEST(SarvoDoors, CloseThenOpenWaitsThirtySecondsShut)
{
    // The door starts open at 64, below the neighbour's 128, so the end of the test can tell which
    // height it returns to.
    Load(Rooms(0, 128, 0, 0, 64, 1));
    const uint8_t args[5] = {1, 128, 0, 0, 0};
    ASSERT_TRUE(EV_StartDoor(args, DOOR_CLOSE_30_THEN_OPEN));
    // 64 units at 16 a tic take 4 tics, and the 5th reports the landing and starts the wait.
    RunTics(5);
    EXPECT_EQ(sectors[1].ceiling_height, 0);
    // 30 seconds of 35 tics; the door is still shut on the last of them.
    RunTics(1050);
    EXPECT_EQ(sectors[1].ceiling_height, 0);
    RunTics(5);
    // Back to the height it had before closing, not to 4 below the neighbour's ceiling as a normal
    // door.
    EXPECT_EQ(sectors[1].ceiling_height, 64 * U);
    EXPECT_EQ(sectors[1].special_data, nullptr);
}

// ----------------------------------------------------------------------
// Lights
// ----------------------------------------------------------------------

struct LightCase
{
    const char *name;
    int16_t light;
    int32_t kind;
    // The tag first; the other bytes depend on the kind. For a fade they are the level to reach
    // and the number of tics.
    uint8_t args[5];
    std::vector<int16_t> levels;  // at the start, then after each tic
};

// FadeInTwoTics goes (200 - 100) / 2 = 50 a tic. SlowFadeDown goes (100 - 110) / 20 = -0.5 a tic,
// but the sector holds whole levels: 109.5 is kept as 109, so it loses a whole level each tic. The
// strobe's bytes are bright level, dark level, bright time, dark time; each phase shows for one
// entry more than its time, so 2 gives three entries of 200 and 1 gives two of 10.
const LightCase light_cases[] = {
    {"RaiseByValueStopsAt255", 200, LITE_RAISE_BY_VALUE, {1, 100}, {255}},
    {"LowerByValueStopsAt0", 50, LITE_LOWER_BY_VALUE, {1, 100}, {0}},
    {"ChangeToValue", 50, LITE_CHANGE_TO_VALUE, {1, 77}, {77}},
    // Upward steps under one level drop their fraction every tic.
    {"SlowFadeUpNeverMoves", 100, LITE_FADE, {1, 110, 20}, {100, 100, 100, 100}},
    {"SlowFadeDownMovesOneATic", 110, LITE_FADE, {1, 100, 20}, {110, 109, 108, 107}},
    {"FadeInNoTimeArrivesAtOnce", 100, LITE_FADE, {1, 200, 0}, {100, 200, 200}},
    {"FadeInTwoTics", 100, LITE_FADE, {1, 200, 2}, {100, 150, 200, 200}},
    {"GlowTurnsAtItsEnds", 100, LITE_GLOW, {1, 120, 80, 1}, {100, 120, 100, 80, 100, 120}},
    {"StrobeKeepsItsTimes", 50, LITE_STROBE, {1, 200, 10, 2, 1}, {200, 200, 200, 10, 10, 200, 200, 200}},
};

struct SarvoLights : testing::TestWithParam<LightCase>
{
};

TEST_P(SarvoLights, ChangeTheLevelTicByTic)
{
    const LightCase &c = GetParam();
    SarvoLevel level = Rooms(0, 128, 0, 0, 128, 1);
    level.geometry.sectors[1].light = c.light;
    Load(level);
    ASSERT_TRUE(EV_StartLight(c.args, c.kind));
    // Compares before running the tic, so the first entry is the level right after the start. Rows
    // with a single entry check a change that is made at once, without a tic.
    for (size_t i = 0; i < c.levels.size(); ++i)
    {
        EXPECT_EQ(sectors[1].light_level, c.levels[i]) << "tic " << i;
        RunTic();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SarvoLights, testing::ValuesIn(light_cases),
                         [](const testing::TestParamInfo<LightCase> &i) { return std::string(i.param.name); });

TEST(SarvoLightEffects, AnUnknownKindOrTagDoesNothingAndPhasedLightsCycle)
{
    SarvoLevel level = Rooms(0, 128, 0, 0, 128, 1);
    level.geometry.sectors[1].light = 64 + 3;
    Load(level);
    const uint8_t args[5] = {1, 10, 0, 0, 0};
    // The tag matches here and only the kind is unknown; the next call has a known kind and a tag
    // that no sector carries.
    EXPECT_FALSE(EV_StartLight(args, 7));
    const uint8_t other[5] = {9, 10, 0, 0, 0};
    EXPECT_FALSE(EV_StartLight(other, LITE_CHANGE_TO_VALUE));
    // Index -1 starts at the light level's step: 67 & 63 = 3.
    P_AddPhasedLight(&sectors[1], 80, -1);
    // The light is the base of 80 plus the amount for its step, set at once without a tic.
    EXPECT_EQ(sectors[1].light_level, 80 + 80);
    // One step further each tic. Two neighbouring steps share the amount 32, so an unchanged level
    // there doesn't mean that the light has stopped.
    const int16_t next[] = {80 + 64, 80 + 48, 80 + 32, 80 + 32, 80 + 16};
    for (const int16_t expected : next)
    {
        RunTic();
        EXPECT_EQ(sectors[1].light_level, expected);
    }
}

// ----------------------------------------------------------------------
// Polyobjects
// ----------------------------------------------------------------------

// Polyobject 5 at (96, 32) in the left room (x 80-112, y 16-48), the player
// moved out of its way to (32, 96).
SarvoLevel PolyRooms()
{
    SarvoLevel level = fixture::SarvoTwoRooms();
    // The last two arguments are the polyobject's own number and the number of its mirror; 0
    // stands for no mirror.
    fixture::AddSarvoPoly(level, 1024, 64, 96, 32, 5, 0);
    return level;
}

void LoadPolyRooms(const SarvoLevel &level = PolyRooms())
{
    Load(level);
    PlacePlayer(32 * U, 96 * U);
}

TEST(SarvoPolyMovers, AQuarterTurnAtOneByteAngleATicTakes64Tics)
{
    LoadPolyRooms();
    // Polyobject number, speed in eighths of a byte angle per tic, then the distance in byte
    // angles. A full circle has 256, so 64 is a quarter.
    const uint8_t args[5] = {5, 8, 64, 0, 0};
    ASSERT_TRUE(EV_RotatePoly(args, 1, false));
    const PolyMover *mover = static_cast<const PolyMover *>(polyobjs[0].special_data);
    // One byte angle is 2^32 / 256 = 0x1000000 of the 32-bit angle.
    EXPECT_EQ(mover->speed, 0x1000000);
    EXPECT_EQ(mover->distance, 0x40000000u);
    EXPECT_FALSE(EV_RotatePoly(args, 1, false));  // busy
    RunTics(63);
    EXPECT_EQ(polyobjs[0].angle, 63u * 0x1000000u);
    EXPECT_NE(polyobjs[0].special_data, nullptr);
    RunTic();
    EXPECT_EQ(polyobjs[0].angle, 0x40000000u);
    EXPECT_EQ(polyobjs[0].special_data, nullptr);
    // The first vertex, (16, 16) from the spot, is now at (-16, 16).
    const Vertex *v = polyobjs[0].segs[0]->start_vertex;
    // Turning (16, 16) by a quarter gives (-16, 16), and with the spot at (96, 32) that is (80,
    // 48). The margin allows for the rounding of the sine and cosine tables.
    EXPECT_NEAR(v->x, 80 * U, U / 64);
    EXPECT_NEAR(v->y, 48 * U, U / 64);
    RunTics(10);
    EXPECT_EQ(polyobjs[0].angle, 0x40000000u);
}

TEST(SarvoPolyMovers, ARotationForEverNeverEnds)
{
    LoadPolyRooms();
    // A distance byte of 255 means without end; the mover's distance stays at all ones and isn't
    // counted down.
    const uint8_t args[5] = {5, 64, 255, 0, 0};
    ASSERT_TRUE(EV_RotatePoly(args, -1, false));
    RunTics(300);
    ASSERT_NE(polyobjs[0].special_data, nullptr);
    EXPECT_EQ(static_cast<const PolyMover *>(polyobjs[0].special_data)->distance, 0xFFFFFFFFu);
    // 64 / 8 = 8 byte angles a tic, so a full turn takes 32 tics and the unsigned angle wraps. 300
    // tics are 9 turns and 12 steps more, and the expected value wraps the same way.
    EXPECT_EQ(polyobjs[0].angle, 0u - 300u * 0x8000000u);
}

TEST(SarvoPolyMovers, ASlideLongerThanItsFirstStepStopsAtItsEnd)
{
    LoadPolyRooms();
    // 4 units a tic north for 10 units: 4, 4, then the 2 left.
    const uint8_t args[5] = {5, 32, 64, 10, 0};
    ASSERT_TRUE(EV_MovePoly(args, false, false));
    RunTics(3);
    // The margin is 64 fractions, a thousandth of a unit, as the step's parts come from the sine
    // and cosine tables.
    EXPECT_NEAR(polyobjs[0].start_spot.y, 42 * U, 64);
    EXPECT_EQ(polyobjs[0].special_data, nullptr);
    // One longer than the whole way: cut to the way.
    LoadPolyRooms();
    // 255 / 8 = 31.875 units a tic for a way of 1 unit, so the single tic must be cut to that
    // unit.
    const uint8_t short_way[5] = {5, 255, 0, 1, 0};
    ASSERT_TRUE(EV_MovePoly(short_way, false, false));
    RunTic();
    EXPECT_NEAR(polyobjs[0].start_spot.x, 97 * U, 64);
    EXPECT_EQ(polyobjs[0].special_data, nullptr);
}

TEST(SarvoPolyMovers, WithoutInterpolationRenderPositionsFollowTheMove)
{
    LoadPolyRooms();
    const uint8_t args[5] = {5, 16, 0, 8, 0};
    ASSERT_TRUE(EV_MovePoly(args, false, false));
    // 4 of the 8 units: the polyobject is looked at halfway, while its mover is still running.
    RunTics(2);
    for (int32_t i = 0; i < polyobjs[0].num_segs; ++i)
    {
        const Vertex *v = polyobjs[0].segs[i]->start_vertex;
        // Compared exactly, without a margin, since the two must be the same value and not just
        // close.
        EXPECT_EQ(v->render_x, v->x);
        EXPECT_EQ(v->render_y, v->y);
    }
}

TEST(SarvoPolyMovers, ASlidingDoorOpensWaitsAndCloses)
{
    LoadPolyRooms();
    // 2 units a tic east, 8 units, wait 10 tics.
    const uint8_t args[5] = {5, 16, 0, 8, 10};
    ASSERT_TRUE(EV_OpenPolyDoor(args, PODOOR_SLIDE));
    // 4 tics of opening, 10 of waiting and 4 of closing make 18 in all; the checks below stop one
    // tic before the end to see that the door is still held.
    RunTics(4);
    EXPECT_NEAR(polyobjs[0].start_spot.x, 104 * U, 64);
    RunTics(10);
    EXPECT_NEAR(polyobjs[0].start_spot.x, 104 * U, 64);
    RunTics(3);
    EXPECT_NE(polyobjs[0].special_data, nullptr);
    RunTic();
    EXPECT_NEAR(polyobjs[0].start_spot.x, 96 * U, 64);
    EXPECT_EQ(polyobjs[0].special_data, nullptr);
}

TEST(SarvoPolyMovers, ASwingingDoorTurnsOpenAndBack)
{
    LoadPolyRooms();
    const uint8_t args[5] = {5, 64, 8, 5, 0};  // 8 byte angles a tic, 8, wait 5
    ASSERT_TRUE(EV_OpenPolyDoor(args, PODOOR_SWING));
    // 64 / 8 = 8 byte angles a tic is the whole way, so the door is open after one tic. The next
    // tic already belongs to the wait and must not turn it further.
    RunTic();
    EXPECT_EQ(polyobjs[0].angle, 0x8000000u);
    RunTic();
    EXPECT_EQ(polyobjs[0].angle, 0x8000000u);
    // The rest of the wait and the single tic that turns it back.
    RunTics(5 + 1);
    EXPECT_EQ(polyobjs[0].angle, 0u);
    EXPECT_EQ(polyobjs[0].special_data, nullptr);
}

struct PushCase
{
    const char *name;
    int32_t mover;  // 0 none, 1 slide, 2 rotation
    uint8_t speed;
    // The push expected along the direction away from the wall, before it is split into x and y.
    fixed_t force;
};

// The force lies between 1 and 4 units. A slide gives an eighth of its speed: 8 is 1 unit a tic,
// so 1/8, raised to 1; 255 is 31.875 a tic, so just under 4. A rotation gives one unit for each
// byte angle a tic: 24 / 8 = 3, and 64 / 8 = 8 is cut to 4.
const PushCase push_cases[] = {
    {"NoMover", 0, 0, FRACUNIT},
    {"SlowSlide", 1, 8, FRACUNIT},
    {"FastSlide", 1, 255, 255 * 8192 / 8},
    {"RotationAtOneUnit", 2, 8, FRACUNIT},
    {"RotationAtThree", 2, 24, 3 * FRACUNIT},
    {"RotationAtFourExactly", 2, 32, 4 * FRACUNIT},
    {"FastRotationCapped", 2, 64, 4 * FRACUNIT},
    // 255 byte angles wrap negative in 32 bits: the least force.
    {"WrappedRotation", 2, 255, FRACUNIT},
};

struct SarvoPolyPush : testing::TestWithParam<PushCase>
{
};

TEST_P(SarvoPolyPush, AMoveIntoThePlayerPushesHimAndDoesNotHappen)
{
    const PushCase &c = GetParam();
    LoadPolyRooms();
    polyobjs[0].crush = 0;
    PlacePlayer(96 * U, 72 * U);  // box x 80-112, y 56-88: above the top line at 48
    // The mover is started only so that its speed can set the force. No tic is run, so the
    // polyobject has not moved when it is pushed by hand below.
    if (c.mover == 1)
    {
        const uint8_t args[5] = {5, c.speed, 0, 100, 0};
        ASSERT_TRUE(EV_MovePoly(args, false, false));
    }
    else if (c.mover == 2)
    {
        const uint8_t args[5] = {5, c.speed, 100, 0, 0};
        ASSERT_TRUE(EV_RotatePoly(args, 1, false));
    }
    const fixed_t x0 = polyobjs[0].segs[0]->start_vertex->x;
    // Moving 16 north would take the top line from 48 to 64, past the player's lower edge at 56,
    // so the move is refused.
    EXPECT_FALSE(PO_MovePolyobj(5, 0, 16 * U, false));
    EXPECT_EQ(polyobjs[0].segs[0]->start_vertex->x, x0);
    EXPECT_EQ(polyobjs[0].start_spot.y, 32 * U);
    // A refused move must put back the lines' boxes as well as the vertices and the spot; a box
    // left at 64 would no longer fit its line.
    EXPECT_EQ(lines[9].bbox[BOXTOP], 48 * U);
    // Pushed away from the top line, whose seg runs west: north.
    EXPECT_EQ(Player()->momentum_x, FixedMul(c.force, FineCosine[FINEANGLES / 4]));
    // The expected values go through the same tables as the push, because their entries at a
    // quarter turn need not be exactly 0 and 1.
    EXPECT_EQ(Player()->momentum_y, FixedMul(c.force, FineSine[FINEANGLES / 4]));
    // Moved the other way it is free.
    EXPECT_TRUE(PO_MovePolyobj(5, 0, -8 * U, false));
    EXPECT_EQ(polyobjs[0].start_spot.y, 24 * U);
}

INSTANTIATE_TEST_SUITE_P(Cases, SarvoPolyPush, testing::ValuesIn(push_cases),
                         [](const testing::TestParamInfo<PushCase> &i) { return std::string(i.param.name); });

TEST(SarvoPolyMovers, ARotatingPolyobjectPushesThePlayerItTurnsInto)
{
    LoadPolyRooms();
    polyobjs[0].crush = 0;
    // Just above the top line: the corners turning up meet the player.
    PlacePlayer(96 * U, 66 * U);
    // The player's lower edge is at 66 - 16 = 50. The corners lie about 22.6 from the spot, so at
    // an eighth of a turn they reach y 54.6 and run into him.
    const uint8_t args[5] = {5, 64, 64, 0, 0};
    ASSERT_TRUE(EV_RotatePoly(args, 1, false));
    RunTics(8);
    // 8 tics of 8 byte angles would finish the quarter turn; a smaller angle means that at least
    // one step was refused.
    EXPECT_LT(polyobjs[0].angle, 8u * 0x8000000u);
    // Nonzero if either part is; which one depends on the side of the polyobject that meets him.
    EXPECT_NE(Player()->momentum_x | Player()->momentum_y, 0);
}

TEST(SarvoPolyMovers, MirrorsTurnTheOtherWayAndALoopOfMirrorsEnds)
{
    SarvoLevel level = fixture::SarvoTwoRooms();
    // Polyobjects 5 and 6 name each other as mirror, so following the chain from 5 leads back to
    // 5.
    fixture::AddSarvoPoly(level, 1024, 64, 96, 32, 5, 6);
    fixture::AddSarvoPoly(level, 1024, 200, 200, 32, 6, 5);
    Load(level);
    PlacePlayer(32 * U, 96 * U);
    const uint8_t args[5] = {5, 8, 64, 0, 0};
    // Captured around the start alone, because the warning about the loop is printed while the
    // chain is followed, not while the movers run.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(EV_RotatePoly(args, 1, true));
    const std::string warned = testing::internal::GetCapturedStderr();
    EXPECT_NE(warned.find("form a loop"), std::string::npos) << warned;
    const PolyMover *first = static_cast<const PolyMover *>(polyobjs[0].special_data);
    const PolyMover *second = static_cast<const PolyMover *>(polyobjs[1].special_data);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->speed, 0x1000000);
    EXPECT_EQ(second->speed, -0x1000000);
    int32_t movers = 0;
    // Counts over the whole ring, since each polyobject points to one mover only and a further one
    // attached by the loop would not show there.
    for (const Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
        movers += th->function == PO_RotateThinker;
    EXPECT_EQ(movers, 2);
    RunTics(64);
    EXPECT_EQ(polyobjs[0].angle, 0x40000000u);
    // A quarter turn backward from 0: 0 - 0x40000000 wraps to 0xC0000000.
    EXPECT_EQ(polyobjs[1].angle, 0xC0000000u);
}

TEST(SarvoPolyMovers, AnUnknownNumberStopsTheProgram)
{
    // In this style each death test starts the test program anew for its child instead of going on
    // from a fork, so the level is loaded again there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    LoadPolyRooms();
    // No polyobject has the number 9. Each of the four entry points checks the number itself and
    // names itself in its message.
    const uint8_t args[5] = {9, 8, 64, 0, 0};
    EXPECT_EXIT(EV_RotatePoly(args, 1, false), testing::ExitedWithCode(255),
                fixture::Literal("EV_RotatePoly:  Invalid polyobj num: 9"));
    EXPECT_EXIT(EV_MovePoly(args, false, false), testing::ExitedWithCode(255),
                fixture::Literal("EV_MovePoly:  Invalid polyobj num: 9"));
    EXPECT_EXIT(EV_OpenPolyDoor(args, PODOOR_SLIDE), testing::ExitedWithCode(255),
                fixture::Literal("EV_OpenPolyDoor:  Invalid polyobj num: 9"));
    EXPECT_EXIT(PO_MovePolyobj(9, 0, 0, false), testing::ExitedWithCode(255),
                fixture::Literal("PO_MovePolyobj:  Invalid polyobj number: 9"));
}

TEST(SarvoPolyMovers, TwoSpotsOfOneNumberStopTheLoader)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SarvoLevel level = PolyRooms();
    // A second spot in the right room with the number 5 that PolyRooms already uses.
    level.things.push_back({0, 200, 32, 0, 5, 3001, 0, 0, {0, 0, 0, 0, 0}});
    // Built outside the death statement, so that the exit expected below comes from loading and
    // not from putting the archive together.
    const fixture::WadBuilder wad = ArchiveWith(level);
    EXPECT_EXIT(fixture::LoadSarvoLevel(wad), testing::ExitedWithCode(255), "5");
}

}  // namespace
