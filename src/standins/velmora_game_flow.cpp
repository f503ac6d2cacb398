// Stand-in for the parts of Velmora's game flow not built yet: the values the
// display code and the play simulation read that the game ticker, the
// responder and the saves own. Delete when those land.
#include <cstdint>

#include "display/game_hooks.h"
#include "velmora/play/play_services.h"



// The respawn's palette reset; a test may count the calls.
int32_t standin_palette_resets = 0;
void G_ResetPalette()
{
    ++standin_palette_resets;
}

// The level start's and spawning's values of the game flow, until its game
// ticker and menus land.
int32_t display_player = 0;
int32_t pending_start = 0;
// The automap's key positions, until the automap lands; a test may watch
// which are forgotten.
void (*standin_forget_key_hook)(int32_t key) = nullptr;
void AM_ForgetKeyPosition(int32_t key)
{
    if (standin_forget_key_hook != nullptr)
        standin_forget_key_hook(key);
}
int32_t message_refresh = 0;
int32_t total_kills = 0;
int32_t total_items = 0;
int32_t total_secrets = 0;
int32_t killed_monsters = 0;
int32_t addon_data_set = 0;
int32_t quiet_load = 0;
int32_t deathmatch_time_limit = 0;
int32_t replacement_episode_data = 0;
