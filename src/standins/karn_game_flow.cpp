// Stand-in for the first game's game flow beyond its start-up: values the
// display code and the play simulation read, and calls that do nothing yet.
// Delete as the real modules land.
#include "standins/karn_game_flow.h"

#include <cstring>

#include "display/colour_helpers.h"
#include "display/events.h"
#include "display/game_hooks.h"
#include "display/input.h"
#include "display/timer.h"
#include "display/video_options.h"
#include "display/window.h"
#include "karn/flow/game_actions.h"
#include "karn/flow/game_main.h"
#include "karn/flow/game_ticker.h"
#include "net/tic_loop.h"
#include "karn/play/level_data.h"
#include "karn/play/map_object.h"
#include "karn/menus/menu_text.h"
#include "karn/render/automap.h"
#include "config/system_variables.h"
#include "sound/sound.h"
#include "system.h"

// Values the display code reads.
int32_t UnthrottledTics = 0;
int32_t CleanScreenshot = 0;
int32_t EndTextShown = 0;

NetGameFlagsRecord NetGameFlags;

int32_t main_loop_entered = 0;
int32_t clean_shot_pending = 0;

char save_name[256];

/* ---------------------------------------------------------------------------
 * Services the menus call: each records itself in standin_calls.
 * ------------------------------------------------------------------------- */

#include "string_helpers.h"

char standin_calls[4096];

void StandinClearCalls()
{
    standin_calls[0] = '\0';
}


int32_t player_in_game[4] = {};
int32_t console_player = 0;
int32_t spectating = 0;
LocalView local_view;
int32_t freeze_mode = 0;

const char *G_LoadRequestPath()
{
    return save_name;
}

SaveRequest save_request;
int32_t load_anyway = 0;

int32_t game_skill = 2;
int32_t game_episode = 1;
int32_t game_map = 1;
int32_t demo_warp_set = 0;
int32_t record_start_map = 1;
int32_t demo_skip_request = 0;
int32_t demo_fast_forward = 0;
int32_t frame_skipping = 0;

char *restore_file_names[2] = {};
char restore_map_name[16] = {};

int32_t gamepad_event_wait = 0;
// ----------------------------------------------------------------------
// Game-state values of the level load and new games
// ----------------------------------------------------------------------

int32_t display_player = 0;
int32_t player_turbo_detected[4];
LevelTotals level_totals;
int32_t intermission_max_frags;
int32_t intermission_par_time;
int32_t level_extra_count;
int32_t fast_forward_skip;
int32_t fast_forward_no_draw;
int32_t precache = 1;
int32_t quiet_reload;
int32_t frozen_tic;
int32_t automap_was_active;

/* ---------------------------------------------------------------------------
 * Services the options pages call: each records itself in standin_calls.
 * ------------------------------------------------------------------------- */

int32_t console_player_look = 0;



/* ----------------------------------------------------------------------
 * Services of the cheats, intermission and finale: each records itself.
 * ---------------------------------------------------------------------- */


/* ---------------------------------------------------------------------------
 * Later subsystems the game ticker and game actions call.
 * ------------------------------------------------------------------------- */



int32_t spot_blocked[4];

/* ---------------------------------------------------------------------------
 * Drawing the main loop calls.
 * ------------------------------------------------------------------------- */


