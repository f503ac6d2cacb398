/*
 * Checks where a player may be put down: G_CheckSpot's verdict on a single spot, and
 * G_DeathMatchSpawnPlayer's choice among the deathmatch starts. The tests load a small level with
 * motion::LoadRooms and then set the global player and start tables by hand before the call. A
 * null players[n].mo stands for a player who has no body yet, and so for a first spawn.
 */
#include <gtest/gtest.h>

#include "karn/flow/player_spawn.h"
#include "karn/play/motion_fixture.h"
#include "engine/play/play_maths.h"

TEST(PlayerSpawn, FirstSpawnsAreRefusedOnlyOnAnEarlierPlayersSpot)
{
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        players[1].mo = nullptr;
        const MapThing taken = {16, 112, 0, 2, 7};
        const MapThing free_spot = {64, 64, 0, 2, 7};
        EXPECT_FALSE(G_CheckSpot(1, &taken));
        EXPECT_TRUE(G_CheckSpot(1, &free_spot));
        players[0].mo = nullptr;
        EXPECT_TRUE(G_CheckSpot(0, &taken)) << "nobody before player 1";
    });
}

// The queue is a ring: the 33rd body goes to slot 32 % 32 = 0, and the body that lay there is
// removed. The slot counter itself is not wrapped and reads 33.
TEST(PlayerSpawn, TheBodyQueueKeepsThirtyTwoBodies)
{
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        const MapThing spot = {200, 64, 90, 1, 7};
        std::vector<MapObject *> bodies;
        for (int i = 0; i < 33; ++i)
        {
            MapObject *body = motion::Spawn(MT_PLAYER, 40, 40);
            body->flags &= ~MF_SOLID;
            bodies.push_back(body);
            players[0].mo = body;
            ASSERT_TRUE(G_CheckSpot(0, &spot));
        }
        EXPECT_TRUE(P_ThinkerIsRemoved(&bodies[0]->thinker));
        EXPECT_FALSE(P_ThinkerIsRemoved(&bodies[1]->thinker));
        EXPECT_EQ(body_queue_slot, 33);
        EXPECT_EQ(body_queue[0], bodies[32]);
        // Each respawn puts fog 20 units in front of the spot.
        MapObject *fog = reinterpret_cast<MapObject *>(thinker_ring.previous);
        EXPECT_EQ(fog->type, MT_TELEPORT_FOG);
        // The spot faces 90 degrees, fine angle 2048 of 8192, so the 20 units go almost wholly
        // into y.
        EXPECT_EQ(fog->x, 200 * FRACUNIT + 20 * FineCosine[2048]);
        EXPECT_EQ(fog->y, 64 * FRACUNIT + 20 * FineSine[2048]);
    });
}

TEST(PlayerSpawn, BlockedDeathmatchStartsFallBackToTheOwnStart)
{
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        player_in_game[1] = 1;
        player_starts[1] = {200, 100, 0, 2, 7};
        players[1].mo = nullptr;
        players[1].player_state = PST_REBORN;
        deathmatch_start_count = 4;
        for (int i = 0; i < 4; ++i)
            deathmatch_starts[i] = {16, 112, 0, 11, 7};  // where player 1 stands
        const int32_t index = play_random_index;
        G_DeathMatchSpawnPlayer(1);
        ASSERT_NE(players[1].mo, nullptr);
        EXPECT_EQ(players[1].mo->x, 200 * FRACUNIT);
        EXPECT_EQ(players[1].mo->y, 100 * FRACUNIT);
        // The random index wraps at 256, so the mask keeps the difference right if it passed the
        // end.
        EXPECT_EQ((play_random_index - index) & 255, 21) << "twenty tries and the body's spawn";
        player_in_game[1] = 0;
    });
}

TEST(PlayerSpawnDeathTest, DeathmatchNeedsFourStarts)
{
    fixture::FreshDeathTests fresh;
    EXPECT_EXIT(
        {
            motion::LoadRooms();
            deathmatch_start_count = 3;
            G_DeathMatchSpawnPlayer(0);
        },
        testing::ExitedWithCode(255), "Only 3 deathmatch spots, 4 required");
}

// 450 is ten steps of 45 degrees at 1024 fine angles each, hence the 10240; a full turn is 8192.
TEST(PlayerSpawnDeathTest, SpotAnglesMustBeMultiplesOfFortyFive)
{
    fixture::FreshDeathTests fresh;
    EXPECT_EXIT(
        {
            motion::LoadRooms();
            MapThing spot = {};
            spot.x = 200;
            spot.y = 64;
            spot.angle = 450;
            G_CheckSpot(0, &spot);
        },
        testing::ExitedWithCode(255), "G_CheckSpot: unexpected angle 10240");
}
