// The third game's main loop: the tic runner, the sound positions once per
// new tic, then the frame by game state with its overlays, the menus, the
// network pump and the presentation. What is drawn comes from the drawers of
// the renderer, the screens and the menus; this module fixes their order.
// Unlike the second game's loop: the frame is abandoned when a menu stored
// a video action while it was drawn, and the debug file of "-debugfile".
// Screens change by the cross-fade both games share.
#include "sarvo/flow/main_loop.h"

#include <cstdio>

#include "config/system_variables.h"
#include "core/arguments.h"
#include "display/events.h"
#include "display/game_hooks.h"
#include "display/timer.h"
#include "display/window.h"
#include "engine/render/view_setup.h"
#include "engine/render/wipes.h"
#include "engine/flow/loop_sounds.h"
#include "net/tic_loop.h"
#include "sarvo/flow/game_flow_services.h"
#include "sarvo/flow/chat.h"
#include "sarvo/flow/game_main.h"
#include "sarvo/flow/sound_layer.h"
#include "sarvo/menus/menu_services.h"
#include "sarvo/play/map_object.h"
#include "sarvo/render/renderer_services.h"

int32_t wipe_game_state = GS_TITLE;
int32_t main_loop_started = 0;
int32_t status_bar_redraw = 0;

static int32_t last_sound_tic = 0;
// The game state of the last drawn frame; -1 refills the view border.
static int32_t previous_game_state = -1;
static int32_t no_draw_option = 0;

void D_EnterMainLoop()
{
    main_loop_started = 1;
    no_draw_option = M_OptionPresent("-nodraw");
    // The debug file is only made; nothing is written to it.
    if (M_OptionPresent("-debugfile"))
    {
        char name[32];
        snprintf(name, sizeof(name), "debug%i.txt", consoleplayer);
        FILE *file = fopen(name, "w");
        if (file != nullptr)
            fclose(file);
    }
}

static void RunPendingVideoAction()
{
    void (*action)() = frame_callback;
    frame_callback = nullptr;
    action();
}

static void DrawByGameState()
{
    switch (gamestate)
    {
    case GS_LEVEL:
        if (gametic > 0)
        {
            R_DrawFrame();
            if (!CleanScreenshot)
            {
                D_DrawLevelOverlays();
                CT_Drawer();
            }
        }
        break;
    case GS_INTERMISSION:
        IN_Drawer();
        D_DrawDemoTimer();
        break;
    case GS_FINALE:
        F_Drawer();
        D_DrawDemoTimer();
        break;
    default: D_DrawTitlePage(); break;
    }
}

// Unlike the second game's frame: no palette upkeep and no control test box.
static void DrawFrame()
{
    if (frame_callback != nullptr)
        RunPendingVideoAction();
    if (system_variables.vid_uncapped_fps)
    {
        I_UpdateFracTic();
        G_ApplyMouseMotion();
    }
    if (view_size_changed)
    {
        R_ApplyViewSize();
        previous_game_state = -1;
    }
    // The frame buffer still holds the last frame presented: the old screen.
    const bool wipe = gamestate != wipe_game_state && system_variables.vid_screenwipe != 0;
    if (wipe)
        wipe_CaptureStartScreen();
    if (CleanScreenshot)
        frame_callback = D_CleanScreenShot;

    // A video action that a menu stored while the view was drawn runs
    // before anything else of the next frame, which is drawn instead.
    void (*before)() = frame_callback;
    DrawByGameState();
    if (frame_callback != before && !CleanScreenshot)
        return;

    wipe_game_state = previous_game_state = gamestate;
    if (!CleanScreenshot)
    {
        D_DrawFrameOverlays();
        MN_Draw();
    }
    D_PumpNetwork();
    D_PostScreenEffects();
    if (wipe)
    {
        // The menus stay above the blend on every step.
        wipe_RunCrossfadeToEnd(MN_Draw);
        return;
    }
    I_PresentFrame();
    if (frame_callback != nullptr && CleanScreenshot)
        RunPendingVideoAction();
}

void D_RunLoopPass()
{
    TryRunTics();
    D_UpdateSoundsOnNewTic(&last_sound_tic, S_MuteForFocus, [] { S_UpdateSounds(players[displayplayer].mo); });
    if (!ScreenVisible || no_draw_option || drawing_off)
        return;
    DrawFrame();
}

void D_MainLoop()
{
    D_EnterMainLoop();
    for (;;)
        D_RunLoopPass();
}
