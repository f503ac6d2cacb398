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
int32_t game_episode = 1;
int32_t game_map = 1;
int32_t level_kill_count = 0;
int32_t addon_data_set = 0;

// The game responder's freeze mode (the world stands still) and the status
// bar's redraw request, which the view set-up makes.
int32_t freeze_mode = 0;
void ST_RequestFullRedraw()
{
}
