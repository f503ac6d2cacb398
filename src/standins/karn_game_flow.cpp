// Stand-in for the first game's game flow beyond its start-up: values the
// display code and the play simulation read, and calls that do nothing yet.
// The main loop quits at once, saving the configuration. Delete as the real
// modules land.
#include "standins/karn_game_flow.h"

#include <cstring>

#include "display/colour_helpers.h"
#include "display/events.h"
#include "display/game_hooks.h"
#include "display/timer.h"
#include "display/video_options.h"
#include "display/window.h"
#include "karn/flow/game_main.h"
#include "system.h"

// Values the display code reads.
int32_t UnthrottledTics = 0;
int32_t CleanScreenshot = 0;
int32_t EndTextShown = 0;
int32_t DeferredActionPending = 0;

NetGameFlagsRecord NetGameFlags;

int32_t forward_move_speeds[2] = {25, 50};
int32_t side_move_speeds[2] = {24, 40};

int32_t game_action = 0;
int32_t demo_sequence = 0;
int32_t advance_demo = 0;
int32_t main_loop_entered = 0;
int32_t game_state = 3;
int32_t clean_shot_pending = 0;

char save_name[256];

void S_Init(int32_t, int32_t)
{
}

void CT_Init()
{
}

void ST_Init()
{
}

void G_StartDemoRecording(const char *)
{
}

void G_RequestPlayDemo(const char *)
{
    game_action = 5;
}

void G_StartTimeDemo(const char *)
{
}

void G_SelectSideMoveSpeeds()
{
}

void G_RequestLoadGame(const char *path)
{
    strncpy(save_name, path, sizeof(save_name) - 1);
    game_action = 3;
}

void G_FinishDemo()
{
}

void G_BuildTicCommand(TicCommand *, int)
{
}

void G_Ticker(TicCommand *, int32_t *)
{
}

int G_HandleEvent(InputEvent *)
{
    return 0;
}

void D_StatDumpReport()
{
}

// The main loop's entry: the window opens and the timer takes the game
// speed; there is no frame loop yet, so the program then quits.
static int32_t game_speed = 100;

void D_MainLoop()
{
    main_loop_entered = 1;
    I_CheckVideoOptions();
    I_SetGrabMouseCallback(D_MouseGrabWanted);
    I_InitGraphics();
    V_InitDiskIcon();
    if (game_speed < 3)
        game_speed = 3;
    if (game_speed > 10000)
        game_speed = 10000;
    I_SetGameSpeed(net_game ? 100 : game_speed);
    I_Quit();
}

// ----------------------------------------------------------------------
// Game-state values of the level load and new games
// ----------------------------------------------------------------------

int32_t game_skill = 2;
int32_t game_episode = 1;
int32_t game_map = 1;
int32_t display_player = 0;
int32_t wipe_game_state = 3;
int32_t player_turbo_detected[4];
LevelTotals level_totals;
int32_t intermission_max_frags;
int32_t intermission_par_time;
int32_t level_extra_count;
int32_t fast_forward_skip;
int32_t fast_forward_no_draw;
int32_t body_queue_slot;
int32_t precache = 1;
int32_t quiet_reload;
int32_t message_hold;
int32_t status_bar_full_redraw;
uint8_t *demo_buffer;
int32_t music_override = -1;
int32_t game_tic;
int32_t frozen_tic;
int32_t automap_was_active;

int32_t game_keys[256];
int32_t mouse_buttons[9];
int32_t joy_buttons[21];
int32_t mouse_x, mouse_y;

void G_ClearInputState()
{
    memset(game_keys, 0, sizeof(game_keys));
    memset(mouse_buttons, 0, sizeof(mouse_buttons));
    memset(joy_buttons, 0, sizeof(joy_buttons));
    mouse_x = mouse_y = 0;
    NetGameFlags.paused = 0;
}

const char *G_LevelName(int32_t, int32_t, int32_t)
{
    return "UNKNOWN LEVEL";
}

int32_t deathmatch_spawns = 0;

void G_DeathMatchSpawnPlayer(int32_t)
{
    ++deathmatch_spawns;
}

int32_t level_sounds_started = 0;

void S_StartLevelSounds()
{
    ++level_sounds_started;
}

void G_NextDemoRecording()
{
}

void S_ResumeMusic()
{
}
