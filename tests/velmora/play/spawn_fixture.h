// The game-flow values that spawning and the level start read and change,
// saved when a test starts and put back when it ends, with the level-wide
// lists of starts and spots emptied on both sides.
#pragma once
#include <cstring>

#include "display/game_hooks.h"
#include "velmora/play/play_services.h"
#include "velmora/play/player.h"
#include "velmora/play/spawning.h"


namespace fixture {

// Declare one as a local before the test changes any of these globals. The two pointer and value
// tables are filled by their member initializers, so those values are already saved when the
// constructor body runs, and the destructor writes everything back when the test's scope ends, a
// failed ASSERT included.
class FlowGuard
{
public:
    FlowGuard()
    {
        // A bytewise copy: pointers in the records are kept as addresses, and what they point to
        // is not saved.
        memcpy(saved_players_, players, sizeof(players));
        memcpy(saved_in_game_, player_in_game, sizeof(player_in_game));
        Clear();
    }
    ~FlowGuard()
    {
        memcpy(players, saved_players_, sizeof(players));
        memcpy(player_in_game, saved_in_game_, sizeof(player_in_game));
        for (size_t i = 0; i < sizeof(values_) / sizeof(values_[0]); ++i)
            *values_[i] = saved_[i];
        Clear();
    }
    // A copy would write the same saved values back a second time, over whatever had changed
    // since.
    FlowGuard(const FlowGuard &) = delete;
    FlowGuard &operator=(const FlowGuard &) = delete;

private:
    static void Clear()
    {
        // Setting the counts to zero is what empties these lists; their old entries stay in
        // memory.
        deathmatch_start_count = 0;
        boss_spot_count = 0;
        firemace_spot_count = 0;
        P_FreeLevelAmbientSequences();
        memset(player_start_seen, 0, sizeof(player_start_seen));
    }

    // Entry i here pairs with entry i of saved_, so both lists must keep one order and one length.
    // If the size grows without a new entry, the last pointer is null and the destructor writes
    // through it.
    int32_t *const values_[30] = {
        &net_game,      &coop_spawns,    &deathmatch_mode,  &no_monsters_option, &console_player,
        &total_kills,   &total_items,    &total_secrets,    &killed_monsters,    &pending_start,
        &MenuActive,   &paused,         &timing_demo,      &st_key_mask,        &inventory_cursor,
        &inventory_bar_pos, &message_refresh, &game_episode, &game_map,          &demo_recording,
        &demo_playback, &net_demo,       &DemoWarpTarget,   &music_override,     &precache,
        &quiet_load,    &deathmatch_time_limit, &test_controls, &user_game,      &game_action,
    };
    int32_t saved_[30] = {
        net_game,      coop_spawns,    deathmatch_mode,  no_monsters_option, console_player,
        total_kills,   total_items,    total_secrets,    killed_monsters,    pending_start,
        MenuActive,   paused,         timing_demo,      st_key_mask,        inventory_cursor,
        inventory_bar_pos, message_refresh, game_episode, game_map,          demo_recording,
        demo_playback, net_demo,       DemoWarpTarget,   music_override,     precache,
        quiet_load,    deathmatch_time_limit, test_controls, user_game,      game_action,
    };
    Player saved_players_[MAXPLAYERS];
    int32_t saved_in_game_[MAXPLAYERS];
};

}  // namespace fixture
