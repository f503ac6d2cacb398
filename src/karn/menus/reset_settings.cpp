// The settings reset: the defaults of the video, post-processing, display,
// message, sound, widget, automap, visual, status bar, audible, physical and
// gameplay settings, then the twelve re-apply steps in their fixed order.
// Controls, accessibility, menu, folder, rewind, screenshot and launcher
// settings are never touched.
#include "karn/flow/status_face.h"
#include "karn/menus/reset_settings.h"

#include <SDL.h>

#include "config/controls.h"
#include "config/system_variables.h"
#include "display/colour_helpers.h"
#include "display/colour_tables.h"
#include "display/game_hooks.h"
#include "display/option_rules.h"
#include "display/video_options.h"
#include "display/window.h"
#include "game_variables.h"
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

// Returns a setting to its configuration row's value for this program.
#define RESET(name) system_variables.name = system_variable_defaults.name

// The system variables take their rows' values; the few settings other
// modules own (the sound devices, volumes and OPL option, the pitch shift,
// exclusive full screen, the turn resolution) have their reset values here.
// The order is kept: the widget font and side-move speeds follow the values
// stored just before them.
static void StoreDefaults()
{
    RESET(vid_resolution);
    RESET(vid_truecolor);
    RESET(vid_widescreen);
    // A fixed text: the configuration never frees what a variable holds.
    snd_dmxoption = "-opl3";
    vid_fullscreen_exclusive = 0;
    RESET(vid_uncapped_fps);
    RESET(vid_fpslimit);
    RESET(vid_vsync);
    RESET(vid_showfps);
    RESET(vid_smooth_scaling);
    RESET(vid_screenwipe);
    RESET(vid_diskicon);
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
    RESET(msg_alignment);
    RESET(msg_text_shadows);
    RESET(msg_fade);
    RESET(msg_local_time);

    sfx_volume = 8;
    music_volume = 8;
    snd_sfxdevice = 3;
    snd_musicdevice = 3;
    RESET(snd_monosfx);
    snd_pitchshift = 0;
    RESET(snd_channels);
    RESET(snd_mute_inactive);
    RESET(snd_remaster_ost);

    RESET(widget_font);
    M_SelectWidgetFont(system_variables.widget_font);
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

    RESET(automap_scheme);
    RESET(automap_smooth);
    RESET(automap_thick);
    RESET(automap_square);
    RESET(automap_secrets);
    RESET(automap_blink);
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
    RESET(vis_improved_fuzz);
    RESET(vis_colored_blood);
    RESET(vis_swirling_liquids);
    RESET(vis_invul_sky);
    RESET(vis_linear_sky);
    RESET(vis_flip_corpses);
    RESET(xhair_draw);
    RESET(xhair_color);

    RESET(st_fullscreen_layout);
    RESET(st_colored_stbar);
    RESET(st_negative_health);
    RESET(st_blinking_keys);

    RESET(aud_z_axis_sfx);
    RESET(aud_full_sounds);
    RESET(aud_crushed_corpse);
    RESET(aud_exit_sounds);

    RESET(phys_torque);
    RESET(phys_ssg_tear_monsters);
    RESET(phys_toss_drop);
    RESET(phys_floating_powerups);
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
    RESET(compat_vertical_aiming);
    RESET(compat_auto_sr50);
    G_SelectSideMoveSpeeds();
    RESET(compat_intercepts);

    // Demos and network games keep the turn resolution they started with.
    if (!NetGameFlags.demoplayback && !NetGameFlags.demorecording && !net_game)
        short_tics = 0;
}
#undef RESET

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
