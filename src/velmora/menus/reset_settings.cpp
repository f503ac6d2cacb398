// The settings reset. Every setting it touches goes back to the value of
// its configuration row for this program; the window, the renderer's tables,
// the automap and the sound are then rebuilt for the new values in a fixed
// order. Bindings, mouse and gamepad settings, accessibility, folders,
// rewind, screenshots, the launcher and the menu's own settings are kept.
#include "velmora/menus/reset_settings.h"

#include "config/config_variant.h"
#include "config/system_variables.h"
#include "display/colour_tables.h"
#include "display/option_rules.h"
#include "display/video_options.h"
#include "display/window.h"
#include "engine/menus/settings_reset.h"
#include "config/game_variables.h"
#include "engine/play/animations.h"
#include "engine/render/view_border.h"
#include "engine/render/view_setup.h"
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

void MN_ResetSettings()
{
    MN_StoreResetDefaults(CONFIG_FOR_VELMORA);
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

    MN_ApplyResetFullscreen();

    S_LoadSoundCurve();
    MN_MusicVolumeItem(-1);
}
