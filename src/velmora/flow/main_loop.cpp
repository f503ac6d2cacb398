// The second game's main loop: each pass runs the due tics, then draws the
// frame of the game state (the level's view, or the intermission, finale or
// title page), lays the pause text, messages and menu over it, presents it
// and cross-fades between two game states.
#include "velmora/render/automap.h"
#include "velmora/flow/main_loop.h"

#include <cstring>

#include "config/system_variables.h"
#include "display/colour_tables.h"
#include "display/drawing.h"
#include "display/events.h"
#include "display/extra_patch_drawers.h"
#include "display/input.h"
#include "display/neighbour_services.h"
#include "display/screenshot.h"
#include "display/timer.h"
#include "display/window.h"
#include "core/arguments.h"
#include "engine/flow/event_dispatch.h"
#include "engine/flow/loop_sounds.h"
#include "engine/render/post_effects.h"
#include "engine/render/view_border.h"
#include "engine/render/view_frame.h"
#include "core/system.h"
#include "engine/render/view_setup.h"
#include "engine/render/wipes.h"
#include "engine/render/renderer_maths.h"
#include "net/tic_loop.h"
#include "patch/patch_strings.h"
#include "velmora/flow/chat.h"
#include "velmora/flow/finale.h"
#include "velmora/menus/menu_engine.h"
#include "velmora/flow/frame_overlays.h"
#include "velmora/flow/game_main.h"
#include "velmora/flow/game_input.h"
#include "velmora/flow/game_responder.h"
#include "velmora/flow/game_ticker.h"
#include "velmora/flow/info_widgets.h"
#include "velmora/flow/intermission.h"
#include "velmora/flow/post_effects.h"
#include "velmora/flow/status_bar.h"
#include "velmora/flow/tic_command.h"
#include "velmora/play/map_object.h"
#include "velmora/render/view_frame.h"
#include "velmora/render/weapon_sprites.h"
#include "velmora/flow/sound_control.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

// Frame state.
int32_t main_loop_started = 0;
int32_t wipe_game_state = 3;
LocalViewAngle local_view_angle = {};
int32_t fast_forward_no_draw = 0;
uint8_t save_picture[kSavePictureWidth * kSavePictureHeight];
int32_t save_picture_requested = 0;
int32_t save_picture_valid = 0;

static int32_t old_gametic = 0;
static int32_t border_game_state = -1;
int32_t no_draw_option = 0;

constexpr int32_t kLevel = 0;
constexpr int32_t kIntermission = 1;
constexpr int32_t kFinale = 2;
constexpr int32_t kTitle = 3;

void D_CleanScreenShot()
{
    V_ScreenShot();
    R_SetViewSize(system_variables.dp_screen_size, system_variables.dp_detail_level);
    CleanScreenshot = 0;
}

void D_DispatchEvents()
{
    // Unlike the other games, the finale sees each event before the menus.
    D_DispatchEventsTo(F_TakesEvent, MN_HandleEvent, G_HandleEvent);
}

/* ---------------------------------------------------------------------------
 * The level frame
 * ------------------------------------------------------------------------- */

static fixed_t Between(fixed_t previous, fixed_t current)
{
    return previous + fixed_t(int64_t(current - previous) * FractionalTic / 65536);
}

// The console player's own view turns with the mouse between tics (the
// turn no tic command carries yet), except in a demo or a network game,
// where only the commands may move it.
static bool SmoothTurning(const Player &player)
{
    return &player == &players[console_player & (MAXPLAYERS - 1)] && player.state != PST_DEAD &&
           player.object->reaction_time == 0 && !demo_playback && !demo_recording && !net_game;
}

// The view of the displayed player, eased between its last two tics when
// frames are uncapped and the world moved in the last tic.
static ViewInput PlayerView(const Player &player)
{
    const MapObject *body = player.object;
    const bool world_moved = play_tic_count > interp_frame_tic;
    const bool smooth = SmoothTurning(player);
    ViewInput view = {};
    view.level_time = level_time;
    view.frame_fraction = FractionalTic;
    view.world_moved = system_variables.vid_uncapped_fps && world_moved;
    view.extra_light = player.extra_light + system_variables.dp_level_brightness;
    view.fixed_colormap = player.fixed_colormap;
    if (system_variables.vid_uncapped_fps && level_time > 1 && body->interp_state == 1 && world_moved)
    {
        view.x = Between(body->old_x, body->x);
        view.y = Between(body->old_y, body->y);
        view.z = Between(player.view_z_prev, player.view_z);
        if (smooth)
        {
            view.angle = body->angle + (uint32_t(local_view_angle.pending_turn) << 16) - local_view_angle.angle +
                         R_LerpAngle(local_view_angle.old_angle, local_view_angle.angle);
            view.pitch = int32_t(player.look_fine_prev +
                                 double(player.look_fine - player.look_fine_prev) * FractionalTic / 65536) /
                         8;
        }
        else
        {
            view.angle = R_LerpAngle(body->old_angle, body->angle);
            view.pitch =
                player.look_prev + int32_t(double(player.look - player.look_prev) * FractionalTic / 65536);
        }
    }
    else
    {
        view.x = body->x;
        view.y = body->y;
        view.z = player.view_z;
        view.angle = body->angle;
        view.pitch = smooth ? player.look_fine / 8 : player.look;
    }
    return view;
}

// The free camera's view while spectating. With uncapped frames each value
// eases from what the last frame showed towards the camera's own; the look
// eases from the pitch the last frame showed, which the tic command builder
// also sets when mouse look goes off, so that the view settles from where it
// was looking to the centre.
static bool spectator_view_shown = false;  // the last level frame was the camera's

static ViewInput SpectatorView(const Player &player)
{
    static fixed_t shown_x, shown_y, shown_z;
    static uint32_t shown_angle;
    if (!spectator_view_shown)
    {
        // The first frame starts where the camera is.
        shown_x = free_camera.x;
        shown_y = free_camera.y;
        shown_z = spectator_camera_z;
        shown_angle = free_camera.angle;
        hud_old_pitch = local_pitch;
        spectator_view_shown = true;
    }
    ViewInput view = {};
    view.level_time = level_time;
    view.frame_fraction = FractionalTic;
    view.world_moved = system_variables.vid_uncapped_fps && play_tic_count > interp_frame_tic;
    view.extra_light = player.extra_light + system_variables.dp_level_brightness;
    view.fixed_colormap = player.fixed_colormap;
    int32_t pitch = local_pitch;
    if (system_variables.vid_uncapped_fps)
    {
        view.x = Between(shown_x, free_camera.x);
        view.y = Between(shown_y, free_camera.y);
        view.z = Between(shown_z, spectator_camera_z);
        view.angle = R_LerpAngleAt(shown_angle, free_camera.angle, FractionalTic);
        pitch = hud_old_pitch + int32_t(int64_t(local_pitch - hud_old_pitch) * FractionalTic / 65536);
    }
    else
    {
        view.x = free_camera.x;
        view.y = free_camera.y;
        view.z = spectator_camera_z;
        view.angle = free_camera.angle;
    }
    shown_x = view.x;
    shown_y = view.y;
    shown_z = view.z;
    shown_angle = view.angle;
    hud_old_pitch = pitch;
    view.pitch = pitch / 8;
    return view;
}

// 72 x 45 points of the view window (its 320-wide centre on a wide screen),
// each turned back into a palette index.
static void CaptureSavePicture()
{
    int32_t x0 = view_window_x;
    int32_t width = scaled_view_width;
    const int32_t centre = 320 * system_variables.vid_resolution;
    if (width > centre)
    {
        x0 += (width - centre) / 2;
        width = centre;
    }
    const int32_t y0 = view_window_y;
    const int32_t height = view_height;
    for (int32_t r = 0; r < kSavePictureHeight; ++r)
    {
        for (int32_t c = 0; c < kSavePictureWidth; ++c)
        {
            const int32_t x = x0 + c * width / kSavePictureWidth;
            const int32_t y = y0 + r * height / kSavePictureHeight;
            // The frame is stored column after column.
            const uint32_t colour = FrameBuffer[size_t(x) * size_t(ScreenHeight) + size_t(y)];
            save_picture[r * kSavePictureWidth + c] =
                palette_tables.rgb555 != nullptr
                    ? I_NearestIndex555(palette_tables, (colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF)
                    : 0;
        }
    }
    save_picture_valid = 1;
    save_picture_requested = 0;
}

// The strips of the border around a reduced view, from the back screen.
static void CopyBorderStrips()
{
    if (scaled_view_width == ScreenWidth || back_screen == nullptr)
        return;
    const int32_t top = (ScreenHeight - 42 * system_variables.vid_resolution - view_height) / 2;
    const int32_t side = (ScreenWidth - scaled_view_width) / 2;
    if (top > 0)
    {
        R_CopyBackScreen(0, 0, ScreenWidth, top);
        R_CopyBackScreen(0, top + view_height, ScreenWidth, top + 1);
    }
    if (side > 0)
    {
        R_CopyBackScreen(0, top, side, view_height + 1);
        R_CopyBackScreen(ScreenWidth - side, top, side, view_height + 1);
    }
}

// Over a full-height view the full-screen status in place of the bar (which
// then draws whole when it comes back); the power icons and the ammunition
// widget over either.
static void DrawStatus()
{
    const bool full_automap = automap_active && !system_variables.automap_overlay;
    if (system_variables.dp_screen_size > 10 && !full_automap)
    {
        if (system_variables.st_fullscreen_layout == 1)
            SB_DrawFullScreenLine();
        else
            SB_DrawFullScreenStuff();
        ST_RequestFullRedraw();
    }
    else
        SB_Drawer();
    SB_DrawPowerIcons();
    SB_DrawAmmoWidget();
}

// False when the frame is abandoned for a deferred routine.
static bool DrawLevelFrame()
{
    const Player &player = players[display_player & (MAXPLAYERS - 1)];
    if (player.object == nullptr)
        return true;
    render_counters = {};
    R_PreRenderEffects();
    if (!spectator_mode)
        spectator_view_shown = false;
    R_RenderPlayerView(spectator_mode ? SpectatorView(player) : PlayerView(player));
    if (!(automap_active && !system_variables.automap_overlay))
    {
        if (!spectator_mode && !CleanScreenshot)
            R_DrawPlayerSprites(player);
        R_PostViewEffects();
    }
    if (save_picture_requested)
        CaptureSavePicture();
    if (frame_callback != nullptr && !CleanScreenshot)
        return false;
    if (border_game_state != kLevel)
        R_FillBackScreen();
    CopyBorderStrips();
    if (CleanScreenshot)
        return true;
    if (automap_active)
        AM_Draw();
    else
    {
        if (system_variables.automap_mini)
            AM_DrawMinimap();
        if (system_variables.widget_levelname && system_variables.widget_enable &&
            system_variables.dp_screen_size < 13)
            AM_DrawLevelName();
    }
    if (system_variables.dp_screen_size < 13 || automap_active)
        DrawStatus();
    // The open map's level name sits just above the bar, where the bar's
    // left stone top reaches up: drawn after the bar, it stays readable.
    if (automap_active)
        AM_DrawLevelName();
    HU_DrawLevelWidgets();
    D_DrawCrosshair();
    CT_DrawInputLine();
    return true;
}

/* ---------------------------------------------------------------------------
 * Pages and overlays
 * ------------------------------------------------------------------------- */

static void DrawTitlePage()
{
    V_DrawFullscreenGraphic(W_GetNumForName(title_page_name));
    if (demo_sequence == 1)
        V_DrawPatch(4, 160, static_cast<PatchHeader *>(W_CacheLumpName(DEH_LookupString("ADVISOR"), PU_CACHE)));
}

// False when the frame is abandoned.
static bool DrawByGameState()
{
    switch (game_state)
    {
    case kTitle: DrawTitlePage(); break;
    case kFinale: F_Drawer(); break;
    case kIntermission: IN_Drawer(); break;
    case kLevel:
        if (gametic > 0)
            return DrawLevelFrame();
        break;
    default: break;
    }
    return true;
}

static void DrawOverlays()
{
    if (paused && !MenuActive)
    {
        const int32_t scale = system_variables.vid_resolution > 0 ? system_variables.vid_resolution : 1;
        const int32_t y = net_game ? 70 : view_window_y / scale + 5;
        V_DrawPatchTextShadow(160, y,
                              static_cast<PatchHeader *>(W_CacheLumpName(DEH_LookupString("PAUSED"), PU_CACHE)));
    }
    D_DrawCounters();
    D_DrawPlayerMessages();
    MN_DrawMenu();
}

/* ---------------------------------------------------------------------------
 * The frame and the loop
 * ------------------------------------------------------------------------- */

static void RunDeferredAction()
{
    void (*action)() = frame_callback;
    frame_callback = nullptr;
    action();
}

// Unlike the third game's frame: the border and palette are kept up.
// The same order of steps as the first game's frame, with this game's
// screens, its cross-fade only, and no mouse-speed box yet.
static void DrawFrame()
{
    if (frame_callback != nullptr)
        RunDeferredAction();
    if (system_variables.vid_uncapped_fps)
    {
        I_UpdateFracTic();
        G_ApplyMouseMotion();
    }
    if (view_size_changed)
    {
        R_ApplyViewSize();
        border_game_state = -1;
    }
    const bool wipe = game_state != wipe_game_state && system_variables.vid_screenwipe != 0;
    if (wipe)
        wipe_CaptureStartScreen();
    if (CleanScreenshot)
        frame_callback = D_CleanScreenShot;

    if (!DrawByGameState())
        return;
    if (game_state != border_game_state && game_state != kLevel && !DemoWarpTarget)
        I_ApplyPalette(0);
    D_DrawControlTestBox();
    wipe_game_state = border_game_state = game_state;
    if (!CleanScreenshot)
        DrawOverlays();
    D_PumpNetwork();
    D_PostScreenEffects();

    if (!wipe)
    {
        I_PresentFrame();
        if (frame_callback != nullptr && CleanScreenshot)
            RunDeferredAction();
        return;
    }
    wipe_RunCrossfadeToEnd(MN_DrawMenu);
}

void D_EnterMainLoop()
{
    main_loop_started = 1;
    no_draw_option = M_OptionPresent("-nodraw");
    loop_level_time = &play_tic_count;
    loop_level_time_at_tic = &interp_frame_tic;
    DrawTarget = FrameBuffer;
    R_ApplyViewSize();
    last_loop_time = D_GetLoopTime() / ticdup;
}

void D_RunLoopPass()
{
    TryRunTics();
    D_UpdateSoundsOnNewTic(&old_gametic, S_MuteForFocus, [] { S_UpdateSounds(players[display_player].object); });
    if (!ScreenVisible || no_draw_option || fast_forward_no_draw)
        return;
    DrawFrame();
}

void D_MainLoop()
{
    D_EnterMainLoop();
    for (;;)
        D_RunLoopPass();
}
