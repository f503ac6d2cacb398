// The third game's ticker and level start on fixture levels: a new game's
// world equals the loaded level's, every game action, the level exit into
// the next map of the map information, the title sequence without demos,
// the departure message, consistency, the new game's clamps and the
// special commands of the tic commands.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "config/system_variables.h"
#include "core/zone.h"
#include "display/game_hooks.h"
#include "engine/flow/net_players.h"
#include "engine/play/play_maths.h"
#include "engine/play/tic_buttons.h"
#include "engine/play/rewind_list.h"
#include "engine/play/thinker.h"
#include "net/tic_loop.h"
#include "sarvo/flow/game_main.h"
#include "sarvo/flow/game_ticker.h"
#include "sarvo/flow/level_start.h"
#include "sarvo/flow/map_info.h"
#include "sarvo/flow/tic_command.h"
#include "sarvo/play/sky_state.h"
#include "sarvo/render/textures.h"
#include "sarvo/play/world_fixture.h"
#include "support/music_builder.h"

namespace {

fixture::WadBuilder TwoMaps()
{
    fixture::WadBuilder b = fixture::SarvoLevelArchive();
    fixture::AddSarvoLevel(b, "MAP01", fixture::SarvoTwoRooms());
    fixture::AddSarvoLevel(b, "MAP05", fixture::SarvoTwoRooms());
    b.Add("SARVO", fixture::ShortMidiSong());  // the title song
    // What the intermission and the finale show and play.
    b.Add("CLUS1MSG", std::string("The first cluster lies behind you.\n"));
    b.Add("HUB", fixture::ShortMidiSong()).Add("HALL", fixture::ShortMidiSong());
    b.Add("WIN1MSG", std::string("The end.\n"));
    b.Add("FINALE1", fixture::SolidPicture(320, 200, 64));
    fixture::AddVelmoraMenuFonts(b);
    return b;
}

class SarvoTicker : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // New games and level exits write the reborn slot: into a folder
        // of the test's own, never the folder the tests run in.
        if (savegamedir != save_folder_.data())
            kept_save_folder_ = savegamedir;
        savegamedir = save_folder_.data();
        saved_system_ = system_variables;
        testing::internal::CaptureStdout();
        fixture::LoadSarvoLevel(TwoMaps(), 1);
        testing::internal::GetCapturedStdout();
        gamestate = GS_LEVEL;
        gameaction = GA_NOTHING;
        paused = 0;
        advancedemo = 0;
        demoplayback = demorecording = 0;
        MenuActive = 0;
        consoleplayer = displayplayer = 0;
        gametic = 0;
        ticdup = 1;
        leavemap = leavepos = 0;
        RebornPosition = 0;
        savedescription[0] = '\0';
        save_picture_pending = 0;
        send_save = 0;
        system_variables.msg_show = 1;
        system_variables.vid_banners = 0;
        system_variables.rewind_enable = 0;
        memset(commands_, 0, sizeof(commands_));
        for (int32_t i = 0; i < kSarvoMaxPlayers; ++i)
            in_game_[i] = playeringame[i];
    }
    void TearDown() override
    {
        netgame = 0;
        deathmatch = 0;
        system_variables = saved_system_;
        RW_FreeAllFrames();
        savegamedir = kept_save_folder_;
    }

    // One tic; the lines it printed.
    std::string Tic()
    {
        testing::internal::CaptureStdout();
        G_RunTic(commands_, in_game_);
        ++gametic;
        return testing::internal::GetCapturedStdout();
    }

    TicCommand commands_[kSarvoMaxPlayers];
    int32_t in_game_[kSarvoMaxPlayers];
    SystemVariables saved_system_;
    fixture::TempDir save_dir_;
    std::string save_folder_ = save_dir_.File("");
    char *kept_save_folder_ = nullptr;
};

TEST_F(SarvoTicker, NewGameGivesTheLoadedLevelsWorld)
{
    const uint64_t loaded = fixture::SarvoWorldDigest();
    testing::internal::CaptureStdout();
    G_StartNewInit();
    G_StartNewGame(2, 1, 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("P_SetupLevel: MAP01 (\"FIRST HALL\")"), std::string::npos) << out;
    EXPECT_EQ(fixture::SarvoWorldDigest(), loaded);
    EXPECT_EQ(gamestate, GS_LEVEL);
    EXPECT_EQ(usergame, 1);
    ASSERT_NE(players[0].mo, nullptr);
    EXPECT_EQ(players[0].mo->player, &players[0]);
    // The skies of the map information: MAP01's first sky is SKY2, drawn
    // from its first column.
    EXPECT_EQ(sky_state.texture[0], R_TextureNumForName("SKY2"));
    EXPECT_EQ(sky_state.column_offset[0], 0u);
}

// A level exit by the map information's next map: the intermission, then
// the next map with the player at its start.
TEST_F(SarvoTicker, LevelExitStartsTheNextMap)
{
    G_LeaveLevel(P_GetMapNextMap(gamemap), 0);
    EXPECT_EQ(gameaction, GA_COMPLETED);
    players[0].keys = 0x7FF;
    players[0].powers[pw_speed] = 50;
    players[0].powers[pw_flight] = 50;
    Tic();
    EXPECT_EQ(gamestate, GS_INTERMISSION);
    // MAP05 lies in another cluster: keys and flight stay behind.
    EXPECT_EQ(players[0].keys, 0);
    EXPECT_EQ(players[0].powers[pw_speed], 0);
    EXPECT_EQ(players[0].powers[pw_flight], 0);
    // The cluster's text shows until two presses of attack (after its
    // first 11 tics) end it: the intermission asks for the map change and
    // the next tic makes it.
    EXPECT_EQ(gameaction, GA_NOTHING);
    for (int tic = 0; tic < 16 && gameaction != GA_LEAVEMAP; ++tic)
    {
        commands_[0].buttons = tic == 12 || tic == 14 ? BT_ATTACK : 0;
        Tic();
    }
    commands_[0].buttons = 0;
    EXPECT_EQ(gameaction, GA_LEAVEMAP);
    const std::string out = Tic();
    EXPECT_NE(out.find("P_SetupLevel: MAP05 (\"FAR GALLERY\")"), std::string::npos) << out;
    EXPECT_EQ(gamemap, 5);
    EXPECT_EQ(gamestate, GS_LEVEL);
    EXPECT_EQ(gameaction, GA_NOTHING);
    ASSERT_NE(players[0].mo, nullptr);
    const SarvoMapThing &start = player_starts_by_position[0][0];
    EXPECT_EQ(players[0].mo->x, fixed_t(start.x) << FRACBITS);
    EXPECT_EQ(players[0].mo->y, fixed_t(start.y) << FRACBITS);
    EXPECT_EQ(players[0].mo->player, &players[0]);
    // Exactly one body for the player.
    int bodies = 0;
    for (const Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
        if (P_IsMapObject(th) && !P_ThinkerIsRemoved(th) && reinterpret_cast<const MapObject *>(th)->player)
            ++bodies;
    EXPECT_EQ(bodies, 1);
}

TEST_F(SarvoTicker, LevelExitWithinTheClusterKeepsTheKeys)
{
    players[0].keys = 5;
    players[0].powers[pw_flight] = 50;
    players[0].powers[pw_invulnerability] = 50;
    G_LeaveLevel(1, 0);  // map 1 again: the same cluster
    Tic();
    EXPECT_EQ(players[0].keys, 5);
    EXPECT_EQ(players[0].powers[pw_flight], 50);
    EXPECT_EQ(players[0].powers[pw_invulnerability], 0);
}

TEST_F(SarvoTicker, ALeaveToAMissingStartStopsWithItsMessage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    leavemap = 5;
    leavepos = 3;
    gameaction = GA_LEAVEMAP;
    EXPECT_EXIT(Tic(), testing::ExitedWithCode(255), "G_DoTeleportNewMap: Map 5 has no start 3 for player 1");
    leavepos = 9;
    EXPECT_EXIT(Tic(), testing::ExitedWithCode(255),
                "G_DoTeleportNewMap: Start position 9 of map 5 is out of range 0 to 7");
}

// Every game action from a running level: what the state is after one tic.
TEST_F(SarvoTicker, EveryGameAction)
{
    struct Case
    {
        const char *name;
        int32_t action;
        std::function<void()> before;
        std::function<void(const std::string &out)> check;
    };
    const Case cases[] = {
        {"load level", GA_LOADLEVEL, [] {},
         [](const std::string &out) { EXPECT_NE(out.find("P_SetupLevel: MAP01"), std::string::npos) << out; }},
        {"restart map", GA_RESTARTMAP, [] { G_RequestNewGame(); },
         [](const std::string &out) {
             EXPECT_NE(out.find("P_SetupLevel: MAP01"), std::string::npos) << out;
             EXPECT_EQ(gamestate, GS_LEVEL);
         }},
        {"new game", GA_NEWGAME, [] { RebornPosition = 3; },
         [](const std::string &out) {
             // The map whose warp number is 1.
             EXPECT_NE(out.find("P_SetupLevel: MAP01"), std::string::npos) << out;
             EXPECT_EQ(RebornPosition, 0);
         }},
        {"load game (unreadable slot)", GA_LOADGAME, [] {},
         [](const std::string &) { EXPECT_EQ(gamestate, GS_LEVEL); }},
        {"save game", GA_SAVEGAME, [] { strcpy(savedescription, "MINE"); },
         [](const std::string &) {
             EXPECT_STREQ(players[0].message, "GAME SAVED");
             EXPECT_EQ(savedescription[0], '\0');
         }},
        {"save game, picture pending", GA_SAVEGAME,
         [] {
             save_picture_pending = 1;
             save_slot = 4;
         },
         [](const std::string &) {
             EXPECT_EQ(send_save, 1);
             EXPECT_EQ(send_save_slot, 4);
         }},
        {"play demo", GA_PLAYDEMO, [] { G_RequestPlayDemo("MAP01"); },
         [](const std::string &) { EXPECT_EQ(advancedemo, 1); }},
        {"level completed", GA_COMPLETED, [] { leavemap = 5; },
         [](const std::string &) { EXPECT_EQ(gamestate, GS_INTERMISSION); }},
        {"level completed, last map", GA_COMPLETED,
         [] {
             leavemap = -1;
             leavepos = -1;
         },
         [](const std::string &) { EXPECT_EQ(gamestate, GS_FINALE); }},
        {"leave map", GA_LEAVEMAP,
         [] {
             leavemap = 5;
             leavepos = 0;
         },
         [](const std::string &out) {
             EXPECT_EQ(gamemap, 5);
             EXPECT_NE(out.find("P_SetupLevel: MAP05"), std::string::npos) << out;
         }},
        {"single-player reborn", GA_SINGLEREBORN, [] {}, [](const std::string &) { EXPECT_EQ(gamemap, 1); }},
        {"victory", GA_VICTORY, [] {}, [](const std::string &) { EXPECT_EQ(gamestate, GS_FINALE); }},
        {"world done", GA_WORLDDONE, [] { gamestate = GS_INTERMISSION; },
         [](const std::string &out) {
             EXPECT_EQ(gamestate, GS_LEVEL);
             EXPECT_NE(out.find("P_SetupLevel: MAP01"), std::string::npos) << out;
         }},
        {"rewind without key frames", GA_REWIND, [] {},
         [](const std::string &) { EXPECT_STREQ(players[0].message, "NO REWIND KEY FRAMES"); }},
        {"unknown", 99, [] {}, [](const std::string &) {}},
    };
    for (const Case &c : cases)
    {
        SetUp();
        c.before();
        gameaction = c.action;
        const std::string out = Tic();
        SCOPED_TRACE(c.name);
        // Each action but the map change into the intermission's next step
        // is done within the tic.
        if (c.action != GA_COMPLETED || gamestate != GS_INTERMISSION)
        {
            EXPECT_EQ(gameaction, GA_NOTHING);
        }
        c.check(out);
        TearDown();
    }
}

// With the demos off: the title twice, then the credits twice, each demo
// step passing on after one tic; the song starts once.
TEST_F(SarvoTicker, TitleSequenceWithoutDemos)
{
    system_variables.demo_internal = 0;
    title_music_started = 0;
    D_BeginTitleLoop();
    struct Step
    {
        std::string page;
        int tics;
    };
    std::vector<Step> steps;
    int32_t sequence = -2;
    for (int tic = 0; tic < 2 * (281 + 211 + 1 + 201 + 1 + 201 + 1); ++tic)
    {
        Tic();
        if (demosequence != sequence)
        {
            sequence = demosequence;
            steps.push_back({demosequence == 2 || demosequence == 4 || demosequence == 6 ? "demo" : pagename, 0});
        }
        ++steps.back().tics;
        if (sequence == 0)
        {
            EXPECT_EQ(title_music_started, 1);
        }
    }
    const std::vector<std::string> pages = {"TITLE", "TITLE", "demo", "CREDIT", "demo", "CREDIT", "demo"};
    const int tics[] = {281, 211, 1, 201, 1, 201, 1};
    ASSERT_EQ(steps.size(), 14u);
    for (size_t i = 0; i < steps.size(); ++i)
    {
        EXPECT_EQ(steps[i].page, pages[i % 7]) << i;
        EXPECT_EQ(steps[i].tics, tics[i % 7]) << i;
    }
    EXPECT_EQ(gamestate, GS_TITLE);
}

TEST_F(SarvoTicker, ThirdPlayerLeavingNamesPlayerThree)
{
    playeringame[2] = 1;
    in_game_[2] = 0;
    Tic();
    EXPECT_STREQ(players[0].message, "PLAYER 3 LEFT THE GAME");
    EXPECT_EQ(players[0].ultimate_message, 1);
    EXPECT_EQ(playeringame[2], 0);
    // A priority message keeps the optional ones out.
    gameaction = GA_SAVEGAME;
    Tic();
    EXPECT_STREQ(players[0].message, "PLAYER 3 LEFT THE GAME");
}

TEST_F(SarvoTicker, NetGameChecksConsistencyOnlyAfterTic128)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    netgame = 1;
    memset(consistency_table, 0, sizeof(consistency_table));
    for (gametic = 0; gametic <= 128;)
    {
        commands_[0].consistency = uint8_t(gametic * 7 + 1);  // never what was stored
        Tic();
    }
    const uint8_t stored = consistency_table[0][(gametic / ticdup) % 128];
    commands_[0].consistency = uint8_t(stored + 1);
    EXPECT_EXIT(Tic(), testing::ExitedWithCode(255),
                "consistency failure \\(" + std::to_string(uint8_t(stored + 1)) + " should be " +
                    std::to_string(stored) + "\\)");
}

TEST_F(SarvoTicker, SpecialCommandsPauseAndSave)
{
    commands_[0].buttons = BT_SPECIAL | BTS_PAUSE;
    Tic();
    EXPECT_EQ(paused, 1);
    Tic();
    EXPECT_EQ(paused, 0);
    commands_[0].buttons = uint8_t(BT_SPECIAL | BTS_SAVEGAME | (6 << BTS_SAVESHIFT));
    Tic();
    commands_[0].buttons = 0;
    // The request waits for the picture of the next frame.
    EXPECT_EQ(save_slot, 6);
    EXPECT_STREQ(savedescription, "SAVE GAME");
    EXPECT_EQ(save_picture_pending, 1);
    EXPECT_EQ(gameaction, GA_SAVEGAME);
    Tic();
    EXPECT_EQ(send_save, 1);
    EXPECT_EQ(send_save_slot, 6);
}

// A save that cannot be written (the working slot's game file is a folder)
// is refused, and the player is told so rather than "GAME SAVED"; what
// stood in the way is left as it was.
TEST_F(SarvoTicker, ARefusedSaveSaysSo)
{
    ASSERT_EQ(mkdir(save_dir_.File("sarv6.sav").c_str(), 0755), 0);
    commands_[0].buttons = uint8_t(BT_SPECIAL | BTS_SAVEGAME | (2 << BTS_SAVESHIFT));
    Tic();
    commands_[0].buttons = 0;
    save_picture_pending = 0;  // as the main loop's next frame leaves it
    testing::internal::CaptureStderr();
    Tic();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("SV_Write: "), std::string::npos) << err;
    EXPECT_STREQ(players[consoleplayer].message, "GAME NOT SAVED");
    struct stat st;
    EXPECT_EQ(stat(save_dir_.File("sarv2.sav").c_str(), &st), -1);
    ASSERT_EQ(stat(save_dir_.File("sarv6.sav").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    rmdir(save_dir_.File("sarv6.sav").c_str());
}

TEST_F(SarvoTicker, NewGameClamps)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case
    {
        int32_t skill, map;
        int32_t played_skill, played_map;
    } cases[] = {{7, 1, 4, 1}, {-3, 0, 0, 1}};
    for (const Case &c : cases)
    {
        testing::internal::CaptureStdout();
        G_StartNewGame(c.skill, 1, c.map);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(gameskill, c.played_skill);
        EXPECT_EQ(gamemap, c.played_map);
    }
    // Map 150 plays map 99, whose sky is record 0's.
    EXPECT_EXIT(G_StartNewGame(2, 1, 150), testing::ExitedWithCode(255), "W_GetNumForName: MAP99 not found!");
}

// A restart while recording finishes the demo first.
TEST_F(SarvoTicker, RequestNewGameRestartsTheCurrentMap)
{
    gameskill = 3;
    G_RequestNewGame();
    EXPECT_EQ(gameaction, GA_RESTARTMAP);
    EXPECT_EQ(new_game_skill, 3);
    EXPECT_EQ(new_game_map, 1);
}

// The command each player gets is the one of the tic loop.
// The cheats' key hold-off (70 after a cheat's prefix) runs out one a tic,
// so keys work again after it.
TEST_F(SarvoTicker, TheCheatKeyHoldOffRunsOut)
{
    players[0].cheat_hold_tics = 70;
    for (int t = 1; t <= 69; ++t)
    {
        Tic();
        ASSERT_EQ(players[0].cheat_hold_tics, 70 - t) << "tic " << t;
    }
    Tic();
    EXPECT_EQ(players[0].cheat_hold_tics, 0);
    Tic();
    EXPECT_EQ(players[0].cheat_hold_tics, 0);
}

TEST_F(SarvoTicker, PlayersGetTheirCommands)
{
    commands_[0].forward_move = 29;
    commands_[0].angle_turn = 640;
    Tic();
    EXPECT_EQ(players[0].cmd.forward_move, 29);
    EXPECT_EQ(players[0].cmd.angle_turn, 640);
}

}  // namespace

namespace {

// The teleport fog of a free start: 20 units out in the start's direction
// of eight, 32 units above the floor.
TEST_F(SarvoTicker, FreeStartGetsItsTeleportFog)
{
    struct Case
    {
        int16_t angle;
        int eighth;  // of a turn
    } cases[] = {{0, 0}, {90, 2}, {180, 4}, {270, 6}, {44, 0}, {360, 0}, {405, 1}};
    for (const Case &c : cases)
    {
        SarvoMapThing start = player_starts_by_position[0][0];
        start.angle = c.angle;
        ASSERT_EQ(G_CheckSpot(0, &start), 1);
        const MapObject *fog = nullptr;
        for (const Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
            if (P_IsMapObject(th) && reinterpret_cast<const MapObject *>(th)->type == 224)
                fog = reinterpret_cast<const MapObject *>(th);
        ASSERT_NE(fog, nullptr) << c.angle;
        const fixed_t x = fixed_t(start.x) << FRACBITS;
        const fixed_t y = fixed_t(start.y) << FRACBITS;
        // An eighth of a turn is 1024 fine angles.
        EXPECT_EQ(fog->x - x, 20 * FineCosine[c.eighth * 1024]) << c.angle;
        EXPECT_EQ(fog->y - y, 20 * FineSine[c.eighth * 1024]) << c.angle;
        EXPECT_EQ(fog->z, R_SubsectorAtPoint(x, y)->sector->floor_height + 32 * FRACUNIT) << c.angle;
        P_RemoveMobj(const_cast<MapObject *>(fog));
    }
}

}  // namespace
