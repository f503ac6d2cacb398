// RESET SETTINGS in a program-like set-up (a window on the dummy driver, a
// loaded level, the sound system with -nosound, every configuration row
// bound): the question and its answers, the configuration file before and
// after, and the re-apply in the main loop's next pass, step by step.
#include "karn/menus/menu_fixture.h"

#include <SDL.h>

#include <cstdlib>
#include <map>
#include <sstream>

#include "config/config_file.h"
#include "config/config_table.h"
#include "display/video_options.h"
#include "display/window.h"
#include "karn/flow/main_loop.h"
#include "karn/flow/sound_control.h"
#include "karn/flow/tic_command_builder.h"
#include "karn/menus/options_pages.h"
#include "karn/menus/reset_settings.h"
#include "karn/play/level_fixture.h"
#include "karn/render/automap.h"
#include "engine/render/view_setup.h"
#include "support/run_program.h"
#include "karn/flow/status_bar.h"

namespace {

using fixture::MenuTest;

// The reset's table: every row it stores, with the value written to the file.
const std::vector<std::pair<std::string, std::string>> &ResetTable()
{
    static const std::vector<std::pair<std::string, std::string>> table = {
        {"vid_resolution", "2"}, {"vid_truecolor", "0"}, {"vid_widescreen", "0"}, {"snd_dmxoption", "\"-opl3\""},
        {"vid_fullscreen_exclusive", "0"}, {"vid_uncapped_fps", "0"}, {"vid_fpslimit", "0"}, {"vid_vsync", "1"},
        {"vid_showfps", "0"}, {"vid_smooth_scaling", "0"}, {"vid_screenwipe", "1"}, {"vid_diskicon", "1"},
        {"vid_enkarn", "0"},
        {"post_homshimmer", "0"}, {"post_supersample", "0"}, {"post_overglow", "0"}, {"post_bloom", "0"},
        {"post_rgbdrift", "0"}, {"post_vhsdist", "0"}, {"post_vignette", "0"}, {"post_filmgrain", "0"},
        {"post_motionblur", "0"}, {"post_dofblur", "0"},
        {"dp_screen_size", "10"}, {"dp_detail_level", "0"}, {"vid_gamma", "10"}, {"vid_fov", "90"},
        {"dp_menu_shading", "0"}, {"dp_level_brightness", "0"}, {"vid_saturation", "100"},
        {"vid_contrast", "1.000000"}, {"vid_r_intensity", "1.000000"}, {"vid_g_intensity", "1.000000"},
        {"vid_b_intensity", "1.000000"},
        {"msg_show", "1"}, {"msg_alignment", "0"}, {"msg_text_shadows", "0"}, {"msg_fade", "0"},
        {"msg_local_time", "0"},
        {"sfx_volume", "8"}, {"music_volume", "8"}, {"snd_sfxdevice", "3"}, {"snd_musicdevice", "3"},
        {"snd_monosfx", "0"}, {"snd_pitchshift", "0"}, {"snd_channels", "8"}, {"snd_mute_inactive", "0"},
        {"snd_remaster_ost", "0"},
        {"widget_font", "1"}, {"widget_scheme", "1"}, {"widget_location", "0"}, {"widget_alignment", "0"},
        {"widget_kis", "0"}, {"widget_kis_format", "0"}, {"widget_kis_items", "1"}, {"widget_time", "0"},
        {"widget_totaltime", "0"}, {"widget_levelname", "0"}, {"widget_coords", "0"}, {"widget_speed", "0"},
        {"widget_render", "0"}, {"widget_health", "0"},
        {"automap_scheme", "0"}, {"automap_smooth", "0"}, {"automap_thick", "0"}, {"automap_square", "0"},
        {"automap_secrets", "0"}, {"automap_blink", "0"}, {"automap_rotate", "0"}, {"automap_overlay", "0"},
        {"automap_shading", "0"}, {"automap_mouse_pan", "0"}, {"automap_mini", "0"}, {"automap_mini_size", "4"},
        {"automap_mini_thick", "0"}, {"automap_mini_shading", "7"}, {"automap_mini_zoom", "0"},
        {"vis_brightmaps", "0"}, {"vis_translucency", "0"}, {"vis_fake_contrast", "1"}, {"vis_sprite_light", "0"},
        {"vis_sprite_shadows", "0"}, {"vis_smooth_palette", "0"}, {"vis_improved_fuzz", "0"},
        {"vis_colored_blood", "0"}, {"vis_swirling_liquids", "0"}, {"vis_invul_sky", "0"}, {"vis_linear_sky", "0"},
        {"vis_flip_corpses", "0"}, {"xhair_draw", "0"}, {"xhair_color", "0"},
        {"st_fullscreen_layout", "0"}, {"st_colored_stbar", "0"}, {"st_negative_health", "0"},
        {"st_blinking_keys", "0"},
        {"aud_z_axis_sfx", "0"}, {"aud_full_sounds", "0"}, {"aud_crushed_corpse", "0"}, {"aud_exit_sounds", "0"},
        {"phys_torque", "0"}, {"phys_ssg_tear_monsters", "0"}, {"phys_toss_drop", "0"},
        {"phys_floating_powerups", "0"}, {"phys_weapon_alignment", "0"}, {"phys_breathing", "0"},
        {"gp_default_skill", "2"}, {"gp_revealed_secrets", "0"}, {"gp_flip_levels", "0"},
        {"gp_death_use_action", "0"}, {"demo_timer", "0"}, {"demo_timerdir", "0"}, {"demo_bar", "0"},
        {"demo_internal", "1"}, {"compat_pistol_start", "0"}, {"compat_blockmap_fix", "0"},
        {"compat_vertical_aiming", "0"}, {"compat_auto_sr50", "0"}, {"compat_intercepts", "0"},
    };
    return table;
}

// The rows a reset keeps as they were, by name prefix.
bool Kept(const std::string &name)
{
    for (const char *prefix : {"key_", "mouseb_", "joybtn_", "a11y_", "rewind_", "screenshots_", "menu_"})
        if (name.rfind(prefix, 0) == 0)
            return true;
    return false;
}

bool InResetTable(const std::string &name)
{
    for (const auto &row : ResetTable())
        if (row.first == name)
            return true;
    return false;
}

// name -> value text of every "name value" line of a configuration file.
std::map<std::string, std::string> Rows(const std::string &text)
{
    std::map<std::string, std::string> rows;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        const size_t space = line.find(' ');
        const size_t value = line.find_first_not_of(' ', space);
        if (space != std::string::npos && value != std::string::npos)
            rows[line.substr(0, space)] = line.substr(value);
    }
    return rows;
}

class ResetSettingsTest : public MenuTest
{
  protected:
    // What the program has when the menu runs: a level, a window, the sound
    // system without a device and every configuration row bound. Called in
    // the new copy of the program each test runs in.
    void PrepareProgram()
    {
        fixture::WadBuilder wad = fixture::LevelArchive();
        fixture::AddLevel(wad, "E1M1", fixture::TwoRooms());
        fixture::AddStatusBarLumps(wad);
        wad.Add("FLOOR7_2", fixture::Flat(4));  // the view border
        fixture::LoadLevel(wad, mode_registered, 1, 1, {"merid-karn", "-nosound"});
        sound_start_observer = nullptr;
        config_folder = const_cast<char *>(folder.path().c_str());
        vid_fullscreen = 0;
        vid_window_width = 640;
        vid_window_height = 480;
        system_variables.vid_resolution = 1;
        I_InitGraphics();
        ST_Init();
        AM_Init();
        D_BindGameVariables();
        fixture::UseRecordingSound();
        frame_callback = nullptr;
        reset_step_observer = nullptr;
        // The level is already on the screen: the frames these tests draw
        // are no change of state, so no wipe waits on the test's clock.
        wipe_game_state = game_state;
    }
    // Every row the reset stores, and every row it keeps, away from what
    // the reset would store or the defaults.
    static void ChangeEveryRow()
    {
        for (int32_t i = 0; i < config_collection.count; ++i)
        {
            ConfigVariable &row = config_collection.rows[i];
            const std::string name = row.name;
            if (!row.bound || (!Kept(name) && !InResetTable(name)))
                continue;
            switch (row.type)
            {
            case CONFIG_INT:
            case CONFIG_INT_HEX:
            case CONFIG_KEY:
                *static_cast<int32_t *>(row.location) += InResetTable(name) ? 3 : 1;
                break;
            case CONFIG_FLOAT:
                *static_cast<float *>(row.location) += 0.5f;
                break;
            case CONFIG_STRING:
                *static_cast<const char **>(row.location) = name == "screenshots_format" ? "jpg" : "";
                break;
            default:
                break;
            }
        }
    }
    std::string Save(const std::string &name)
    {
        const std::string path = folder.File(name);
        config_collection.file_name = const_cast<char *>(path.c_str());
        M_SaveConfigFile();
        config_collection.file_name = nullptr;
        return fixture::ReadTextFile(path);
    }
    // Opens the question from the OPTIONS page's RESET SETTINGS row (with
    // the menu keys as they are bound now).
    static void Ask()
    {
        menu_open = 1;
        M_SetNextMenu(&options_menu);
        current_item = 10;
        Feed(Key(controls.key_menu_forward));
    }
    fixture::TempDir folder;
};

TEST_F(ResetSettingsTest, OnlyYesResetsAndTheFileHoldsTheDefaults)
{
    fixture::InFreshLevelProcess([this] {
        PrepareProgram();
        ChangeEveryRow();
        short_tics = 1;
        const std::string before = Save("before.ini");
        for (const auto &row : ResetTable())
            ASSERT_NE(Rows(before)[row.first], "") << row.first << " is not in the file";

        // Any other answer: the question closes, the menu stays, nothing
        // changes; a key that is no answer leaves the question open.
        for (int32_t answer : {controls.key_menu_abort, int32_t(27), int32_t(' '), controls.key_menu_forward})
        {
            SCOPED_TRACE(answer);
            Ask();
            ASSERT_EQ(message_shown, 1);
            EXPECT_STREQ(message_text, "GRAPHICAL, AUDIO AND GAMEPLAY SETTINGS\nWILL BE RESET TO DEFAULT VALUES."
                                       "\n\nARE YOU SURE WANT TO CONTINUE?\n\npress y or n.");
            EXPECT_EQ(Feed(Key('1')), 0);
            EXPECT_EQ(message_shown, 1);
            Feed(Key(answer));
            EXPECT_EQ(message_shown, 0);
            EXPECT_EQ(menu_open, 1);
            EXPECT_EQ(frame_callback, nullptr);
            D_DrawFrame();
            EXPECT_EQ(Save("after_no.ini"), before);
        }

        // Yes: nothing yet, then the reset as the next frame's action.
        Ask();
        Feed(Key(controls.key_menu_confirm));
        EXPECT_EQ(frame_callback, &M_ResetSettings);
        EXPECT_EQ(Save("not_yet.ini"), before);
        D_DrawFrame();
        EXPECT_EQ(frame_callback, nullptr);
        const std::string after = Save("after.ini");
        const auto old_rows = Rows(before);
        const auto new_rows = Rows(after);
        for (const auto &row : ResetTable())
        {
            EXPECT_EQ(new_rows.at(row.first), row.second) << row.first;
            EXPECT_NE(old_rows.at(row.first), row.second) << row.first << " was not changed before the reset";
        }
        int kept = 0;
        for (const auto &row : old_rows)
        {
            if (!Kept(row.first))
                continue;
            ++kept;
            EXPECT_EQ(new_rows.at(row.first), row.second) << row.first;
        }
        EXPECT_GT(kept, 150);

        // The states the stores feed: the widget writers of the digit font,
        // the normal side-move pair, and turns no longer in whole steps.
        EXPECT_EQ(widget_draw_text, &M_DrawDigitText);
        EXPECT_EQ(widget_draw_text_centered, &M_DrawDigitTextCentered);
        EXPECT_EQ(widget_text_width, &M_DigitTextWidth);
        EXPECT_EQ(side_move_speeds[0], normal_side_move_speeds[0]);
        EXPECT_EQ(side_move_speeds[1], normal_side_move_speeds[1]);
        EXPECT_EQ(short_tics, 0);

        // During demo playback the turn resolution stays.
        short_tics = 1;
        NetGameFlags.demoplayback = 1;
        M_ResetSettings();
        EXPECT_EQ(short_tics, 1);
        NetGameFlags.demoplayback = 0;
        menu_open = 0;
    });
}

// The first game's program takes the first of two per-program defaults.
#define CONFIG_VELMORA_SARVO_DEFAULT(karn, others) (karn)

TEST_F(ResetSettingsTest, EverySystemVariableItStoresEndsAtItsRowsDefault)
{
    fixture::InFreshLevelProcess([this] {
        PrepareProgram();
        ChangeEveryRow();
        M_ResetSettings();
        // The rows' own default column, read here from the rows file.
        size_t checked = 0;
#define INT(name, value, programs)                                       \
    if (InResetTable(#name))                                             \
    {                                                                    \
        ++checked;                                                       \
        EXPECT_EQ(system_variables.name, int32_t(value)) << #name;      \
    }
#define FLOAT(name, value, programs)                                     \
    if (InResetTable(#name))                                             \
    {                                                                    \
        ++checked;                                                       \
        EXPECT_EQ(system_variables.name, float(value)) << #name;        \
    }
#define STRING(name, value, programs) EXPECT_FALSE(InResetTable(#name)) << #name;
#include "config/system_variable_rows.inc"
#undef INT
#undef FLOAT
#undef STRING
        // All the reset stores but the seven settings other modules own:
        // snd_dmxoption, vid_fullscreen_exclusive, sfx_volume, music_volume,
        // snd_sfxdevice, snd_musicdevice and snd_pitchshift.
        EXPECT_EQ(checked, ResetTable().size() - 7);
        menu_open = 0;
    });
}

#undef CONFIG_VELMORA_SARVO_DEFAULT

// What each step leaves behind, seen just before the next step starts.
struct StepSnapshot
{
    int32_t step;
    int32_t drawn_state;
    int32_t resolution;
    int32_t screen_height;
    int32_t requested_size;
    int32_t effects_volume;
    int32_t swing;
    const void *origin;
};
std::vector<StepSnapshot> snapshots;

TEST_F(ResetSettingsTest, ReapplyRunsOnceInTheNextPassInOrder)
{
    fixture::InFreshLevelProcess([this] {
        PrepareProgram();
        system_variables.vid_resolution = 3;
        system_variables.dp_screen_size = 7;
        R_SetViewSize(7, 0);
        R_ApplyViewSize();
        sfx_effects_volume = 5;
        stereo_swing = 123;
        static SoundOrigin elsewhere;
        players[0].sound_origin = &elsewhere;
        automap_active = 1;
        // A full-screen window, in the exclusive mode the reset switches off.
        vid_fullscreen = 1;
        vid_fullscreen_exclusive = 1;
        snapshots.clear();
        reset_step_observer = [](int32_t step) {
            snapshots.push_back({step, drawn_game_state, system_variables.vid_resolution, ScreenHeight,
                                 requested_screen_size, sfx_effects_volume, stereo_swing, players[0].sound_origin});
        };
        const int32_t height_before = ScreenHeight;
        ASSERT_EQ(height_before, 200);

        Ask();
        Feed(Key(controls.key_menu_confirm));
        EXPECT_TRUE(snapshots.empty());
        drawn_game_state = -1;
        D_DrawFrame();
        ASSERT_EQ(snapshots.size(), 12u);
        for (size_t i = 0; i < snapshots.size(); ++i)
        {
            const StepSnapshot &s = snapshots[i];
            SCOPED_TRACE(s.step);
            EXPECT_EQ(s.step, int32_t(i + 1));
            // All in this pass, before it draws; the defaults stored first.
            EXPECT_EQ(s.drawn_state, -1);
            EXPECT_EQ(s.resolution, 2);
            // 1 the video mode, 3 the view size, 10 the sound restart, 11 the
            // stereo swing, 12 the sound origins.
            EXPECT_EQ(s.screen_height, s.step <= 1 ? 200 : 400);
            EXPECT_EQ(s.requested_size, s.step <= 3 ? 7 : 10);
            EXPECT_EQ(s.effects_volume, s.step <= 10 ? 5 : 64);
            EXPECT_EQ(s.swing, s.step <= 11 ? 123 : 0x600000);
            EXPECT_EQ(s.origin, &elsewhere);
        }
        EXPECT_EQ(players[0].sound_origin, reinterpret_cast<SoundOrigin *>(players[0].mo));
        EXPECT_EQ(view_size_changed, 0);
        EXPECT_EQ(automap_active, 1);
        EXPECT_EQ(drawn_game_state, game_state);
        EXPECT_EQ(vid_fullscreen_exclusive, 0);
        EXPECT_EQ(SDL_GetWindowFlags(ScreenWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP, SDL_WINDOW_FULLSCREEN_DESKTOP);

        // Once: the next pass runs nothing.
        D_DrawFrame();
        EXPECT_EQ(snapshots.size(), 12u);
        reset_step_observer = nullptr;
        menu_open = 0;
    });
}

}  // namespace
