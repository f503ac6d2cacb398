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
#include "sound/sound.h"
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

static char load_path[256];

// Until the game's sound control lands: its sound table's named rows are
// precached by the chosen module, and the sound shuts down at exit.
static SfxInfo standin_sounds[115];

static void StandinSoundShutdown()
{
    I_ShutdownSound();
}

void S_Init(int32_t, int32_t)
{
    for (SfxInfo &row : standin_sounds)
        row.lumpnum = -1;
    if (sound_module != nullptr && sound_module->CacheSounds != nullptr)
        sound_module->CacheSounds(standin_sounds, 115);
    if (snd_pitchshift == -1)
        snd_pitchshift = 0;
    I_AtExit(StandinSoundShutdown, 1);
}

void CT_Init()
{
}

void ST_Init()
{
}

void ST_RequestFullRedraw()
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
    strncpy(load_path, path, sizeof(load_path) - 1);
    game_action = 3;
}

void G_StartNewGame(int32_t, int32_t, int32_t)
{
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
