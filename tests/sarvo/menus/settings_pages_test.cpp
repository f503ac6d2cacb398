// The third game's settings rows by their rules: the ends of the wrapping
// and stopping rows, the frame-rate limit's steps, the footer that turns
// the features pages, and the values RESET SETTINGS gives (and those it
// leaves alone).
#include <gtest/gtest.h>

#include "config/config_variant.h"
#include "config/controls.h"
#include "config/system_variables.h"
#include "display/game_hooks.h"
#include "sarvo/flow/tic_command.h"
#include "sarvo/menus/menu_pages.h"
#include "sarvo/menus/settings_pages.h"

namespace {

// Shared ground for the tests below. The rows and the reset work on globals (the settings, the
// open page, the cursor, the class page's remembered item), so each test gets a snapshot before it
// and a restore after it. Without that, one test's settings would leak into the next one in the
// same process. The parameterized fixtures below derive from this class to get the same
// protection.
class SarvoSettingRows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The whole struct is copied, so a test may change any setting in it without a matching
        // restore of its own.
        saved = system_variables;
        saved_page = current_menu;
        saved_cursor = menu_cursor;
        // The class page's remembered item lives in menu_pages, outside the settings struct, and
        // the default class row writes it, so it needs a snapshot of its own.
        saved_class_item = menu_pages[MENU_CLASS].lastItem;
        // Rows step as a key press does, with no step row of an open menu
        // selected.
        current_menu = &menu_pages[MENU_OPTIONS];
        menu_cursor = 0;
    }
    // googletest runs this even when a fatal assertion ended the test body early, which is why the
    // restore stands here and not at the end of each test.
    void TearDown() override
    {
        system_variables = saved;
        current_menu = saved_page;
        menu_cursor = saved_cursor;
        menu_pages[MENU_CLASS].lastItem = saved_class_item;
        // Cleared, not put back: no snapshot of it is taken, so a callback left set during one
        // test is not there for the next.
        frame_callback = nullptr;
    }
    // Calls a row's routine directly, without opening the page or sending a key. Page and row
    // index menu_pages unchecked, so they must be valid. The fatal assertion needs a void function
    // and leaves just this helper: after a failure here the calling test is marked failed but goes
    // on with its next line.
    static void Step(int32_t page, int32_t row, int32_t choice)
    {
        const MenuItem &item = menu_pages[page].items[row];
        // A row may have no routine. The check stops before the call through a null pointer and
        // prints the page and row that were asked for.
        ASSERT_NE(item.routine, nullptr) << page << " " << row;
        item.routine(choice);
    }
    SystemVariables saved;
    Menu *saved_page = nullptr;
    int32_t saved_cursor = 0;
    int32_t saved_class_item = 0;
};

// One key press on one row: the setting is put at start, the row is stepped by choice, and the
// setting must then equal expected. The name becomes part of the test's name, so it must be unique
// in the table and hold just letters, digits and underscores.
struct StepCase
{
    const char *name;
    int32_t page, row;
    // A pointer to member lets one test body serve many settings. It fits int32_t fields; settings
    // of another type need tests of their own.
    int32_t SystemVariables::*variable;
    int32_t start, choice, expected;
};

// Choice 1 is right (up), 0 left (down).
const StepCase kStepCases[] = {
    {"ResolutionRightFromSixWrapsToOne", MENU_VIDEO, 1, &SystemVariables::vid_resolution, 6, 1, 1},
    {"ResolutionLeftFromOneWrapsToSix", MENU_VIDEO, 1, &SystemVariables::vid_resolution, 1, 0, 6},
    {"ResolutionSevenRightWrapsToOne", MENU_VIDEO, 1, &SystemVariables::vid_resolution, 7, 1, 1},
    {"SfxToMixStopsAtTwo", MENU_SOUND, 10, &SystemVariables::snd_channels, 2, 0, 2},
    {"SfxToMixStopsAtSixteen", MENU_SOUND, 10, &SystemVariables::snd_channels, 16, 1, 16},
    {"MinimapSizeStopsAtSeven", MENU_AUTOMAP, 11, &SystemVariables::automap_mini_size, 7, 1, 7},
    {"MinimapSizeStopsAtOne", MENU_AUTOMAP, 11, &SystemVariables::automap_mini_size, 1, 0, 1},
    {"ShapeRightFromDotWrapsToOff", MENU_VISUAL, 9, &SystemVariables::xhair_draw, 7, 1, 0},
    {"ShapeLeftFromOffWrapsToDot", MENU_VISUAL, 9, &SystemVariables::xhair_draw, 0, 0, 7},
    {"DefaultClassRightFromMageWrapsToFighter", MENU_GAMEPLAY, 0, &SystemVariables::gp_default_class, 2, 1, 0},
    {"MovementBobbingStopsAtTwenty", MENU_ACCESSIBILITY, 1, &SystemVariables::a11y_move_bob, 20, 1, 20},
    {"MovementBobbingStopsAtOff", MENU_ACCESSIBILITY, 1, &SystemVariables::a11y_move_bob, 0, 0, 0},
    {"RewindIntervalRightFrom600WrapsToOne", MENU_REWIND, 1, &SystemVariables::rewind_interval, 600, 1, 1},
    {"RewindDepthLeftFromTenWrapsTo600", MENU_REWIND, 2, &SystemVariables::rewind_depth, 10, 0, 600},
};

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second testing::Test
// base beside the one from SarvoSettingRows.
class SarvoSettingSteps : public SarvoSettingRows, public ::testing::WithParamInterface<StepCase>
{
};

// The start value is written straight into the setting, so a case may begin outside the range the
// row steps through. Resolution wraps between 1 and 6, yet one case starts at 7 and a step right
// must give 1, not 8.
TEST_P(SarvoSettingSteps, TheRowStopsOrWrapsAtItsEnds)
{
    const StepCase &c = GetParam();
    system_variables.*c.variable = c.start;
    Step(c.page, c.row, c.choice);
    EXPECT_EQ(system_variables.*c.variable, c.expected);
}

// The lambda replaces the default numeric suffix with the case's name, so a failure tells which
// row and which end broke.
INSTANTIATE_TEST_SUITE_P(Cases, SarvoSettingSteps, ::testing::ValuesIn(kStepCases),
                         [](const ::testing::TestParamInfo<StepCase> &i) { return std::string(i.param.name); });

// The class the next new game's class page starts on follows the row.
TEST_F(SarvoSettingRows, DefaultClassPreselectsTheClassPage)
{
    // Starting at 2 makes the first step wrap to 0 and the second go on to 1. The second check
    // matters: a remembered item that happened to be 0 already would pass the first one even if
    // the row never wrote it.
    system_variables.gp_default_class = 2;
    Step(MENU_GAMEPLAY, 0, 1);
    EXPECT_EQ(menu_pages[MENU_CLASS].lastItem, 0);
    Step(MENU_GAMEPLAY, 0, 1);
    EXPECT_EQ(menu_pages[MENU_CLASS].lastItem, 1);
}

// The screenshot level row steps the level of the format chosen: JPEG
// quality 1..100, PNG compression 0..10, each round at its ends.
TEST_F(SarvoSettingRows, ScreenshotLevelWrapsByTheFormat)
{
    // The quality starts at its upper end, so one step right must wrap it from 100 to 1. The
    // compression sits at 4, where a stray step in either direction would show in the check.
    system_variables.screenshots_format = "jpg";
    system_variables.screenshots_jpg_quality = 100;
    system_variables.screenshots_png_compression = 4;
    Step(MENU_REWIND, 6, 1);
    EXPECT_EQ(system_variables.screenshots_jpg_quality, 1);
    EXPECT_EQ(system_variables.screenshots_png_compression, 4);
    // Now the roles change: the compression wraps from 10 to 0, while the quality must still be
    // the 1 left by the first step. This half therefore depends on the one before it.
    system_variables.screenshots_format = "png";
    system_variables.screenshots_png_compression = 10;
    Step(MENU_REWIND, 6, 1);
    EXPECT_EQ(system_variables.screenshots_png_compression, 0);
    EXPECT_EQ(system_variables.screenshots_jpg_quality, 1);
}

// One press on the frame-rate limit row, together with the two things that alter its effect:
// whether uncapped frames are on, and whether the speed key is down.
struct LimitCase
{
    const char *name;
    int32_t uncapped, start, choice;
    bool speed_held;
    int32_t expected;
};

// 0 is "NONE"; the steps go 35 up to 500, by 10 with the speed key held.
const LimitCase kLimitCases[] = {
    {"RightFromNoneGives35", 1, 0, 1, false, 35},
    {"LeftFrom35GivesNone", 1, 35, 0, false, 0},
    {"HeldSpeedRightFrom495Gives500", 1, 495, 1, true, 500},
    {"HeldSpeedRightFrom500Stays500", 1, 500, 1, true, 500},
    {"LockedWithoutUncappedFrames", 0, 60, 1, false, 60},
};

class SarvoFrameLimit : public SarvoSettingRows, public ::testing::WithParamInterface<LimitCase>
{
};

// The steps are clipped at the top, not wrapped: from 495 with the speed key held, ten more would
// be 505, and the result must be 500. At the low end the row jumps between 35 and 0 with nothing
// in between. With uncapped frames off, a limit of 60 stays 60.
TEST_P(SarvoFrameLimit, TheLimitSteps)
{
    const LimitCase &c = GetParam();
    system_variables.vid_uncapped_fps = c.uncapped;
    system_variables.vid_fpslimit = c.start;
    // The fixture's snapshot covers neither the key bindings nor the key states, so this test
    // restores them by hand.
    const int32_t saved_speed = controls.key_speed;
    // The number is an index into game_key_down; binding and key state must use the same one for
    // the row to see the speed key as held.
    controls.key_speed = 157;
    game_key_down[157] = c.speed_held ? 1 : 0;
    Step(MENU_VIDEO, 5, c.choice);
    // The clean-up comes before the check and also runs when Step fails, since a fatal failure
    // there returns from Step alone.
    game_key_down[157] = 0;
    controls.key_speed = saved_speed;
    EXPECT_EQ(system_variables.vid_fpslimit, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SarvoFrameLimit, ::testing::ValuesIn(kLimitCases),
                         [](const ::testing::TestParamInfo<LimitCase> &i) { return std::string(i.param.name); });

// The features chain runs 31, 32, 33 round; its footer (row 12) opens the
// next page (choice 1) or the one before (0) on its footer.
TEST_F(SarvoSettingRows, TheFooterTurnsTheFeaturesPagesRound)
{
    // Both directions from each of the three pages, so a wrong link in the chain shows up as the
    // one turn that uses it.
    const struct
    {
        int32_t from, choice, to;
    } turns[] = {
        {MENU_VISUAL, 1, MENU_STATUS_BAR}, {MENU_STATUS_BAR, 1, MENU_GAMEPLAY}, {MENU_GAMEPLAY, 1, MENU_VISUAL},
        {MENU_VISUAL, 0, MENU_GAMEPLAY},   {MENU_GAMEPLAY, 0, MENU_STATUS_BAR}, {MENU_STATUS_BAR, 0, MENU_VISUAL},
    };
    for (const auto &t : turns)
    {
        // Page and cursor are set afresh for each turn, so a wrong turn does not spoil the ones
        // after it.
        current_menu = &menu_pages[t.from];
        menu_cursor = 12;
        MN_ItemFeaturesPages(t.choice);
        EXPECT_EQ(MN_CurrentPage(), t.to) << t.from << " " << t.choice;
        EXPECT_EQ(menu_cursor, 12) << t.from << " " << t.choice;
    }
}

// One setting before and after a reset. Where the two values differ, the row shows that the reset
// writes the setting. Where they are equal, it shows the setting is left alone, which proves
// something just as long as the value is not the one a reset would give.
struct ResetCase
{
    const char *name;
    int32_t SystemVariables::*variable;
    int32_t changed, reset;
};

// What the reset gives each setting, and (reset equal to changed) the
// settings it leaves alone.
const ResetCase kResetCases[] = {
    {"vid_resolution", &SystemVariables::vid_resolution, 4, 2},
    {"vid_truecolor", &SystemVariables::vid_truecolor, 2, 0},
    {"vid_widescreen", &SystemVariables::vid_widescreen, 3, 0},
    {"vid_uncapped_fps", &SystemVariables::vid_uncapped_fps, 1, 0},
    {"vid_fpslimit", &SystemVariables::vid_fpslimit, 60, 0},
    {"vid_vsync", &SystemVariables::vid_vsync, 0, 1},
    {"vid_showfps", &SystemVariables::vid_showfps, 1, 0},
    {"vid_smooth_scaling", &SystemVariables::vid_smooth_scaling, 1, 0},
    {"vid_graphical_startup", &SystemVariables::vid_graphical_startup, 2, 0},
    {"vid_screenwipe", &SystemVariables::vid_screenwipe, 1, 0},
    {"vid_banners", &SystemVariables::vid_banners, 0, 1},
    {"post_homshimmer", &SystemVariables::post_homshimmer, 1, 0},
    {"post_supersample", &SystemVariables::post_supersample, 3, 0},
    {"post_overglow", &SystemVariables::post_overglow, 1, 0},
    {"post_bloom", &SystemVariables::post_bloom, 1, 0},
    {"post_rgbdrift", &SystemVariables::post_rgbdrift, 2, 0},
    {"post_vhsdist", &SystemVariables::post_vhsdist, 1, 0},
    {"post_vignette", &SystemVariables::post_vignette, 4, 0},
    {"post_filmgrain", &SystemVariables::post_filmgrain, 5, 0},
    {"post_motionblur", &SystemVariables::post_motionblur, 5, 0},
    {"post_dofblur", &SystemVariables::post_dofblur, 1, 0},
    {"dp_screen_size", &SystemVariables::dp_screen_size, 7, 10},
    {"dp_detail_level", &SystemVariables::dp_detail_level, 1, 0},
    {"vid_gamma", &SystemVariables::vid_gamma, 25, 10},
    {"vid_fov", &SystemVariables::vid_fov, 120, 90},
    {"dp_menu_shading", &SystemVariables::dp_menu_shading, 8, 0},
    {"dp_level_brightness", &SystemVariables::dp_level_brightness, 4, 0},
    {"vid_saturation", &SystemVariables::vid_saturation, 30, 100},
    {"msg_show", &SystemVariables::msg_show, 0, 1},
    {"msg_text_shadows", &SystemVariables::msg_text_shadows, 1, 0},
    {"msg_fade", &SystemVariables::msg_fade, 1, 0},
    {"msg_local_time", &SystemVariables::msg_local_time, 1, 0},
    {"snd_monosfx", &SystemVariables::snd_monosfx, 1, 0},
    {"snd_channels", &SystemVariables::snd_channels, 16, 8},
    {"snd_mute_inactive", &SystemVariables::snd_mute_inactive, 1, 0},
    {"snd_remaster_ost", &SystemVariables::snd_remaster_ost, 2, 0},
    {"widget_font", &SystemVariables::widget_font, 0, 1},
    {"widget_scheme", &SystemVariables::widget_scheme, 3, 1},
    {"widget_location", &SystemVariables::widget_location, 1, 0},
    {"widget_alignment", &SystemVariables::widget_alignment, 2, 0},
    {"widget_kis", &SystemVariables::widget_kis, 1, 0},
    {"widget_totaltime", &SystemVariables::widget_totaltime, 1, 0},
    {"widget_levelname", &SystemVariables::widget_levelname, 1, 0},
    {"widget_coords", &SystemVariables::widget_coords, 1, 0},
    {"widget_speed", &SystemVariables::widget_speed, 1, 0},
    {"widget_render", &SystemVariables::widget_render, 1, 0},
    {"widget_health", &SystemVariables::widget_health, 1, 0},
    {"automap_smooth", &SystemVariables::automap_smooth, 0, 1},
    {"automap_thick", &SystemVariables::automap_thick, 3, 0},
    {"automap_square", &SystemVariables::automap_square, 1, 0},
    {"automap_textured_bg", &SystemVariables::automap_textured_bg, 0, 1},
    {"automap_scroll_bg", &SystemVariables::automap_scroll_bg, 0, 1},
    {"automap_rotate", &SystemVariables::automap_rotate, 1, 0},
    {"automap_overlay", &SystemVariables::automap_overlay, 2, 0},
    {"automap_shading", &SystemVariables::automap_shading, 6, 0},
    {"automap_mouse_pan", &SystemVariables::automap_mouse_pan, 1, 0},
    {"automap_mini", &SystemVariables::automap_mini, 1, 0},
    {"automap_mini_size", &SystemVariables::automap_mini_size, 7, 4},
    {"automap_mini_thick", &SystemVariables::automap_mini_thick, 2, 0},
    {"automap_mini_shading", &SystemVariables::automap_mini_shading, 2, 7},
    {"automap_mini_zoom", &SystemVariables::automap_mini_zoom, 3, 0},
    {"vis_brightmaps", &SystemVariables::vis_brightmaps, 1, 0},
    {"vis_translucency", &SystemVariables::vis_translucency, 2, 0},
    {"vis_sprite_light", &SystemVariables::vis_sprite_light, 1, 0},
    {"vis_sprite_shadows", &SystemVariables::vis_sprite_shadows, 1, 0},
    {"vis_smooth_palette", &SystemVariables::vis_smooth_palette, 1, 0},
    {"vis_swirling_liquids", &SystemVariables::vis_swirling_liquids, 1, 0},
    {"vis_linear_sky", &SystemVariables::vis_linear_sky, 1, 0},
    {"vis_flip_corpses", &SystemVariables::vis_flip_corpses, 1, 0},
    {"xhair_draw", &SystemVariables::xhair_draw, 4, 0},
    {"xhair_color", &SystemVariables::xhair_color, 3, 0},
    {"st_fullscreen_layout", &SystemVariables::st_fullscreen_layout, 1, 0},
    {"st_colored_stbar", &SystemVariables::st_colored_stbar, 1, 0},
    {"st_weapon_widget", &SystemVariables::st_weapon_widget, 2, 0},
    {"st_armor_icon", &SystemVariables::st_armor_icon, 1, 0},
    {"st_armor_value", &SystemVariables::st_armor_value, 1, 0},
    {"aud_z_axis_sfx", &SystemVariables::aud_z_axis_sfx, 1, 0},
    {"phys_torque", &SystemVariables::phys_torque, 1, 0},
    {"phys_weapon_alignment", &SystemVariables::phys_weapon_alignment, 2, 0},
    {"phys_breathing", &SystemVariables::phys_breathing, 1, 0},
    {"gp_default_class", &SystemVariables::gp_default_class, 2, 0},
    {"gp_default_skill", &SystemVariables::gp_default_skill, 4, 2},
    {"gp_flip_levels", &SystemVariables::gp_flip_levels, 1, 0},
    {"gp_death_use_action", &SystemVariables::gp_death_use_action, 2, 0},
    {"demo_timer", &SystemVariables::demo_timer, 3, 0},
    {"demo_timerdir", &SystemVariables::demo_timerdir, 1, 0},
    {"demo_bar", &SystemVariables::demo_bar, 1, 0},
    {"demo_internal", &SystemVariables::demo_internal, 0, 1},
    {"compat_auto_sr50", &SystemVariables::compat_auto_sr50, 1, 0},
    // Left alone.
    {"a11y_pal_flash", &SystemVariables::a11y_pal_flash, 2, 2},
    {"a11y_move_bob", &SystemVariables::a11y_move_bob, 5, 5},
    {"a11y_colorblind", &SystemVariables::a11y_colorblind, 3, 3},
    {"autoload_wad", &SystemVariables::autoload_wad, 2, 2},
    {"menu_highlight", &SystemVariables::menu_highlight, 2, 2},
    {"menu_esc_key", &SystemVariables::menu_esc_key, 0, 0},
    {"rewind_enable", &SystemVariables::rewind_enable, 0, 0},
    {"rewind_depth", &SystemVariables::rewind_depth, 50, 50},
    {"screenshots_jpg_quality", &SystemVariables::screenshots_jpg_quality, 70, 70},
    {"show_startup_launcher", &SystemVariables::show_startup_launcher, 0, 0},
    {"gp_revealed_secrets", &SystemVariables::gp_revealed_secrets, 1, 1},
    {"widget_time", &SystemVariables::widget_time, 1, 1},
};

class SarvoResetRows : public SarvoSettingRows, public ::testing::WithParamInterface<ResetCase>
{
};

// One setting is changed per case, but the reset writes many more, so the fixture's copy of the
// whole struct is what keeps the cases independent. The reset function is called directly here,
// without the menu's question.
TEST_P(SarvoResetRows, TheResetGivesItsValue)
{
    const ResetCase &c = GetParam();
    system_variables.*c.variable = c.changed;
    M_ResetSystemVariables(CONFIG_FOR_SARVO);
    EXPECT_EQ(system_variables.*c.variable, c.reset);
}

INSTANTIATE_TEST_SUITE_P(Cases, SarvoResetRows, ::testing::ValuesIn(kResetCases),
                         [](const ::testing::TestParamInfo<ResetCase> &i) { return std::string(i.param.name); });

TEST_F(SarvoSettingRows, TheResetGivesTheColourSettingsTheirOnes)
{
    system_variables.vid_contrast = 1.5f;
    system_variables.vid_r_intensity = 0.5f;
    system_variables.vid_g_intensity = 0.25f;
    system_variables.vid_b_intensity = 0.75f;
    M_ResetSystemVariables(CONFIG_FOR_SARVO);
    EXPECT_EQ(system_variables.vid_contrast, 1.0f);
    EXPECT_EQ(system_variables.vid_r_intensity, 1.0f);
    EXPECT_EQ(system_variables.vid_g_intensity, 1.0f);
    EXPECT_EQ(system_variables.vid_b_intensity, 1.0f);
}

}  // namespace
