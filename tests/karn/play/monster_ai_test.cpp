#include <gtest/gtest.h>

#include "karn/flow/cheats.h"
#include "karn/flow/game_identity.h"
#include "karn/play/monster_ai.h"
#include "karn/play/monster_fixture.h"
#include "support/recorded_calls.h"

namespace {

// Sectors in a chain joined by two-sided lines, built in memory: sector i
// and i + 1 share line i.
struct SectorChain
{
    std::vector<Sector> sectors;
    std::vector<Line> lines;
    std::vector<std::vector<Line *>> lists;
    explicit SectorChain(int count) : sectors(count), lines(count - 1), lists(count)
    {
        for (Sector &s : sectors)
        {
            s.floor_height = 0;
            s.ceiling_height = 128 * FRACUNIT;
        }
        for (int i = 0; i + 1 < count; ++i)
        {
            Line &l = lines[i];
            l.flags = ML_TWOSIDED;
            l.side_num[0] = 0;
            l.side_num[1] = 1;
            l.front_sector = &sectors[i];
            l.back_sector = &sectors[i + 1];
            lists[i].push_back(&l);
            lists[i + 1].push_back(&l);
        }
        for (int i = 0; i < count; ++i)
        {
            sectors[i].lines = lists[i].data();
            sectors[i].line_count = int32_t(lists[i].size());
        }
    }
    void Flood(int from, MapObject *noise)
    {
        ++valid_count;
        sound_target = noise;
        P_FloodSound(&sectors[from], 0);
    }
};

}  // namespace

TEST(MonsterBehaviour, NoiseCrossesOneSoundBlockingLineAndNoClosedDoor)
{
    MapObject noise{};
    struct Case
    {
        std::vector<uint16_t> extra_flags;  // per line
        int closed_door;                    // sector whose ceiling is down, -1 none
        std::vector<int32_t> traversed;     // per sector after the flood
    };
    const Case cases[] = {
        {{0, 0, 0}, -1, {1, 1, 1, 1}},
        {{ML_SOUNDBLOCK, 0, 0}, -1, {1, 2, 2, 2}},
        {{ML_SOUNDBLOCK, ML_SOUNDBLOCK, 0}, -1, {1, 2, 0, 0}},
        {{0, 0, 0}, 2, {1, 1, 0, 0}},
        {{0, ML_SOUNDBLOCK, 0}, -1, {1, 1, 2, 2}},
    };
    for (const Case &c : cases)
    {
        SectorChain chain(4);
        for (size_t i = 0; i < c.extra_flags.size(); ++i)
            chain.lines[i].flags |= c.extra_flags[i];
        if (c.closed_door >= 0)
            chain.sectors[c.closed_door].ceiling_height = 0;
        chain.Flood(0, &noise);
        for (size_t i = 0; i < c.traversed.size(); ++i)
        {
            EXPECT_EQ(chain.sectors[i].sound_traversed, c.traversed[i]) << "sector " << i;
            EXPECT_EQ(chain.sectors[i].sound_target, c.traversed[i] != 0 ? &noise : nullptr) << "sector " << i;
        }
    }

    // A sector first reached through a blocking line is marked again with
    // traversal 1 when the noise also arrives without crossing one: a ring
    // 0-1-2-3-0 where only the line 0-1 blocks.
    SectorChain ring(4);
    Line closing{};
    closing.flags = ML_TWOSIDED;
    closing.side_num[1] = 1;
    closing.front_sector = &ring.sectors[3];
    closing.back_sector = &ring.sectors[0];
    ring.lines[0].flags |= ML_SOUNDBLOCK;
    ring.lists[0].insert(ring.lists[0].begin(), &ring.lines[0]);
    ring.lists[0].erase(ring.lists[0].begin() + 1);
    ring.lists[0].push_back(&closing);
    ring.lists[3].push_back(&closing);
    for (int i = 0; i < 4; ++i)
    {
        ring.sectors[i].lines = ring.lists[i].data();
        ring.sectors[i].line_count = int32_t(ring.lists[i].size());
    }
    ring.Flood(0, &noise);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ring.sectors[i].sound_traversed, 1) << "ring sector " << i;
}

TEST(MonsterBehaviour, DirectionWishesStartBeyondTenUnits)
{
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        struct Case
        {
            int32_t dx, dy;  // target offset in units
            int32_t direction;
        };
        // The first try succeeds in the open room.
        const Case cases[] = {
            {10, 0, -1},  // exactly 10 units east: no wish; the fallbacks decide
            {11, 0, DI_EAST},   {-11, 0, DI_WEST}, {0, 11, DI_NORTH}, {0, -11, DI_SOUTH},
            {20, 20, DI_NORTHEAST}, {-20, 20, DI_NORTHWEST}, {20, -20, DI_SOUTHEAST}, {-20, -20, DI_SOUTHWEST},
        };
        for (const Case &c : cases)
        {
            MapObject *mo = motion::Spawn(MT_ZOMBIE, 64, 64);
            MapObject *target = motion::Spawn(MT_BARREL, 64 + c.dx, 64 + c.dy);
            target->flags &= ~MF_SOLID;
            mo->target = target;
            mo->move_dir = DI_NODIR;
            monster::ConstantRandom draws(0);  // no swap; the search runs 7 down to 0
            P_NewChaseDir(mo);
            if (c.direction >= 0)
                EXPECT_EQ(mo->move_dir, c.direction) << c.dx << "," << c.dy;
            else
                EXPECT_EQ(mo->move_dir, DI_SOUTHEAST) << "the downward search's first";
            P_RemoveMobj(mo);
            P_RemoveMobj(target);
        }
    });
}

// A walker in the left room's south-west corner, heading west, with its
// target beyond the corner: the diagonal, both wishes and the old direction
// all meet the walls, and the full search then tries them again in its
// order before the first open way.
TEST(MonsterBehaviour, CornerSearchTriesTheBlockedWaysAgainInOrder)
{
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        struct Case
        {
            uint8_t draw;  // every draw: the swap, the search order, the move count
            int32_t direction;
            fixed_t x, y;
        };
        // Even: south-east, south, south-west, west, north-west fail, north
        // is open. Odd: east is the turnaround, north-east is open (a
        // diagonal step is 8 x 47000).
        const Case cases[] = {
            {0, DI_NORTH, 24 * FRACUNIT, 32 * FRACUNIT},
            {1, DI_NORTHEAST, 24 * FRACUNIT + 8 * 47000, 24 * FRACUNIT + 8 * 47000},
        };
        for (const Case &c : cases)
        {
            MapObject *mo = motion::Spawn(MT_ZOMBIE, 24, 24);
            MapObject *target = motion::Spawn(MT_BARREL, 4, 4);
            target->flags &= ~MF_SOLID;
            mo->target = target;
            mo->move_dir = DI_WEST;
            monster::ConstantRandom draws(c.draw);
            const int32_t before = play_random_index;
            P_NewChaseDir(mo);
            EXPECT_EQ(mo->move_dir, c.direction) << int(c.draw);
            EXPECT_EQ(mo->x, c.x) << int(c.draw);
            EXPECT_EQ(mo->y, c.y) << int(c.draw);
            EXPECT_EQ(mo->move_count, c.draw & 15) << int(c.draw);
            EXPECT_EQ(uint8_t(play_random_index - before), 3) << "swap, order and move count draws";
            P_RemoveMobj(mo);
            P_RemoveMobj(target);
        }
    });
}

TEST(MonsterBehaviour, MeleeRangeByVersion)
{
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        struct Case
        {
            int32_t version;
            int32_t target_radius;  // units
            int32_t distance;       // units, due east
            bool in_range;
        };
        const Case cases[] = {
            {version_1_9, 20, 63, true}, {version_1_9, 20, 64, false},   // 20 + 44
            {version_1_9, 40, 83, true}, {version_1_9, 40, 84, false},   // 40 + 44
            {version_1_2, 40, 63, true}, {version_1_2, 40, 64, false},   // fixed 64
        };
        for (const Case &c : cases)
        {
            game_version = c.version;
            MapObject *mo = motion::Spawn(MT_ZOMBIE, 20, 64);
            MapObject *target = motion::Spawn(MT_ZOMBIE, 20 + c.distance, 64);
            target->radius = c.target_radius * FRACUNIT;
            mo->target = target;
            EXPECT_EQ(P_InMeleeRange(mo), c.in_range) << c.version << " " << c.distance;
            P_RemoveMobj(mo);
            P_RemoveMobj(target);
        }
        game_version = version_1_9;
    });
}

TEST(MonsterBehaviour, LookIgnoresEveryoneWhileANoTargetPlayerIsHeard)
{
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        MapObject *body = players[0].mo;
        ASSERT_NE(body, nullptr);
        MapObject *mo = motion::Spawn(MT_IMP, 64, 64);
        mo->angle = R_AngleBetweenPoints(mo->x, mo->y, body->x, body->y);
        const int32_t spawn = mo->info->spawn_state;
        P_SetMobjState(mo, spawn);

        subsectors[0].sector->sound_target = body;
        players[0].cheats |= CF_NOTARGET;
        A_Look(mo, nullptr, nullptr);
        EXPECT_EQ(mo->target, nullptr);
        EXPECT_EQ(mo->state, &states[spawn]);

        players[0].cheats &= ~CF_NOTARGET;
        A_Look(mo, nullptr, nullptr);
        EXPECT_EQ(mo->target, body);
        EXPECT_EQ(mo->state, &states[mo->info->see_state]);

        // The no-target cheat makes every monster forget the body and every sector its noise.
        players[0].cheats |= CF_NOTARGET;
        mo->tracer = body;
        P_ForgetPlayerTargets(&players[0]);
        EXPECT_EQ(mo->target, nullptr);
        EXPECT_EQ(mo->tracer, nullptr);
        EXPECT_EQ(subsectors[0].sector->sound_target, nullptr);
        players[0].cheats = 0;
    });
}

TEST(MonsterBehaviour, FloatersBlockedByHeightRiseOrSink)
{
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        struct Case
        {
            fixed_t z;
            fixed_t after;
        };
        // The right room's floor is raised by 40 units: too high a step.
        sectors[1].floor_height = 40 * FRACUNIT;
        // Below the far floor it rises; under a ceiling too low above it, it sinks.
        const Case cases[] = {{0, 4 * FRACUNIT}, {80 * FRACUNIT, 76 * FRACUNIT}};
        for (const Case &c : cases)
        {
            MapObject *mo = motion::Spawn(MT_CACODEMON, 96, 64, c.z);
            mo->move_dir = DI_EAST;
            monster::ConstantRandom draws(0x37);
            EXPECT_TRUE(P_MonsterStep(mo));
            EXPECT_EQ(mo->z, c.after);
            EXPECT_TRUE(mo->flags & MF_INFLOAT);
            EXPECT_EQ(mo->move_count, 0x37 & 15);
            P_RemoveMobj(mo);
        }
        // A walker against the same step fails without a new move count.
        MapObject *mo = motion::Spawn(MT_ZOMBIE, 104, 64);
        mo->move_dir = DI_EAST;
        mo->move_count = 9;
        EXPECT_FALSE(P_MonsterStep(mo));
        EXPECT_EQ(mo->move_count, 9);
    });
}

TEST(MonsterBehaviour, SearchLooksAtTwoPlayersACall)
{
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        MapObject *mo = motion::Spawn(MT_IMP, 64, 64);
        // Four players, all dead: each call looks at two from the last look.
        for (int i = 0; i < 4; ++i)
        {
            player_in_game[i] = 1;
            players[i].health = 0;
        }
        mo->last_look = 0;
        EXPECT_FALSE(P_SearchPlayers(mo, true));
        EXPECT_EQ(mo->last_look, 2);
        EXPECT_FALSE(P_SearchPlayers(mo, true));
        EXPECT_EQ(mo->last_look, 0);
        // Only player 3 is alive and seen.
        players[3].health = 100;
        players[3].mo = players[0].mo;
        mo->last_look = 2;
        EXPECT_TRUE(P_SearchPlayers(mo, true));
        EXPECT_EQ(mo->last_look, 3);
        EXPECT_EQ(mo->target, players[0].mo);
        // Nobody in the game: no endless search.
        for (int i = 0; i < 4; ++i)
            player_in_game[i] = 0;
        EXPECT_FALSE(P_SearchPlayers(mo, true));
    });
}

TEST(MonsterBehaviour, ChaseThresholdAndAttackChoices)
{
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        // The threshold: from version 1.5 on it drops to 0 with a dead target.
        struct ThresholdCase
        {
            int32_t version;
            int32_t target_health;
            int32_t after;
        };
        const ThresholdCase thresholds[] = {
            {version_1_9, 0, 0}, {version_1_9, 50, 9}, {version_1_2, 0, 9}, {version_1_2, 50, 9}};
        for (const ThresholdCase &c : thresholds)
        {
            game_version = c.version;
            MapObject *mo = motion::Spawn(MT_ZOMBIE, 200, 64);
            MapObject *target = motion::Spawn(MT_BARREL, 240, 20);
            target->health = c.target_health;
            mo->target = target;
            mo->threshold = 10;
            A_Chase(mo, nullptr, nullptr);
            EXPECT_EQ(mo->threshold, c.after) << c.version << " " << c.target_health;
            P_RemoveMobj(mo);
            P_RemoveMobj(target);
        }
        game_version = version_1_9;

        // Facing: the angle moves an eighth of a turn toward the direction.
        struct TurnCase
        {
            uint32_t angle;
            int32_t direction;
            uint32_t after;
        };
        const TurnCase turns[] = {
            {0x00000000u, DI_NORTH, 0x20000000u}, {0x40000000u, DI_NORTH, 0x40000000u},
            {0x41234567u, DI_EAST, 0x20000000u},  {0xE0000000u, DI_EAST, 0x00000000u},
        };
        for (const TurnCase &c : turns)
        {
            MapObject *mo = motion::Spawn(MT_ZOMBIE, 64, 64);
            MapObject *target = motion::Spawn(MT_BARREL, 100, 100);
            mo->target = target;
            mo->angle = c.angle;
            mo->move_dir = c.direction;
            mo->flags |= MF_JUSTATTACKED;  // ends the chase right after the turn
            game_skill = 4;               // and on nightmare without a new direction
            A_Chase(mo, nullptr, nullptr);
            EXPECT_EQ(mo->angle, c.after) << std::hex << c.angle;
            EXPECT_EQ(mo->move_dir, c.direction);
            EXPECT_FALSE(mo->flags & MF_JUSTATTACKED);
            P_RemoveMobj(mo);
            P_RemoveMobj(target);
        }
        game_skill = 2;

        // Close enough for a melee attack: the melee state and its sound.
        MapObject *demon = motion::Spawn(MT_DEMON, 64, 64);
        MapObject *victim = motion::Spawn(MT_ZOMBIE, 100, 64);
        demon->target = victim;
        ClearRecordedCalls();
        A_Chase(demon, nullptr, nullptr);
        EXPECT_EQ(demon->state, &states[mobjinfo[MT_DEMON].melee_state]);
    });
}
