// The settings reset. Every setting it touches goes back to the value of
// its configuration row for this program; the window, the renderer's tables,
// the automap and the sound are then rebuilt for the new values in a fixed
// order. Bindings, mouse and gamepad settings, accessibility, folders,
// rewind, screenshots, the launcher and the menu's own settings are kept.
#include "velmora/menus/reset_settings.h"

#include <SDL.h>

#include "config/system_variables.h"
#include "display/colour_tables.h"
#include "display/option_rules.h"
#include "display/video_options.h"
#include "display/window.h"
#include "game_variables.h"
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

#define RESET(name) system_variables.name = system_variable_defaults.name

static void StoreDefaults()
{
    RESET(vid_resolution);
    RESET(vid_truecolor);
    RESET(vid_widescreen);
    // The sound and window modules' own variables have no row default in
    // the settings table; these are their start values in this game.
    vid_fullscreen_exclusive = 0;
    RESET(vid_uncapped_fps);
    RESET(vid_fpslimit);
    RESET(vid_vsync);
    RESET(vid_showfps);
    RESET(vid_smooth_scaling);
    RESET(vid_graphical_startup);
    RESET(vid_screenwipe);
    RESET(vid_enkarn);

    RESET(post_homshimmer);
    RESET(post_supersample);
    RESET(post_overglow);
    RESET(post_bloom);
    RESET(post_rgbdrift);
    RESET(post_vhsdist);
    RESET(post_vignette);
    RESET(post_filmgrain);
    RESET(post_motionblur);
    RESET(post_dofblur);

    RESET(dp_screen_size);
    RESET(dp_detail_level);
    RESET(vid_gamma);
    RESET(vid_fov);
    RESET(dp_menu_shading);
    RESET(dp_level_brightness);
    RESET(vid_saturation);
    RESET(vid_contrast);
    RESET(vid_r_intensity);
    RESET(vid_g_intensity);
    RESET(vid_b_intensity);
    RESET(msg_show);
    RESET(msg_text_shadows);
    RESET(msg_fade);
    RESET(msg_local_time);

    sfx_volume = 10;
    music_volume = 10;
    RESET(snd_monosfx);
    snd_pitchshift = 1;
    RESET(snd_channels);
    RESET(snd_mute_inactive);
    RESET(snd_remaster_ost);

    RESET(widget_font);
    RESET(widget_scheme);
    RESET(widget_location);
    RESET(widget_alignment);
    RESET(widget_kis);
    RESET(widget_kis_format);
    RESET(widget_kis_items);
    RESET(widget_time);
    RESET(widget_totaltime);
    RESET(widget_levelname);
    RESET(widget_coords);
    RESET(widget_speed);
    RESET(widget_render);
    RESET(widget_health);

    RESET(automap_smooth);
    RESET(automap_thick);
    RESET(automap_square);
    RESET(automap_textured_bg);
    RESET(automap_scroll_bg);
    RESET(automap_secrets);
    RESET(automap_rotate);
    RESET(automap_overlay);
    RESET(automap_shading);
    RESET(automap_mouse_pan);
    RESET(automap_mini);
    RESET(automap_mini_size);
    RESET(automap_mini_thick);
    RESET(automap_mini_shading);
    RESET(automap_mini_zoom);

    RESET(vis_brightmaps);
    RESET(vis_translucency);
    RESET(vis_fake_contrast);
    RESET(vis_sprite_light);
    RESET(vis_sprite_shadows);
    RESET(vis_smooth_palette);
    RESET(vis_swirling_liquids);
    RESET(vis_invul_sky);
    RESET(vis_linear_sky);
    RESET(vis_flip_corpses);
    RESET(xhair_draw);
    RESET(xhair_color);

    RESET(st_fullscreen_layout);
    RESET(st_colored_stbar);
    RESET(st_ammo_widget);
    RESET(st_ammo_widget_translucent);
    RESET(st_ammo_widget_colors);
    RESET(aud_z_axis_sfx);
    RESET(phys_torque);
    RESET(phys_weapon_alignment);
    RESET(phys_breathing);

    RESET(gp_default_skill);
    RESET(gp_revealed_secrets);
    RESET(gp_flip_levels);
    RESET(gp_death_use_action);
    RESET(demo_timer);
    RESET(demo_timerdir);
    RESET(demo_bar);
    RESET(demo_internal);
    RESET(compat_pistol_start);
    RESET(compat_blockmap_fix);
    RESET(compat_auto_sr50);
}
#undef RESET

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
