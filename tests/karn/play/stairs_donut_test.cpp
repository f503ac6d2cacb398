#include <gtest/gtest.h>

#include "karn/play/floors.h"
#include "karn/play/mover_fixture.h"
#include "karn/play/plane_movement.h"
#include "karn/render/textures.h"

using movers::Joint;
using movers::Room;
using movers::U;

static FloorMover *FloorOf(int sector)
{
    return static_cast<FloorMover *>(sectors[sector].special_data);
}

// Rooms B, A, C, D in a row; A (room 1, tag 1) starts the stairs. The joint
// B|A has its front side in A, as do A|C and C|D in their left rooms, so
// A's scan finds B first, then C.
TEST(Stairs, StepsCountBusyNeighboursAndStopAtOtherFlats)
{
    fixture::InFreshLevelProcess([] {
        struct Case
        {
            const char *what;
            int32_t kind;
            bool b_busy;
            std::string c_flat;
            std::vector<fixed_t> destinations;  // rooms B, A, C, D; -1 none
            fixed_t speed;
        };
        const Case cases[] = {
            {"B free: the stairs go through B and end", 0, false, "FLOOR1", {16 * U, 8 * U, -1, -1}, U / 4},
            {"B busy: its step counts, C and D follow", 0, true, "FLOOR1", {-1, 8 * U, 24 * U, 32 * U}, U / 4},
            {"B busy, C another flat", 0, true, "F_SKY1", {-1, 8 * U, -1, -1}, U / 4},
            {"kind 1: 16-unit steps", 1, true, "FLOOR1", {-1, 16 * U, 48 * U, 64 * U}, 4 * U},
        };
        const std::vector<Joint> joints = {{true}, {false}, {false}};
        for (const Case &c : cases)
        {
            movers::Load(movers::Row({{0, 128, "FLOOR1", 0, 2}, {0, 128, "FLOOR1", 0, 1}, {0, 128, c.c_flat}, {}},
                                     joints));
            if (c.b_busy)
                EV_MoveFloor(movers::Trigger(2), FLOOR_RAISE_24);
            EXPECT_EQ(EV_RaiseStairs(movers::Trigger(1), c.kind), 1) << c.what;
            if (c.b_busy)
            {
                EXPECT_EQ(FloorOf(0)->type, FLOOR_RAISE_24) << c.what;
            }
            for (int room = 0; room < 4; ++room)
            {
                if (room == 0 && c.b_busy)
                    continue;
                const FloorMover *f = FloorOf(room);
                if (c.destinations[room] == -1)
                {
                    EXPECT_EQ(f, nullptr) << c.what << " room " << room;
                    continue;
                }
                ASSERT_NE(f, nullptr) << c.what << " room " << room;
                EXPECT_EQ(f->destination, c.destinations[room]) << c.what << " room " << room;
                EXPECT_EQ(f->speed, c.speed) << c.what;
                EXPECT_EQ(f->crush, 10) << c.what;
                EXPECT_EQ(f->direction, 1) << c.what;
                EXPECT_EQ(f->type, FLOOR_LOWER_TO_HIGHEST) << c.what;
            }
        }
    });
}

// A step meeting a monster under a low ceiling does not rise through it,
// and the monster takes 10 points on each level tic that is a multiple of 4.
TEST(Stairs, CrushingStepDamagesButStops)
{
    fixture::InFreshLevelProcess([] {
        movers::Load(movers::Row({{}, {0, 60, "FLOOR1", 0, 1}, {0, 128, "F_SKY1"}}));
        MapObject *mo = movers::Spawn(MT_ZOMBIE, 192, 64);
        mo->tics = -1;  // stands still, whatever it sees
        mo->health = 1000;
        EV_RaiseStairs(movers::Trigger(1), 0);
        // A quarter unit a tic: 4 units (56 left) after level tic 15; the
        // next step would leave 55.75, so it stays from level tic 16 on.
        for (int t = 0; t < 40; ++t)
        {
            movers::Tic();
            EXPECT_EQ(sectors[1].floor_height, t < 16 ? (t + 1) * U / 4 : 4 * U) << "level tic " << t;
            const int damaged = t < 16 ? 0 : (t - 16) / 4 + 1;
            EXPECT_EQ(mo->health, 1000 - 10 * damaged) << "level tic " << t;
        }
        EXPECT_NE(FloorOf(1), nullptr);
    });
}

// Lines flagged two-sided without a second side are never followed.
TEST(Stairs, MissingSecondSidesLeadNowhere)
{
    fixture::InFreshLevelProcess([] {
        const Joint lacking{true, true, false};
        movers::Load(movers::Row({{}, {0, 128, "FLOOR1", 0, 1}, {}}, {lacking, {}}));
        EXPECT_EQ(EV_RaiseStairs(movers::Trigger(1), 0), 1);
        EXPECT_EQ(FloorOf(1)->destination, 8 * U);
        EXPECT_EQ(FloorOf(2)->destination, 16 * U);
        EXPECT_EQ(FloorOf(0), nullptr);
    });
}

// Donut: room 0 (tag 1) is the pillar, room 1 the pool; the joint between
// them has its front in the pool, so the pool's scan passes it and takes
// the back sector of its next line.
TEST(Donut, PoolRisesAndPillarLowersToTheOuterFloor)
{
    fixture::InFreshLevelProcess([] {
        movers::Load(movers::Row({{64, 128, "FLOOR1", 0, 1}, {0, 128, "FLOOR1", 9}, {32, 128, "F_SKY1", 5}},
                                 {{true}, {}}));
        EXPECT_EQ(EV_DoDonut(movers::Trigger(1)), 1);
        const FloorMover *pool = FloorOf(1), *pillar = FloorOf(0);
        ASSERT_NE(pool, nullptr);
        ASSERT_NE(pillar, nullptr);
        // The pool's mover comes first in the thinker list.
        EXPECT_EQ(pool->thinker.next, &pillar->thinker);
        EXPECT_EQ(pool->type, FLOOR_DONUT_RAISE);
        EXPECT_EQ(pool->speed, U / 2);
        EXPECT_EQ(pool->destination, 32 * U);
        EXPECT_EQ(pool->texture, sectors[2].floor_pic);
        EXPECT_EQ(pillar->type, FLOOR_LOWER_TO_HIGHEST);
        EXPECT_EQ(pillar->direction, -1);
        EXPECT_EQ(pillar->speed, U / 2);
        EXPECT_EQ(pillar->destination, 32 * U);
        movers::Tics(70);
        EXPECT_EQ(sectors[1].floor_height, 32 * U);
        EXPECT_EQ(sectors[0].floor_height, 32 * U);
        EXPECT_EQ(sectors[1].floor_pic, sectors[2].floor_pic);
        EXPECT_EQ(sectors[1].special, 0);
        EXPECT_EQ(sectors[0].special_data, nullptr);
        EXPECT_EQ(sectors[1].special_data, nullptr);
    });
}

static const char kOverrunWarning[] =
    "EV_DoDonut: WARNING: emulating buffer overrun due to NULL back sector. Unexpected behavior may occur in "
    "Vanilla Karn.\n";

// The pool's next line is one-sided: the overrun height and picture, from
// "-donut" when it is given, with the picture checked against the flats.
TEST(Donut, OverrunValuesAndTheirChecks)
{
    fixture::InFreshLevelProcess([] {
        struct Case
        {
            std::vector<std::string> args;
            fixed_t height;
            int16_t pic;
            bool rejected;
        };
        const Case cases[] = {
            {{"p"}, 0, 22, false},
            {{"p", "-donut", "8", "0"}, 8, 22, true},
            {{"p", "-donut", "-16", "1"}, -16, 1, false},
            {{"p", "-donut", "4", "2"}, 4, 22, true},  // the flat count itself is out of range
            {{"p", "-donut", "4"}, 0, 22, false},      // one value is not enough
        };
        for (const Case &c : cases)
        {
            movers::Load(movers::Row({{64, 128, "FLOOR1", 0, 1}, {}}, {{true}}), c.args);
            ASSERT_EQ(flat_count, 2);
            P_ResetDonutOverrun();
            testing::internal::CaptureStderr();
            EXPECT_EQ(EV_DoDonut(movers::Trigger(1)), 1);
            std::string expected = kOverrunWarning;
            if (c.rejected)
                expected += "DonutOverrun: The second parameter for \"-donut\" switch should be greater than 0 and "
                            "less than number of flats (2). Using default value (22) instead. \n";
            EXPECT_EQ(testing::internal::GetCapturedStderr(), expected) << c.args.size();
            EXPECT_EQ(FloorOf(1)->destination, c.height);
            EXPECT_EQ(FloorOf(1)->texture, c.pic);
            EXPECT_EQ(FloorOf(0)->destination, c.height);
        }
    });
}

// The stored values are read once: a later overrun reuses them silently.
TEST(Donut, OverrunValuesAreReadOnce)
{
    fixture::InFreshLevelProcess([] {
        // Pillar, pool, pillar, pool; each pool's next line is one-sided.
        const std::vector<Room> rooms = {{64, 128, "FLOOR1", 0, 1}, {}, {64, 128, "FLOOR1", 0, 2}, {}};
        movers::Load(movers::Row(rooms, {{true}, {false, false, false}, {true}}), {"p", "-donut", "8", "0"});
        P_ResetDonutOverrun();
        testing::internal::CaptureStderr();
        EV_DoDonut(movers::Trigger(1));
        EV_DoDonut(movers::Trigger(2));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.find("DonutOverrun"), err.rfind("DonutOverrun"));
        EXPECT_NE(err.find("DonutOverrun"), std::string::npos);
        EXPECT_EQ(FloorOf(3)->texture, 22);
        EXPECT_EQ(FloorOf(3)->destination, 8);
    });
}

// A first line without a sector behind it: the warning, nothing moves, and
// the result is still 1 (a switch would change).
TEST(Donut, OneSidedFirstLineWarnsAndReportsOne)
{
    fixture::InFreshLevelProcess([] {
        struct Case
        {
            const char *what;
            Joint joint;
        };
        const Case cases[] = {{"one-sided", {false, false, true}}, {"second side missing", {false, true, false}}};
        for (const Case &c : cases)
        {
            movers::Load(movers::Row({{64, 128, "FLOOR1", 0, 1}, {}, {}}, {c.joint, {}}));
            testing::internal::CaptureStderr();
            EXPECT_EQ(EV_DoDonut(movers::Trigger(1)), 1) << c.what;
            EXPECT_EQ(testing::internal::GetCapturedStderr(),
                      "EV_DoDonut: linedef had no second sidedef! Unexpected behavior may occur in Vanilla Karn. \n")
                << c.what;
            for (int room = 0; room < 3; ++room)
                EXPECT_EQ(sectors[room].special_data, nullptr) << c.what;
        }
    });
}
