#include <gtest/gtest.h>

#include "karn/flow/game_identity.h"
#include "karn/play/mover_fixture.h"
#include "engine/play/plane_movement.h"
#include "karn/play/platforms.h"
#include "engine/render/textures.h"

using movers::Joint;
using movers::Room;
using movers::U;

static PlatMover *PlatOf(int sector)
{
    return static_cast<PlatMover *>(sectors[sector].special_data);
}

static bool InTable(const PlatMover *plat)
{
    for (const PlatMover *slot : active_plats)
        if (slot == plat)
            return true;
    return false;
}

// What each kind sets up; room 1 (tag 1, floor 16) between floors 0 and
// 40 (neighbour ceilings 128). The trigger is the east wall, so the flat
// it hands over is room 2's.
TEST(Platforms, EachKindStartsAsItsRuleSays)
{
    fixture::InFreshLevelProcess([] {
        struct Case
        {
            int32_t type, amount;
            fixed_t speed, low, high;
            int32_t wait, status, sound;
            bool takes_flat;
            int16_t special_after;
        };
        const Case cases[] = {
            {PLAT_DOWN_WAIT_UP_STAY, 0, 4 * U, 0, 16 * U, 105, PLAT_DOWN, sfx_pstart, false, 6},
            {PLAT_RAISE_AND_CHANGE, 24, U / 2, 0, 40 * U, 0, PLAT_UP, sfx_stnmov, true, 6},
            {PLAT_RAISE_TO_NEAREST_AND_CHANGE, 0, U / 2, 0, 40 * U, 0, PLAT_UP, sfx_stnmov, true, 0},
            {PLAT_BLAZE_DWUS, 0, 8 * U, 0, 16 * U, 105, PLAT_DOWN, sfx_pstart, false, 6},
        };
        for (const Case &c : cases)
        {
            movers::Load(movers::Row({{0}, {16, 128, "FLOOR1", 6, 1}, {40, 128, "F_SKY1"}}));
            EXPECT_EQ(EV_StartPlat(movers::Trigger(1), c.type, c.amount), 1) << c.type;
            const PlatMover *p = PlatOf(1);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->type, c.type);
            EXPECT_EQ(p->speed, c.speed) << c.type;
            if (c.status == PLAT_DOWN)
            {
                EXPECT_EQ(p->low, c.low) << c.type;
            }
            EXPECT_EQ(p->high, c.high) << c.type;
            EXPECT_EQ(p->wait, c.wait) << c.type;
            EXPECT_EQ(p->status, c.status) << c.type;
            EXPECT_EQ(p->crush, 0);
            EXPECT_EQ(p->tag, 1);
            EXPECT_TRUE(InTable(p));
            EXPECT_EQ(movers::Sounds(), std::vector<int>{c.sound}) << c.type;
            EXPECT_EQ(sectors[1].floor_pic, R_FlatNumForName(c.takes_flat ? "F_SKY1" : "FLOOR1")) << c.type;
            EXPECT_EQ(sectors[1].special, c.special_after) << c.type;
            EXPECT_EQ(EV_StartPlat(movers::Trigger(1), c.type, c.amount), 0) << "the sector is busy";
        }
    });
}

// The perpetual platform's travel, and its first status: one play random
// number AND 1 for each platform started, in sector order.
TEST(Platforms, PerpetualFirstStatusDrawsOnePlayRandomNumber)
{
    fixture::InFreshLevelProcess([] {
        for (int32_t start : {0, 1, 2, 3, 100, 254})
        {
            movers::Load(movers::Row({{0}, {16, 128, "FLOOR1", 0, 1}, {40}, {8, 128, "FLOOR1", 0, 1}, {}}));
            play_random_index = start;
            EV_StartPlat(movers::Trigger(1), PLAT_PERPETUAL_RAISE, 0);
            EXPECT_EQ(play_random_index, (start + 2) & 255);
            EXPECT_EQ(PlatOf(1)->status, random_table[(start + 1) & 255] & 1) << start;
            EXPECT_EQ(PlatOf(3)->status, random_table[(start + 2) & 255] & 1) << start;
            EXPECT_EQ(PlatOf(1)->low, 0);
            EXPECT_EQ(PlatOf(1)->high, 40 * U);
            EXPECT_EQ(PlatOf(3)->low, 0);
            EXPECT_EQ(PlatOf(3)->high, 40 * U);
            EXPECT_EQ(PlatOf(1)->speed, U);
            EXPECT_EQ(PlatOf(1)->wait, 105);
        }
        // Highest neighbour below the own floor: the own floor is the top.
        movers::Load(movers::Row({{0}, {16, 128, "FLOOR1", 0, 1}, {8}}));
        EV_StartPlat(movers::Trigger(1), PLAT_PERPETUAL_RAISE, 0);
        EXPECT_EQ(PlatOf(1)->high, 16 * U);
        EXPECT_EQ(PlatOf(1)->low, 0);
    });
}

// A lift going back up onto a monster under a low ceiling turns back down
// with "pstart", and waits its 105 tics again at the bottom.
TEST(Platforms, LiftBlockedOnTheWayUpGoesBackDown)
{
    fixture::InFreshLevelProcess([] {
        movers::Load(movers::Row({{0}, {64, 100, "FLOOR1", 0, 1}, {}}));
        EV_StartPlat(movers::Trigger(1), PLAT_DOWN_WAIT_UP_STAY, 0);
        PlatMover *lift = PlatOf(1);
        movers::Sounds();
        movers::Tics(16);  // 4 units a tic: at 0 after think 16
        EXPECT_EQ(sectors[1].floor_height, 0);
        movers::Tic();
        EXPECT_EQ(lift->status, PLAT_WAITING);
        EXPECT_EQ(movers::Sounds(), std::vector<int>{sfx_pstop}) << "think 17";
        MapObject *mo = movers::Spawn(MT_ZOMBIE, 192, 64);
        mo->tics = -1;
        movers::Tics(104);
        EXPECT_EQ(lift->status, PLAT_WAITING);
        movers::Tic();
        EXPECT_EQ(lift->status, PLAT_UP) << "think 122";
        EXPECT_EQ(movers::Sounds(), std::vector<int>{sfx_pstart});
        // 44 + 56 = 100 fits; 48 does not.
        movers::Tics(11);
        EXPECT_EQ(sectors[1].floor_height, 44 * U) << "think 133";
        EXPECT_EQ(lift->status, PLAT_UP);
        movers::Tic();
        EXPECT_EQ(sectors[1].floor_height, 44 * U) << "think 134";
        EXPECT_EQ(lift->status, PLAT_DOWN);
        EXPECT_EQ(lift->count, 105);
        EXPECT_EQ(movers::Sounds(), std::vector<int>{sfx_pstart});
        EXPECT_EQ(mo->health, 20);
        movers::Tics(12);
        EXPECT_EQ(lift->status, PLAT_WAITING) << "think 146";
        EXPECT_EQ(movers::Sounds(), std::vector<int>{sfx_pstop});
        movers::Tics(104);
        EXPECT_EQ(lift->status, PLAT_WAITING);
        movers::Tic();
        EXPECT_EQ(lift->status, PLAT_UP) << "think 251";
    });
}

// A raise-to-nearest platform ends at its height, except under 1.2, where it
// stays in the table, waiting, its count running below 0.
TEST(Platforms, RaiseToNearestEndsExceptUnderTheOldestVersion)
{
    fixture::InFreshLevelProcess([] {
        for (int32_t version : {version_1_9, version_1_2})
        {
            movers::Load(movers::Row({{8}, {0, 128, "FLOOR1", 0, 1}, {}}));
            game_version = version;
            EV_StartPlat(movers::Trigger(1), PLAT_RAISE_TO_NEAREST_AND_CHANGE, 0);
            PlatMover *plat = PlatOf(1);
            movers::Sounds();
            movers::Tics(16);
            EXPECT_EQ(sectors[1].floor_height, 8 * U);
            // "stnmov" on level tics 8 (the start sounded at 0 before any tic ran).
            EXPECT_EQ(movers::Sounds(), (std::vector<int>{sfx_stnmov, sfx_stnmov}));
            // Level tic 16 lands: "stnmov", then "pstop".
            movers::Tic();
            EXPECT_EQ(movers::Sounds(), (std::vector<int>{sfx_stnmov, sfx_pstop}));
            if (version != version_1_2)
            {
                EXPECT_EQ(PlatOf(1), nullptr);
                EXPECT_FALSE(InTable(plat));
                continue;
            }
            EXPECT_EQ(PlatOf(1), plat);
            EXPECT_TRUE(InTable(plat));
            EXPECT_EQ(plat->status, PLAT_WAITING);
            EXPECT_EQ(plat->count, 0);
            movers::Tics(3);
            EXPECT_EQ(plat->count, -3);
            EXPECT_EQ(plat->status, PLAT_WAITING);
        }
    });
}

// Stopping by tag, and the restart that a perpetual start does first; the
// stopped platform's sector takes no second platform.
TEST(Platforms, StopAndRestartByTag)
{
    fixture::InFreshLevelProcess([] {
        movers::Load(movers::Row({{0}, {16, 128, "FLOOR1", 0, 1}, {40}, {8, 128, "FLOOR1", 0, 2}, {}}));
        EV_StartPlat(movers::Trigger(1), PLAT_PERPETUAL_RAISE, 0);
        EV_StartPlat(movers::Trigger(2), PLAT_PERPETUAL_RAISE, 0);
        PlatMover *one = PlatOf(1), *two = PlatOf(3);
        const int32_t status = one->status;
        EV_StopPlats(movers::Trigger(1));
        EXPECT_EQ(one->status, PLAT_IN_STASIS);
        EXPECT_EQ(one->old_status, status);
        EXPECT_EQ(one->thinker.function, nullptr);
        EXPECT_EQ(two->thinker.function, P_PlatThinker);
        const fixed_t floor = sectors[1].floor_height;
        movers::Tics(5);
        EXPECT_EQ(sectors[1].floor_height, floor);
        EXPECT_TRUE(InTable(one));

        const int32_t draws = play_random_index;
        EXPECT_EQ(EV_StartPlat(movers::Trigger(1), PLAT_PERPETUAL_RAISE, 0), 0);
        EXPECT_EQ(play_random_index, draws) << "no new platform";
        EXPECT_EQ(PlatOf(1), one);
        EXPECT_EQ(one->status, status);
        EXPECT_EQ(one->thinker.function, P_PlatThinker);
    });
}

// The table holds 7681 platforms; the next one is fatal. Removing one that
// is not in the table is fatal too.
TEST(PlatformsDeathTest, TableLimits)
{
    fixture::FreshDeathTests fresh;
    EXPECT_EXIT(
        {
            movers::Load(movers::Row({{0}, {16, 128, "FLOOR1", 0, 1}}), {"p", "-nogui"});
            static PlatMover others[MAXPLATS];
            for (PlatMover &other : others)
                P_AddActivePlat(&other);
            fprintf(stderr, "all %d in\n", MAXPLATS);
            EV_StartPlat(movers::Trigger(1), PLAT_DOWN_WAIT_UP_STAY, 0);
        },
        testing::ExitedWithCode(255), "all 7681 in\n(.|\n)*P_AddActivePlat: no more plats!");
    EXPECT_EXIT(
        {
            movers::Load(movers::Row({{0}, {16, 128, "FLOOR1", 0, 1}}), {"p", "-nogui"});
            static PlatMover stranger;
            P_RemoveActivePlat(&stranger);
        },
        testing::ExitedWithCode(255), "P_RemoveActivePlat: can't find plat!");
}
