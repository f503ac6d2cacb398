/*
 * Checks ceiling movers from trigger to removal on small levels built as a row of rooms, each
 * given as floor, ceiling, flat, light and tag. A test loads a row, fires a trigger by tag, steps
 * the level tic by tic and compares heights, speed, direction and sounds with values worked out by
 * hand. Movers are reached through the sector's special_data, while active_ceilings shows whether
 * stop and restart by tag can find them. Both are globals, so the level must be loaded before a
 * trigger is fired, and a mover pointer is good only until its mover ends.
 */
#include <gtest/gtest.h>

#include "karn/play/ceilings.h"
#include "karn/play/mover_fixture.h"
#include "engine/play/plane_movement.h"

using movers::Room;
using movers::U;

// The cast is unchecked, so it holds only while ceilings are the sole movers started here. A
// sector without a mover gives null, which the tests read as finished.
static CeilingMover *CeilingOf(int sector)
{
    return static_cast<CeilingMover *>(sectors[sector].special_data);
}

// Compares addresses and never reads through the pointer, so it can also be asked about a mover
// that has already ended.
static bool InTable(const CeilingMover *ceiling)
{
    for (const CeilingMover *slot : active_ceilings)
        if (slot == ceiling)
            return true;
    return false;
}

// Room 1 (tag 1, floor 8, ceiling 96) between ceilings 72 and 112.
TEST(Ceilings, EachKindStartsAsItsRuleSays)
{
    fixture::InFreshLevelProcess([] {
        struct Case
        {
            int32_t type;
            int32_t crush, direction;
            // A top of 0 means the top height is not compared, and bottom is compared only for
            // movers that start downwards.
            fixed_t speed, bottom, top;
        };
        // With the floor at 8, the full lowering ends at 8 and the crushing kinds stop 8 units
        // above it, at 16. Raising takes the higher neighbour, 112 rather than 72, and the
        // crushers that rise again return to their starting 96.
        const Case cases[] = {
            {CEILING_LOWER_TO_FLOOR, 0, -1, U, 8 * U, 0},
            {CEILING_RAISE_TO_HIGHEST, 0, 1, U, 0, 112 * U},
            {CEILING_LOWER_AND_CRUSH, 0, -1, U, 16 * U, 0},
            {CEILING_CRUSH_AND_RAISE, 1, -1, U, 16 * U, 96 * U},
            {CEILING_FAST_CRUSH_AND_RAISE, 1, -1, 2 * U, 16 * U, 96 * U},
            {CEILING_SILENT_CRUSH_AND_RAISE, 1, -1, U, 16 * U, 96 * U},
        };
        for (const Case &c : cases)
        {
            // Each case needs a new level, because the mover of the case before still holds sector
            // 1 and would make the start return 0.
            movers::Load(movers::Row({{0, 72}, {8, 96, "FLOOR1", 0, 1}, {0, 112}}));
            EXPECT_EQ(EV_StartCeiling(movers::Trigger(1), c.type), 1) << c.type;
            const CeilingMover *m = CeilingOf(1);
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->type, c.type);
            EXPECT_EQ(m->crush, c.crush) << c.type;
            EXPECT_EQ(m->direction, c.direction) << c.type;
            EXPECT_EQ(m->speed, c.speed) << c.type;
            if (c.direction == -1)
            {
                EXPECT_EQ(m->bottom_height, c.bottom) << c.type;
            }
            if (c.top != 0)
            {
                EXPECT_EQ(m->top_height, c.top) << c.type;
            }
            EXPECT_EQ(m->tag, 1);
            EXPECT_TRUE(InTable(m));
            EXPECT_TRUE(movers::Sounds().empty()) << "no start sound";
            EXPECT_EQ(EV_StartCeiling(movers::Trigger(1), c.type), 0) << "the sector is busy";
        }
        // The highest neighbouring ceiling starts at 0.
        movers::Load(movers::Row({{-64, -32}, {-64, -40, "FLOOR1", 0, 1}, {-64, -16}}));
        EV_StartCeiling(movers::Trigger(1), CEILING_RAISE_TO_HIGHEST);
        // Both neighbours, at -32 and -16, lie below the starting value, so the target stays 0,
        // higher than either of them.
        EXPECT_EQ(CeilingOf(1)->top_height, 0);
    });
}

// The movers that end free themselves at their end, with "stnmov" every 8
// level tics on the way.
TEST(Ceilings, EndingKindsFinishAtTheirEnd)
{
    fixture::InFreshLevelProcess([] {
        struct Case
        {
            int32_t type;
            int thinks;  // until it is gone
            fixed_t end;
        };
        // Lower to floor: 96 -> 8 in 88 steps, then the landing think.
        const Case cases[] = {{CEILING_LOWER_TO_FLOOR, 89, 8 * U},
                              {CEILING_LOWER_AND_CRUSH, 81, 16 * U},
                              {CEILING_RAISE_TO_HIGHEST, 17, 112 * U}};
        for (const Case &c : cases)
        {
            movers::Load(movers::Row({{0, 72}, {8, 96, "FLOOR1", 0, 1}, {0, 112}}));
            EV_StartCeiling(movers::Trigger(1), c.type);
            const CeilingMover *m = CeilingOf(1);
            // One think short of the end the plane already rests at its final height but the mover
            // still exists, since arrival is noticed on the following think.
            movers::Tics(c.thinks - 1);
            EXPECT_EQ(CeilingOf(1), m) << c.type;
            EXPECT_EQ(sectors[1].ceiling_height, c.end) << c.type;
            // Think n runs on level tic n - 1, so the thinks so far cover tics 0 to thinks - 2.
            // For 89 thinks that is 0 to 87, whose multiples of 8 run from 0 to 80: 87 / 8 + 1 =
            // 11 sounds.
            std::vector<int> expected((c.thinks - 2) / 8 + 1, sfx_stnmov);
            EXPECT_EQ(movers::Sounds(), expected) << c.type;
            movers::Tic();
            EXPECT_EQ(CeilingOf(1), nullptr) << c.type;
            EXPECT_FALSE(InTable(m));
        }
    });
}

// Crush and raise blocked by a barrel (42 high): slows to 1/8 unit, keeps
// squeezing to the bottom, rises at 1 unit, falls again at 1 unit.
TEST(Ceilings, CrusherSlowsWhenBlocked)
{
    fixture::InFreshLevelProcess([] {
        movers::Load(movers::Row({{}, {0, 128, "FLOOR1", 0, 1}, {}}));
        MapObject *barrel = movers::Spawn(MT_BARREL, 192, 64);
        // Enough health to outlast the whole squeeze; a destroyed barrel would stop blocking and
        // upset the timing below.
        barrel->health = 100000;
        EV_StartCeiling(movers::Trigger(1), CEILING_CRUSH_AND_RAISE);
        CeilingMover *m = CeilingOf(1);
        // 128 - 86 = 42, exactly the barrel's height, so it still fits and the speed is unchanged.
        // The next step is the first that does not fit.
        movers::Tics(86);
        EXPECT_EQ(sectors[1].ceiling_height, 42 * U) << "think 86";
        EXPECT_EQ(m->speed, U);
        movers::Tic();
        EXPECT_EQ(sectors[1].ceiling_height, 41 * U) << "think 87: squeezed, left moved";
        EXPECT_EQ(m->speed, U / 8);
        // 41 -> 8 at 1/8: 264 more steps, then the landing think.
        movers::Tics(264);
        EXPECT_EQ(sectors[1].ceiling_height, 8 * U) << "think 351";
        // Squeezed from level tic 86 to 350: 10 points on each multiple of 4.
        EXPECT_EQ(barrel->health, 100000 - 10 * ((348 - 88) / 4 + 1));
        EXPECT_EQ(m->direction, -1);
        movers::Tic();
        EXPECT_EQ(m->direction, 1) << "think 352";
        EXPECT_EQ(m->speed, U);
        movers::Tics(120);
        EXPECT_EQ(sectors[1].ceiling_height, 128 * U) << "think 472";
        movers::Tic();
        EXPECT_EQ(m->direction, -1) << "think 473";
        movers::Tic();
        EXPECT_EQ(sectors[1].ceiling_height, 127 * U) << "think 474";
    });
}

// The fast crusher keeps its 2 units through the barrel and crushes it.
TEST(Ceilings, FastCrusherIsNeverSlowed)
{
    fixture::InFreshLevelProcess([] {
        movers::Load(movers::Row({{}, {0, 128, "FLOOR1", 0, 1}, {}}));
        MapObject *barrel = movers::Spawn(MT_BARREL, 192, 64);
        barrel->health = 100000;
        EV_StartCeiling(movers::Trigger(1), CEILING_FAST_CRUSH_AND_RAISE);
        CeilingMover *m = CeilingOf(1);
        // The barrel stops fitting at think 44, when the ceiling reaches 128 - 88 = 40, yet the
        // steps stay at 2 units down to 8 at think 60.
        for (int k = 1; k <= 60; ++k)
        {
            movers::Tic();
            EXPECT_EQ(sectors[1].ceiling_height, (128 - 2 * k) * U) << "think " << k;
            EXPECT_EQ(m->speed, 2 * U);
        }
        EXPECT_LT(barrel->health, 100000);
        movers::Tic();
        EXPECT_EQ(m->direction, 1);
    });
}

// The silent crusher never sounds "stnmov" and plays "pstop" at each end.
TEST(Ceilings, SilentCrusherSoundsOnlyAtItsEnds)
{
    fixture::InFreshLevelProcess([] {
        movers::Load(movers::Row({{}, {0, 24, "FLOOR1", 0, 1}, {}}));
        EV_StartCeiling(movers::Trigger(1), CEILING_SILENT_CRUSH_AND_RAISE);
        // 24 -> 8: 16 steps and the landing think; 8 -> 24 the same.
        std::vector<int> heard;
        for (int k = 1; k <= 68; ++k)
        {
            movers::Tic();
            for (int s : movers::Sounds())
                heard.push_back(k * 100 + s);
        }
        // Each entry is the think number times 100 plus the sound, so a stray "stnmov" on level
        // tic 0 would show up as 100 + sfx_stnmov.
        const std::vector<int> expected = {1700 + sfx_pstop, 3400 + sfx_pstop, 5100 + sfx_pstop, 6800 + sfx_pstop};
        EXPECT_EQ(heard, expected);
    });
}

// Stopping by tag keeps the crusher in its slot; a start line of the same
// tag restarts it in its old direction without a second mover.
TEST(Ceilings, StopAndRestartByTag)
{
    fixture::InFreshLevelProcess([] {
        movers::Load(movers::Row({{}, {0, 128, "FLOOR1", 0, 1}, {0, 128, "FLOOR1", 0, 2}}));
        EV_StartCeiling(movers::Trigger(1), CEILING_CRUSH_AND_RAISE);
        EV_StartCeiling(movers::Trigger(2), CEILING_CRUSH_AND_RAISE);
        CeilingMover *one = CeilingOf(1), *two = CeilingOf(2);
        movers::Tics(3);
        EXPECT_EQ(P_StopCeilings(movers::Trigger(1)), 1);
        EXPECT_EQ(P_StopCeilings(movers::Trigger(1)), 0) << "nothing left moving";
        // Direction 0 marks a stopped crusher, old_direction keeps the way to resume, and the null
        // thinker function keeps it from moving while it still holds its sector.
        EXPECT_EQ(one->direction, 0);
        EXPECT_EQ(one->old_direction, -1);
        EXPECT_EQ(one->thinker.function, nullptr);
        movers::Tics(5);
        EXPECT_EQ(sectors[1].ceiling_height, 125 * U);
        EXPECT_EQ(sectors[2].ceiling_height, 120 * U);
        EXPECT_TRUE(InTable(one));

        // The result counts new movers only: the restart happens as a side effect, and the busy
        // sector gets no second one.
        EXPECT_EQ(EV_StartCeiling(movers::Trigger(1), CEILING_CRUSH_AND_RAISE), 0);
        EXPECT_EQ(CeilingOf(1), one);
        EXPECT_EQ(one->direction, -1);
        EXPECT_EQ(one->thinker.function, P_CeilingThinker);
        movers::Tic();
        EXPECT_EQ(sectors[1].ceiling_height, 124 * U);

        P_StopCeilings(movers::Trigger(2));
        P_ReactivateCeilings(movers::Trigger(1));
        EXPECT_EQ(two->direction, 0) << "another tag";
        P_ReactivateCeilings(movers::Trigger(2));
        EXPECT_EQ(two->direction, -1);
    });
}

// The 31st simultaneous mover moves but is never tracked: it cannot be
// stopped by tag, and at its end it stays, keeping its sector.
TEST(Ceilings, ThirtyFirstMoverRunsUntracked)
{
    fixture::InFreshLevelProcess([] {
        std::vector<Room> rooms(32, Room{0, 4, "FLOOR1", 0, 1});
        // Untagging room 0 leaves rooms 1 to 31 for the trigger, one more than the 30 table slots.
        rooms[0].tag = 0;
        movers::Load(movers::Row(rooms, {}, 64));
        EXPECT_EQ(EV_StartCeiling(movers::Trigger(1), CEILING_LOWER_TO_FLOOR), 1);
        for (int i = 1; i <= 30; ++i)
            EXPECT_EQ(active_ceilings[i - 1], CeilingOf(i));
        CeilingMover *last = CeilingOf(31);
        EXPECT_FALSE(InTable(last));
        EXPECT_EQ(P_StopCeilings(movers::Trigger(1)), 1);
        EXPECT_EQ(last->thinker.function, P_CeilingThinker);
        P_ReactivateCeilings(movers::Trigger(1));
        // Four steps from 4 to 0 and a landing think make 5, so 10 tics are ample for all of them.
        movers::Tics(10);
        for (int i = 1; i <= 30; ++i)
            EXPECT_EQ(CeilingOf(i), nullptr) << i;
        EXPECT_EQ(sectors[31].ceiling_height, 0);
        // The plane has arrived, but without a table slot the mover is not removed and goes on
        // thinking.
        EXPECT_EQ(CeilingOf(31), last);
        EXPECT_EQ(last->thinker.function, P_CeilingThinker);
    });
}
