// The first game's main loop and frame display: tics through the tic loop,
// the screen of the game state, the overlays and menus, the wipe between game
// states, and the sound update once per game tic.
#include "karn/flow/finale.h"
#include "karn/flow/demos.h"
#include "karn/flow/intermission.h"
#include "karn/flow/main_loop.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include <SDL.h>

#include "core/arguments.h"
#include "config/system_variables.h"
#include "display/drawing.h"
#include "display/events.h"
#include "display/game_hooks.h"
#include "display/timer.h"
#include "display/video_options.h"
#include "display/window.h"
#include "game_data/game_data_search.h"
#include "display/colour_helpers.h"
#include "karn/flow/game_actions.h"
#include "karn/flow/game_identity.h"
#include "karn/flow/game_main.h"
#include "karn/flow/game_ticker.h"
#include "config/game_variables.h"
#include "karn/flow/chat.h"
#include "karn/flow/hud_widgets.h"
#include "karn/flow/tic_command_builder.h"
#include "karn/menus/menu_text.h"
#include "karn/play/aiming.h"
#include "karn/render/light_tables.h"
#include "display/colour_tables.h"
#include "display/input.h"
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
#include "net/net_client.h"
#include "core/fixed_math.h"
#include "karn/render/planes.h"
#include "karn/render/sprites.h"
#include "karn/render/view_border.h"
#include "karn/render/view_frame.h"
#include "core/string_helpers.h"
#include "core/system.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"
#include "karn/render/automap.h"

int32_t wipe_game_state = gs_title;
int32_t drawn_game_state = -1;
int32_t last_sound_tic = 0;

int32_t no_drawing = 0;
int32_t main_loop_entered = 0;

static bool DemoTimerShown()
{
    const int32_t timer = system_variables.demo_timer;
    return (NetGameFlags.demoplayback && (timer == 1 || timer == 3)) ||
           (NetGameFlags.demorecording && (timer == 2 || timer == 3));
}

// Demo progress along the bottom of the screen: a black row over a white
// one, as long as the part of the demo already played.
/* ---- The crosshair ---- */

struct CrosshairPixel
{
    uint8_t column, row, colour;
};

// The opaque pixels of each shape, by xhair_draw 1..7.
static const CrosshairPixel crosshair_1[] = {{0, 3, 90}, {1, 3, 83}, {3, 0, 90}, {3, 1, 83},
                                             {3, 5, 83}, {3, 6, 90}, {5, 3, 83}, {6, 3, 90}};
static const CrosshairPixel crosshair_2[] = {{2, 3, 90}, {3, 2, 90}, {3, 3, 83}, {3, 4, 90}, {4, 3, 90}};
static const CrosshairPixel crosshair_3[] = {{1, 1, 90}, {1, 5, 90}, {2, 2, 83}, {2, 4, 83},
                                             {4, 2, 83}, {4, 4, 83}, {5, 1, 90}, {5, 5, 90}};
static const CrosshairPixel crosshair_4[] = {{1, 2, 90}, {1, 3, 83}, {1, 4, 90}, {2, 1, 90}, {2, 5, 90}, {3, 1, 83},
                                             {3, 5, 83}, {4, 1, 90}, {4, 5, 90}, {5, 2, 90}, {5, 3, 83}, {5, 4, 90}};
static const CrosshairPixel crosshair_5[] = {{3, 3, 83}, {3, 4, 90}, {3, 5, 96}, {4, 3, 90}, {5, 3, 96}};
static const CrosshairPixel crosshair_6[] = {{1, 5, 96}, {2, 4, 90}, {2, 5, 90}, {3, 3, 83},
                                             {3, 5, 83}, {4, 4, 90}, {4, 5, 90}, {5, 5, 96}};
static const CrosshairPixel crosshair_7[] = {{3, 3, 83}};

struct CrosshairShape
{
    const CrosshairPixel *pixels;
    int count;
};
static const CrosshairShape crosshair_shapes[7] = {
    {crosshair_1, 8}, {crosshair_2, 5}, {crosshair_3, 8}, {crosshair_4, 12},
    {crosshair_5, 5}, {crosshair_6, 8}, {crosshair_7, 1},
};

// 7 x 7 pictures in the lump format: header, seven column offsets, and per
// column one post for each opaque pixel (at most seven) and the end mark.
constexpr int kCrosshairSize = 7;
constexpr int kCrosshairBytes = 8 + 4 * kCrosshairSize + kCrosshairSize * (kCrosshairSize * 5 + 1);
alignas(8) static uint8_t crosshair_pictures[7][kCrosshairBytes];
static bool crosshair_pictures_made = false;

static void Put16(uint8_t *at, int32_t value)
{
    at[0] = uint8_t(value);
    at[1] = uint8_t(uint32_t(value) >> 8);
}

static void MakeCrosshairPictures()
{
    for (int shape = 0; shape < 7; ++shape)
    {
        uint8_t *picture = crosshair_pictures[shape];
        memset(picture, 0, kCrosshairBytes);
        Put16(picture, kCrosshairSize);
        Put16(picture + 2, kCrosshairSize);
        int32_t at = 8 + 4 * kCrosshairSize;
        for (int column = 0; column < kCrosshairSize; ++column)
        {
            uint8_t *offset = picture + 8 + 4 * column;
            offset[0] = uint8_t(at);
            offset[1] = uint8_t(at >> 8);
            // The rows of the table rise within a column.
            for (int row = 0; row < kCrosshairSize; ++row)
            {
                for (int i = 0; i < crosshair_shapes[shape].count; ++i)
                {
                    const CrosshairPixel &p = crosshair_shapes[shape].pixels[i];
                    if (p.column != column || p.row != row)
                        continue;
                    picture[at++] = uint8_t(row);
                    picture[at++] = 1;
                    picture[at++] = p.colour;
                    picture[at++] = p.colour;
                    picture[at++] = p.colour;
                }
            }
            picture[at++] = 0xFF;
        }
    }
    crosshair_pictures_made = true;
}

static int32_t HealthTranslation(int32_t health)
{
    return health >= 67 ? 12 : health >= 34 ? 23 : 9;
}

static int32_t CrosshairTranslation()
{
    const int32_t health = players[display_player & 3].health;
    // The game ticker's line-of-fire trace leaves what it found here.
    const bool target = line_target != nullptr;
    switch (system_variables.xhair_color)
    {
    case 0: return 9;
    case 1: return HealthTranslation(health);
    case 2: return target ? 21 : 9;
    case 3: return target ? 21 : HealthTranslation(health);
    default: return kNoTranslation;
    }
}

static void DrawCrosshair()
{
    const int32_t shape = system_variables.xhair_draw;
    if (shape < 1 || shape > 7 || automap_active)
        return;
    if (!crosshair_pictures_made)
        MakeCrosshairPictures();
    const uint8_t *saved = DrawTranslation;
    DrawTranslation = M_Translation(CrosshairTranslation());
    V_DrawPatch(157, system_variables.dp_screen_size < 11 ? 81 : 97,
                reinterpret_cast<const PatchHeader *>(crosshair_pictures[shape - 1]));
    DrawTranslation = saved;
}

// The line the console player is typing, with the cursor after it.
static void DrawChatLine()
{
    if (!net_game || !chat_active)
        return;
    const ChatLine &line = chat_lines[console_player & 3];
    char text[CHAT_LINE_SIZE];
    int32_t length = line.length < 0 ? 0 : line.length > CHAT_LINE_SIZE - 1 ? CHAT_LINE_SIZE - 1 : line.length;
    memcpy(text, line.text, size_t(length));
    text[length] = '\0';
    const int32_t x = -WidescreenDelta;
    M_DrawText(x, 10, text, kNoTranslation);
    if (const PatchHeader *cursor = small_font['_' - 33])
        V_DrawPatch(x + M_TextWidth(text), 10, cursor);
}

// The widgets over the view, the crosshair, then the status bar: in every
// view size but the full view, and over the full automap whatever the view
// size; last the chat line being typed.
static void DrawLevelOverlays()
{
    const SystemVariables &sv = system_variables;
    if (sv.widget_enable)
    {
        if (sv.dp_screen_size < 15)
            HU_DrawWidgets();
        if (NetGameFlags.demoplayback && sv.demo_bar)
            HU_DrawDemoBar(demo_tic_count, demo_total_tics);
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
    DrawCrosshair();
    const bool full_automap = automap_active && !sv.automap_overlay;
    if (sv.dp_screen_size < 15 || full_automap)
        ST_DrawStatusBar(full_automap);
    DrawChatLine();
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
        else if (system_variables.widget_levelname && system_variables.widget_enable &&
                 system_variables.dp_screen_size < 15)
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

// The frame-rate and clock lines in the top right corner, below the demo
// timer when it shows.
static void DrawFrameRateAndClock()
{
    if (!system_variables.widget_enable || game_state == gs_finale)
        return;
    const int32_t right = 313 + WidescreenDelta;
    int32_t y = DemoTimerShown() ? 18 : 9;
    if (system_variables.vid_showfps)
    {
        char number[16];
        M_snprintf(number, sizeof(number), "%d", FramesPerSecond);
        const int32_t fps_x = right - widget_text_width("FPS");
        widget_draw_text(fps_x - 4 - widget_text_width(number), y, number, 34);
        widget_draw_text(fps_x, y, "FPS", 34);
        y += 9;
    }
    if (system_variables.msg_local_time)
        widget_draw_text(right - widget_text_width(hud_clock_text), y, hud_clock_text, 30);
}

// A message's colour is kept as its table; the writers take its number.
static int32_t TranslationNumber(const uint8_t *table)
{
    if (table == nullptr)
        return kNoTranslation;
    for (int32_t i = 0; i < 40; ++i)
        if (text_translations[i] == table)
            return i;
    return kNoTranslation;
}

// With msg_fade a message fades out over its last tics; 255 is opaque.
static int32_t MessageOpacity(int32_t tics)
{
    static const int32_t fade_tics[3] = {35, 26, 17};
    const int32_t fade = system_variables.msg_fade;
    if (fade < 1 || fade > 3 || tics >= fade_tics[fade - 1])
        return 255;
    return tics * 255 / 35;
}

static bool MessageFades()
{
    return system_variables.msg_fade >= 1 && system_variables.msg_fade <= 3;
}

static void DrawPlayerMessages()
{
    const Player &shown = players[display_player & 3];
    if (shown.message_time > 0 && shown.message != nullptr)
    {
        const int32_t colour = TranslationNumber(shown.message_color);
        if (system_variables.msg_alignment == 2)
        {
            if (MessageFades())
                M_DrawTextCenteredAlpha(0, shown.message, colour, MessageOpacity(shown.message_time));
            else
                M_DrawTextCentered(0, shown.message, colour);
        }
        else
        {
            const int32_t x = system_variables.msg_alignment == 1 ? 0 : -WidescreenDelta;
            if (MessageFades())
                M_DrawTextAlpha(x, 0, shown.message, colour, MessageOpacity(shown.message_time));
            else
                M_DrawText(x, 0, shown.message, colour);
        }
    }
    if (shown.centre_message_time > 0 && shown.centre_message != nullptr)
    {
        const int32_t colour = TranslationNumber(shown.centre_message_color);
        if (MessageFades())
            M_DrawTextCenteredAlpha(63, shown.centre_message, colour, MessageOpacity(shown.centre_message_time));
        else
            M_DrawTextCentered(63, shown.centre_message, colour);
    }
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
    DrawFrameRateAndClock();
    DrawPlayerMessages();
    M_DrawMenu();
}

/* ---------------------------------------------------------------------------
 * The -testcontrols mouse speed box
 * ------------------------------------------------------------------------- */

int32_t mouse_speed_peak = 0;

static constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b)
{
    return 0xFF000000u | r << 16 | g << 8 | b;
}

bool G_DisplayedPlayerHasFixedColormap()
{
    return display_player >= 0 && display_player < MAXPLAYERS && players[display_player].fixed_colormap != 0;
}

// A box near the top right corner, in screen pixels: the speed of the last
// mouse motion as a bar, against the largest seen or, with acceleration, the
// threshold as a red mark 40 columns in.
static void DrawMouseSpeedBox()
{
    const int32_t left = ScreenWidth - 130;
    V_DrawFilledBox(left, 15, 120, 9, Rgb(0x55, 0x55, 0x55));
    V_DrawFilledBox(left + 1, 16, 118, 7, Rgb(0x77, 0x77, 0x77));
    int32_t speed = test_controls_readout;
    const int32_t threshold = mouse_threshold;
    const float acceleration = mouse_acceleration;
    if (threshold < 1 || fabsf(acceleration - 1.0f) <= 0.01f)
    {
        if (speed > mouse_speed_peak)
            mouse_speed_peak = speed;
        if (mouse_speed_peak > 0)
            V_DrawHorizontalLine(left, 19, int32_t(int64_t(speed) * 119 / mouse_speed_peak), Rgb(255, 255, 255));
        return;
    }
    if (speed >= threshold)
        speed = int32_t((speed - threshold) / acceleration + threshold);
    int64_t length = int64_t(speed) * 40 / threshold;
    if (length > 119)
        length = 119;
    V_DrawHorizontalLine(left, 19, int32_t(length < 40 ? length : 40), Rgb(255, 255, 255));
    if (length > 40)
        V_DrawHorizontalLine(left + 40, 19, int32_t(length - 40), Rgb(255, 255, 0));
    V_DrawFilledBox(left + 40, 16, 1, 7, Rgb(255, 0, 0));
}

/* ---------------------------------------------------------------------------
 * The wipe between game states
 * ------------------------------------------------------------------------- */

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

// The chosen wipe steps once per tic, a melt with uncapped frames as often
// as frames are drawn, with the menu over each step.
static void RunWipe()
{
    wipe_RunToEnd(StartChosenWipe, StepChosenWipe, system_variables.vid_uncapped_fps && MeltChosen(), M_DrawMenu);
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
        wipe_CaptureStartScreen();
    if (CleanScreenshot)
        frame_callback = D_CleanScreenShot;

    if (!DrawScreen())
        return;

    // No damage or bonus tint outside a level.
    if (game_state != drawn_game_state && game_state != gs_level && !DemoWarpTarget)
        I_ApplyPalette(0);
    if (test_controls && mouse_enable)
        DrawMouseSpeedBox();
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
