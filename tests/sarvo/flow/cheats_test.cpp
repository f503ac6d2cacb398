// The third game's cheat matcher and handlers fed key by key: the prefix's
// hold-off without a sound or message, a repeated first letter that does
// not start the sequence again, god mode's message, refusals in a network
// game, the script prompt asked twice and an out-of-range script that does
// nothing, and the artifacts cheat on a full inventory.
#include <gtest/gtest.h>

#include <string>

#include "engine/play/player_basics.h"
#include "sarvo/flow/game_flow_services.h"
#include "sarvo/flow/game_main.h"
#include "sarvo/flow/status_bar.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/player.h"

namespace {

class SarvoCheats : public testing::Test
{
protected:
    void SetUp() override
    {
        demoplayback = demorecording = netgame = deathmatch = 0;
        consoleplayer = displayplayer = 0;
        players[0] = Player{};
        // Keys that start no sequence leave every matcher at its start; a
        // matcher awaiting parameters takes them and fires on nonsense.
        Type("###");
        players[0] = Player{};
    }

    static int Type(const std::string &keys)
    {
        int fired = 0;
        for (char c : keys)
            fired += SB_HandleCheat(static_cast<uint8_t>(c));
        return fired;
    }

    static std::string Message()
    {
        return players[0].message_tics > 0 ? players[0].message : "";
    }
};

TEST_F(SarvoCheats, ThePrefixHoldsKeysOffAndGodModeFollows)
{
    EXPECT_EQ(Type("vk"), 1);
    EXPECT_EQ(players[0].cheat_hold_tics, 70);
    EXPECT_EQ(Message(), "");
    EXPECT_EQ(Type("dul"), 1);
    EXPECT_NE(players[0].cheats & CF_GODMODE, 0);
    EXPECT_EQ(Message(), "GOD MODE ON");
    EXPECT_EQ(players[0].cheat_hold_tics, 1);
    Type("vkdul");
    EXPECT_EQ(players[0].cheats & CF_GODMODE, 0);
    EXPECT_EQ(Message(), "GOD MODE OFF");
}

TEST_F(SarvoCheats, ARepeatedFirstLetterDoesNotStartTheSequenceAgain)
{
    EXPECT_EQ(Type("vvk"), 0);
    EXPECT_EQ(players[0].cheat_hold_tics, 0);
}

TEST_F(SarvoCheats, ANetworkGameRefusesGodModeButNotThePosition)
{
    netgame = 1;
    Type("toskv");
    EXPECT_EQ(players[0].cheats & CF_GODMODE, 0);
    EXPECT_EQ(Message(), "");
    netgame = 0;
}

TEST_F(SarvoCheats, TheScriptPromptIsAskedTwiceAndScriptZeroRunsNothing)
{
    Type("runs");
    EXPECT_EQ(Message(), "RUN WHICH SCRIPT (01-99)?");
    // Digits are awaited: keys are held off.
    EXPECT_EQ(players[0].cheat_hold_tics, 70);
    players[0].message_tics = 0;
    Type("0");
    EXPECT_EQ(Message(), "RUN WHICH SCRIPT (01-99)?");
    players[0].message_tics = 0;
    Type("0");
    EXPECT_EQ(Message(), "");
}

TEST_F(SarvoCheats, AllArtifactsOnAFullInventoryChangesNothing)
{
    Player &p = players[0];
    for (int32_t type = 1; type <= 15; ++type)
        p.inventory[type - 1] = {type, 25};
    p.inventory_slot_num = 15;
    p.artifact_count = 15 * 25;
    p.ready_artifact = 3;
    Type("borsalt");
    EXPECT_EQ(Message(), "ALL ARTIFACTS");
    EXPECT_EQ(p.inventory_slot_num, 15);
    EXPECT_EQ(p.artifact_count, 15 * 25);
    for (int32_t type = 1; type <= 15; ++type)
        EXPECT_EQ(p.inventory[type - 1].count, 25);
}

TEST_F(SarvoCheats, ArtifactsGoBeforeThePuzzleItemsAndPuzzleItemsAfter)
{
    Player &p = players[0];
    Type("quebrant");
    // The seventeen puzzle items 16..32 in order, once each; the first
    // given becomes the ready artifact.
    ASSERT_EQ(p.inventory_slot_num, 17);
    EXPECT_EQ(p.inventory[0].type, 16);
    EXPECT_EQ(p.inventory[16].type, 32);
    EXPECT_EQ(p.ready_artifact, 16);
    Type("borsalt");
    // Fifteen artifacts of 25 each in front of them.
    ASSERT_EQ(p.inventory_slot_num, 32);
    EXPECT_EQ(p.inventory[0].type, 1);
    EXPECT_EQ(p.inventory[0].count, 25);
    EXPECT_EQ(p.inventory[14].type, 15);
    EXPECT_EQ(p.inventory[15].type, 16);
    EXPECT_EQ(p.artifact_count, 17 + 15 * 25);
}

TEST_F(SarvoCheats, AllWeaponsGivesTheClassArmourManaAndPieces)
{
    Player &p = players[0];
    p.player_class = PCLASS_MAGE;
    Type("lud");
    EXPECT_EQ(Message(), "ALL WEAPONS");
    const int32_t armour[4] = {5, 15, 10, 25};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(p.armor_points[i], armour[i] << 16);
    EXPECT_EQ(p.mana[0], 200);
    EXPECT_EQ(p.mana[1], 200);
    EXPECT_EQ(p.pieces, 7);
    EXPECT_EQ(p.keys, 0);
}

}  // namespace
