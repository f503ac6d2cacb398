// The settings reset: the defaults of the video, post-processing, display,
// message, sound, widget, automap, visual, status bar, audible, physical and
// gameplay settings, then the twelve re-apply steps in their fixed order.
// Controls, accessibility, menu, folder, rewind, screenshot and launcher
// settings are never touched.
#include "karn/flow/status_face.h"
#include "karn/menus/reset_settings.h"

#include <SDL.h>

#include "config/config_variant.h"
#include "config/controls.h"
#include "config/system_variables.h"
#include "display/colour_helpers.h"
#include "display/colour_tables.h"
#include "display/game_hooks.h"
#include "display/option_rules.h"
#include "display/video_options.h"
#include "display/window.h"
#include "config/game_variables.h"
#include "karn/flow/game_main.h"
#include "karn/flow/sound_control.h"
#include "karn/flow/status_bar.h"
#include "karn/flow/tic_command_builder.h"
#include "karn/menus/menu_engine.h"
#include "karn/menus/menu_text.h"
#include "karn/menus/options_pages.h"
#include "karn/play/animations.h"
#include "karn/play/null_sector.h"
#include "karn/play/player.h"
#include "karn/render/automap.h"
#include "karn/render/light_tables.h"
#include "karn/render/view_border.h"
#include "karn/render/view_setup.h"
#include "sound/sound.h"
#include "karn/flow/demos.h"

void (*reset_step_observer)(int32_t step) = nullptr;

void M_ItemResetSettings(int32_t)
{
    M_OpenMessageBox("GRAPHICAL, AUDIO AND GAMEPLAY SETTINGS\nWILL BE RESET TO DEFAULT VALUES.\n\n"
                     "ARE YOU SURE WANT TO CONTINUE?\n\npress y or n.",
                     M_ResetSettingsAnswer, 1);
}

void M_ResetSettingsAnswer(int32_t key)
{
    if (key == controls.key_menu_confirm)
        frame_callback = M_ResetSettings;
}

/* ---------------------------------------------------------------------------
 * The defaults
 * ------------------------------------------------------------------------- */

// The system variables take their rows' values; the few settings other
// modules own (the sound devices, volumes and OPL option, the pitch shift,
// exclusive full screen, the turn resolution) have their reset values here.
// The widget font and side-move speeds follow the values stored.
static void StoreDefaults()
{
    M_ResetSystemVariables(CONFIG_FOR_KARN);
    // A fixed text: the configuration never frees what a variable holds.
    snd_dmxoption = "-opl3";
    vid_fullscreen_exclusive = 0;
    sfx_volume = 8;
    music_volume = 8;
    snd_sfxdevice = 3;
    snd_musicdevice = 3;
    snd_pitchshift = 0;
    M_SelectWidgetFont(system_variables.widget_font);
    G_SelectSideMoveSpeeds();

    // Demos and network games keep the turn resolution they started with.
    if (!NetGameFlags.demoplayback && !NetGameFlags.demorecording && !net_game)
        short_tics = 0;
}

/* ---------------------------------------------------------------------------
 * The re-apply
 * ------------------------------------------------------------------------- */

static void ApplyVideoMode()
{
    I_ReInitGraphics();
}

static void ApplyColourTables()
{
    R_InitColormaps();
    R_InitLightTables();
}

static void ApplyViewSize()
{
    R_SetViewSize(system_variables.dp_screen_size, system_variables.dp_detail_level);
    R_ApplyViewSize();
}

static void ApplyLevelTables()
{
    P_SegLengths(1);
    P_InitPicAnims();
}

static void ApplyPalette()
{
    I_ApplyPalette(ST_CurrentPalette());
}

static void ApplyScreenLayout()
{
    R_FillBackScreen();
    V_InitDiskIcon();
    ST_UpdateLayout();
}

static void ApplyAutomap()
{
    AM_SetupLevel(1);
    if (automap_active)
        AM_Activate();
}

// Exclusive full screen is off after the reset.
static void ApplyFullscreen()
{
    if (vid_fullscreen && ScreenWindow != nullptr)
        SDL_SetWindowFullscreen(ScreenWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// aud_full_sounds is off after the reset: every player in the game is heard
// from its own body.
static void ApplySoundOrigins()
{
    for (int i = 0; i < MAXPLAYERS; ++i)
        if (player_in_game[i])
            players[i].sound_origin = reinterpret_cast<SoundOrigin *>(players[i].mo);
}

static void (*const reapply_steps[12])() = {
    ApplyVideoMode,   ApplyColourTables, ApplyViewSize,  ApplyLevelTables,     I_ApplyVsync,       ApplyPalette,
    ApplyScreenLayout, ApplyAutomap,     ApplyFullscreen, M_RestartSound, S_UpdateStereoSwing, ApplySoundOrigins,
};

void M_ResetSettings()
{
    StoreDefaults();
    for (int32_t step = 0; step < 12; ++step)
    {
        if (reset_step_observer != nullptr)
            reset_step_observer(step + 1);
        reapply_steps[step]();
    }
}
