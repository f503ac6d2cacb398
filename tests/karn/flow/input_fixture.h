// Shared set-up of the first game's input tests: the menu fixture's data and
// clock, default controls, a two-player level and a clean command builder.
#pragma once
#include <cstring>

#include "config/controls.h"
#include "config/system_variables.h"
#include "display/game_hooks.h"
#include "display/gamepad.h"
#include "display/input.h"
#include "karn/flow/chat.h"
#include "karn/flow/cheats.h"
#include "karn/flow/game_responder.h"
#include "karn/flow/messages.h"
#include "karn/flow/tic_command_builder.h"
#include "karn/menus/menu_fixture.h"
#include "karn/play/player.h"
#include "karn/flow/game_ticker.h"
#include "net/tic_loop.h"
#include "karn/flow/demos.h"
#include "karn/flow/game_actions.h"
#include "karn/flow/game_main.h"
#include "karn/play/tic_command.h"

// Puts the global state that input handling reads into fixed values before each test, then drives
// the real event and command functions. A test feeds events through Key, collects the resulting
// command with Build and reads the console player's text with Message. Because all this state is
// global, SetUp assigns it afresh and TearDown takes the players out of the game again.
class InputTest : public fixture::MenuTest
{
  protected:
    void SetUp() override
    {
        // The base set-up goes first, so the values assigned below win over any it sets.
        fixture::MenuTest::SetUp();
        G_ResetTicCommandBuilder();
        memset(players, 0, sizeof(players));
        // Zeroing alone would leave pending_weapon at 0 instead of the explicit no-change value.
        for (Player &p : players)
            p.pending_weapon = WP_NOCHANGE;
        player_in_game[0] = player_in_game[1] = 1;
        player_in_game[2] = player_in_game[3] = 0;
        console_player = display_player = 0;
        spectating = 0;
        short_tics = 0;
        freeze_mode = 0;
        single_demo = 0;
        single_tic_mode = 0;
        ticdup = 1;
        game_state = 0;
        MenuActive = 0;
        mouse_sensitivity = 5;
        mouse_sensitivity_y = 5;
        mouse_acceleration = 2.0f;
        mouse_threshold = 10;
        mouse_novert = 1;
        mouse_y_invert = 0;
        use_analog = 0;
        joystick_move_sensitivity = 10;
        joystick_turn_sensitivity = 10;
        system_variables.mouse_look = 0;
        system_variables.gp_flip_levels = 0;
        system_variables.compat_auto_sr50 = 0;
        system_variables.rewind_enable = 1;
        system_variables.game_speed = 100;
        save_request = SaveRequest{};
        message_lock = 0;
        memset(consistency_table, 0, sizeof(consistency_table));
        // Called after the assignments above, so any setting read here is this test's and not an
        // earlier one's.
        G_SelectSideMoveSpeeds();
        CT_Init();
        // A cheat half typed by an earlier test would take this test's keys.
        ST_ResetCheats();
    }

    void TearDown() override
    {
        // Later tests of other modules expect no player in the game.
        for (int32_t &in : player_in_game)
            in = 0;
        net_game = 0;
        spectating = 0;
        G_ResetTicCommandBuilder();
        fixture::MenuTest::TearDown();
    }

    static TicCommand Build(int tic = 0)
    {
        TicCommand cmd;
        // A non-zero fill exposes fields the builder leaves unset: an untouched byte reads 0x5A,
        // not a plausible 0.
        memset(&cmd, 0x5A, sizeof(cmd));
        G_BuildTicCommand(&cmd, tic);
        return cmd;
    }
    // Returns the handler's own result, so a test can check whether the event was taken.
    static int Key(int32_t type, int32_t key, int32_t typed = 0)
    {
        InputEvent ev = {type, key, 0, typed, 0, 0};
        return G_HandleEvent(&ev);
    }
    // Follows console_player, so changing that index selects another player's message.
    static const char *Message()
    {
        return players[console_player].message;
    }
};
