#include <gtest/gtest.h>

#include <climits>

#include "karn/flow/game_identity.h"
#include "karn/play/floors.h"
#include "karn/play/mover_fixture.h"
#include "engine/play/plane_movement.h"
#include "engine/render/textures.h"
#include "net/tic_loop.h"

using movers::Joint;
using movers::Room;
using movers::U;

static FloorMover *FloorOf(int sector)
{
    return static_cast<FloorMover *>(sectors[sector].special_data);
}

// Each kind's direction, speed, crush and destination, for room 1 (tag 1)
// between rooms 0 and 2.
TEST(Floors, EveryKindAimsWhereItsRuleSays)
{
    fixture::InFreshLevelProcess([] {
        struct Case
        {
            const char *what;
            int32_t type;
            int32_t version;
            Room left, room, right;
            int32_t direction;
            fixed_t speed, destination;
            int32_t crush;
        };
        const Case cases[] = {
            {"0 to highest neighbour", 0, version_1_9, {16}, {64, 128, "FLOOR1", 0, 1}, {-32}, -1, U, 16 * U, 0},
            {"0 without a higher floor", 0, version_1_9, {-16}, {64, 128, "FLOOR1", 0, 1}, {-32}, -1, U, -16 * U, 0},
            {"1 to lowest neighbour", 1, version_1_9, {16}, {64, 128, "FLOOR1", 0, 1}, {-32}, -1, U, -32 * U, 0},
            {"1 all neighbours higher", 1, version_1_9, {96}, {64, 128, "FLOOR1", 0, 1}, {80}, -1, U, 64 * U, 0},
            {"2 turbo, plus 8", 2, version_1_9, {16}, {64, 128, "FLOOR1", 0, 1}, {-32}, -1, 4 * U, 24 * U, 0},
            {"2 turbo, level with it", 2, version_1_9, {16}, {16, 128, "FLOOR1", 0, 1}, {-8}, -1, 4 * U, 16 * U, 0},
            {"2 turbo, level, 1.2", 2, version_1_2, {16}, {16, 128, "FLOOR1", 0, 1}, {-8}, -1, 4 * U, 24 * U, 0},
            {"3 to lowest ceiling", 3, version_1_9, {0, 100}, {0, 128, "FLOOR1", 0, 1}, {0, 90}, 1, U, 90 * U, 0},
            {"3 own ceiling lower", 3, version_1_9, {0, 100}, {0, 80, "FLOOR1", 0, 1}, {0, 90}, 1, U, 80 * U, 0},
            {"4 next higher", 4, version_1_9, {32}, {0, 128, "FLOOR1", 0, 1}, {16}, 1, U, 16 * U, 0},
            {"4 none higher", 4, version_1_9, {16}, {40, 128, "FLOOR1", 0, 1}, {32}, 1, U, 40 * U, 0},
            {"4 none higher, 1.2", 4, version_1_2, {16}, {40, 128, "FLOOR1", 0, 1}, {32}, 1, U, 0, 0},
            {"7 raise 24", 7, version_1_9, {}, {-8, 128, "FLOOR1", 0, 1}, {}, 1, U, 16 * U, 0},
            {"8 raise 24", 8, version_1_9, {}, {-8, 128, "FLOOR1", 0, 1}, {}, 1, U, 16 * U, 0},
            {"9 crush to ceiling - 8", 9, version_1_9, {0, 100}, {0, 128, "FLOOR1", 0, 1}, {0, 90}, 1, U, 82 * U, 1},
            {"9 own ceiling lower", 9, version_1_9, {0, 100}, {0, 64, "FLOOR1", 0, 1}, {0, 90}, 1, U, 56 * U, 1},
            {"10 turbo next higher", 10, version_1_9, {32}, {0, 128, "FLOOR1", 0, 1}, {16}, 1, 4 * U, 16 * U, 0},
            {"12 raise 512", 12, version_1_9, {}, {-8, 128, "FLOOR1", 0, 1}, {}, 1, U, 504 * U, 0},
        };
        for (const Case &c : cases)
        {
            movers::Load(movers::Row({c.left, c.room, c.right}));
            game_version = c.version;
            EXPECT_EQ(EV_MoveFloor(movers::Trigger(1), c.type), 1) << c.what;
            const FloorMover *f = FloorOf(1);
            ASSERT_NE(f, nullptr) << c.what;
            EXPECT_EQ(f->type, c.type) << c.what;
            EXPECT_EQ(f->direction, c.direction) << c.what;
            EXPECT_EQ(f->speed, c.speed) << c.what;
            EXPECT_EQ(f->destination, c.destination) << c.what;
            EXPECT_EQ(f->crush, c.crush) << c.what;
            EXPECT_EQ(f->thinker.function, P_FloorThinker) << c.what;
            EXPECT_EQ(FloorOf(0), nullptr) << c.what;
            EXPECT_EQ(FloorOf(2), nullptr) << c.what;
        }
    });
}

// A busy sector is passed over; with nothing tagged idle the result is 0.
TEST(Floors, BusySectorsAreSkipped)
{
    fixture::InFreshLevelProcess([] {
        movers::Load(movers::Row({{}, {0, 128, "FLOOR1", 0, 1}, {0, 128, "FLOOR1", 0, 1}}));
        Line *line = movers::Trigger(1);
        sectors[1].special_data = &thinker_ring;
        EXPECT_EQ(EV_MoveFloor(line, 7), 1);
        EXPECT_EQ(sectors[1].special_data, &thinker_ring);
        EXPECT_EQ(FloorOf(2)->destination, 24 * U);
        EXPECT_EQ(EV_MoveFloor(line, 7), 0);
        sectors[1].special_data = nullptr;
    });
}

// Type 8 takes the trigger line's front sector's floor picture and special
// at once; the end of the move then sounds "pstop" (not under 1.2), and
// "stnmov" on every level tic that is a multiple of 8.
TEST(Floors, RaiseAndChangeAndTheSoundsOfTheMove)
{
    fixture::InFreshLevelProcess([] {
        struct Case
        {
            int32_t version;
            std::vector<int> end_sounds;
        };
        // Level tic 24, a multiple of 8, lands: "stnmov" first, then the end.
        const Case cases[] = {{version_1_9, {sfx_stnmov, sfx_pstop}}, {version_1_2, {sfx_stnmov}}};
        for (const Case &c : cases)
        {
            // The trigger is the outer east wall, whose front sector is room 2.
            movers::Load(movers::Row({{}, {0, 128, "FLOOR1", 5, 1}, {0, 128, "F_SKY1", 11, 0}}));
            game_version = c.version;
            EXPECT_EQ(EV_MoveFloor(movers::Trigger(1), 8), 1);
            EXPECT_EQ(sectors[1].floor_pic, sectors[2].floor_pic);
            EXPECT_EQ(sectors[1].special, 11);
            std::vector<int> sounds;
            for (int t = 0; t < 24; ++t)
            {
                movers::Tic();
                for (int s : movers::Sounds())
                    sounds.push_back(s);
                EXPECT_EQ(sectors[1].floor_height, (t + 1) * U) << "tic " << t;
            }
            // Level tics 0, 8 and 16 sound "stnmov"; the 24th step lands.
            std::vector<int> expected = {sfx_stnmov, sfx_stnmov, sfx_stnmov};
            EXPECT_EQ(sounds, expected);
            EXPECT_NE(FloorOf(1), nullptr);
            movers::Tic();
            EXPECT_EQ(movers::Sounds(), c.end_sounds) << c.version;
            EXPECT_EQ(FloorOf(1), nullptr);
            EXPECT_EQ(sectors[1].floor_height, 24 * U);
            EXPECT_EQ(sectors[1].sound_origin.z, 24 * U);
        }
    });
}

// Type 5: the shortest bottom texture of both sides of the two-sided lines
// (texture 0 counts, a missing second side does not); with none the
// destination is floor + 0x7FFFFFFF, wrapping in 32 bits.
TEST(Floors, RaiseByShortestLowerTexture)
{
    fixture::InFreshLevelProcess([] {
        struct Case
        {
            const char *what;
            std::vector<Joint> joints;
            int16_t floor;
            std::vector<int16_t> bottoms;  // bottom textures of sides 0.. of the joints
            fixed_t destination;
        };
        const Joint wall{false, false, false};
        const Case cases[] = {
            {"shortest of four sides", {{}, {}}, 8, {1, 2, 2, 1}, 8 * U + 40 * U},
            {"texture 0 counts", {{}, {}}, 8, {0, 2, 2, 1}, 8 * U + 24 * U},
            {"no two-sided lines, floor 8", {wall, wall}, 8, {}, int32_t(uint32_t(8 * U) + 0x7FFFFFFFu)},
            {"no two-sided lines, floor 0", {wall, wall}, 0, {}, INT32_MAX},
        };
        for (const Case &c : cases)
        {
            movers::Load(movers::Row({{}, {c.floor, 128, "FLOOR1", 0, 1}, {}}, c.joints));
            ASSERT_GE(tex_count, 3);
            tex_height[0] = 24 * U;
            tex_height[1] = 40 * U;
            tex_height[2] = 72 * U;
            // The joints' sides come first, in line order.
            for (size_t i = 0; i < c.bottoms.size(); ++i)
                sides[i].bottom_texture = c.bottoms[i];
            for (int32_t i = int32_t(c.bottoms.size()); i < numsides; ++i)
                sides[i].bottom_texture = 2;
            EXPECT_EQ(EV_MoveFloor(movers::Trigger(1), 5), 1) << c.what;
            EXPECT_EQ(FloorOf(1)->destination, c.destination) << c.what;
        }
    });
}

// With a floor above 0 the wrapped destination is far below: the first tic
// sets the floor straight to it and the mover ends; from 0 it rises.
TEST(Floors, WrappedTextureDestinationEndsAtOnceAboveZero)
{
    fixture::InFreshLevelProcess([] {
        const Joint wall{false, false, false};
        movers::Load(movers::Row({{}, {8, 128, "FLOOR1", 0, 1}, {}}, {wall, wall}));
        EV_MoveFloor(movers::Trigger(1), 5);
        movers::Tic();
        EXPECT_EQ(sectors[1].floor_height, int32_t(0x8007FFFFu));
        EXPECT_EQ(FloorOf(1), nullptr);

        movers::Load(movers::Row({{}, {0, 128, "FLOOR1", 0, 1}, {}}, {wall, wall}));
        EV_MoveFloor(movers::Trigger(1), 5);
        movers::Tics(3);
        EXPECT_EQ(sectors[1].floor_height, 3 * U);
        EXPECT_NE(FloorOf(1), nullptr);
    });
}

// Type 6 lowers to the lowest neighbouring floor and at the end takes the
// floor picture and special of the model: the neighbour at that height, or
// under 1.2 the other sector of the first two-sided line. Without a model
// the sector keeps its own picture and special.
TEST(Floors, LowerAndChangeTakesItsModel)
{
    fixture::InFreshLevelProcess([] {
        struct Case
        {
            const char *what;
            int32_t version;
            Room left, right;
            std::vector<Joint> joints;
            fixed_t destination;
            const char *flat;
            int16_t special;
        };
        const Case cases[] = {
            {"lowest neighbour", version_1_9, {32, 128, "F_SKY1", 7}, {-16, 128, "FLOOR1", 9}, {}, -16 * U, "FLOOR1",
             9},
            {"first two-sided line, 1.2", version_1_2, {32, 128, "F_SKY1", 7}, {-16, 128, "FLOOR1", 9}, {}, -16 * U,
             "F_SKY1", 7},
            {"no model", version_1_9, {32, 128, "F_SKY1", 7}, {16, 128, "F_SKY1", 9}, {}, 0, "FLOOR1", 5},
        };
        for (const Case &c : cases)
        {
            movers::Load(movers::Row({c.left, {0, 128, "FLOOR1", 5, 1}, c.right}, c.joints));
            game_version = c.version;
            EV_MoveFloor(movers::Trigger(1), 6);
            EXPECT_EQ(FloorOf(1)->destination, c.destination) << c.what;
            movers::Tics(40);
            EXPECT_EQ(FloorOf(1), nullptr) << c.what;
            EXPECT_EQ(sectors[1].floor_height, c.destination) << c.what;
            EXPECT_EQ(sectors[1].floor_pic, R_FlatNumForName(c.flat)) << c.what;
            EXPECT_EQ(sectors[1].special, c.special) << c.what;
        }
    });
}

// A mover whose direction is 0 stays for good, moving nothing, yet takes
// the old heights on every game tic.
TEST(Floors, DirectionZeroMoverStaysAndRefreshesOldHeights)
{
    fixture::InFreshLevelProcess([] {
        movers::Load(movers::Row({{}, {0, 128, "FLOOR1", 0, 1}}));
        EV_MoveFloor(movers::Trigger(1), 7);
        FloorOf(1)->direction = 0;
        for (int t = 0; t < 20; ++t)
        {
            movers::Tic();
            EXPECT_EQ(sectors[1].old_tic, gametic);
            EXPECT_EQ(sectors[1].floor_height, 0);
            EXPECT_NE(FloorOf(1), nullptr);
        }
    });
}

// A line flagged two-sided whose second side is missing (0xFFFF) is read
// only through its first side: room 1 (tag 1) holds such a line toward
// room 0 as its first line, and an ordinary one toward room 2.
TEST(Floors, MissingSecondSidesAreNeverRead)
{
    fixture::InFreshLevelProcess([] {
        struct Case
        {
            const char *what;
            void (*start)(Line *);
            void (*check)();
        };
        const Case cases[] = {
            {"type 5 counts the sides that exist", [](Line *l) { EV_MoveFloor(l, FLOOR_RAISE_BY_TEXTURE); },
             [] { EXPECT_EQ(FloorOf(1)->destination, 8 * U + 40 * U); }},
            {"type 6 model search skips the line", [](Line *l) { EV_MoveFloor(l, FLOOR_LOWER_AND_CHANGE); },
             [] {
                 EXPECT_EQ(FloorOf(1)->new_special, 9);
                 EXPECT_EQ(FloorOf(1)->texture, R_FlatNumForName("F_SKY1"));
             }},
            {"stairs skip the line",
             [](Line *l) {
                 sectors[0].floor_pic = sectors[2].floor_pic = sectors[1].floor_pic;
                 EV_RaiseStairs(l, 0);
             },
             [] {
                 EXPECT_EQ(FloorOf(1)->destination, 16 * U);
                 EXPECT_EQ(FloorOf(2)->destination, 24 * U);
                 EXPECT_EQ(FloorOf(0), nullptr);
             }},
            {"neighbour searches skip the line", [](Line *) {},
             [] {
                 EXPECT_EQ(P_LowestNeighbourFloor(&sectors[1]), -16 * U);
                 EXPECT_EQ(P_HighestNeighbourFloor(&sectors[1]), -16 * U);
                 EXPECT_EQ(P_LowestNeighbourCeiling(&sectors[1]), 100 * U);
                 EXPECT_EQ(P_FindNextHighestFloor(&sectors[1], -32 * U), -16 * U);
             }},
        };
        const Joint lacking{true, true, false};
        for (const Case &c : cases)
        {
            movers::Load(movers::Row({{-64, 64, "FLOOR1", 7}, {8, 128, "FLOOR1", 0, 1}, {-16, 100, "F_SKY1", 9}},
                                     {lacking, {}}));
            game_version = version_1_2;  // type 6 takes the first usable line
            tex_height[1] = 40 * U;
            tex_height[2] = 72 * U;
            for (int32_t i = 0; i < numsides; ++i)
                sides[i].bottom_texture = 2;
            sides[1].bottom_texture = 1;  // room 1's side of the ordinary line
            c.start(movers::Trigger(1));
            c.check();
            EXPECT_EQ(lines[0].side_num[1], NO_SIDE) << c.what;
        }
    });
}

/* ---- Stairs ---- */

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

/* ---- Donut ---- */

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
