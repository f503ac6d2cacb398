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

#include <cstdarg>

#include "string_helpers.h"

char standin_calls[4096];

static void RecordCall(const char *format, ...) __attribute__((format(printf, 1, 2)));
static void RecordCall(const char *format, ...)
{
    size_t used = strlen(standin_calls);
    if (used + 1 >= sizeof(standin_calls))
        return;
    va_list args;
    va_start(args, format);
    M_vsnprintf(standin_calls + used, sizeof(standin_calls) - used, format, args);
    va_end(args);
    M_StringConcat(standin_calls, "\n", sizeof(standin_calls));
}

void StandinClearCalls()
{
    standin_calls[0] = '\0';
}


void S_StopObjectSound(void *)
{
    RecordCall("stop sound");
}

int32_t player_in_game[4] = {};
int32_t console_player = 0;
int32_t spectating = 0;
LocalView local_view;
int32_t freeze_mode = 0;

void HU_Start()
{
    RecordCall("hud start");
}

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
int32_t palette_number = 0;
void (*pending_frame_action)() = nullptr;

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

int32_t level_sounds_started = 0;

/* ---------------------------------------------------------------------------
 * Services the options pages call: each records itself in standin_calls.
 * ------------------------------------------------------------------------- */

int32_t music_screen = 1;
int32_t level_music_override = -1;
int32_t current_song = 58;
int32_t current_song_loops = 0;
int32_t console_player_look = 0;

int32_t S_LevelSong(int32_t remastered)
{
    return remastered ? 100 + game_map : game_map;
}



/* ----------------------------------------------------------------------
 * Services of the cheats, intermission and finale: each records itself.
 * ---------------------------------------------------------------------- */

int32_t standin_missing_music = 0;

MapObject *P_SpawnMobj(int32_t x, int32_t y, int32_t z, int32_t type)
{
    RecordCall("spawn %d at %d %d %d", type, x, y, z);
    return nullptr;
}



int32_t snd_remaster_ost = 0;

void G_FinishEpisode()
{
    RecordCall("episode end");
}


int32_t R_SpriteFrameLump(int32_t, int32_t, int32_t *flipped)
{
    *flipped = 0;
    return -1;
}

/* ---------------------------------------------------------------------------
 * Later subsystems the game ticker and game actions call.
 * ------------------------------------------------------------------------- */


void ST_Ticker()
{
    RecordCall("status bar tic");
}


void G_ReenableRewind()
{
    RecordCall("rewind enabled");
}

int32_t spot_blocked[4];

void S_StartTitleMusic(const char *name)
{
    RecordCall("title music %s", name);
}

/* ---------------------------------------------------------------------------
 * Drawing and sound the main loop calls.
 * ------------------------------------------------------------------------- */


void ST_Drawer()
{
    RecordCall("status bar draw");
}


void wipe_StartScreen()
{
    RecordCall("wipe start");
}

void wipe_EndScreen()
{
}

int wipe_Step()
{
    return 1;
}

void S_UpdateSounds()
{
}

void S_MuteForInactiveWindow()
{
    RecordCall("sound muted");
}

void S_RestoreForActiveWindow()
{
    RecordCall("sound restored");
}


/* ---------------------------------------------------------------------------
 * The sound control's stereo direction, until the sound control lands.
 * ------------------------------------------------------------------------- */

/* ---------------------------------------------------------------------------
 * The sound control and message colours the specials use.
 * ------------------------------------------------------------------------- */

const void *standin_playing_origin = nullptr;
int32_t standin_playing_sound = 0;

int32_t S_SoundPlayingFrom(const void *origin, int32_t sound)
{
    return origin == standin_playing_origin && sound == standin_playing_sound;
}

int32_t standin_missing_sounds[2] = {};

int32_t S_SoundLumpFound(int32_t sound)
{
    return sound != standin_missing_sounds[0] && sound != standin_missing_sounds[1];
}

const uint8_t *secret_message_color = nullptr;
