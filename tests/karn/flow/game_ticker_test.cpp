/*
 * Runs single game tics through G_RunTic with hand-made commands and checks what each tic does to
 * the shared game state: departures, turbo marks, save and pause buttons, and the tickers of a
 * level. The fixture supplies one command and one presence flag for each of eight slots, and
 * resets the game globals before and after every test. The tests stay in the intermission state,
 * which needs no play simulation; only the last one switches to a level.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "karn/flow/chat.h"
#include "karn/flow/demos.h"
#include "karn/flow/game_flow_fixture.h"
#include "karn/flow/status_face.h"
#include "karn/play/tic_command.h"
#include "karn/flow/tic_command_builder.h"
#include "patch/patch_strings.h"
#include "support/child_process.h"
#include "support/fresh_process.h"
#include "karn/render/automap.h"
#include "engine/render/view_frame.h"
#include "support/recorded_calls.h"

namespace {

class GameTickerTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        fixture::ResetGameFlow();
        game_state = gs_intermission;  // no play simulation needed
    }
    void TearDown() override { fixture::ResetGameFlow(); }
    TicCommand commands[8] = {};
    // Slots 0 to 3 count as present. A 0 here against a 1 in player_in_game is what the tic sees
    // as a player leaving.
    int32_t in_game[8] = {1, 1, 1, 1};
};

TEST_F(GameTickerTest, PlayerWhoLeftIsNamedByNumberFromOne)
{
    for (int i = 0; i < 4; ++i)
        player_in_game[i] = 1;
    in_game[3] = 0;
    G_RunTic(commands, in_game);
    ASSERT_NE(players[0].message, nullptr);
    EXPECT_STREQ(players[0].message, "Player 4 left the game");
    EXPECT_EQ(players[0].message_time, 139);  // 140, less this tic
    EXPECT_EQ(player_in_game[3], 0);
    EXPECT_EQ(message_lock, 1);
}

// The replacement is shorter than the text it replaces and holds no player number. Slot 1 would be
// named as 2, yet "Gone" must come out unchanged.
TEST_F(GameTickerTest, ShortReplacementOfTheLeftTextIsNotOverrun)
{
    // The replacement stays for the process: set it in a child.
    auto r = fixture::RunInChild([&] {
        fixture::EnsureZone();
        DEH_AddStringReplacement("Player 1 left the game", "Gone");
        player_in_game[1] = 1;
        in_game[1] = 0;
        G_RunTic(commands, in_game);
        return std::string(players[0].message);
    });
    EXPECT_EQ(r.text, "Gone");
}

// A mark set at tic 50 waits for its slot's turn: 64 / 32 = 2, which matches slot 2. That slot's
// next turn would be tic 192, past the end of the loop, so the cleared mark is checked separately.
TEST_F(GameTickerTest, TurboMessageAtThePlayersTurn)
{
    for (int i = 0; i < 3; ++i)
        player_in_game[i] = 1;
    commands[2].forward_move = 51;
    std::string seen_at;
    for (gametic = 50; gametic <= 130; ++gametic)
    {
        // Clearing the message before each tic ties a message to the tic that set it.
        players[0].message = nullptr;
        G_RunTic(commands, in_game);
        // The fast move lasts for one tic only, so the message at 64 must come from the stored
        // mark.
        commands[2].forward_move = 0;
        if (players[0].message != nullptr && std::string(players[0].message) == "Brown:  is turbo!")
            seen_at += std::to_string(gametic) + " ";
    }
    // 64 is the first multiple of 32 with (tic / 32) mod 4 = 2; the mark is then cleared.
    EXPECT_EQ(seen_at, "64 ");
    EXPECT_EQ(turbo_marks[2], 0);
}

TEST_F(GameTickerTest, SaveCommandIsIgnoredDuringDemoPlayback)
{
    struct Case
    {
        int32_t playback;
        int32_t action;
        int32_t wanted;
    } cases[] = {{1, ga_nothing, 0}, {0, ga_savegame, 1}};
    for (const auto &c : cases)
    {
        fixture::ResetGameFlow();
        game_state = gs_intermission;
        NetGameFlags.demoplayback = c.playback;
        // The low two bits hold the action, 2 for a save, and the slot starts at bit 2: 5 << 2 is
        // 20, which is read back as slot 5.
        commands[0].buttons = uint8_t(BT_SPECIAL | 2 | (5 << 2));
        // The played record carries the same save command.
        uint8_t record[4] = {0, 0, 0, commands[0].buttons};
        // Playback takes its commands from this buffer. With long_tics off a command is four
        // bytes, with the buttons last, so the record holds exactly one.
        demo_cursor = record;
        demo_end = record + 4;
        long_tics = 0;
        G_RunTic(commands, in_game);
        EXPECT_EQ(game_action, c.action) << c.playback;
        EXPECT_EQ(save_preview_wanted, c.wanted);
        if (!c.playback)
        {
            EXPECT_EQ(save_slot, 5);
            EXPECT_STREQ(save_description, "NET GAME");
        }
    }
}

// A save made while recording must ask for the pause again if the game was paused, so
// pause_request is expected to equal the paused value of each round.
TEST_F(GameTickerTest, SaveWhileRecordingPausedSendsThePauseAgain)
{
    for (int32_t paused : {0, 1})
    {
        fixture::ResetGameFlow();
        game_state = gs_intermission;
        G_ResetTicCommandBuilder();
        NetGameFlags.demorecording = 1;
        NetGameFlags.paused = paused;
        commands[0].buttons = uint8_t(BT_SPECIAL | 2 | (3 << 2));
        G_RunTic(commands, in_game);
        EXPECT_EQ(pause_request, paused);
    }
    commands[0].buttons = 0;
    G_ResetTicCommandBuilder();
}

// The same pause command is sent twice, giving 1 and then 0. With the menu open the tic is counted
// as frozen, and the move of 25 does not reach the player's command.
TEST_F(GameTickerTest, PauseCommandTogglesAndAFrozenGameAppliesNoCommand)
{
    commands[0].buttons = uint8_t(BT_SPECIAL | 1);
    G_RunTic(commands, in_game);
    EXPECT_EQ(NetGameFlags.paused, 1);
    G_RunTic(commands, in_game);
    EXPECT_EQ(NetGameFlags.paused, 0);

    menu_open = 1;
    commands[0].forward_move = 25;
    G_RunTic(commands, in_game);
    EXPECT_EQ(frozen_tic_count, 1);
    EXPECT_EQ(players[0].command.forward_move, 0);
    menu_open = 0;
}

TEST_F(GameTickerTest, LevelTicRunsTheLevelTickersInOrder)
{
    game_state = gs_level;
    net_game = 1;
    player_in_game[1] = 1;
    memset(chat_lines, 0, sizeof(chat_lines));
    commands[0].chat_char = 'A';
    commands[1].chat_char = 'B';
    const int32_t before = level_time;
    // The automap's tic keeps the scale of the tic for its frames.
    automap_active = 1;
    automap.scale_mtof = 12345;
    automap.tic_scale = 0;
    ST_Start();
    // The blink count is set after ST_Start, so starting the status bar cannot replace the 5 that
    // the ticker should bring down to 4.
    players[0].key_blink_tics[2] = 5;
    G_RunTic(commands, in_game);
    automap_active = 0;
    // The play simulation's tic runs first (it advances the level time),
    // then the status-bar ticker (it counts the key blink down).
    EXPECT_EQ(level_time, before + 1);
    EXPECT_EQ(players[0].key_blink_tics[2], 4);
    EXPECT_EQ(automap.tic_scale, 12345);
    EXPECT_STREQ(recorded_calls, "");
    // Then the chat step of every player in the game, from the commands.
    EXPECT_STREQ(chat_lines[0].text, "A");
    EXPECT_STREQ(chat_lines[1].text, "B");
    commands[0].chat_char = commands[1].chat_char = 0;
}

}  // namespace
