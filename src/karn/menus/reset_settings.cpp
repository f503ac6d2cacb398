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

static void StoreDefaults()
{
    SystemVariables &v = system_variables;

    v.vid_resolution = 2;
    v.vid_truecolor = 0;
    v.vid_widescreen = 0;
    // A fixed text: the configuration never frees what a variable holds.
    snd_dmxoption = "-opl3";
    vid_fullscreen_exclusive = 0;
    v.vid_uncapped_fps = 0;
    v.vid_fpslimit = 0;
    v.vid_vsync = 1;
    v.vid_showfps = 0;
    v.vid_smooth_scaling = 0;
    v.vid_screenwipe = 1;
    v.vid_diskicon = 1;
    v.vid_enkarn = 0;

    v.post_homshimmer = 0;
    v.post_supersample = 0;
    v.post_overglow = 0;
    v.post_bloom = 0;
    v.post_rgbdrift = 0;
    v.post_vhsdist = 0;
    v.post_vignette = 0;
    v.post_filmgrain = 0;
    v.post_motionblur = 0;
    v.post_dofblur = 0;

    v.dp_screen_size = 10;
    v.dp_detail_level = 0;
    v.vid_gamma = 10;
    v.vid_fov = 90;
    v.dp_menu_shading = 0;
    v.dp_level_brightness = 0;
    v.vid_saturation = 100;
    v.vid_contrast = 1.0f;
    v.vid_r_intensity = 1.0f;
    v.vid_g_intensity = 1.0f;
    v.vid_b_intensity = 1.0f;

    v.msg_show = 1;
    v.msg_alignment = 0;
    v.msg_text_shadows = 0;
    v.msg_fade = 0;
    v.msg_local_time = 0;

    sfx_volume = 8;
    music_volume = 8;
    snd_sfxdevice = 3;
    snd_musicdevice = 3;
    v.snd_monosfx = 0;
    snd_pitchshift = 0;
    v.snd_channels = 8;
    v.snd_mute_inactive = 0;
    v.snd_remaster_ost = 0;

    v.widget_font = 1;
    M_SelectWidgetFont(1);
    v.widget_scheme = 1;
    v.widget_location = 0;
    v.widget_alignment = 0;
    v.widget_kis = 0;
    v.widget_kis_format = 0;
    v.widget_kis_items = 1;
    v.widget_time = 0;
    v.widget_totaltime = 0;
    v.widget_levelname = 0;
    v.widget_coords = 0;
    v.widget_speed = 0;
    v.widget_render = 0;
    v.widget_health = 0;

    v.automap_scheme = 0;
    v.automap_smooth = 0;
    v.automap_thick = 0;
    v.automap_square = 0;
    v.automap_secrets = 0;
    v.automap_blink = 0;
    v.automap_rotate = 0;
    v.automap_overlay = 0;
    v.automap_shading = 0;
    v.automap_mouse_pan = 0;
    v.automap_mini = 0;
    v.automap_mini_size = 4;
    v.automap_mini_thick = 0;
    v.automap_mini_shading = 7;
    v.automap_mini_zoom = 0;

    v.vis_brightmaps = 0;
    v.vis_translucency = 0;
    v.vis_fake_contrast = 1;
    v.vis_sprite_light = 0;
    v.vis_sprite_shadows = 0;
    v.vis_smooth_palette = 0;
    v.vis_improved_fuzz = 0;
    v.vis_colored_blood = 0;
    v.vis_swirling_liquids = 0;
    v.vis_invul_sky = 0;
    v.vis_linear_sky = 0;
    v.vis_flip_corpses = 0;
    v.xhair_draw = 0;
    v.xhair_color = 0;

    v.st_fullscreen_layout = 0;
    v.st_colored_stbar = 0;
    v.st_negative_health = 0;
    v.st_blinking_keys = 0;

    v.aud_z_axis_sfx = 0;
    v.aud_full_sounds = 0;
    v.aud_crushed_corpse = 0;
    v.aud_exit_sounds = 0;

    v.phys_torque = 0;
    v.phys_ssg_tear_monsters = 0;
    v.phys_toss_drop = 0;
    v.phys_floating_powerups = 0;
    v.phys_weapon_alignment = 0;
    v.phys_breathing = 0;

    v.gp_default_skill = 2;
    v.gp_revealed_secrets = 0;
    v.gp_flip_levels = 0;
    v.gp_death_use_action = 0;
    v.demo_timer = 0;
    v.demo_timerdir = 0;
    v.demo_bar = 0;
    v.demo_internal = 1;
    v.compat_pistol_start = 0;
    v.compat_blockmap_fix = 0;
    v.compat_vertical_aiming = 0;
    v.compat_auto_sr50 = 0;
    G_SelectSideMoveSpeeds();
    v.compat_intercepts = 0;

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
