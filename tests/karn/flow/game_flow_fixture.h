// Puts the first game's flow state (mode, version, players, flags, game
// state) back to a plain single-player start, so each case stands alone.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "config/system_variables.h"
#include "game_data/game_data_search.h"
#include "game_data/iwad_table.h"
#include "karn/flow/demos.h"
#include "karn/flow/finale.h"
#include "karn/flow/game_actions.h"
#include "karn/flow/game_identity.h"
#include "karn/flow/game_main.h"
#include "karn/flow/game_ticker.h"
#include "karn/flow/intermission.h"
#include "karn/menus/menu_engine.h"
#include "karn/play/player.h"
#include "net/tic_loop.h"
#include "karn/flow/messages.h"
#include "karn/flow/new_game.h"
#include "karn/play/play_tic.h"
#include "karn/flow/sound_fixture.h"
#include "karn/flow/tic_command_builder.h"
#include "support/args.h"
#include "support/fresh_process.h"
#include "support/recorded_calls.h"

namespace fixture {

inline void ResetGameFlow(int32_t mode = mode_registered, int32_t version = version_1_9)
{
    game_mode = mode;
    game_version = version;
    game_variant = 0;
    tendon_loaded = 0;
    net_game = 0;
    single_demo = 0;
    dev_mode = 0;
    memset(&NetGameFlags, 0, sizeof(NetGameFlags));
    net_game = 0;
    deathmatch_mode = 0;
    memset(players, 0, sizeof(Player) * MAXPLAYERS);
    for (int i = 0; i < 4; ++i)
        player_in_game[i] = i == 0;
    console_player = 0;
    display_player = 0;
    message_lock = 0;
    menu_open = 0;
    game_action = ga_nothing;
    game_state = gs_level;
    // A finale left in its cast call would draw the cast screen.
    finale.stage = 0;
    demo_sequence = -1;
    advance_demo = 0;
    secret_exit = 0;
    finished_levels_time = 0;
    memset(&intermission_info, 0, sizeof(intermission_info));
    // No intermission runs: an earlier test's would tick on the emptied
    // record and divide by its zero maximums.
    intermission.info = nullptr;
    memset(&level_totals, 0, sizeof(level_totals));
    level_time = 0;
    game_episode = 1;
    game_map = 1;
    gametic = 0;
    ticdup = 1;
    system_variables.demo_internal = 1;
    system_variables.msg_local_time = 0;
    G_ResetTicker();
    G_ResetLevelStat();
    // The finale's text stage: an earlier test may have left the cast call.
    finale.stage = 0;
    // No recording buffer: an earlier test's was freed with its zone tags.
    demo_buffer = demo_cursor = demo_end = nullptr;
    UseRecordingSound();
    ClearRecordedCalls();
}

// A plain start as above with no demo recorded or played, no start-up
// options and no key held, the argument vector given.
inline void ResetDemoState(const std::vector<std::string> &args = {"merid-karn"})
{
    EnsureZone();
    ResetGameFlow();
    SetArgs(args);
    demo_buffer = demo_cursor = demo_end = nullptr;
    demo_record_counter = 0;
    demo_record_name[0] = demo_base_name[0] = '\0';
    timing_demo = long_tics = short_tics = 0;
    deathmatch_mode = respawn_option = fast_option = no_monsters_option = 0;
    load_slot = -1;
    memset(game_keys, 0, sizeof(game_keys));
}

// Runs `count` game tics, player 1 given the commands of `live` (none: empty
// ones), the players in the game as they are; after(t) follows tic t.
template <typename AfterTic> void RunGameTics(int count, const TicCommand *live, AfterTic after)
{
    TicCommand commands[4] = {};
    int32_t in_game[4];
    for (int t = 0; t < count; ++t)
    {
        if (live != nullptr)
            commands[0] = live[t];
        for (int i = 0; i < 4; ++i)
            in_game[i] = player_in_game[i];
        G_RunTic(commands, in_game);
        ++gametic;
        after(t);
    }
}

}  // namespace fixture
