#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unistd.h>

#include "display/events.h"
#include "karn/flow/exit_walk_fixture.h"
#include "karn/flow/game_flow_fixture.h"
#include "karn/flow/intermission.h"
#include "karn/flow/rewind.h"
#include "karn/flow/sound_control.h"
#include "karn/play/tic_command.h"
#include "engine/play/level_data.h"
#include "karn/play/mobj_life.h"
#include "karn/play/level_fixture.h"
#include "support/args.h"
#include "support/fresh_process.h"
#include "support/run_program.h"
#include "karn/flow/tic_command_builder.h"
#include "support/recorded_calls.h"

namespace {

class GameActionsTest : public testing::Test
{
  protected:
    void SetUp() override { fixture::ResetGameFlow(); }
    void TearDown() override
    {
        fixture::ResetGameFlow();
        fixture::SetArgs({"merid_tests"});
    }
};

TEST_F(GameActionsTest, NextMaps)
{
    struct Case
    {
        int32_t mode, tendon, episode, map, secret, next;
    } cases[] = {
        {mode_registered, 0, 1, 9, 0, 3},   // E1M9 -> E1M4
        {mode_registered, 0, 2, 9, 0, 5},   // E2M9 -> E2M6
        {mode_retail, 0, 3, 9, 0, 6},       // E3M9 -> E3M7
        {mode_retail, 0, 4, 9, 0, 2},       // E4M9 -> E4M3
        {mode_registered, 0, 1, 3, 1, 8},   // secret exit -> M9
        {mode_registered, 0, 1, 3, 0, 3},   // E1M3 -> E1M4
        {mode_commercial, 0, 1, 15, 1, 30},  // MAP15 secret -> MAP31
        {mode_commercial, 0, 1, 31, 1, 31},  // MAP31 secret -> MAP32
        {mode_commercial, 0, 1, 31, 0, 15},  // MAP31 -> MAP16
        {mode_commercial, 0, 1, 32, 0, 15},  // MAP32 -> MAP16
        {mode_commercial, 0, 1, 7, 0, 7},
        {mode_commercial, 1, 1, 9, 0, 4},   // the Tendon set: map 9 -> map 5
        {mode_commercial, 1, 1, 4, 1, 8},
    };
    for (const auto &c : cases)
    {
        game_mode = c.mode;
        tendon_loaded = c.tendon;
        intermission_info.next = -7;
        EXPECT_EQ(G_NextMap(c.episode, c.map, c.secret), c.next) << c.mode << " " << c.episode << " " << c.map;
    }
}

TEST_F(GameActionsTest, ParTimes)
{
    struct Case
    {
        int32_t mode, episode, map, version, par;
    } cases[] = {
        {mode_commercial, 1, 33, version_1_9, -1852838731},
        {mode_commercial, 1, 1, version_1_9, 30 * 35},
        {mode_commercial, 1, 32, version_1_9, 30 * 35},
        {mode_commercial, 1, 29, version_1_9, 300 * 35},
        {mode_registered, 1, 1, version_1_9, 30 * 35},
        {mode_registered, 3, 9, version_1_9, 135 * 35},
        {mode_retail, 4, 6, version_ultimate, 390 * 35},
        {mode_registered, 1, 2, version_krumb, 360 * 35},
        {mode_registered, 1, 6, version_krumb, 180 * 35},
        {mode_retail, 7, 2, version_1_9, 120 * 35},  // the commercial table by the map itself
    };
    for (const auto &c : cases)
    {
        game_mode = c.mode;
        game_version = c.version;
        EXPECT_EQ(G_ParTime(c.episode, c.map), c.par) << c.mode << " " << c.episode << " " << c.map;
    }
}

TEST_F(GameActionsTest, LevelStatTimes)
{
    struct Case
    {
        int32_t tics;
        const char *text;
    } cases[] = {{2275, "1:05.00"}, {2292, "1:05.49"}, {35, "0:01.00"}, {35 * 3725, "1:02:05.00"}, {0, "0:00.00"}};
    for (const auto &c : cases)
    {
        char text[32];
        G_FormatLevelStatTime(text, sizeof(text), c.tics);
        EXPECT_STREQ(text, c.text) << c.tics;
    }
}

TEST_F(GameActionsTest, LevelStatFileIsEmptiedOnceThenAppended)
{
    fixture::TempDir dir;
    char old_dir[4096];
    ASSERT_NE(getcwd(old_dir, sizeof(old_dir)), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    fixture::WriteTextFile("levelstat.txt", "from an earlier run\n");
    fixture::SetArgs({"merid_tests", "-levelstat"});

    // E1M8 after 350 finished tics, the level taking 2275: the intermission
    // starts (the victory follows at its end, tested below).
    game_episode = 1;
    game_map = 8;
    finished_levels_time = 350;
    level_time = 2275;
    level_totals = {3, 4, 1, 0};
    players[0].kill_count = 2;
    players[0].item_count = 4;
    game_action = ga_completed;
    G_RunGameActions();
    EXPECT_EQ(fixture::ReadTextFile("levelstat.txt"), "E1M8 - 1:05.00 (1:15)  K: 2/3  I: 4/4  S: 0/1\n");
    EXPECT_EQ(intermission_info.total_time, 2625);
    EXPECT_EQ(intermission_info.par_time, 30 * 35);
    EXPECT_EQ(game_state, gs_intermission);
    WI_ReleasePictures();

    secret_exit = 1;
    game_map = 3;
    game_mode = mode_registered;
    level_time = 70;
    G_WriteLevelStat();
    EXPECT_EQ(fixture::ReadTextFile("levelstat.txt"),
              "E1M8 - 1:05.00 (1:15)  K: 2/3  I: 4/4  S: 0/1\nE1M3s - 0:02.00 (1:17)  K: 2/3  I: 4/4  S: 0/1\n");
    ASSERT_EQ(chdir(old_dir), 0);
}

// Two levels finished by walking over their exit lines, through the ticker
// and the play simulation: a level's time counts its play tics, and the
// run's total the whole seconds of the levels before it.
TEST_F(GameActionsTest, LevelStatOfLevelsFinishedOnTheirExitLines)
{
    fixture::InFreshLevelProcess([] {
        fixture::TempDir dir;
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        fixture::WriteTextFile("levelstat.txt", "from an earlier run\n");
        const std::vector<std::string> args = {"merid-karn", "-levelstat"};
        fixture::PrepareLevel(exitwalk::TwoLevels(), mode_registered, 1, 1, args);
        fixture::ResetGameFlow();
        G_StartNewGame(2, 1, 1);
        ASSERT_EQ(game_state, gs_level);

        // 349 tics standing, then one step of 1.56 units from x = 127 over
        // the line at 128: the level ends in its 350th tic, and the ticker
        // completes it at the start of the next.
        exitwalk::Idle(349);
        exitwalk::Tic(exitwalk::Walk(50));
        EXPECT_EQ(game_action, ga_completed);
        EXPECT_EQ(level_time, 350);
        EXPECT_EQ(fixture::ReadTextFile("levelstat.txt"), "from an earlier run\n");
        exitwalk::Idle(1);
        EXPECT_EQ(game_state, gs_intermission);
        EXPECT_EQ(fixture::ReadTextFile("levelstat.txt"), "E1M1 - 0:10.00 (0:10)  K: 0/0  I: 0/0  S: 0/0\n");

        ASSERT_TRUE(exitwalk::PassIntermission());
        EXPECT_EQ(game_map, 2);
        // The tic that loads the next level runs its first play tic too.
        EXPECT_EQ(level_time, 1);
        exitwalk::Idle(2273);
        exitwalk::Tic(exitwalk::Walk(50));
        exitwalk::Idle(1);
        EXPECT_EQ(game_state, gs_intermission);
        EXPECT_EQ(fixture::ReadTextFile("levelstat.txt"),
                  "E1M1 - 0:10.00 (0:10)  K: 0/0  I: 0/0  S: 0/0\n"
                  "E1M2 - 1:05.00 (1:15)  K: 0/0  I: 0/0  S: 0/0\n");
        WI_ReleasePictures();
    });
}

TEST_F(GameActionsTest, IntermissionDoneLeadsToFinaleOrNextLevel)
{
    struct Case
    {
        int32_t mode, version, map, secret, action;
    } cases[] = {
        {mode_registered, version_1_9, 8, 0, ga_victory},
        {mode_registered, version_1_9, 7, 0, ga_worlddone},
        {mode_registered, version_krumb, 5, 0, ga_victory},
        {mode_commercial, version_1_9, 6, 0, ga_victory},
        {mode_commercial, version_1_9, 15, 0, ga_worlddone},
        {mode_commercial, version_1_9, 15, 1, ga_victory},
        {mode_commercial, version_1_9, 30, 0, ga_victory},
    };
    for (const auto &c : cases)
    {
        game_mode = c.mode;
        game_version = c.version;
        game_map = c.map;
        secret_exit = c.secret;
        players[0].did_secret = 0;
        G_IntermissionDone();
        EXPECT_EQ(game_action, c.action) << c.mode << " " << c.map;
        EXPECT_EQ(players[0].did_secret, c.secret);
    }
}

// A level left and its intermission played out with presses: the last level
// of an episode ends in the finale, others in the next level; a secret exit
// marks the console player once the intermission is over.
TEST_F(GameActionsTest, IntermissionPlayedOutLeadsToFinaleOrNextLevel)
{
    struct Case
    {
        int32_t mode, map, secret;
        bool finale;
        int32_t next;  // 0-based map of the next level when there is no finale
    } cases[] = {
        {mode_registered, 8, 0, true, 0},
        {mode_registered, 8, 1, true, 0},
        {mode_registered, 3, 1, false, 8},
        {mode_registered, 7, 0, false, 7},
        {mode_commercial, 15, 1, true, 0},
        {mode_commercial, 15, 0, false, 15},
    };
    for (const auto &c : cases)
    {
        fixture::ResetGameFlow(c.mode);
        game_mission = c.mode == mode_commercial ? 1 : 0;
        memset(intermission.attack_held, 0, sizeof(intermission.attack_held));
        memset(intermission.use_held, 0, sizeof(intermission.use_held));
        game_state = gs_level;
        game_map = c.map;
        secret_exit = c.secret;
        level_totals = {1, 1, 1, 0};
        game_action = ga_completed;
        int32_t tic = 0;
        for (; tic < 2000 && game_action != ga_victory && game_action != ga_worlddone; ++tic)
        {
            players[0].command.buttons = tic % 2 ? BT_ATTACK : 0;
            G_RunGameActions();
            ASSERT_EQ(game_state, gs_intermission) << c.map;
            EXPECT_EQ(players[0].did_secret, 0) << "not before the intermission ends";
            WI_Tick();
        }
        ASSERT_LT(tic, 2000) << c.mode << " " << c.map;
        EXPECT_EQ(players[0].did_secret, c.secret) << c.mode << " " << c.map;
        if (c.finale)
        {
            ASSERT_EQ(game_action, ga_victory) << c.mode << " " << c.map;
            G_RunGameActions();
            EXPECT_EQ(game_state, gs_finale);
            EXPECT_EQ(game_action, ga_nothing);
            EXPECT_EQ(finale.stage, 0);
            EXPECT_EQ(music_situation, 3);
        }
        else
        {
            EXPECT_EQ(game_action, ga_worlddone) << c.mode << " " << c.map;
            EXPECT_EQ(intermission_info.next, c.next);
        }
        WI_ReleasePictures();
        game_action = ga_nothing;
    }
}

// World done loads the next level, and key frames are made again there even
// when the last level had switched them off.
TEST_F(GameActionsTest, WorldDoneLoadsTheNextLevelWithRewindOnAgain)
{
    fixture::InFreshLevelProcess([] {
        fixture::PrepareLevel(fixture::WithLevel("E1M2", fixture::OneRoom()));
        game_state = gs_intermission;
        intermission_info.next = 1;
        music_override = 12;
        rewind_state.disabled = 1;
        rewind_state.countdown = 9;
        game_action = ga_worlddone;
        G_RunGameActions();
        EXPECT_EQ(game_map, 2);
        EXPECT_EQ(game_state, gs_level);
        EXPECT_EQ(game_action, ga_nothing);
        EXPECT_EQ(music_override, -1);
        EXPECT_NE(players[0].mo, nullptr);
        EXPECT_EQ(rewind_state.disabled, 0);
        EXPECT_EQ(rewind_state.countdown, 0);
    });
}

TEST_F(GameActionsTest, SecretExitCountsInTheSecondEditionOnlyWithItsSecretMap)
{
    game_mode = mode_registered;
    G_SecretExitLevel();
    EXPECT_EQ(secret_exit, 1);
    EXPECT_EQ(game_action, ga_completed);
    game_mode = mode_commercial;  // the test archive has no MAP31
    G_SecretExitLevel();
    EXPECT_EQ(secret_exit, 0);
    EXPECT_EQ(game_action, ga_completed);
}

// The page shown and its countdown after each step of the title sequence.
struct Step
{
    int32_t sequence;
    const char *page;
    int32_t tics;
};

TEST_F(GameActionsTest, TitleSequencePages)
{
    struct Case
    {
        int32_t mode, version;
        std::vector<Step> steps;
    } cases[] = {
        {mode_registered, version_1_9, {{0, "TITLEPIC", 170}, {2, "CREDIT", 200}, {4, "HELP2", 200}}},
        {mode_retail, version_ultimate, {{0, "TITLEPIC", 170}, {2, "CREDIT", 200}, {4, "CREDIT", 200}}},
        {mode_commercial, version_1_9, {{0, "TITLEPIC", 385}, {2, "CREDIT", 200}, {4, "TITLEPIC", 385}}},
    };
    for (const auto &c : cases)
    {
        fixture::ResetGameFlow(c.mode, c.version);
        size_t next = 0;
        const int steps = c.version == version_ultimate ? 7 : 6;
        for (int i = 0; i < steps; ++i)
        {
            title_page_tics = -1;
            D_AdvanceTitleStep();
            if (next < c.steps.size() && demo_sequence == c.steps[next].sequence)
            {
                EXPECT_STREQ(title_page_name, c.steps[next].page) << c.mode << " step " << demo_sequence;
                EXPECT_EQ(title_page_tics, c.steps[next].tics);
                EXPECT_EQ(game_state, gs_title);
                ++next;
            }
            else
                EXPECT_EQ(title_page_tics, -1) << "a demo step shows no page";
        }
        EXPECT_EQ(next, c.steps.size());
        // The sequence has six steps, seven with a fourth demo.
        EXPECT_EQ(demo_sequence, steps - 1);
    }
}

TEST_F(GameActionsTest, TitleLoopWithoutDemosShowsOnlyItsPages)
{
    system_variables.demo_internal = 0;
    game_state = gs_title;
    const int32_t device = snd_musicdevice;
    snd_musicdevice = 8;  // not an OPL device: the title song keeps its own row
    D_BeginTitleLoop();
    ClearRecordedCalls();
    TicCommand commands[8] = {};
    int32_t in_game[8] = {1};
    // Which step each tic ran under.
    std::vector<int32_t> sequence_by_tic;
    for (int tic = 0; tic < 576; ++tic)  // one round of six steps
    {
        G_RunTic(commands, in_game);
        sequence_by_tic.push_back(demo_sequence);
        ++gametic;
    }
    auto tics_in = [&](int32_t step) { return std::count(sequence_by_tic.begin(), sequence_by_tic.end(), step); };
    // A countdown of n is shown for n + 1 tics (n down to 0, then the tic that
    // finds it below zero); each demo step passes at the next tic.
    EXPECT_EQ(tics_in(0), 171);
    EXPECT_EQ(tics_in(1), 1);
    EXPECT_EQ(tics_in(2), 201);
    EXPECT_EQ(tics_in(3), 1);
    EXPECT_EQ(tics_in(4), 201);
    EXPECT_EQ(tics_in(5), 1);
    EXPECT_EQ(std::string(recorded_calls).find("demo"), std::string::npos);
    // The title song ("intro") plays once and is not started again.
    EXPECT_EQ(current_music_number, 58);
    EXPECT_EQ(current_music_looping, 0);
    EXPECT_EQ(music_situation, 1);
    snd_musicdevice = device;
}

TEST_F(GameActionsTest, TitleDemoStepsAskForTheirDemos)
{
    D_BeginTitleLoop();
    game_action = ga_nothing;
    for (int i = 0; i < 2; ++i)
        D_AdvanceTitleStep();
    EXPECT_EQ(demo_sequence, 1);
    EXPECT_EQ(game_action, ga_playdemo);
}

TEST_F(GameActionsTest, SaveWaitsForAPictureOnlyWhileFramesAreDrawn)
{
    // Saving walks whatever world the process holds: a copy of its own with
    // no level loaded.
    fixture::InFreshProcess([] {
        // The preview bytes lie 3252 bytes before the end of the slot file.
        struct Case
        {
            int32_t visible;
            int32_t wanted;
            bool asked_again;  // the next command carries the save instead
            int preview_byte;  // -1: no file written
        } cases[] = {
            {1, 1, true, -1},
            {0, 1, false, 0},
            {1, 0, false, 7},
        };
        fixture::TempDir dir;
        const std::string folder = dir.path() + "/";
        char *old_dir = save_dir;
        save_dir = const_cast<char *>(folder.c_str());
        save_preview[0] = 7;
        system_variables.msg_show = 1;
        for (const auto &c : cases)
        {
            remove((folder + "karnsav5.sav").c_str());
            players[console_player].message = nullptr;
            ScreenVisible = c.visible;
            save_slot = 5;
            save_request = SaveRequest{};
            save_preview_wanted = c.wanted;
            save_preview_valid = !c.wanted;
            game_action = ga_savegame;
            G_RunGameActions();
            EXPECT_EQ(game_action, ga_nothing);
            EXPECT_EQ(save_request.flags, c.asked_again ? 1 : 0);
            const char *said = players[console_player].message;
            EXPECT_STREQ(said != nullptr ? said : "", c.asked_again ? "" : "game saved.");
            const std::string bytes = fixture::ReadTextFile(folder + "karnsav5.sav");
            if (c.preview_byte < 0)
            {
                EXPECT_TRUE(bytes.empty());
                EXPECT_EQ(save_request.slot, 5);
                continue;
            }
            ASSERT_GE(bytes.size(), 3252u) << c.visible << " " << c.wanted;
            EXPECT_EQ(uint8_t(bytes[bytes.size() - 3252]), c.preview_byte);
        }
        save_request = SaveRequest{};
        save_dir = old_dir;
        save_preview[0] = 0;
        ScreenVisible = 1;
    });
}

// The start choice in co-op: a dead player is born again at its own start,
// else at the first free start of another player, else at its own anyway.
// Barrels block the starts; the old body, fallen, blocks nothing.
TEST_F(GameActionsTest, RebirthAtTheFirstFreeStart)
{
    fixture::InFreshLevelProcess([] {
        fixture::LevelData level = fixture::GridOfRooms(4, 1);
        level.things.clear();
        for (int i = 0; i < 4; ++i)
            level.things.push_back({int16_t(64 + 160 * i), 64, 90, int16_t(i + 1), 7});
        struct Case
        {
            int32_t blocked[4];
            int32_t room;  // where player 3 is born
        } cases[] = {
            {{0, 0, 0, 0}, 2},
            {{1, 0, 1, 0}, 1},
            {{0, 1, 1, 1}, 0},
            {{1, 1, 1, 1}, 2},
        };
        for (const auto &c : cases)
        {
            for (int i = 0; i < 4; ++i)
                player_in_game[i] = i == 2;
            console_player = display_player = 2;
            fixture::PrepareLevel(fixture::WithLevel("E1M1", level));
            for (int i = 0; i < 4; ++i)
                player_in_game[i] = i == 2;
            console_player = display_player = 2;
            net_game = 1;
            G_LoadLevel();
            ASSERT_NE(players[2].mo, nullptr);
            players[2].mo->flags &= ~MF_SOLID;
            for (int i = 0; i < 4; ++i)
                if (c.blocked[i])
                    P_SpawnMobj((64 + 160 * i) << FRACBITS, 64 << FRACBITS, ONFLOORZ, MT_BARREL, false);
            players[2].player_state = PST_REBORN;
            G_RebornPlayers();
            ASSERT_NE(players[2].mo, nullptr);
            EXPECT_EQ(players[2].mo->x >> FRACBITS, 64 + 160 * c.room)
                << c.blocked[0] << c.blocked[1] << c.blocked[2] << c.blocked[3];
            EXPECT_EQ(players[2].mo->y >> FRACBITS, 64);
            EXPECT_EQ(game_action, ga_nothing);
        }
    });
}

TEST_F(GameActionsTest, RebirthAloneReloadsTheLevel)
{
    // Alone, a dead player reloads the level.
    player_in_game[2] = 1;
    players[2].player_state = 2;
    net_game = 0;
    G_RebornPlayers();
    EXPECT_EQ(game_action, ga_loadlevel);
}

TEST_F(GameActionsTest, TitleSongByModeMissionAndDevice)
{
    struct Case
    {
        int32_t mode, mission, alt, remaster, device;
        int32_t number;       // the music row chosen
        const char *played;   // what the module was asked to play, "" nothing
    } cases[] = {
        {mode_registered, mission_karn, 0, 0, 8, 58, "song 58 0\n"},
        // The OPL devices play the title song's own OPL row without the alternative sets.
        {mode_registered, mission_karn, 0, 0, 3, 61, "song 61 0\n"},
        {mode_registered, mission_karn, 1, 0, 3, 58, "song 58 0\n"},
        {mode_commercial, mission_zyber, 0, 0, 8, 95, "song 95 0\n"},
        {mode_commercial, mission_qrn, 1, 0, 8, 95, "song 95 0\n"},
        {mode_commercial, mission_qrn, 1, 1, 8, 112, "song 112 0\n"},
    };
    const int32_t device = snd_musicdevice;
    for (const Case &c : cases)
    {
        fixture::ResetGameFlow(c.mode);
        game_mission = c.mission;
        alt_music_sets = c.alt;
        system_variables.snd_remaster_ost = c.remaster;
        snd_musicdevice = c.device;
        system_variables.demo_internal = 0;
        game_state = gs_title;
        D_BeginTitleLoop();
        TicCommand commands[8] = {};
        int32_t in_game[8] = {1};
        G_RunTic(commands, in_game);
        SCOPED_TRACE(c.number);
        EXPECT_EQ(current_music_number, c.number);
        EXPECT_EQ(music_situation, 1);
        std::string songs;
        std::string calls = recorded_calls;
        for (size_t at = calls.find("song "); at != std::string::npos; at = calls.find("song ", at + 1))
            songs += calls.substr(at, calls.find('\n', at) + 1 - at);
        EXPECT_EQ(songs, c.played);
    }
    alt_music_sets = 0;
    system_variables.snd_remaster_ost = 0;
    game_mission = mission_karn;
    snd_musicdevice = device;
}

}  // namespace
