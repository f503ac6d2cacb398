// Stand-in for the parts of Sarvo's game flow that are not built yet: demos
// (a demo to play ends at once, and the program quits when it was the only
// one asked for), chat, the status bar and the screens, each
// with the lumps its start-up requires. Delete when the game flow's modules land.
#include <cstring>

#include "core/system.h"
#include "display/game_hooks.h"
#include "display/screenshot.h"
#include "net/packet_structs.h"
#include "sarvo/flow/demos.h"
#include "sarvo/flow/game_flow_services.h"
#include "sarvo/flow/game_main.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/level_setup.h"
#include "w_wad/lump_directory.h"

int32_t demoplayback = 0;
int32_t demorecording = 0;
int32_t automapactive = 0;
int32_t automap_follow = 1;
int32_t spectating = 0;
int32_t drawing_off = 0;
int32_t world_tic = 0;

int32_t demo_tics = 0;
int32_t netdemo = 0;

static char demo_to_play[9];

bool G_FinishDemo()
{
    return false;
}
void G_ReadDemoTicCommand(TicCommand *) {}
void G_WriteDemoTicCommand(TicCommand *) {}

void G_StartDemoPlayback()
{
    // The lump must exist, as for the real playback.
    W_GetNumForName(demo_to_play);
    if (singledemo)
        I_Quit();
    D_BeginTitleLoop();
}



void G_StartDemoRecording(const char *, int32_t skill, int32_t episode, int32_t map)
{
    G_StartNewGame(skill, episode, map);
}

void G_RequestPlayDemo(const char *lump_name)
{
    // A lump name is at most eight characters; a shorter one ends early.
    strncpy(demo_to_play, lump_name, 8);
    demo_to_play[8] = '\0';
    gameaction = GA_PLAYDEMO;
}

void G_TimeDemo(const char *lump_name)
{
    G_RequestPlayDemo(lump_name);
}

void CT_Init()
{
    W_GetNumForName("FONTA_S");
}


void IN_Drawer() {}
void F_Drawer() {}
void D_DrawTitlePage() {}
void D_DrawDemoTimer() {}
void D_PostScreenEffects() {}

void D_CleanScreenShot()
{
    V_ScreenShot();
    CleanScreenshot = 0;
}
