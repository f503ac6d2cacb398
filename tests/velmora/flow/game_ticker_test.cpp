// The second game's ticker: the level statistics line, the next map of the
// level exits, the title sequence, players leaving, the deferred save, the
// palette flash tables, the status-bar values, the play tic's thinker walk,
// and real play tics on a fixture level giving the same world twice.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game_data/game_data_search.h"
#include "engine/flow/hud_time.h"
#include "game_data/iwad_table.h"
#include "velmora/flow/chat.h"
#include "velmora/flow/finale.h"
#include "velmora/flow/intermission.h"
#include "support/args.h"
#include "support/run_program.h"
#include "velmora/flow/ticker_fixture.h"
#include "velmora/play/standin_hooks.h"
#include "velmora/play/world_digest.h"
#include "core/zone.h"

namespace {

// ----------------------------------------------------------------------
// Level statistics
// ----------------------------------------------------------------------

TEST(VelmoraLevelStat, TimesAreFormattedFromSeconds)
{
    // The cases sit on both sides of a unit's edge. 2099 tics is the last tic below a minute and
    // 2100 / 35 = 60 s turns it over; 126000 / 35 = 3600 s brings in the hours field, which
    // shorter times leave out altogether.
    struct Case
    {
        int32_t tics;
        const char *text;
    };
    // 262605 tics are 7503 s: 2 h 5 min 3 s; 2099 tics are 59.971 s.
    const Case cases[] = {{262605, "2:05:03.00"}, {2099, "0:59.97"}, {0, "0:00.00"}, {2100, "1:00.00"},
                          {126000, "1:00:00.00"}};
    for (const Case &c : cases)
    {
        char text[32];
        G_FormatLevelStatTime(text, sizeof(text), c.tics);
        EXPECT_STREQ(text, c.text) << c.tics;
    }
}

// Reads the whole file through its stream buffer. A file that can't be opened gives an empty
// string, so a missing file shows up as a text mismatch in the caller rather than as an error
// here.
std::string ReadFile(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(VelmoraLevelStat, TheFirstLineOfARunTruncatesTheFileAndLaterOnesAppend)
{
    fixture::TickerGuard guard;
    fixture::TempDir dir;
    // With a null buffer getcwd allocates the string itself, which is why the test frees it at the
    // end. The working directory belongs to the whole process, so it has to be put back for the
    // tests that follow.
    char *old = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    {
        // The stream is a temporary, closed at the end of the statement, so the old line is on
        // disk before the first statistics line is written. Its absence from the expected text is
        // what proves the truncation.
        std::ofstream("levelstat.txt") << "an earlier run\n";
    }
    // Makes the next write count as the first of a run, whatever earlier tests wrote. The same
    // call near the end leaves that state behind for later tests.
    G_ResetLevelStat();
    fixture::OnlyPlayerOne();
    // The line adds up the players in the game: kills are 3 + 2 = 5 of 9, items 4 + 0 of 8,
    // secrets 0 + 1 of 2.
    player_in_game[1] = 1;
    players[0].kills = 3;
    players[1].kills = 2;
    players[0].items = 4;
    players[1].secrets = 1;
    total_kills = 9;
    total_items = 8;
    total_secrets = 2;
    game_episode = 1;
    game_map = 3;
    level_time = 262605;
    // The time in brackets is this total plus the current level's time, in whole seconds. The test
    // leaves the total at 0 for both lines, so the second shows 0:59 and not a sum with the first
    // level.
    total_level_time = 0;
    secret_exit = 1;
    G_WriteLevelStat();
    game_map = 4;
    level_time = 2099;
    // The first line carries an "s" after the map name for the secret exit; clearing the flag must
    // drop it from the second.
    secret_exit = 0;
    G_WriteLevelStat();
    EXPECT_EQ(ReadFile("levelstat.txt"), "E1M3s - 2:05:03.00 (2:05:03)  K: 5/9  I: 4/8  S: 1/2\n"
                                         "E1M4 - 0:59.97 (0:59)  K: 5/9  I: 4/8  S: 1/2\n");
    G_ResetLevelStat();
    ASSERT_EQ(chdir(old), 0);
    free(old);
}

// ----------------------------------------------------------------------
// Level exits
// ----------------------------------------------------------------------

TEST(VelmoraLevelExit, TheNextMap)
{
    struct Case
    {
        int32_t episode, map, secret, next;
    };
    // A secret exit leads to map 9, and the way back from map 9 depends on the episode: 7 in the
    // first, 4 in the fifth, 5 in the three between. Map 8 has no successor and stays 8, while
    // other maps go up by one.
    const Case cases[] = {
        {1, 3, 1, 9}, {1, 9, 0, 7}, {2, 9, 0, 5}, {3, 9, 0, 5}, {4, 9, 0, 5}, {5, 9, 0, 4},
        {1, 1, 0, 2}, {2, 7, 0, 8}, {1, 8, 0, 8}, {4, 6, 1, 9},
    };
    for (const Case &c : cases)
        EXPECT_EQ(G_NextMapAfter(c.episode, c.map, c.secret), c.next)
            << "E" << c.episode << "M" << c.map << (c.secret ? " secret" : "");
}

TEST(VelmoraLevelExit, TheCompletedActionMovesToTheNextMapAndTheIntermission)
{
    struct Case
    {
        // The first three fields are the state before the action, the rest what it must leave
        // behind. The visited column is 1 when the map just finished is map 9, not when the secret
        // exit is taken: leaving E1M3 by it still expects 0.
        int32_t episode, map, secret;
        int32_t next_map, before_secret, visited, episode_end;
    };
    // The first case records 3 as the map before the secret one and the second expects 0, so a
    // value carried over from one case to the next would fail.
    const Case cases[] = {
        {1, 3, 1, 9, 3, 0, 0},
        {1, 9, 0, 7, 0, 1, 0},
        {4, 9, 0, 5, 0, 1, 0},
        {2, 8, 0, 8, 0, 0, 1},
        {3, 2, 0, 3, 0, 0, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.map);
        // Made inside the loop, so each case has a guard of its own that ends with the iteration.
        fixture::TickerGuard guard;
        fixture::OnlyPlayerOne();
        game_state = GS_LEVEL;
        game_episode = c.episode;
        game_map = c.map;
        secret_exit = c.secret;
        // That is 2134 tics; 2134 / 35 gives 60 whole seconds, so 60 * 35 = 2100 tics are added to
        // the 350 and the odd 34 are dropped.
        level_time = 35 * 60 + 34;  // one minute and 34 tics
        total_level_time = 350;
        // The completed action starts the intermission within the same call, so the lumps it draws
        // with must exist before the action runs.
        fixture::AddScreenLumps();
        intermission.active = 0;
        // With the song stopped first, finding 49 afterwards means that this case's action started
        // it, not an earlier one.
        S_StopSong();
        game_action = GA_COMPLETED;
        G_RunGameActions();
        EXPECT_EQ(game_action, GA_NOTHING);
        EXPECT_EQ(game_map, c.next_map);
        EXPECT_EQ(game_episode, c.episode);
        EXPECT_EQ(map_before_secret, c.before_secret);
        EXPECT_EQ(players[0].visited_secret, c.visited);
        // Slot 2 isn't playing here. The flag is expected there too, so the action can't limit
        // itself to the players in the game.
        EXPECT_EQ(players[2].visited_secret, c.visited) << "every player visited it";
        EXPECT_EQ(episode_end, c.episode_end);
        EXPECT_EQ(game_state, GS_INTERMISSION);
        EXPECT_EQ(total_level_time, 350 + 2100) << "whole seconds only";
        EXPECT_EQ(previous_map, c.map);
        EXPECT_EQ(intermission.active, 1) << "the intermission started";
        EXPECT_EQ(intermission.state, -1);
        EXPECT_EQ(current_song, 49) << "the intermission song";
    }
}

TEST(VelmoraLevelExit, APlayerLeavesTheLevelWithOneOfEachArtifactAndNoPowers)
{
    fixture::TickerGuard guard;
    fixture::OnlyPlayerOne();
    Player &p = players[0];
    p.inventory[0] = {arti_health, 5};
    p.inventory[1] = {arti_torch, 2};
    p.inventory_slots = 2;
    // The sum of the two counts above, 5 + 2. It has to follow them when each is cut to one,
    // ending at 1 + 1 = 2; a change to the counts alone would leave the two out of step.
    p.artifact_count = 7;
    p.powers[pw_invulnerability] = 300;
    p.powers[pw_flight] = 40;
    p.keys[key_blue] = 1;
    // The key mask is kept apart from the player's own keys, so both are set here and both must be
    // cleared on the way out.
    st_key_mask = 4;
    p.damage_count = 30;
    p.bonus_count = 6;
    p.message_tics = 90;
    p.secret_message_tics = 20;
    p.counter_notice_tics = 5;
    p.look = 40;
    p.fly_height = 10;
    // Together with the beak this is a player still morphed at the exit. Ending the morph means
    // clearing the timer and also replacing the weapon, since a beak must not be carried into the
    // next level.
    p.morph_tics = 300;
    p.ready_weapon = wp_beak;
    spectator_mode = 1;
    game_state = GS_LEVEL;
    game_episode = 1;
    game_map = 1;
    // The intermission that follows needs its pictures and fonts.
    fixture::AddScreenLumps();
    game_action = GA_COMPLETED;
    G_RunGameActions();
    EXPECT_EQ(p.inventory[0].count, 1);
    EXPECT_EQ(p.inventory[1].count, 1);
    EXPECT_EQ(p.artifact_count, 2);
    for (int32_t power = 0; power < NUMPOWERS; ++power)
        EXPECT_EQ(p.powers[power], 0) << power;
    EXPECT_EQ(p.keys[key_blue], 0);
    EXPECT_EQ(st_key_mask, 0);
    EXPECT_EQ(p.damage_count, 0);
    EXPECT_EQ(p.bonus_count, 0);
    EXPECT_EQ(p.message_tics, 0);
    EXPECT_EQ(p.secret_message_tics, 0);
    EXPECT_EQ(p.counter_notice_tics, 0);
    EXPECT_EQ(p.look, 0);
    EXPECT_EQ(p.fly_height, 0);
    EXPECT_EQ(p.morph_tics, 0);
    EXPECT_EQ(p.ready_weapon, wp_staff) << "no body to say what the chicken held before: the staff";
    EXPECT_EQ(spectator_mode, 0);
}

// ----------------------------------------------------------------------
// Title sequence
// ----------------------------------------------------------------------

struct TitleStep
{
    // The value of demo_sequence after the tic in which the change was seen.
    int32_t step;
    // A copy of the page name, so that the recorded steps stay as they were when the sequence
    // moves on.
    std::string page;
    // Tics counted from the previous recorded step up to and including the one that showed this
    // step. It is therefore the length of the step before, not of this one.
    int32_t tics_since_previous;
};

// Plays the title loop tic by tic and records a step whenever demo_sequence differs after a tic.
// Two advances within one tic would show as a single step, so the caller's list also proves that
// each step lasts at least one tic.
std::vector<TitleStep> RunTitleSequence(int32_t mode, int32_t tics)
{
    game_mode = mode;
    system_variables.demo_internal = 0;
    // Any state but the title would do: the caller checks for GS_TITLE at the end, which must then
    // come from the title loop itself.
    game_state = GS_LEVEL;
    D_BeginTitleLoop();
    std::vector<TitleStep> steps;
    // No step has the number -1, so the step found after the first tic is recorded, with a count
    // of 1.
    int32_t last_step = -1;
    int32_t since = 0;
    for (int32_t tic = 0; tic < tics; ++tic)
    {
        fixture::RunTicAsIs();
        // Counted before the comparison, so the tic that brings the change belongs to the step it
        // ends.
        ++since;
        if (demo_sequence != last_step)
        {
            steps.push_back({demo_sequence, title_page_name, since});
            last_step = demo_sequence;
            since = 0;
        }
    }
    return steps;
}

TEST(VelmoraTitleSequence, WithoutDemosOnlyThePagesShowAndTheSequenceRepeats)
{
    // The two modes differ in one thing, the page shown in steps 5 and 6.
    for (const int32_t mode : {int32_t(mode_registered), int32_t(mode_shareware)})
    {
        SCOPED_TRACE(mode);
        fixture::TickerGuard guard;
        fixture::OnlyPlayerOne();
        current_song = -1;
        const std::string last_page = mode == mode_shareware ? "ORDER" : "CREDIT";
        // Each page's tics and one more; a demo step that plays nothing
        // lasts one tic.
        const std::vector<TitleStep> steps = RunTitleSequence(mode, 1 + 211 + 141 + 1 + 201 + 1 + 201 + 1 + 5);
        // Must stop the test on failure: the loop below indexes the eight expected entries by the
        // recorded size, and a longer list would read past them.
        ASSERT_EQ(steps.size(), 8u);
        const TitleStep expected[] = {
            {0, "TITLE", 1},      {1, "TITLE", 211},  {2, "TITLE", 141},  {3, "CREDIT", 1},
            {4, "CREDIT", 201},   {5, last_page, 1},  {6, last_page, 201}, {0, "TITLE", 1},
        };
        for (size_t i = 0; i < steps.size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(steps[i].step, expected[i].step);
            EXPECT_EQ(steps[i].page, expected[i].page);
            EXPECT_EQ(steps[i].tics_since_previous, expected[i].tics_since_previous);
        }
        EXPECT_EQ(game_state, GS_TITLE);
        EXPECT_EQ(current_song, 48);
        EXPECT_EQ(current_song_looping, 0);
        EXPECT_EQ(user_game, 0);
    }
}

TEST(VelmoraTitleSequence, WithDemosTheDemoStepsAskForTheirDemos)
{
    fixture::TickerGuard guard;
    fixture::OnlyPlayerOne();
    system_variables.demo_internal = 1;
    // The demo steps are 2, 4 and 6, the ones that last a single tic without demos. One advance
    // from 1 reaches the first, and two more each time skip the page between demos.
    demo_sequence = 1;
    D_AdvanceTitleLoop();
    EXPECT_STREQ(playback_demo_name, "demo1");
    // The advance just leaves a request. No game action is run in this test, so the demo itself is
    // never started and the next advances can follow at once.
    EXPECT_EQ(game_action, GA_PLAYDEMO);
    D_AdvanceTitleLoop();
    D_AdvanceTitleLoop();
    EXPECT_STREQ(playback_demo_name, "demo2");
    D_AdvanceTitleLoop();
    D_AdvanceTitleLoop();
    EXPECT_STREQ(playback_demo_name, "demo3");
}

// ----------------------------------------------------------------------
// Players who left, special buttons
// ----------------------------------------------------------------------

TEST(VelmoraTicker, TwoPlayersLeavingInOneTicLeaveTheSecondMessage)
{
    fixture::TickerGuard guard;
    fixture::OnlyPlayerOne();
    // The game believes that players 1 and 2 are present, while the array passed to the tic below
    // says they are not. That difference is what makes them leave.
    player_in_game[1] = player_in_game[2] = 1;
    game_state = GS_TITLE;
    // Keeps the title page from running out, so the tic doesn't also advance the title sequence.
    title_page_tics = 100;
    TicCommand commands[MAXPLAYERS] = {};
    int32_t in_game[MAXPLAYERS] = {1, 0, 0, 0};
    G_RunTic(commands, in_game);
    // Both departures write to the same message and the higher slot comes last. Slots count from 0
    // and names from 1, so slot 2 is player 3.
    EXPECT_STREQ(players[0].message, "PLAYER 3 LEFT THE GAME");
    EXPECT_EQ(players[0].message_tics, 139) << "shown for 140 tics, this one counted";
    EXPECT_EQ(message_lock, 1);
    EXPECT_EQ(player_in_game[1], 0);
    EXPECT_EQ(player_in_game[2], 0);
    EXPECT_EQ(player_in_game[0], 1);
}

TEST(VelmoraTicker, TheSpecialPauseButtonTogglesThePause)
{
    fixture::TickerGuard guard;
    fixture::OnlyPlayerOne();
    game_state = GS_TITLE;
    title_page_tics = 100;
    // Music has to be running beforehand, or the paused flag checked below could be a leftover.
    S_ResumeMusic();
    // With BT_SPECIAL set, the low bits carry a special action instead of ordinary buttons: 1 is
    // the pause here, 2 the save in the tests below.
    players[0].command.buttons = BT_SPECIAL | 1;
    fixture::RunTicAsIs();
    EXPECT_EQ(paused, 1);
    EXPECT_EQ(music_paused, 1);
    // The command still holds the button, so the second tic toggles once more. The pause acts per
    // tic that carries the button, not per press.
    fixture::RunTicAsIs();
    EXPECT_EQ(paused, 0);
}

TEST(VelmoraTicker, ASaveRequestedWhileTicsRunBeforeAFrameIsDeferred)
{
    fixture::WorldGuard world;
    fixture::TickerGuard guard;
    fixture::LoadTickerLevel();
    game_state = GS_LEVEL;
    fixture::TempDir folder;
    std::string dir = folder.path() + "/";
    // The global is made to point into the local string's buffer, so the old pointer must be back
    // before that string goes out of scope. The string must not be changed or moved in between
    // either.
    char *const saved_dir = save_dir;
    save_dir = dir.data();
    const std::string slot_file = dir + "vlmrsav3.sav";
    struct stat st;
    // The slot sits above the two action bits: 3 << 2 = 12, and with the action 2 the low bits
    // make 14.
    const uint8_t save_in_slot_3 = BT_SPECIAL | 2 | (3 << 2);

    players[0].command.buttons = save_in_slot_3;
    // The tic turns the button into a pending action and asks for a picture. The file can't be
    // written yet, because the picture comes from a drawn frame and none is drawn here.
    fixture::RunTicAsIs();
    EXPECT_EQ(game_action, GA_SAVEGAME);
    EXPECT_EQ(save_slot, 3);
    EXPECT_STREQ(save_description, "SAVE GAME");
    EXPECT_EQ(save_picture_requested, 1);

    // Two more tics before a frame is drawn: the save waits and is asked
    // for again.
    players[0].command.buttons = 0;
    // The first of these tics finds the save pending without a picture. It is given up as an
    // action, hence GA_NOTHING below, and handed to the command builder, which repeats the
    // request.
    fixture::RunTicAsIs();
    fixture::RunTicAsIs();
    EXPECT_NE(stat(slot_file.c_str(), &st), 0) << "nothing saved yet";
    EXPECT_EQ(game_action, GA_NOTHING);
    TicCommand next = {};
    G_BuildTicCommand(&next, gametic);
    EXPECT_EQ(next.buttons, save_in_slot_3) << "the builder's next command asks again";

    // The builder's repeated command, then a frame with the picture.
    players[0].command.buttons = save_in_slot_3;
    fixture::RunTicAsIs();
    // The test stands in for the renderer: it withdraws the request and marks the picture as
    // ready, the condition for the next tic to carry out the save.
    save_picture_requested = 0;
    save_picture_valid = 1;
    players[0].command.buttons = 0;
    fixture::RunTicAsIs();
    EXPECT_EQ(stat(slot_file.c_str(), &st), 0) << "saved once the picture is there";
    EXPECT_STREQ(players[0].message, "GAME SAVED");
    // A second build checks that the repeated request was used up; otherwise the game would save
    // again with each new command.
    G_BuildTicCommand(&next, gametic);
    EXPECT_EQ(next.buttons, 0) << "asked for once";
    // The builder keeps state between calls, so it is reset along with the save globals to leave
    // nothing for later tests.
    G_ResetTicCommandBuilder();
    save_dir = saved_dir;
    last_save_name[0] = '\0';
}

TEST(VelmoraTicker, ANetworkSaveIsNamedNetGame)
{
    fixture::TickerGuard guard;
    fixture::OnlyPlayerOne();
    net_game = 1;
    game_state = GS_TITLE;
    title_page_tics = 100;
    // No slot bits are set, so this asks for slot 0. The description depends on net_game: the same
    // kind of request outside a network game gave "SAVE GAME" above.
    players[0].command.buttons = BT_SPECIAL | 2;
    fixture::RunTicAsIs();
    EXPECT_STREQ(save_description, "NET GAME");
}

// ----------------------------------------------------------------------
// Palette flash
// ----------------------------------------------------------------------

TEST(VelmoraPaletteFlash, ThePaletteOfDamageAndBonus)
{
    struct Case
    {
        int32_t damage, bonus;
        int32_t palettes[4];  // by a11y_pal_flash 0-3
    };
    // In setting 0 the red column fits (damage + 7) / 8 + 1, at most 8: damage 9 gives 16 / 8 + 1
    // = 3, damage 56 gives 7 + 1 = 8. The bonus column fits (bonus + 7) / 8 + 8, at most 12: bonus
    // 17 gives 3 + 8 = 11. Settings 1 and 2 stop at lower palettes, and 3 gives none.
    const Case cases[] = {
        {0, 0, {0, 0, 0, 0}},
        {1, 0, {2, 1, 1, 0}},
        {8, 0, {2, 1, 1, 0}},
        {9, 0, {3, 2, 2, 0}},
        {25, 0, {5, 4, 2, 0}},
        {56, 0, {8, 4, 2, 0}},
        {100, 0, {8, 4, 2, 0}},
        {0, 1, {9, 9, 9, 0}},
        {0, 9, {10, 10, 9, 0}},
        {0, 17, {11, 10, 9, 0}},
        {0, 25, {12, 10, 9, 0}},
        {0, 140, {12, 10, 9, 0}},
        {9, 25, {3, 2, 2, 0}},  // damage goes first
    };
    for (const Case &c : cases)
        for (int32_t setting = 0; setting < 4; ++setting)
            EXPECT_EQ(G_FlashPalette(c.damage, c.bonus, setting), c.palettes[setting])
                << "damage " << c.damage << " bonus " << c.bonus << " setting " << setting;
}

TEST(VelmoraPaletteFlash, TheSmoothFlashThroughALevelTic)
{
    struct Case
    {
        int32_t damage, bonus, setting;
        int32_t palette, red, gold;
    };
    // In setting 0 red is four times the damage up to 226, so 10 gives 40, and gold six times the
    // bonus up to 127, so 10 gives 60. Settings 1 and 2 leave about a half and a quarter: 226
    // becomes 113 and 56. Setting 3 brings the strength to 0 but keeps the palette number, 1 for
    // damage or 9 for bonus. With both counts set, damage wins.
    const Case cases[] = {
        {10, 0, 0, 1, 40, 0},   {100, 0, 0, 1, 226, 0}, {100, 0, 1, 1, 113, 0}, {100, 0, 2, 1, 56, 0},
        {100, 0, 3, 1, 0, 0},   {0, 10, 0, 9, 0, 60},   {0, 30, 0, 9, 0, 127},  {0, 30, 1, 9, 0, 64},
        {0, 30, 2, 9, 0, 32},   {0, 30, 3, 9, 0, 0},    {5, 30, 0, 1, 20, 0},
    };
    fixture::WorldGuard world;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.damage << " " << c.bonus << " " << c.setting);
        fixture::TickerGuard guard;
        fixture::LoadTickerLevel();
        system_variables.vis_smooth_palette = 1;
        system_variables.a11y_pal_flash = c.setting;
        players[0].damage_count = c.damage;
        players[0].bonus_count = c.bonus;
        paused = 1;  // the counts stand still
        fixture::RunTicAsIs();
        EXPECT_EQ(flash_palette, c.palette);
        EXPECT_EQ(flash_red_strength, c.red);
        EXPECT_EQ(flash_bonus_strength, c.gold);
        EXPECT_EQ(SmoothPaneAlpha[0], c.red);
        EXPECT_EQ(SmoothPaneAlpha[1], c.gold);
        // Cleared after each case so that a strength left by one can't satisfy the next, or reach
        // a later test.
        SmoothPaneAlpha[0] = SmoothPaneAlpha[1] = 0;
    }
}

TEST(VelmoraPaletteFlash, NoFlashInSpectatorMode)
{
    fixture::WorldGuard world;
    fixture::TickerGuard guard;
    fixture::LoadTickerLevel();
    // Selects the stepped palettes, where a damage of 30 gives (30 + 7) / 8 + 1 = 5.
    system_variables.vis_smooth_palette = 0;
    players[0].damage_count = 30;
    spectator_mode = 1;
    paused = 1;
    fixture::RunTicAsIs();
    EXPECT_EQ(flash_palette, 0);
    // The pause has kept the damage at 30, so the mode is the one thing that differs between the
    // two tics, and the 0 before must have come from it.
    spectator_mode = 0;
    fixture::RunTicAsIs();
    EXPECT_EQ(flash_palette, 5);
}

// ----------------------------------------------------------------------
// Status bar and HUD values
// ----------------------------------------------------------------------

TEST(VelmoraStatusBarValues, TheHealthMarkerMovesTowardsTheHealth)
{
    fixture::WorldGuard world;
    fixture::TickerGuard guard;
    fixture::LoadTickerLevel();
    paused = 1;
    ASSERT_NE(players[0].object, nullptr);
    // From 0 towards 100: a quarter of the difference, at most 8 a tic.
    std::vector<int32_t> markers;
    // A quarter of the way from 0 to 100 is 25, and of the way from 16 still 21, so the limit of 8
    // applies in all three tics.
    for (int tic = 0; tic < 3; ++tic)
    {
        fixture::RunTicAsIs();
        markers.push_back(status_bar_ticker.health_marker);
    }
    EXPECT_EQ(markers, (std::vector<int32_t>{8, 16, 24}));
    // Holds the marker as it was before the latest tic, one step behind the 24.
    EXPECT_EQ(status_bar_ticker.old_health_marker, 16);
    // The difference to 100 is 3, and 3 / 4 is 0 in whole numbers. Without the minimum step the
    // marker would stop short of the health for good.
    status_bar_ticker.health_marker = 97;
    fixture::RunTicAsIs();
    EXPECT_EQ(status_bar_ticker.health_marker, 98) << "at least 1";
    // The marker follows the health of the player's body. Clamped to 0, the difference is 10 and a
    // quarter of it 2, so 10 goes to 8; an unclamped -20 would give a step of 7.
    players[0].object->health = -20;
    status_bar_ticker.health_marker = 10;
    fixture::RunTicAsIs();
    EXPECT_EQ(status_bar_ticker.health_marker, 8) << "a negative health counts as 0";
}

TEST(VelmoraHudValues, TheDisplayedPlayersCountsAndPlace)
{
    fixture::WorldGuard world;
    fixture::TickerGuard guard;
    fixture::LoadTickerLevel();
    paused = 1;
    players[0].items = 2;
    players[0].secrets = 1;
    // The displayed kills come from this level-wide count, not from the player's own kills, which
    // the test leaves alone.
    killed_monsters = 3;
    fixture::RunTicAsIs();
    EXPECT_EQ(hud_values.kills, 3);
    EXPECT_EQ(hud_values.total_kills, 6) << "the six golems";
    EXPECT_EQ(hud_values.items, 2);
    EXPECT_EQ(hud_values.secrets, 1);
    // Positions are shown in whole map units, not in the fixed-point values the body holds.
    EXPECT_EQ(hud_values.x, 128);
    EXPECT_EQ(hud_values.y, 64);
    EXPECT_EQ(hud_values.angle, 0);
}

// ----------------------------------------------------------------------
// The play tic
// ----------------------------------------------------------------------

TEST(VelmoraPlayTic, RemovedThinkersAreFreedAndFreezeModeMovesOnlyPlayers)
{
    fixture::WorldGuard world;
    fixture::TickerGuard guard;
    fixture::LoadTickerLevel();
    std::vector<MapObject *> golems;
    for (MapObject *mo : fixture::MapObjects())
        if (mo->type == 102)
            golems.push_back(mo);
    ASSERT_EQ(golems.size(), 6u);
    // Removal just marks the thinker. It leaves the list when the next tic's walk reaches it,
    // which is why a play tic has to run before the check.
    P_RemoveMobj(golems[0]);
    const int32_t time = level_time;
    const int32_t count = play_tic_count;
    P_RunTic();
    EXPECT_EQ(fixture::VelmoraThingNumber(golems[0]), -2) << "out of the list";
    EXPECT_EQ(level_time, time + 1);
    EXPECT_EQ(play_tic_count, count + 1);

    freeze_mode = 1;
    const int32_t tics = golems[1]->tics;
    // Gives the golem something to do: without momentum it might stand still anyway and the freeze
    // would prove nothing. The player gets the same push and must move.
    golems[1]->momentum_x = 4 * fixture::U;
    const fixed_t x = golems[1]->x;
    players[0].object->momentum_x = 4 * fixture::U;
    const fixed_t player_x = players[0].object->x;
    P_RunTic();
    EXPECT_EQ(golems[1]->x, x);
    EXPECT_EQ(golems[1]->tics, tics);
    EXPECT_NE(players[0].object->x, player_x);
    EXPECT_EQ(level_time, time + 1) << "the level clock stands still";
    // Two tics have run by now, one of them frozen. This count goes on through the freeze while
    // level_time doesn't, so the two can't be used in place of each other.
    EXPECT_EQ(play_tic_count, count + 2);
}

TEST(VelmoraPlayTic, ALevelTimeLimitEndsTheLevel)
{
    fixture::WorldGuard world;
    fixture::TickerGuard guard;
    fixture::LoadTickerLevel();
    // The limit is counted in tics here: the first leaves the level running and the second ends
    // it.
    deathmatch_time_limit = 2;
    // Set so that the check at the end can see it cleared: running out of time is a normal exit
    // and must not lead to the secret map.
    secret_exit = 1;
    P_RunTic();
    EXPECT_EQ(game_action, GA_NOTHING);
    P_RunTic();
    EXPECT_EQ(game_action, GA_COMPLETED);
    EXPECT_EQ(secret_exit, 0);
}

// Loads the level and plays 700 game tics with the player walking and
// turning: the golems wake, chase and fight.
uint64_t PlayTics()
{
    // Each run starts from a fresh load. Whatever state the digest depends on has to be reset by
    // it, or the second run would begin where the first ended.
    fixture::LoadTickerLevel();
    game_state = GS_LEVEL;
    for (int tic = 0; tic < 700; ++tic)
    {
        TicCommand &command = players[0].command;
        // Starts from an empty command, so nothing of the last tic's input stays in fields not set
        // below.
        command = TicCommand{};
        // The input depends on the tic number alone, which makes both runs the same: forward for
        // 50 tics and back for 50, a turn in the first 10 of every 70, and an attack in one tic of
        // every 35.
        command.forward_move = int8_t(tic % 100 < 50 ? 25 : -25);
        command.angle_turn = int16_t(tic % 70 < 10 ? 640 : 0);
        command.buttons = tic % 35 == 0 ? BT_ATTACK : 0;
        fixture::RunTicAsIs();
    }
    return fixture::VelmoraWorldDigest();
}

TEST(VelmoraPlayTic, RealTicsOnAFixtureLevelGiveTheSameWorldTwice)
{
    fixture::WorldGuard world;
    fixture::TickerGuard guard;
    fixture::LoadTickerLevel();
    // Taken before any play. Comparing it with the digest after play shows that the digest reacts
    // to the world; one that never changed would pass the equality check as well.
    const uint64_t loaded = fixture::VelmoraWorldDigest();
    const uint64_t first = PlayTics();
    EXPECT_EQ(level_time, 700);
    // The player walked and the golems woke and moved.
    ASSERT_NE(players[0].object, nullptr);
    EXPECT_NE(players[0].object->x, 128 * fixture::U);
    int32_t moved = 0;
    // Spawn points are in whole map units and positions in fixed point, hence the factor. Each
    // golem away from its spawn point adds one.
    for (MapObject *mo : fixture::MapObjects())
        moved += mo->type == 102 && (mo->x != mo->spawn_point.x * fixture::U || mo->y != mo->spawn_point.y * fixture::U);
    EXPECT_GT(moved, 0);
    const uint64_t second = PlayTics();
    EXPECT_EQ(first, second);
    EXPECT_NE(first, loaded);
}

}  // namespace

namespace {

// ----------------------------------------------------------------------
// Rebirth
// ----------------------------------------------------------------------


TEST(VelmoraRebirth, ANetworkPlayerWhoseStartIsTakenAppearsAtAnotherOne)
{
    fixture::WorldGuard world;
    fixture::TickerGuard guard;
    fixture::LoadTickerLevel();
    game_state = GS_LEVEL;
    net_game = 1;
    player_in_game[1] = 1;
    players[1].state = PST_REBORN;
    // Player 1's own start is taken by a golem, player 0's by player 0; the
    // third start is free. The old body lies far away in the last room.
    MapObject *old_body = P_SpawnMobj(700 * fixture::U, 64 * fixture::U, ONFLOORZ, MT_PLAYER, false);
    // Body and player point at each other, and both links are needed: the checks below expect the
    // rebirth to cut this one and to give the player another body.
    old_body->player = &players[1];
    players[1].object = old_body;
    // Copied from a valid start first, so the fields not set below keep usable values. The type is
    // the slot number plus one, here 2.
    player_starts[1] = player_starts[0];
    player_starts[1].x = 420;
    player_starts[1].y = 64;
    player_starts[1].type = 2;
    player_starts[2] = player_starts[0];
    // The y of player 0's start is kept, so this start lies on the same line, 72 units from his at
    // x = 128.
    player_starts[2].x = 200;
    player_starts[2].type = 3;
    paused = 1;  // the new body stays where it appeared
    fixture::RunTicAsIs();
    ASSERT_NE(players[1].object, nullptr);
    EXPECT_NE(players[1].object, old_body);
    EXPECT_EQ(old_body->player, nullptr) << "the old body stays behind";
    EXPECT_EQ(players[1].object->player, &players[1]);
    EXPECT_EQ(players[1].object->x, 200 * fixture::U) << "the third start, the first free one";
    EXPECT_EQ(player_starts[2].type, 3) << "the start's own number is back";
    EXPECT_EQ(game_action, GA_NOTHING) << "a network game reloads nothing";
}

TEST(VelmoraRebirth, OutsideNetworkGamesADeadPlayerReloadsTheLevel)
{
    fixture::WorldGuard world;
    fixture::TickerGuard guard;
    fixture::LoadTickerLevel();
    game_state = GS_LEVEL;
    players[0].state = PST_REBORN;
    // Moves the body off its start, so that finding it at 128 again can come only from the reload.
    players[0].object->x += 64 * fixture::U;
    fixture::RunTicAsIs();
    EXPECT_EQ(players[0].state, PST_LIVE);
    EXPECT_EQ(players[0].object->x, 128 * fixture::U) << "back at the start of the reloaded level";
    // The reload sets the clock to 0 and the same tic then goes on to play, counting one.
    EXPECT_EQ(level_time, 1);
}

}  // namespace

namespace {

// ----------------------------------------------------------------------
// Chat characters
// ----------------------------------------------------------------------

// Runs one tic per character of the sender's chat bytes.
void Chat(int32_t sender, const std::vector<uint8_t> &bytes)
{
    // A command carries a single chat byte, so a message of n bytes takes n tics. All commands are
    // cleared before each, or the other players would repeat what they held.
    for (const uint8_t c : bytes)
    {
        for (Player &p : players)
            p.command = TicCommand{};
        players[sender].command.chat_char = c;
        fixture::RunTicAsIs();
    }
}

struct ChatSetUp
{
    // As members the guards are built before the constructor body touches any globals, and are
    // released after the destructor body, in reverse order.
    fixture::WorldGuard world;
    fixture::TickerGuard guard;
    // Initialised before the constructor body sets ticdup to 1, so it holds the value to put back.
    int32_t dup = ticdup;
    explicit ChatSetUp(int32_t in_game)
    {
        fixture::LoadTickerLevel();
        // The chat font of this test's data gives the characters' widths,
        // not one of an earlier test's lump directory.
        fixture::AddScreenLumps();
        CT_Init();
        game_state = GS_LEVEL;
        net_game = 1;
        ticdup = 1;
        gametic = 0;
        system_variables.msg_show = 1;
        // Slot 0 is already in the game, so in_game counts it too: 3 adds slots 1 and 2, and 1
        // adds nobody.
        for (int32_t i = 1; i < in_game; ++i)
            player_in_game[i] = 1;
        paused = 1;  // only the players without bodies would think
    }
    ~ChatSetUp()
    {
        ticdup = dup;
    }
};

TEST(VelmoraChat, AMessageToEverybodyReachesTheConsolePlayerWithTheSendersColour)
{
    ChatSetUp setup(3);
    fixture::CallRecorder calls;
    // The first byte addresses the message, 5 meaning everybody. 127 takes back the last
    // character, here the X, and 13 sends. With three players in the game the text is preceded by
    // the sender's colour.
    Chat(1, {5, 'H', 'I', 'X', 127, 13});
    EXPECT_STREQ(players[0].message, "YELLOW:  HI");
    EXPECT_EQ(message_lock, 1);
    ASSERT_EQ(calls.sounds.size(), 1u);
    EXPECT_EQ(calls.sounds[0].sound, 126);
}

TEST(VelmoraChat, WithTwoPlayersTheTextComesAloneAndOnlyToItsAddressee)
{
    ChatSetUp setup(2);
    fixture::CallRecorder calls;
    // An address from 1 up names a single player, the slot plus one, so 1 is the console player in
    // slot 0.
    Chat(1, {1, 'O', 'K', 13});
    EXPECT_STREQ(players[0].message, "OK");
    // Cleared so that any message arriving from the next two inputs would be noticed.
    players[0].message = nullptr;
    Chat(1, {2, 'N', 'O', 13});  // to player 2: not the console player
    EXPECT_EQ(players[0].message, nullptr);
    // The 6 drops the message begun before it, so the 13 that follows ends an empty one and must
    // send nothing.
    Chat(1, {5, 'A', 6, 13});  // aborted: nothing to send
    EXPECT_EQ(players[0].message, nullptr);
    // The total over all three inputs: the one message that was delivered made the one sound.
    EXPECT_EQ(calls.sounds.size(), 1u);
}

TEST(VelmoraChat, TheConsolePlayerAloneIsToldSo)
{
    ChatSetUp setup(1);
    fixture::CallRecorder calls;
    Chat(0, {5, 'Y', 'O', 13});
    EXPECT_STREQ(players[0].message, "THERE ARE NO OTHER PLAYERS IN THE GAME!");
    ASSERT_EQ(calls.sounds.size(), 1u);
    EXPECT_EQ(calls.sounds[0].sound, 126);
}

}  // namespace

namespace {

// ----------------------------------------------------------------------
// Inventory bar, timers, clock, crosshair
// ----------------------------------------------------------------------

TEST(VelmoraTicker, TheInventoryBarClosesOnTheArtifactUnderTheCursor)
{
    fixture::TickerGuard guard;
    fixture::OnlyPlayerOne();
    game_state = GS_TITLE;
    title_page_tics = 100;
    players[0].inventory[0] = {arti_health, 1};
    players[0].inventory[1] = {arti_torch, 2};
    players[0].inventory_slots = 2;
    players[0].ready_artifact = arti_health;
    // The cursor is a global that the test saves and restores itself.
    const int32_t cursor = inventory_cursor;
    inventory_cursor = 1;
    inventory_bar_open = 1;
    // The first tic brings this to 1 and the bar stays open. The second brings it to 0, which
    // closes the bar and makes the artifact at cursor 1 the ready one.
    inventory_time = 2;
    fixture::RunTicAsIs();
    EXPECT_EQ(inventory_bar_open, 1);
    EXPECT_EQ(players[0].ready_artifact, arti_health);
    fixture::RunTicAsIs();
    EXPECT_EQ(inventory_bar_open, 0);
    EXPECT_EQ(players[0].ready_artifact, arti_torch);
    inventory_cursor = cursor;
}

TEST(VelmoraTicker, TheMessageLockClearsWhenTheMessageRunsOut)
{
    fixture::TickerGuard guard;
    fixture::OnlyPlayerOne();
    game_state = GS_TITLE;
    title_page_tics = 100;
    players[0].message_tics = 2;
    // Runs out a tic before the ordinary message. The lock must hold at that point, since it
    // belongs to the ordinary message's timer.
    players[0].secret_message_tics = 1;
    message_lock = 1;
    fixture::RunTicAsIs();
    EXPECT_EQ(message_lock, 1);
    EXPECT_EQ(players[0].secret_message_tics, 0);
    fixture::RunTicAsIs();
    EXPECT_EQ(players[0].message_tics, 0);
    EXPECT_EQ(message_lock, 0);
}

TEST(VelmoraTicker, TheLevelAndTotalTimeTexts)
{
    fixture::TickerGuard guard;
    fixture::OnlyPlayerOne();
    game_state = GS_TITLE;
    title_page_tics = 100;
    system_variables.widget_time = 1;
    system_variables.widget_totaltime = 3;
    level_time = 35 * 75;  // 1:15
    // One hour of finished levels. The total text adds the current level's 1:15 to it, giving
    // 01:01:15, so the variable must not already include the running level.
    total_level_time = 35 * 3600;
    fixture::RunTicAsIs();
    EXPECT_STREQ(hud_level_time, "01:15");
    EXPECT_STREQ(hud_total_time, "01:01:15.00");
}

TEST(VelmoraHudClock, TwelveAndTwentyFourHours)
{
    struct Case
    {
        int32_t mode, hour, minute;
        const char *text;
    };
    // Mode 1 is the 12-hour clock, where hour 0 is written as 12 AM, 12 stays 12 PM and 13 becomes
    // 1 PM. Mode 2 keeps 0 to 23. Minutes have two digits in both, hours no leading zero.
    const Case cases[] = {
        {1, 0, 5, "12:05 AM"}, {1, 11, 59, "11:59 AM"}, {1, 12, 30, "12:30 PM"}, {1, 13, 7, "1:07 PM"},
        {2, 0, 5, "0:05"},     {2, 23, 59, "23:59"},
    };
    for (const Case &c : cases)
    {
        char text[64] = "";
        HU_FormatClock(text, sizeof(text), c.mode, c.hour, c.minute);
        EXPECT_STREQ(text, c.text) << c.mode << " " << c.hour << ":" << c.minute;
    }
}

TEST(VelmoraCrosshair, TheTargetAheadOfTheDisplayedPlayer)
{
    fixture::WorldGuard world;
    fixture::TickerGuard guard;
    fixture::LoadTickerLevel();
    game_state = GS_LEVEL;
    paused = 1;
    fixture::RunTicAsIs();
    EXPECT_EQ(crosshair_target, nullptr) << "off: no trace";
    // The trace runs when something displays its result; this widget is enough to switch it on.
    system_variables.widget_health = 1;
    fixture::RunTicAsIs();
    ASSERT_NE(crosshair_target, nullptr);
    EXPECT_EQ(crosshair_target->type, 102);
    EXPECT_EQ(crosshair_target->x, 360 * fixture::U) << "the golem on the player's line, 16 units aside";
    // Angles use the full 32-bit range, so this is half a turn. The target found in the tic before
    // has to be cleared when the new trace meets nothing, or it would go on pointing at the golem.
    players[0].object->angle = 0x80000000u;  // facing the west wall
    fixture::RunTicAsIs();
    EXPECT_EQ(crosshair_target, nullptr);
}

}  // namespace

namespace {

// ----------------------------------------------------------------------
// World done, victory, new game
// ----------------------------------------------------------------------

TEST(VelmoraGameActions, WorldDoneLoadsTheNextLevelAndRearmsRewinding)
{
    fixture::WorldGuard world;
    fixture::TickerGuard guard;
    fixture::LoadTickerLevel();
    game_state = GS_INTERMISSION;
    // This and the values below are all set away from what the action should leave, so each check
    // shows a reset and not a value that was right before.
    music_override = 5;
    episode_end = 1;
    rewind_state.disabled = 1;
    rewind_state.countdown = 40;
    level_time = 900;
    game_action = GA_WORLDDONE;
    G_RunGameActions();
    EXPECT_EQ(game_action, GA_NOTHING);
    EXPECT_EQ(game_state, GS_LEVEL);
    EXPECT_EQ(music_override, -1);
    EXPECT_EQ(episode_end, 0);
    EXPECT_EQ(rewind_state.disabled, 0);
    EXPECT_EQ(rewind_state.countdown, 0);
    EXPECT_EQ(level_time, 0) << "the level was loaded again";
}

TEST(VelmoraGameActions, VictoryStartsTheFinale)
{
    fixture::TickerGuard guard;
    fixture::AddScreenLumps();
    game_state = GS_INTERMISSION;
    game_episode = 1;
    // A later stage than the first, to show that the action starts the finale over.
    finale.stage = 2;
    S_StopSong();
    game_action = GA_VICTORY;
    G_RunGameActions();
    EXPECT_EQ(game_action, GA_NOTHING);
    EXPECT_EQ(game_state, GS_FINALE);
    EXPECT_EQ(finale.stage, 0) << "the text first";
    EXPECT_EQ(current_song, 50) << "the finale song";
}

// Stands in for the real frame capture through rewind_take_frame. The zeroed frame and its
// one-byte payload are separate heap blocks that pass to the caller; the contents don't matter,
// because the test counts frames and never restores one.
KeyFrame *OneFullFrame()
{
    auto *frame = static_cast<KeyFrame *>(calloc(1, sizeof(KeyFrame)));
    frame->kind = KEYFRAME_FULL;
    frame->data = malloc(1);
    return frame;
}

TEST(VelmoraGameActions, ANewGameFreesTheKeyFramesUnlessAReplayRuns)
{
    for (const int32_t replaying : {0, 1})
    {
        SCOPED_TRACE(replaying);
        fixture::WorldGuard world;
        fixture::TickerGuard guard;
        fixture::LoadTickerLevel();
        system_variables.rewind_enable = 1;
        system_variables.rewind_interval = 1;
        game_state = GS_LEVEL;
        rewind_take_frame = OneFullFrame;
        // With an interval of 1 a frame is due at this level time. The check after the capture
        // makes sure there is one to free.
        level_time = 1;
        G_CaptureKeyFrame();
        ASSERT_EQ(rewind_state.count, 1);
        // Set after the capture, so that both cases start with exactly one frame and differ in
        // this flag alone.
        rewind_state.replaying = replaying;
        rewind_state.disabled = 1;
        rewind_state.countdown = 9;
        music_override = 3;
        coop_spawns = 1;
        new_game_skill = 3;
        new_game_episode = 1;
        new_game_map = 1;
        // Differs from the requested skill 3, so the check below can tell that the new game took
        // it over.
        game_skill = 0;
        game_action = GA_NEWGAME;
        G_RunGameActions();
        EXPECT_EQ(game_action, GA_NOTHING);
        EXPECT_EQ(game_skill, 3) << "the requested game started";
        EXPECT_EQ(music_override, -1);
        EXPECT_EQ(coop_spawns, 0);
        EXPECT_EQ(rewind_state.disabled, 0);
        EXPECT_EQ(rewind_state.countdown, 0);
        // During a replay the frames must survive the start of a new game, while the other rewind
        // fields are reset in both cases.
        EXPECT_EQ(rewind_state.count, replaying ? 1 : 0);
        rewind_state.replaying = 0;
    }
}

}  // namespace
