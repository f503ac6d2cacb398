// The first game's tic-command builder with keys, mouse and gamepad all
// active: one command per iteration.
#include <benchmark/benchmark.h>

#include "config/controls.h"
#include "config/system_variables.h"
#include "display/gamepad.h"
#include "display/input.h"
#include "karn/flow/tic_command_builder.h"
#include "karn/play/player.h"
#include "karn/flow/game_actions.h"
#include "karn/flow/game_main.h"
#include "karn/play/tic_command.h"

namespace {

// Measures building one command from held keys, mouse buttons, mouse motion and stick axes
// together. The player and game state are set once; the inputs are set again in each pass, so
// every command starts from the same load whatever the calls before did to them.
void BM_BuildTicCommand(benchmark::State &state)
{
    G_ResetTicCommandBuilder();
    player_in_game[0] = 1;
    console_player = 0;
    players[0].ready_weapon = WP_PISTOL;
    players[0].pending_weapon = WP_NOCHANGE;
    players[0].weapon_owned[WP_PISTOL] = players[0].weapon_owned[WP_CHAINGUN] = 1;
    game_state = 0;
    system_variables.mouse_look = 1;
    use_analog = 1;
    controls.mouse_dclick_use = 1;
    int tic = 0;
    for (auto _ : state)
    {
        game_keys[controls.key_up] = 1;
        game_keys[controls.key_left] = 1;
        game_keys[controls.key_strafeleft] = 1;
        game_keys[controls.key_fire] = 1;
        // The button is down on odd tics and up on even ones.
        G_SetMouseButtons(tic & 1 ? 1 << controls.mouseb_forward : 0);
        mouse_x = 17;
        mouse_y = -9;
        joy_turn = 20000;
        joy_move = -40000;
        joy_strafe = 12000;
        // Set for tics 8 to 15 of every 16, clear for 0 to 7.
        next_weapon = tic & 8 ? 1 : 0;
        G_ApplyMouseMotion();
        // New motion after the first was applied, so the builder has some of its own to handle.
        mouse_x = 5;
        mouse_y = 3;
        TicCommand cmd;
        G_BuildTicCommand(&cmd, tic++);
        benchmark::DoNotOptimize(cmd);
    }
}
BENCHMARK(BM_BuildTicCommand);

}  // namespace

BENCHMARK_MAIN();
