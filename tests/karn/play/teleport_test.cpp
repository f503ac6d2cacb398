#include <gtest/gtest.h>

#include "karn/flow/game_identity.h"
#include "karn/play/specials_fixture.h"
#include "karn/play/teleport.h"
#include "support/recorded_calls.h"

namespace {

// Room 0 holds the player; rooms 2 and 3 are tagged 5 and each has a
// destination (room 3's first in the thinker list); room 3's floor is 32
// units up. The teleport line is line 2 between rooms 0 and 1.
fixture::LevelData TeleportLevel()
{
    fixture::LevelData level = specials::Strip(4);
    level.sectors[2].tag = 5;
    level.sectors[3].tag = 5;
    level.sectors[3].floor = 32;
    level.lines[specials::RightLine(0)].tag = 5;
    level.things = {{64, 64, 0, 1, 7}, {448, 64, 90, 14, 7}, {320, 64, 180, 14, 7}};
    return level;
}

Line *TeleportLine()
{
    return &lines[specials::RightLine(0)];
}

}  // namespace

TEST(Teleport, MovesToTheLowerNumberedSectorsDestination)
{
    fixture::InFreshLevelProcess([&] {
        specials::Load(TeleportLevel());
        MapObject *body = players[0].mo;
        body->z = 5 * FRACUNIT;
        body->momentum_x = 3 * FRACUNIT;
        body->momentum_z = FRACUNIT;
        players[0].look = 100;
        const int32_t things_before = motion::CountThings(MT_TELEPORT_FOG);
        ASSERT_EQ(EV_TeleportThing(TeleportLine(), 0, body), 1);
        // Room 2's destination faces west (angle 180).
        EXPECT_EQ(body->x, 320 * FRACUNIT);
        EXPECT_EQ(body->y, 64 * FRACUNIT);
        EXPECT_EQ(body->z, 0);
        EXPECT_EQ(body->angle, 0x80000000u);
        EXPECT_EQ(body->momentum_x, 0);
        EXPECT_EQ(body->momentum_z, 0);
        EXPECT_EQ(body->reaction_time, 18);
        EXPECT_EQ(body->interp_state, 0);
        EXPECT_EQ(players[0].view_z, players[0].view_height);
        EXPECT_EQ(players[0].look, 0);
        EXPECT_EQ(body->subsector->sector, &sectors[2]);
        EXPECT_EQ(motion::CountThings(MT_TELEPORT_FOG), things_before + 2);
        // The second fog 20 units in front of the destination (west): the
        // fine table's cosine and sine of step 4096 are -65535 and -25.
        const MapObject *fog = reinterpret_cast<MapObject *>(thinker_ring.previous);
        EXPECT_EQ(fog->type, MT_TELEPORT_FOG);
        EXPECT_EQ(fog->x, 320 * FRACUNIT - 20 * 65535);
        EXPECT_EQ(fog->y, 64 * FRACUNIT - 20 * 25);
        EXPECT_NE(strstr(recorded_calls, "sound 35\nsound 35\n"), nullptr) << recorded_calls;
    });
}

TEST(Teleport, ThingsThatStay)
{
    fixture::InFreshLevelProcess([&] {
        struct Case
        {
            const char *what;
            int32_t type;
            int32_t side;
            bool block;  // a monster stands on the destination
            bool moved;
        };
        const Case cases[] = {
            {"a missile", MT_ROCKET, 0, false, false},
            {"a monster from the back side", MT_IMP, 1, false, false},
            {"a monster onto a blocked destination", MT_IMP, 0, true, false},
            {"a monster onto a free destination", MT_IMP, 0, false, true},
        };
        for (const Case &c : cases)
        {
            SCOPED_TRACE(c.what);
            specials::Load(TeleportLevel());
            if (c.block)
                motion::Spawn(MT_ZOMBIE, 320, 64);
            MapObject *mo = motion::Spawn(c.type, 100, 64);
            EXPECT_EQ(EV_TeleportThing(TeleportLine(), c.side, mo), c.moved ? 1 : 0);
            EXPECT_EQ(mo->x, (c.moved ? 320 : 100) * FRACUNIT);
            EXPECT_EQ(motion::CountThings(MT_TELEPORT_FOG), c.moved ? 2 : 0);
        }
    });
}

TEST(Teleport, APlayerKillsTheMonsterOnTheDestination)
{
    fixture::InFreshLevelProcess([&] {
        specials::Load(TeleportLevel());
        MapObject *monster = motion::Spawn(MT_ZOMBIE, 320, 64);
        ASSERT_EQ(EV_TeleportThing(TeleportLine(), 0, players[0].mo), 1);
        EXPECT_LE(monster->health, 0);
        EXPECT_EQ(players[0].mo->x, 320 * FRACUNIT);
    });
}

TEST(Teleport, TheLastVersionKeepsTheHeight)
{
    fixture::InFreshLevelProcess([&] {
        // Only room 3 (floor 32) is tagged; the thing stands at 0.
        fixture::LevelData level = TeleportLevel();
        level.sectors[2].tag = 0;
        for (int32_t version : {int32_t(version_1_9), int32_t(version_final)})
        {
            SCOPED_TRACE(version);
            specials::Load(level);
            game_version = version;
            MapObject *imp = motion::Spawn(MT_IMP, 100, 64);
            ASSERT_EQ(EV_TeleportThing(TeleportLine(), 0, imp), 1);
            const fixed_t z = version == version_final ? 0 : 32 * FRACUNIT;
            EXPECT_EQ(imp->x, 448 * FRACUNIT);
            EXPECT_EQ(imp->z, z);
            EXPECT_EQ(imp->reaction_time, mobjinfo[MT_IMP].reaction_time) << "only players pause";
            // The second fog stands at the thing's new z, 20 units north
            // (cosine -25, sine 65535 at step 2048).
            const MapObject *fog = reinterpret_cast<MapObject *>(thinker_ring.previous);
            EXPECT_EQ(fog->z, z);
            EXPECT_EQ(fog->x, 448 * FRACUNIT - 20 * 25);
            EXPECT_EQ(fog->y, 64 * FRACUNIT + 20 * 65535);
        }
    });
}
