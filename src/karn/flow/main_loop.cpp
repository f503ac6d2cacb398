// The first game's main loop and frame display: tics through the tic loop,
// the screen of the game state, the overlays and menus, the wipe between game
// states, and the sound update once per game tic.
#include "karn/flow/finale.h"
#include "karn/flow/demos.h"
#include "karn/flow/intermission.h"
#include "karn/flow/main_loop.h"

#include <cstdio>
#include <cstring>

#include <SDL.h>

#include "arguments.h"
#include "config/system_variables.h"
#include "display/drawing.h"
#include "display/events.h"
#include "display/game_hooks.h"
#include "display/timer.h"
#include "display/video_options.h"
#include "display/window.h"
#include "game_data_search.h"
#include "display/colour_helpers.h"
#include "karn/flow/game_actions.h"
#include "karn/flow/game_identity.h"
#include "karn/flow/game_main.h"
#include "karn/flow/game_ticker.h"
#include "game_variables.h"
#include "karn/flow/hud_widgets.h"
#include "karn/flow/sound_control.h"
#include "karn/play/player.h"
#include "karn/flow/status_bar.h"
#include "karn/render/bsp.h"
#include "karn/menus/menu_drawing.h"
#include "karn/render/post_effects.h"
#include "karn/render/view_setup.h"
#include "karn/render/wipes.h"
#include "net/tic_loop.h"
#include "patch/patch_strings.h"
#include "karn/flow/tic_command_builder.h"
#include "karn/play/play_tic.h"
#include "standins/common_net.h"
#include "fixed_math.h"
#include "karn/render/planes.h"
#include "karn/render/sprites.h"
#include "karn/render/view_border.h"
#include "karn/render/view_frame.h"
#include "system.h"
#include "w_wad/lump_directory.h"
#include "zone.h"
#include "karn/render/automap.h"

int32_t wipe_game_state = gs_title;
int32_t drawn_game_state = -1;
void (*frame_callback)() = nullptr;
int32_t last_sound_tic = 0;

int32_t no_drawing = 0;
int32_t main_loop_entered = 0;
// A clean screenshot was requested (the menus' clean-screenshot key); the
// display reads it under this name.
int32_t CleanScreenshot = 0;

// Names already warned about, so a missing picture warns once, not every frame.
static char warned_names[16][9];
static int32_t warned_count = 0;

PatchHeader *D_ShownPicture(const char *name)
{
    int32_t lump = W_CheckNumForName(name);
    if (lump >= 0)
        return V_CachePatchNum(lump, PU_CACHE);
    for (int i = 0; i < warned_count; ++i)
    {
        if (strncasecmp(warned_names[i], name, 8) == 0)
            return nullptr;
    }
    fprintf(stderr, "Warning: picture %.8s not found; it is not shown.\n", name);
    if (warned_count < 16)
    {
        strncpy(warned_names[warned_count], name, 8);
        warned_names[warned_count][8] = '\0';
        ++warned_count;
    }
    return nullptr;
}

// The widgets over the view, then the status bar: in every view size but the
// full view, and over the full automap whatever the view size.
static void DrawLevelOverlays()
{
    const SystemVariables &sv = system_variables;
    if (sv.widget_enable)
    {
        if (sv.dp_screen_size < 15)
            HU_DrawWidgets();
        if (NetGameFlags.demoplayback && (sv.demo_timer == 1 || sv.demo_timer == 3))
            HU_DrawDemoTimer(sv.demo_timerdir ? demo_total_tics - demo_tic_count : demo_tic_count);
        else if (NetGameFlags.demorecording && (sv.demo_timer == 2 || sv.demo_timer == 3))
            HU_DrawDemoTimer(level_time);
        const Player &shown = players[display_player & 3];
        if (shown.target_widget_time > 0)
            HU_DrawTargetHealth(shown.target_name, shown.target_health, shown.target_spawn_health);
        if (sv.widget_speed && shown.mo != nullptr)
            HU_DrawSpeed(HU_ShownSpeed(shown.mo));
    }
    const bool full_automap = automap_active && !sv.automap_overlay;
    if (sv.dp_screen_size < 15 || full_automap)
        ST_DrawStatusBar(full_automap);
}

// A reduced view's border, from the back screen: the strips above and below
// the view and the two beside it. Everything else the view or the status
// bar draws over each frame. The strip below ends at the status bar: the
// back screen holds nothing there, and the bar restores only its changing
// parts each frame, so a row copied over it would stay black.
static void CopyBorderStrips()
{
    if (scaled_view_width == ScreenWidth || back_screen == nullptr)
        return;
    const int32_t above_bar = ScreenHeight - 32 * system_variables.vid_resolution;
    const int32_t top = (above_bar - view_height) / 2;
    const int32_t side = (ScreenWidth - scaled_view_width) / 2;
    if (top > 0)
    {
        R_CopyBackScreen(0, 0, ScreenWidth, top);
        R_CopyBackScreen(0, top + view_height, ScreenWidth, above_bar - top - view_height);
    }
    if (side > 0)
    {
        R_CopyBackScreen(0, top, side, view_height + 1);
        R_CopyBackScreen(ScreenWidth - side, top, side, view_height + 1);
    }
}

// False when the frame is abandoned: the view pumps the network, which can
// run the menus, and a callback they set must run before anything is shown.
static bool DrawScreen()
{
    switch (game_state)
    {
    case gs_level:
        if (gametic == 0)
            break;
        R_RenderView();
        // The save picture is taken from the view just drawn.
        if (save_preview_wanted)
        {
            save_preview_wanted = 0;
            save_preview_valid = 1;
        }
        if (frame_callback != nullptr && !CleanScreenshot)
            return false;
        if (drawn_game_state != gs_level)
            R_FillBackScreen();
        CopyBorderStrips();
        if (CleanScreenshot)
            break;
        if (automap_active)
            AM_Draw();
        else if (system_variables.automap_mini)
            AM_DrawMinimap();
        if (automap_active)
            AM_DrawLevelName();
        DrawLevelOverlays();
        break;
    case gs_intermission:
        WI_DrawScreen();
        break;
    case gs_finale:
        F_DrawScreen();
        break;
    case gs_title:
        if (PatchHeader *page = D_ShownPicture(title_page_name))
            V_DrawFullscreenPatch(page);
        break;
    }
    return true;
}

static void DrawOverlays()
{
    if (NetGameFlags.paused)
    {
        if (PatchHeader *pause = D_ShownPicture(DEH_LookupString("M_PAUSE")))
        {
            int32_t resolution = system_variables.vid_resolution > 0 ? system_variables.vid_resolution : 1;
            int32_t x = (scaled_view_width / resolution - 68) / 2 + view_window_x / resolution - WidescreenDelta;
            int32_t y = automap_active && !system_variables.automap_overlay ? 4 : view_window_y / resolution + 4;
            V_DrawPatchTextShadow(x, y, pause);
        }
    }
    M_DrawMenu();
}

/* ---------------------------------------------------------------------------
 * The wipe between game states
 * ------------------------------------------------------------------------- */

int32_t wipe_running = 0;

static size_t ScreenBytes()
{
    return ScreenWidth > 0 && ScreenHeight > 0 ? size_t(ScreenWidth) * size_t(ScreenHeight) * 4 : 0;
}

// The previous frame, still in the frame buffer, is where the wipe starts.
static void CaptureStartScreen()
{
    wipe_ReserveBuffers();
    if (FrameBuffer != nullptr)
        memcpy(wipe_start_screen, FrameBuffer, ScreenBytes());
}

static bool MeltChosen()
{
    return system_variables.vid_screenwipe == 1 || system_variables.vid_screenwipe == 2;
}

static void StartChosenWipe()
{
    switch (system_variables.vid_screenwipe)
    {
    case 3: wipe_InitCrossfade(); break;
    case 4: wipe_InitDissolve(); break;
    default: wipe_InitMelt(); break;
    }
}

static int32_t StepChosenWipe(int32_t tics)
{
    switch (system_variables.vid_screenwipe)
    {
    case 3: return wipe_StepCrossfade();
    case 4: return wipe_StepDissolve();
    default: return wipe_StepMelt(tics);
    }
}

// The new frame becomes the end screen and the old one goes back on show;
// then the chosen wipe steps once per tic (a melt with uncapped frames as
// often as frames are drawn) until it is over. No tic runs meanwhile.
static void RunWipe()
{
    wipe_ReserveBuffers();
    const size_t bytes = ScreenBytes();
    if (FrameBuffer == nullptr || bytes == 0)
    {
        I_PresentFrame();
        return;
    }
    memcpy(wipe_end_screen, FrameBuffer, bytes);
    memcpy(FrameBuffer, wipe_start_screen, bytes);

    int32_t last = I_GetTime() - 1;
    do
    {
        int32_t now;
        int32_t tics;
        if (system_variables.vid_uncapped_fps && MeltChosen())
        {
            now = I_GetTime();
            tics = now - last;
            I_UpdateFracTic();
        }
        else
        {
            for (;;)
            {
                now = I_GetTime();
                tics = now - last;
                // The tic count wraps after many hours: a jump back would
                // otherwise be waited out for weeks.
                if (tics != 0)
                    break;
                I_Sleep(1);
            }
        }
        last = now;
        if (tics < 0)
            tics = 1;
        if (!wipe_running)
        {
            wipe_running = 1;
            wipe_destination = FrameBuffer;
            StartChosenWipe();
        }
        if (StepChosenWipe(tics))
            wipe_running = 0;
        M_DrawMenu();
        I_PresentFrame();
    } while (wipe_running);
}

void D_DrawFrame()
{
    if (frame_callback != nullptr)
    {
        void (*callback)() = frame_callback;
        frame_callback = nullptr;
        callback();
    }
    if (vid_uncapped_fps)
    {
        I_UpdateFracTic();
        G_ApplyMouseMotion();
    }
    if (view_size_changed)
    {
        R_ApplyViewSize();
        drawn_game_state = -1;
    }

    bool wipe = game_state != wipe_game_state && system_variables.vid_screenwipe != 0;
    if (wipe)
        CaptureStartScreen();
    if (CleanScreenshot)
        frame_callback = D_CleanScreenShot;

    if (!DrawScreen())
        return;

    wipe_game_state = drawn_game_state = game_state;
    if (!CleanScreenshot)
        DrawOverlays();
    D_PumpNetwork();
    R_PostScreenEffects();
    // The effects rewrite the status bar's pixels too: it is drawn whole on
    // the next frame.
    if (view_effects_on || screen_effects_on)
        ST_RequestFullRedraw();

    if (!wipe)
    {
        I_PresentFrame();
        if (frame_callback != nullptr && CleanScreenshot)
        {
            void (*callback)() = frame_callback;
            frame_callback = nullptr;
            callback();
        }
        return;
    }
    RunWipe();
}

void D_UpdateSound()
{
    if (gametic <= last_sound_tic)
        return;
    if (system_variables.snd_mute_inactive && FocusChanged)
    {
        if (!WindowFocused)
        {
            for (int i = 0; i < S_ChannelCount(); ++i)
                S_StopChannel(i);
            S_SetMusicVolume(0);
            S_SetSfxVolume(0);
        }
        else
        {
            S_SetMusicVolume(music_volume * 8);
            S_SetSfxVolume(sfx_volume * 8);
        }
        FocusChanged = 0;
    }
    S_UpdateSounds(players[display_player & 3].mo);
    last_sound_tic = gametic;
}

void D_EnterMainLoop()
{
    if (game_variant == variant_relic && (NetGameFlags.demorecording || game_action == ga_playdemo || net_game))
        printf(" WARNING: You are playing using one of the Karn Classic\n IWAD files shipped with the Karn 3: "
               "Relic Edition. These are\n known to be incompatible with the regular IWAD files and\n may "
               "cause demos and network games to get out of sync.\n");
    if (NetGameFlags.demorecording)
        G_WriteDemoHeader();
    main_loop_entered = 1;
    no_drawing = M_OptionPresent("-nodraw");

    I_CheckVideoOptions();
    I_SetGrabMouseCallback(D_MouseGrabWanted);
    I_InitGraphics();
    if (ScreenWindow != nullptr && game_name != nullptr)
        SDL_SetWindowTitle(ScreenWindow, game_name);
    V_InitDiskIcon();
    ST_UpdateLayout();

    loop_level_time = &level_time;
    loop_level_time_at_tic = &level_time_at_tic;
    TryRunTics();
    DrawTarget = FrameBuffer;
    R_ApplyViewSize();

    if (system_variables.game_speed < 3)
        system_variables.game_speed = 3;
    if (system_variables.game_speed > 10000)
        system_variables.game_speed = 10000;
    I_SetGameSpeed(net_client_connected ? 100 : system_variables.game_speed);
    last_loop_time = D_GetLoopTime() / ticdup;
    if (test_controls)
        wipe_game_state = game_state;
}

int32_t D_FramesDrawn()
{
    return ScreenVisible && !no_drawing && !fast_forward_no_draw;
}

void D_RunLoopPass()
{
    TryRunTics();
    if (D_FramesDrawn())
        D_DrawFrame();
    D_UpdateSound();
}

void D_MainLoop()
{
    D_EnterMainLoop();
    for (;;)
        D_RunLoopPass();
}
