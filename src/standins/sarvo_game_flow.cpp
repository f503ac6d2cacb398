// Stand-in for the parts of Sarvo's game flow that are not built yet: the
// game ticker (a new game loads its level, sets its skies and enters the level state; a demo to play ends at
// once, and the program quits when it was the only one asked for), the
// tic-command builder and responder, chat, the status bar, the start-up
// screen, the sound layer and the screens, each with the lumps its start-up
// requires. Delete when the game flow's modules land.
#include <cstring>

#include "core/system.h"
#include "display/game_hooks.h"
#include "display/screenshot.h"
#include "net/packet_structs.h"
#include "sarvo/flow/game_flow_services.h"
#include "sarvo/flow/game_main.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/flow/map_info.h"
#include "sarvo/play/level_setup.h"
#include "sarvo/play/render_services.h"
#include "w_wad/lump_directory.h"

int32_t gamestate = GS_TITLE;
int32_t gameaction = GA_NOTHING;
int32_t gamemap = 1;
int32_t gameskill = 2;
int32_t paused = 0;
int32_t demoplayback = 0;
int32_t demorecording = 0;
int32_t advancedemo = 0;
int32_t automapactive = 0;
int32_t automap_follow = 1;
int32_t spectating = 0;
int32_t drawing_off = 0;
int32_t world_tic = 0;

static char demo_to_play[9];

void G_BuildTicCommand(TicCommand *command, int)
{
    memset(command, 0, kTicCommandBytes);
}

static void PlayDemo()
{
    // The lump must exist, as for the real playback.
    W_GetNumForName(demo_to_play);
    if (singledemo)
        I_Quit();
    D_BeginTitleLoop();
}

void G_RunTic(TicCommand *, int32_t *)
{
    if (gameaction == GA_PLAYDEMO)
    {
        gameaction = GA_NOTHING;
        PlayDemo();
    }
    if (gamestate == GS_LEVEL)
        ++world_tic;
}

int G_HandleEvent(InputEvent *event)
{
    if (event->type == ev_quit)
        I_Quit();
    return 0;
}

void G_ApplyMouseMotion() {}
void G_SelectTurningTable() {}

void G_StartNewGame(int32_t skill, int32_t, int32_t map)
{
    gameskill = skill;
    gamemap = map;
    gamestate = GS_LEVEL;
    P_SetupLevel();
    // The level's skies from its map information, scrolled from 0.
    sky_state = {P_GetMapSky1Texture(map), P_GetMapSky2Texture(map), 0, 0, P_GetMapSky1ScrollDelta(map),
                 P_GetMapSky2ScrollDelta(map), P_GetMapDoubleSky(map)};
}

void G_RequestLoadGame(int32_t) {}
void G_RunLoadGame() {}
void G_StartDemoRecording(const char *, int32_t skill, int32_t episode, int32_t map)
{
    G_StartNewGame(skill, episode, map);
}

void G_RequestPlayDemo(const char *lump_name)
{
    memcpy(demo_to_play, lump_name, 8);
    demo_to_play[8] = '\0';
    gameaction = GA_PLAYDEMO;
}

void G_TimeDemo(const char *lump_name)
{
    G_RequestPlayDemo(lump_name);
}

void D_BeginTitleLoop()
{
    gameaction = GA_NOTHING;
    gamestate = GS_TITLE;
}

void G_ResetForNewGame() {}

void CT_Init()
{
    W_GetNumForName("FONTA_S");
}

void S_InitScript() {}
void SN_InitSequenceScript() {}

void S_Init()
{
    W_GetNumForName("SNDCURVE");
}

void ST_Init() {}
void ST_Done() {}
void SB_Init() {}
void S_UpdateSounds() {}
void S_MuteForFocus(int32_t) {}

void D_DrawLevelOverlays() {}
void IN_Drawer() {}
void F_Drawer() {}
void D_DrawTitlePage() {}
void D_DrawDemoTimer() {}
void D_DrawFrameOverlays() {}
void D_PostScreenEffects() {}

void D_CleanScreenShot()
{
    V_ScreenShot();
    CleanScreenshot = 0;
}

void S_StopObjectSound(MapObject *) {}
