// Stand-in for the parts of Velmora's game flow not built yet: the values the
// display code and the play simulation read that the main loop owns. Delete
// when the main loop lands.
#include <cstdint>

#include "display/game_hooks.h"
#include "velmora/play/play_services.h"

int32_t CleanScreenshot = 0;
void (*frame_callback)() = nullptr;

int32_t level_time = 0;
int32_t game_skill = 2;
int32_t demo_recording = 0;
int32_t demo_playback = 0;
const uint8_t *flat_terrain_types = nullptr;
int32_t flat_terrain_count = 0;
int32_t game_action = 0;
int32_t secret_exit = 0;
int32_t game_tic = 0;
int32_t spectator_mode = 0;
int32_t inventory_cursor = 0;
int32_t inventory_bar_pos = 0;
int32_t artifact_flash = 0;
LocalViewAngle local_view_angle = {};
char last_save_name[256] = {};

// The respawn's palette reset; a test may count the calls.
int32_t standin_palette_resets = 0;
void G_ResetPalette()
{
    ++standin_palette_resets;
}

// The game responder's freeze mode (the world stands still) and the status
// bar's redraw request, which the view set-up makes.
int32_t freeze_mode = 0;
void ST_RequestFullRedraw()
{
}
