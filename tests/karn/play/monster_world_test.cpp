#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "karn/play/monster_fixture.h"

namespace {

// A digest of every map object's place, facing, health and state.
uint64_t WorldDigest()
{
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint32_t v) {
        for (int i = 0; i < 4; ++i)
        {
            h ^= (v >> (8 * i)) & 0xFF;
            h *= 1099511628211ull;
        }
    };
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
    {
        if (th->function != P_MobjThinker)
            continue;
        const MapObject *mo = reinterpret_cast<const MapObject *>(th);
        mix(uint32_t(mo->type));
        mix(uint32_t(mo->x));
        mix(uint32_t(mo->y));
        mix(uint32_t(mo->z));
        mix(mo->angle);
        mix(uint32_t(mo->health));
        mix(uint32_t(mo->state != nullptr ? mo->state - states : -1));
        mix(uint32_t(mo->move_dir));
    }
    return h;
}

// The two rooms with monsters of several kinds facing the player's room.
fixture::LevelData Arena()
{
    fixture::LevelData level = fixture::TwoRooms();
    level.things = {
        {16, 112, 0, 1, 7},      // player 1
        {200, 30, 180, 3004, 7}, // zombie
        {230, 64, 180, 9, 7},    // shotgun guy
        {200, 100, 180, 3001, 7},// imp
        {160, 64, 180, 3002, 7}, // demon
        {96, 20, 90, 3005, 7},   // cacodemon
        {240, 110, 180, 2035, 7} // barrel
    };
    return level;
}

std::vector<uint64_t> RunArena(int tics)
{
    players[0].player_state = PST_REBORN;  // a new body with full health
    M_ClearRandom();
    motion::LoadRooms(Arena());
    std::vector<uint64_t> digests;
    for (int t = 0; t < tics; ++t)
    {
        P_RunTic();
        digests.push_back(WorldDigest());
    }
    return digests;
}

}  // namespace

TEST(MonsterWorld, TheSameWorldTicByTicOnEveryRun)
{
    fixture::InFreshLevelProcess([&] {
        const std::vector<uint64_t> first = RunArena(1000);
        const int32_t index = play_random_index;
        const std::vector<uint64_t> second = RunArena(1000);
        ASSERT_EQ(first.size(), second.size());
        for (size_t t = 0; t < first.size(); ++t)
            ASSERT_EQ(first[t], second[t]) << "tic " << t + 1;
        EXPECT_EQ(play_random_index, index);
        // The world changed: the monsters woke and moved.
        EXPECT_NE(first.front(), first.back());
        int awake = 0;
        for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
        {
            const MapObject *mo = reinterpret_cast<const MapObject *>(th);
            if (th->function == P_MobjThinker && mo->target != nullptr && (mo->flags & MF_COUNTKILL))
                ++awake;
        }
        EXPECT_EQ(awake, 5) << "every monster found the player";
        // Pinned: a change in the order or number of play draws shows here.
        EXPECT_EQ(index, 113);
        uint64_t all = 0;
        for (uint64_t d : first)
            all = all * 1099511628211ull + d;
        EXPECT_EQ(all, 0x8ea5693e99717395ull) << "the world tic by tic as first recorded";
    });
}
