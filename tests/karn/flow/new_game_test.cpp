/*
 * Drives the start of a new game and checks the globals it leaves behind. One test runs a table of
 * requested episodes and maps through G_StartNewGame and compares the clamped level, the sky and
 * the player's state. Another switches between skill 4 and skill 2 to see the shared state and
 * monster tables change and change back. The last covers the steps before a start: recording a
 * request and reading the monster options from the arguments.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "karn/flow/game_main.h"
#include "karn/flow/new_game.h"
#include "karn/play/info.h"
#include "karn/play/level_fixture.h"
#include "engine/play/random.h"
#include "karn/flow/save_game.h"
#include "karn/flow/game_actions.h"

namespace {

// Every level a clamped start can land on.
fixture::WadBuilder Levels()
{
    fixture::WadBuilder b = fixture::LevelArchive();
    b.Add("SKY2", fixture::Bytes());
    b.Add("TEXTURE2", fixture::NamedWallTextures({"SKY2", "SKY3", "SKY4"}));
    for (const char *m : {"E1M1", "E1M9", "E3M1", "E4M1", "E3M9", "MAP12", "MAP25", "MAP01"})
        fixture::AddLevel(b, m, fixture::TwoRooms());
    return b;
}

TEST(NewGame, ClampsEpisodeAndMapAndPicksTheSky)
{
    fixture::InFreshLevelProcess([&] {
        struct Case
        {
            int32_t version, mode, episode, map;
            int32_t want_episode, want_map;
            const char *sky;
        };
        // The allowed range depends on both version and mode: retail episode 4 drops to 3 under
        // version_1_9 but stays 4 under version_ultimate. Map 12 becomes 9 in registered mode, yet
        // stays 12 in commercial mode, where the map rather than the episode picks the sky.
        const Case cases[] = {
            {version_1_9, mode_retail, 4, 1, 3, 1, "SKY3"},
            {version_ultimate, mode_retail, 0, 1, 4, 1, "SKY4"},
            {version_ultimate, mode_retail, 4, 1, 4, 1, "SKY4"},
            {version_1_9, mode_registered, 1, 12, 1, 9, "SKY1"},
            {version_1_9, mode_shareware, 3, 0, 1, 1, "SKY1"},
            {version_1_9, mode_registered, 3, 10, 3, 9, "SKY3"},
            {version_1_9, mode_commercial, 1, 12, 1, 12, "SKY2"},
            {version_1_9, mode_commercial, 1, 25, 1, 25, "SKY3"},
            {version_1_9, mode_commercial, 1, 1, 1, 1, "SKY1"},
        };
        for (const Case &c : cases)
        {
            fixture::PrepareLevel(Levels(), c.mode);
            game_version = c.version;
            // Any value other than 0 makes the reset visible: without it the single draw would
            // leave 18, not 1.
            play_random_index = 17;
            G_StartNewGame(2, c.episode, c.map);
            EXPECT_EQ(game_episode, c.want_episode) << c.episode << " " << c.map;
            EXPECT_EQ(game_map, c.want_map) << c.episode << " " << c.map;
            EXPECT_EQ(sky_texture, R_TextureNumForNameOrMissing(c.sky)) << c.sky;
            // Reset to 0; the level's one thing, the player's body, draws once.
            EXPECT_EQ(play_random_index, 1);
            EXPECT_EQ(game_skill, 2);
            EXPECT_EQ(NetGameFlags.usergame, 1);
            // Reborn by the new game, made live again by the spawn.
            EXPECT_EQ(players[0].player_state, PST_LIVE);
            EXPECT_EQ(players[0].health, 100);
            EXPECT_EQ(game_state, 0);
        }
        game_version = version_1_9;
    });
}

TEST(NewGame, FastMonstersApplyAndUndoOnce)
{
    fixture::InFreshLevelProcess([&] {
        fixture::PrepareLevel(Levels(), mode_registered);
        std::vector<int32_t> tics;
        // Taken before the first start, because the later expectations are worked out from the
        // unmodified durations.
        for (int i = 477; i <= 489; ++i)
            tics.push_back(states[i].tics);
        const int32_t speed16 = mobjinfo[16].speed;
        // With both options off, only skill 4 can turn on fast and respawning monsters.
        fast_option = 0;
        respawn_option = 0;

        G_StartNewGame(4, 1, 1);
        G_StartNewGame(4, 1, 1);  // nightmare twice halves once
        EXPECT_TRUE(fast_monsters_applied);
        EXPECT_TRUE(respawn_monsters);
        // A duration of 5 becomes 2, while 1 stays 1 because halving it would give 0.
        for (int i = 477; i <= 489; ++i)
            EXPECT_EQ(states[i].tics, tics[size_t(i - 477)] > 1 ? tics[size_t(i - 477)] >> 1 : tics[size_t(i - 477)]);
        // Speeds are set rather than scaled: 15 and 10 both end at 20.
        EXPECT_EQ(mobjinfo[16].speed, 20 * FRACUNIT);
        EXPECT_EQ(mobjinfo[31].speed, 20 * FRACUNIT);
        EXPECT_EQ(mobjinfo[32].speed, 20 * FRACUNIT);

        // Starting twice shows that the undo also runs once; a second doubling would turn 2 into 8
        // instead of 4.
        G_StartNewGame(2, 1, 1);
        G_StartNewGame(2, 1, 1);
        EXPECT_FALSE(fast_monsters_applied);
        EXPECT_FALSE(respawn_monsters);
        EXPECT_EQ(mobjinfo[16].speed, 15 * FRACUNIT);
        EXPECT_EQ(mobjinfo[31].speed, 10 * FRACUNIT);
        EXPECT_EQ(mobjinfo[16].speed, speed16);
        for (int i = 477; i <= 489; ++i)
        {
            // Halving drops the low bit, so 5 goes to 2 and returns as 4, which is 5 & ~1.
            if (tics[size_t(i - 477)] > 1)
            {
                EXPECT_EQ(states[i].tics, tics[size_t(i - 477)] & ~1);
            }
        }
    });
}

TEST(NewGame, RequestAndMonsterOptions)
{
    // Filled first so that the request's clearing of the name can be seen.
    save_name[0] = 'x';
    G_RequestNewGame(3, 2, 5);
    EXPECT_EQ(game_action, 2);
    EXPECT_EQ(new_game_skill, 3);
    EXPECT_EQ(new_game_episode, 2);
    EXPECT_EQ(new_game_map, 5);
    EXPECT_EQ(save_name[0], '\0');
    game_action = 0;

    // The upper-case spelling checks that options match regardless of case.
    fixture::SetArgs({"p", "-FAST", "-nomonsters"});
    G_ReadMonsterOptions();
    EXPECT_EQ(fast_option, 1);
    EXPECT_EQ(respawn_option, 0);
    EXPECT_EQ(no_monsters_option, 1);
    // A second read without options must clear what the first one set.
    fixture::SetArgs({"p"});
    G_ReadMonsterOptions();
    EXPECT_EQ(fast_option + respawn_option + no_monsters_option, 0);
}

}  // namespace
