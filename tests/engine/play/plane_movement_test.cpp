#include <gtest/gtest.h>

#include "karn/flow/game_identity.h"
#include "karn/play/ceilings.h"
#include "karn/play/doors.h"
#include "karn/play/floors.h"
#include "karn/play/platforms.h"
#include "karn/play/mover_fixture.h"
#include "engine/play/plane_movement.h"
#include "net/tic_loop.h"

using movers::Room;
using movers::U;

// Without things in the way: the steps, the exact landing on the
// destination, and the directions and planes that move nothing.
TEST(PlaneMovement, StepsAndLandsExactlyOnTheDestination)
{
    fixture::InFreshLevelProcess([] {
        movers::Load(movers::Row({{}, {0, 128}}));
        Sector *s = &sectors[1];
        struct Case
        {
            const char *what;
            int32_t which, direction;
            fixed_t speed, destination;
            std::vector<fixed_t> heights;  // the plane after each call
            std::vector<int32_t> results;
        };
        const Case cases[] = {
            {"floor up 1 toward 2.5", PLANE_FLOOR, 1, U, 5 * U / 2, {U, 2 * U, 5 * U / 2}, {0, 0, 2}},
            {"floor down 1 toward -2.5", PLANE_FLOOR, -1, U, -5 * U / 2, {-U, -2 * U, -5 * U / 2}, {0, 0, 2}},
            {"floor up, destination below", PLANE_FLOOR, 1, U, -8 * U, {-8 * U}, {2}},
            {"floor up, exactly one step", PLANE_FLOOR, 1, U, U, {U, U}, {0, 2}},
            {"ceiling down 4 toward 120", PLANE_CEILING, -1, 4 * U, 120 * U, {124 * U, 120 * U, 120 * U}, {0, 0, 2}},
            {"ceiling up 3 toward 133", PLANE_CEILING, 1, 3 * U, 133 * U, {131 * U, 133 * U}, {0, 2}},
            {"direction 0", PLANE_FLOOR, 0, U, 64 * U, {0, 0}, {0, 0}},
            {"direction 2", PLANE_CEILING, 2, U, 0, {128 * U}, {0}},
            {"plane 2", 2, 1, U, 64 * U, {0}, {0}},
        };
        for (const Case &c : cases)
        {
            s->floor_height = 0;
            s->ceiling_height = 128 * U;
            fixed_t *plane = c.which == PLANE_CEILING ? &s->ceiling_height : &s->floor_height;
            for (size_t i = 0; i < c.results.size(); ++i)
            {
                EXPECT_EQ(P_MovePlane(s, c.speed, c.destination, 0, c.which, c.direction), c.results[i])
                    << c.what << " call " << i + 1;
                EXPECT_EQ(*plane, c.heights[i]) << c.what << " call " << i + 1;
            }
        }
    });
}

// The old heights are taken once per game tic, before anything moves, also
// by a call that moves nothing.
TEST(PlaneMovement, OldHeightsAreTakenOncePerGameTic)
{
    fixture::InFreshLevelProcess([] {
        movers::Load(movers::Row({{}, {0, 128}}));
        Sector *s = &sectors[1];
        gametic = 40;
        P_MovePlane(s, U, 64 * U, 0, PLANE_FLOOR, 1);
        P_MovePlane(s, U, 64 * U, 0, PLANE_FLOOR, 1);
        EXPECT_EQ(s->old_floor_height, 0);
        EXPECT_EQ(s->old_tic, 40);
        EXPECT_EQ(s->floor_height, 2 * U);
        gametic = 41;
        P_MovePlane(s, U, 64 * U, 0, PLANE_FLOOR, 0);
        EXPECT_EQ(s->old_floor_height, 2 * U);
        EXPECT_EQ(s->old_ceiling_height, 128 * U);
        EXPECT_EQ(s->old_tic, 41);
    });
}

// A 56-unit monster under a 64-unit ceiling, every plane and crush value:
// only crush 1 keeps a closing plane where it squeezed; any non-zero crush
// damages (10 on a level tic that is a multiple of 4); a falling floor and a
// rising ceiling never report a blocked plane.
TEST(PlaneMovement, CrushRules)
{
    fixture::InFreshLevelProcess([] {
        movers::Load(movers::Row({{}, {0, 64}}));
        Sector *s = &sectors[1];
        struct Case
        {
            const char *what;
            int32_t which, direction, crush;
            fixed_t speed;
            int32_t result;
            fixed_t plane;  // afterwards
            int32_t health;
        };
        const Case cases[] = {
            {"ceiling down, crush 0", PLANE_CEILING, -1, 0, 16 * U, 1, 64 * U, 20},
            {"ceiling down, crush 1", PLANE_CEILING, -1, 1, 16 * U, 1, 48 * U, 10},
            {"ceiling down, crush 10", PLANE_CEILING, -1, 10, 16 * U, 1, 64 * U, 10},
            {"ceiling down, fits", PLANE_CEILING, -1, 1, 8 * U, 0, 56 * U, 20},
            {"floor up, crush 0", PLANE_FLOOR, 1, 0, 16 * U, 1, 0, 20},
            {"floor up, crush 1", PLANE_FLOOR, 1, 1, 16 * U, 1, 16 * U, 10},
            {"floor up, crush 10", PLANE_FLOOR, 1, 10, 16 * U, 1, 0, 10},
            {"floor down, crush 1", PLANE_FLOOR, -1, 1, 16 * U, 0, -16 * U, 20},
            {"ceiling up, crush 1", PLANE_CEILING, 1, 1, 16 * U, 0, 80 * U, 20},
        };
        for (const Case &c : cases)
        {
            s->floor_height = 0;
            s->ceiling_height = 64 * U;
            P_SectorHeightChanged(s, false);
            MapObject *mo = movers::Spawn(MT_ZOMBIE, 192, 64);
            mo->flags &= ~MF_COUNTKILL;
            level_time = 8;
            const fixed_t destination = c.direction == 1 ? 200 * U : -200 * U;
            EXPECT_EQ(P_MovePlane(s, c.speed, destination, c.crush, c.which, c.direction), c.result) << c.what;
            EXPECT_EQ(c.which == PLANE_CEILING ? s->ceiling_height : s->floor_height, c.plane) << c.what;
            EXPECT_EQ(mo->health, c.health) << c.what;
            P_RemoveMobj(mo);
        }
    });
}

// The crush damage falls on level tics that are multiples of 4 only.
TEST(PlaneMovement, CrushDamageEveryFourthLevelTic)
{
    fixture::InFreshLevelProcess([] {
        movers::Load(movers::Row({{}, {0, 64}}));
        Sector *s = &sectors[1];
        MapObject *mo = movers::Spawn(MT_ZOMBIE, 192, 64);
        mo->health = 1000;
        const int32_t expected[] = {990, 990, 990, 990, 980, 980, 980, 980, 970};
        for (int t = 0; t < 9; ++t)
        {
            level_time = 4 + t;
            EXPECT_EQ(P_MovePlane(s, 16 * U, 0, 10, PLANE_CEILING, -1), 1) << "level tic " << level_time;
            EXPECT_EQ(mo->health, expected[t]) << "level tic " << level_time;
        }
    });
}

/* ---- A scripted run with every kind of mover ---- */


// Rooms, 64 units wide: 0 donut pillar (tag 7), 1 its pool, 2 the outer
// floor; 3 the player's; 4 a normal door (tag 1); 5 a raise-24 floor (tag
// 2); 6 still; 7 a lift (tag 4); 8 a perpetual platform (tag 5); 9-11
// stairs (tag 6) ending at 12, another flat; 13 a silent crusher (tag 8);
// 14 a lower-and-change floor (tag 9); 15 and 16 still; 17 a fast crusher
// over a barrel (tag 3); 18 the end. A squeezed thing blocks every plane
// whose sector's blockmap box holds its cell, so the barrel is kept two
// still rooms away from the other movers.
static constexpr int kBarrelRoom = 17;

static fixture::LevelData EveryMover()
{
    std::vector<Room> rooms = {
        {64, 128, "FLOOR1", 0, 7}, {0, 128}, {32, 128, "F_SKY1"}, {}, {0, 0, "FLOOR1", 0, 1}, {0, 128, "FLOOR1", 0, 2},
        {},  {64, 128, "FLOOR1", 0, 4},     {32, 128, "FLOOR1", 0, 5},  {0, 128, "FLOOR1", 0, 6},
        {}, {}, {0, 128, "F_SKY1"}, {0, 24, "FLOOR1", 0, 8},      {40, 128, "F_SKY1", 4, 9}, {16}, {},
        {0, 128, "FLOOR1", 0, 3}, {}};
    return movers::Row(rooms, {{true}}, 64, 3);
}

struct RunRecord
{
    std::string log;  // per tic: every sector's heights and the sounds
    int32_t perpetual_first_status;
};

static RunRecord RunEveryMover(int tics)
{
    M_ClearRandom();
    gametic = 0;
    movers::Load(EveryMover());
    MapObject *barrel = movers::Spawn(MT_BARREL, kBarrelRoom * 64 + 32, 64);
    barrel->health = 1000000;
    EV_DoDonut(movers::Trigger(7));
    EV_StartDoor(movers::Trigger(1), DOOR_NORMAL);
    EV_MoveFloor(movers::Trigger(2), FLOOR_RAISE_24);
    EV_StartCeiling(movers::Trigger(3), CEILING_FAST_CRUSH_AND_RAISE);
    EV_StartPlat(movers::Trigger(4), PLAT_DOWN_WAIT_UP_STAY, 0);
    EV_StartPlat(movers::Trigger(5), PLAT_PERPETUAL_RAISE, 0);
    EV_RaiseStairs(movers::Trigger(6), 0);
    EV_StartCeiling(movers::Trigger(8), CEILING_SILENT_CRUSH_AND_RAISE);
    EV_MoveFloor(movers::Trigger(9), FLOOR_LOWER_AND_CHANGE);
    RunRecord record{"", static_cast<PlatMover *>(sectors[8].special_data)->status};
    record.log.reserve(size_t(tics) * 400);
    for (int t = 0; t < tics; ++t)
    {
        movers::Tic();
        record.log += std::to_string(t) + ":";
        for (int32_t i = 0; i < numsectors; ++i)
            record.log += " " + std::to_string(sectors[i].floor_height) + "/" + std::to_string(sectors[i].ceiling_height);
        for (int s : movers::Sounds())
            record.log += " s" + std::to_string(s);
        record.log += "\n";
    }
    return record;
}

// The same heights and sounds tic by tic on every run, and after 1,000 tics
// the heights each mover's rules give.
TEST(PlaneMovement, ScriptedRunOfEveryMoverIsRepeatable)
{
    fixture::InFreshLevelProcess([] {
        const RunRecord first = RunEveryMover(1000);
        const RunRecord second = RunEveryMover(1000);
        EXPECT_TRUE(first.log == second.log) << "the two runs differ";

        struct Pin
        {
            const char *what;
            int sector;
            fixed_t floor, ceiling;
        };
        // The perpetual platform (0 to 64 at 1 unit, 105-tic waits) begins a
        // 340-tic cycle at think 138; think 1000 is 182 tics into its third,
        // 12 tics into a leg. The fast crusher's cycle is 122 thinks (60 steps
        // of 2, the landing, and back): think 1000 is 24 into its ninth. The
        // silent crusher's is 34: think 1000 is 14 into its thirtieth.
        const fixed_t perpetual = first.perpetual_first_status == PLAT_DOWN ? 52 * U : 12 * U;
        const Pin pins[] = {
            {"donut pillar", 0, 32 * U, 128 * U}, {"donut pool", 1, 32 * U, 128 * U},
            {"door, closed again", 4, 0, 0},       {"raise 24", 5, 24 * U, 128 * U},
            {"fast crusher", kBarrelRoom, 0, 80 * U}, {"lift, back up", 7, 64 * U, 128 * U},
            {"perpetual", 8, perpetual, 128 * U},  {"stair 1", 9, 8 * U, 128 * U},
            {"stair 2", 10, 16 * U, 128 * U},      {"stair 3", 11, 24 * U, 128 * U},
            {"other flat", 12, 0, 128 * U},        {"silent crusher", 13, 0, 10 * U},
            {"lower and change", 14, 0, 128 * U},
        };
        for (const Pin &p : pins)
        {
            EXPECT_EQ(sectors[p.sector].floor_height, p.floor) << p.what;
            EXPECT_EQ(sectors[p.sector].ceiling_height, p.ceiling) << p.what;
        }
        EXPECT_EQ(sectors[1].floor_pic, sectors[2].floor_pic) << "the pool took the outer flat";
        EXPECT_EQ(sectors[14].floor_pic, sectors[13].floor_pic) << "the model's flat";
        EXPECT_EQ(sectors[14].special, 0);
        for (int s : {0, 1, 4, 5, 7, 9, 10, 11, 14})
            EXPECT_EQ(sectors[s].special_data, nullptr) << "finished: " << s;
        for (int s : {kBarrelRoom, 8, 13})
            EXPECT_NE(sectors[s].special_data, nullptr) << "still running: " << s;
    });
}

/* ---- Neighbour searches on sectors built in memory ---- */

// A sector whose lines lead to neighbours with the given floors, in order.
struct Neighbourhood
{
    Sector centre{};
    std::vector<Sector> others;
    std::vector<Line> edges;
    std::vector<Line *> list;

    explicit Neighbourhood(const std::vector<int32_t> &floors)
        : others(floors.size()), edges(floors.size()), list(floors.size())
    {
        for (size_t i = 0; i < floors.size(); ++i)
        {
            others[i].floor_height = floors[i] * U;
            others[i].ceiling_height = (floors[i] + 100) * U;
            edges[i].flags = ML_TWOSIDED;
            // Either side may face the centre.
            edges[i].front_sector = i % 2 ? &centre : &others[i];
            edges[i].back_sector = i % 2 ? &others[i] : &centre;
            list[i] = &edges[i];
        }
        centre.line_count = int32_t(list.size());
        centre.lines = list.data();
    }
};

// The next higher floor keeps the old executables' limits: the 22nd higher
// floor becomes the bar the later ones must pass, the 23rd warns once.
TEST(PlaneMovement, NextHighestFloorWithManyNeighbours)
{
    struct Case
    {
        const char *what;
        std::vector<int32_t> floors;
        int32_t version;
        int32_t height;
        int32_t result;
        bool warns;
    };
    std::vector<int32_t> many;
    for (int i = 1; i <= 25; ++i)
        many.push_back(i);
    std::vector<int32_t> bar(21, 100);
    bar.push_back(50);
    bar.push_back(30);  // above the start height, but below the bar of 50
    std::vector<int32_t> long_list;
    for (int i = 1; i <= 45; ++i)
        long_list.push_back(i);
    const Case cases[] = {
        {"two higher", {32, 16, -8}, version_1_9, 0, 16 * U, false},
        {"none higher", {-32, 0}, version_1_9, 0, 0, false},
        {"none higher, 1.2", {-32, -16}, version_1_2, -8 * U, 0, false},
        {"none higher from 40", {16, 32}, version_1_9, 40 * U, 40 * U, false},
        {"25 higher", many, version_1_9, 0, U, true},
        {"22 higher, the 22nd is the bar", bar, version_1_9, 0, 50 * U, false},
        {"45 higher: the list grows past 40", long_list, version_1_9, 0, U, true},
    };
    const int32_t saved_version = game_version;
    for (const Case &c : cases)
    {
        Neighbourhood n(c.floors);
        game_version = c.version;
        testing::internal::CaptureStderr();
        EXPECT_EQ(P_FindNextHighestFloor(&n.centre, c.height), c.result) << c.what;
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  c.warns ? "Sector with more than 22 adjoining sectors. Vanilla will crash here\n" : "")
            << c.what;
    }
    game_version = saved_version;
}

// The start values of the other searches, and lines that lead nowhere.
TEST(PlaneMovement, NeighbourSearchesStartValues)
{
    Neighbourhood none({});
    none.centre.floor_height = 12 * U;
    EXPECT_EQ(P_HighestNeighbourFloor(&none.centre), -500 * U);
    EXPECT_EQ(P_LowestNeighbourFloor(&none.centre), 12 * U);
    EXPECT_EQ(P_LowestNeighbourCeiling(&none.centre), INT32_MAX);
    EXPECT_EQ(P_HighestNeighbourCeiling(&none.centre), 0);

    Neighbourhood some({-600, 40, 8});
    some.centre.floor_height = 12 * U;
    some.edges[1].flags = 0;               // not two-sided: skipped
    some.edges[2].back_sector = nullptr;   // two-sided flag, no sector behind
    some.edges[2].front_sector = &some.centre;
    EXPECT_EQ(P_HighestNeighbourFloor(&some.centre), -500 * U) << "no lower than the start";
    EXPECT_EQ(P_LowestNeighbourFloor(&some.centre), -600 * U);
    EXPECT_EQ(P_LowestNeighbourCeiling(&some.centre), -500 * U);
    EXPECT_EQ(P_HighestNeighbourCeiling(&some.centre), 0);
}
