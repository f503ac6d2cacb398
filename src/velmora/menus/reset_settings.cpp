// The settings reset. Every setting it touches goes back to the value of
// its configuration row for this program; the window, the renderer's tables,
// the automap and the sound are then rebuilt for the new values in a fixed
// order. Bindings, mouse and gamepad settings, accessibility, folders,
// rewind, screenshots, the launcher and the menu's own settings are kept.
#include "velmora/menus/reset_settings.h"

#include <SDL.h>

#include "config/config_variant.h"
#include "config/system_variables.h"
#include "display/colour_tables.h"
#include "display/option_rules.h"
#include "display/video_options.h"
#include "display/window.h"
#include "config/game_variables.h"
#include "karn/play/animations.h"
#include "karn/render/view_border.h"
#include "karn/render/view_setup.h"
#include "sound/sound.h"
#include "velmora/flow/sound_control.h"
#include "velmora/flow/status_bar.h"
#include "velmora/menus/menu_engine.h"
#include "velmora/menus/menu_pages.h"
#include "velmora/render/automap.h"
#include "velmora/render/plane_sources.h"

void MN_ResetSettingsItem(int32_t)
{
    MN_RaiseMessage(8);
    MN_PauseGame();
}

// The system variables take their rows' values; the sound and window
// modules' own variables have no row default in the settings table, and
// these are their start values in this game.
static void StoreDefaults()
{
    M_ResetSystemVariables(CONFIG_FOR_VELMORA);
    vid_fullscreen_exclusive = 0;
    sfx_volume = 10;
    music_volume = 10;
    snd_pitchshift = 1;
}

static void ApplyFullscreen()
{
    if (!vid_fullscreen || ScreenWindow == nullptr)
        return;
    if (vid_fullscreen_exclusive)
    {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(vid_video_display, &mode) == 0)
            SDL_SetWindowDisplayMode(ScreenWindow, &mode);
    }
    SDL_SetWindowFullscreen(ScreenWindow,
                            vid_fullscreen_exclusive ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void MN_ResetSettings()
{
    StoreDefaults();
    M_SelectWidgetFont(system_variables.widget_font);
    G_SelectSideMoveSpeeds();

    I_ReInitGraphics();
    R_InitColormaps();
    R_InitLightTables();
    R_InitSkyMap();
    R_SetViewSize(system_variables.dp_screen_size, system_variables.dp_detail_level);
    R_ApplyViewSize();
    P_SegLengths(1);
    P_InitPicAnims();
    I_ApplyVsync();
    I_ApplyPalette(ST_CurrentPalette());
    R_FillBackScreen();

    automap_color_table = system_variables.automap_overlay || !system_variables.automap_textured_bg ? 0 : 1;
    AM_SetupLevel(1);
    if (automap_active)
        AM_Activate();

    ApplyFullscreen();

    S_LoadSoundCurve();
    MN_MusicVolumeItem(-1);
}
