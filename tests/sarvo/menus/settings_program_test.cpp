// The third game's binding and settings pages through the running program,
// with the keys a player presses: a key bound on the keyboard page is in
// merid-sarvo.ini and moves the player on the next start; a resolution
// change shows on the next frame and, with the other settings changed, is
// taken up by the next start; RESET SETTINGS puts the settings back and
// keeps the bindings.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "sarvo/flow/program_run.h"
#include "support/saved_config.h"

namespace {

using fixture::HoldKey;
using fixture::Pause;
using fixture::ScanCodeOf;
using fixture::TakeShot;
using fixture::TempDir;
using fixture::WindowStep;
using sarvo_run::Append;
using sarvo_run::FramePixel;
using sarvo_run::Keys;
using sarvo_run::Shown;

// The program on a level without creatures, its configuration in the file
// `ini` of a folder that outlives the run (the program writes it back when
// it quits). `options` come after the usual ones (e.g. "-warp 1").
sarvo_run::Played RunKept(const TempDir &home, const std::string &ini, const std::vector<std::string> &options,
                          const std::vector<WindowStep> &steps)
{
    TempDir shots;
    const std::string iwad = home.File("sarvo.wad");
    fixture::SarvoMainDataWith(fixture::SarvoTwoRooms()).WriteTo(iwad);
    std::vector<std::string> args = {"-nogui",      "-nosound", "-config", ini, "-iwad", iwad,
                                     "-noautoload", "-savedir", home.File("saves"), "-shotdir",
                                     shots.path(),  "-nomouse"};
    args.insert(args.end(), options.begin(), options.end());
    sarvo_run::Played played;
    played.run = fixture::RunInWindow("merid-sarvo", args, steps, shots.path(),
                                      {{"KARNWADDIR", home.path()}, {"KARNWADPATH", home.path()}, {"HOME", home.path()}});
    for (const std::string &shot : played.run.shots)
        played.shots.push_back(fixture::ReadPng(shot));
    return played;
}

// The advance of a small-font text as the fixture's glyphs give it.
int SmallTextWidth(const std::string &text)
{
    int width = 0;
    for (char c : text)
        width += c >= 33 && c <= 91 ? fixture::VelmoraFontGlyphWidth(c) - 1 : 5;
    return width;
}

// What lies under a page's texts: the controls and binding pages' backdrop,
// or the title pages (TITLE, CREDIT and the advisory picture) under the
// other settings pages.
bool Backdrop(uint32_t pixel)
{
    for (int index : {int(fixture::kSarvoSettingsFlatColour), 61, 62, 63})
        if (pixel == Shown(index))
            return true;
    return false;
}

// The leftmost pixel of frame row y that is no backdrop: where a text on a
// settings page begins; -1 for none.
int FirstTextPixel(const fixture::Image &shot, int y)
{
    for (int x = 0; x < 320; ++x)
        if (!Backdrop(FramePixel(shot, x, y)))
            return x;
    return -1;
}

// The same right of x 150 in the rows y..y+6, where a row's value begins.
int ValueTextLeft(const fixture::Image &shot, int y)
{
    for (int x = 150; x < 320; ++x)
        for (int j = y; j < y + 7; ++j)
            if (!Backdrop(FramePixel(shot, x, j)))
                return x;
    return -1;
}

// The leftmost pixel of the row in the small font's untranslated colour
// (the prompts' texts), or -1.
int FirstPromptPixel(const fixture::Image &shot, int y)
{
    for (int x = 0; x < 320; ++x)
        if (FramePixel(shot, x, y) == Shown(fixture::kVelmoraSmallFontColour))
            return x;
    return -1;
}

// How many pixels of the player's view (above the status bar) differ.
int ViewDifference(const fixture::Image &a, const fixture::Image &b)
{
    int count = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 320; ++x)
            count += FramePixel(a, x, y) != FramePixel(b, x, y);
    return count;
}

}  // namespace

// OPTIONS, CONTROL SETTINGS, KEYBOARD BINDINGS: MOVE FORWARD (the first row
// of the first page) takes "k" beside "W". On the next start, in the level,
// holding "k" walks the player forward.
TEST(SarvoBindingProgram, AKeyBoundOnTheKeyboardPageMovesThePlayerOnTheNextStart)
{
    MERID_RUN_TEST_UNDER_XVFB();
    TempDir home;
    const std::string ini = home.File("merid-sarvo.ini");
    // The title runs on under the menu; the fixture has no demos for it.
    fixture::WriteTextFile(ini, fixture::ScreenTestConfig(1, 10) + "demo_internal 0\n");

    std::vector<WindowStep> steps = {TakeShot()};
    Append(steps, Keys({"Escape", "Down", "Return", "Down", "Down", "Down", "Return", "Return"}));
    steps.push_back(TakeShot());  // 1: the first keyboard page
    Append(steps, Keys({"Return", "k"}));
    steps.push_back(TakeShot());  // 2: bound
    Append(steps, Keys({"Escape"}));
    const sarvo_run::Played first = RunKept(home, ini, {}, steps);
    EXPECT_EQ(first.run.result.exit_code, 0) << first.run.result.out << first.run.result.err;
    ASSERT_EQ(first.shots.size(), 3u) << first.run.result.err;

    // The page over its backdrop; the row's value ends at 320 - 44 on y 20:
    // "W", then "W OR K".
    EXPECT_EQ(FramePixel(first.shots[1], 2, 2), Shown(fixture::kSarvoSettingsFlatColour));
    EXPECT_EQ(ValueTextLeft(first.shots[1], 20), 276 - SmallTextWidth("W"));
    EXPECT_EQ(ValueTextLeft(first.shots[2], 20), 276 - SmallTextWidth("W OR K"));
    std::map<std::string, std::string> config = fixture::ConfigValues(ini);
    EXPECT_EQ(config["key_up"], std::to_string(ScanCodeOf('w')));
    EXPECT_EQ(config["key_up2"], std::to_string(ScanCodeOf('k')));

    // The next start on the level: standing still the view stays as it is;
    // "k" held walks forward and the view changes.
    steps = {TakeShot(), Pause("0.5"), TakeShot(), Pause("0.3"), TakeShot()};
    for (int i = 0; i < 4; ++i)
        steps.push_back(HoldKey("k"));
    steps.push_back(Pause("0.3"));
    steps.push_back(TakeShot());
    const sarvo_run::Played second = RunKept(home, ini, {"-warp", "1"}, steps);
    EXPECT_EQ(second.run.result.exit_code, 0) << second.run.result.out << second.run.result.err;
    ASSERT_EQ(second.shots.size(), 4u) << second.run.result.err;
    EXPECT_EQ(ViewDifference(second.shots[1], second.shots[2]), 0);
    EXPECT_GT(ViewDifference(second.shots[2], second.shots[3]), 1000);
    config = fixture::ConfigValues(ini);
    EXPECT_EQ(config["key_up2"], std::to_string(ScanCodeOf('k')));
}

// VIDEO OPTIONS over the title: RENDERING RESOLUTION one up shows at once
// (the next frame's note reads "640X400"); SHOW FPS COUNTER on. The
// file written at the end holds both, and the next start shows the page
// with them.
TEST(SarvoSettingsProgram, AResolutionChangeShowsOnTheNextFrameAndIsKeptForTheNextStart)
{
    MERID_RUN_TEST_UNDER_XVFB();
    TempDir home;
    const std::string ini = home.File("merid-sarvo.ini");
    fixture::WriteTextFile(ini, fixture::ScreenTestConfig(1, 10) + "demo_internal 0\nvid_showfps 0\n");

    std::vector<WindowStep> steps = {TakeShot()};
    Append(steps, Keys({"Escape", "Down", "Return", "Return", "Down"}));
    steps.push_back(TakeShot());  // 1: 1X, "320X200"
    Append(steps, Keys({"Right"}));
    steps.push_back(TakeShot());  // 2: 2X, "640X400"
    Append(steps, Keys({"Down", "Down", "Down", "Down", "Down", "Down", "Right", "Escape"}));
    steps.push_back(Pause("0.3"));
    const sarvo_run::Played first = RunKept(home, ini, {}, steps);
    EXPECT_EQ(first.run.result.exit_code, 0) << first.run.result.out << first.run.result.err;
    ASSERT_EQ(first.shots.size(), 3u) << first.run.result.err;
    // The resolution note is centred on 160 at y 125.
    EXPECT_EQ(FirstTextPixel(first.shots[1], 126), 160 - SmallTextWidth("CURRENT RESOLUTION: 320X200") / 2);
    EXPECT_EQ(FirstTextPixel(first.shots[2], 126), 160 - SmallTextWidth("CURRENT RESOLUTION: 640X400") / 2);
    // The value of row 1 (y 30), ending at 320 - 48.
    EXPECT_EQ(ValueTextLeft(first.shots[1], 30), 272 - SmallTextWidth("1X (200P)"));
    EXPECT_EQ(ValueTextLeft(first.shots[2], 30), 272 - SmallTextWidth("2X (400P)"));
    std::map<std::string, std::string> config = fixture::ConfigValues(ini);
    EXPECT_EQ(config["vid_resolution"], "2");
    EXPECT_EQ(config["vid_showfps"], "1");

    // The next start: the page at 2X, SHOW FPS COUNTER (row 7, y 90) "ON".
    steps = {TakeShot()};
    Append(steps, Keys({"Escape", "Down", "Return", "Return", "Down"}));
    steps.push_back(TakeShot());
    Append(steps, Keys({"Escape"}));
    const sarvo_run::Played second = RunKept(home, ini, {}, steps);
    EXPECT_EQ(second.run.result.exit_code, 0) << second.run.result.out << second.run.result.err;
    ASSERT_EQ(second.shots.size(), 2u) << second.run.result.err;
    EXPECT_EQ(ValueTextLeft(second.shots[1], 30), 272 - SmallTextWidth("2X (400P)"));
    EXPECT_EQ(ValueTextLeft(second.shots[1], 90), 272 - SmallTextWidth("ON"));
    config = fixture::ConfigValues(ini);
    EXPECT_EQ(config["vid_resolution"], "2");
    EXPECT_EQ(config["vid_showfps"], "1");
}

// RESET SETTINGS, the options' last row: the question's four lines, then
// Yes. The file written at the end holds every reset setting's value and
// keeps the binding and the settings the reset leaves alone.
TEST(SarvoResetSettingsProgram, ResetPutsTheSettingsBackAndKeepsTheBindings)
{
    MERID_RUN_TEST_UNDER_XVFB();
    TempDir home;
    const std::string ini = home.File("merid-sarvo.ini");
    struct Setting
    {
        const char *name, *changed, *reset;
    };
    const Setting settings[] = {
        {"vid_truecolor", "1", "0"},          {"vid_widescreen", "0", "0"},       {"vid_uncapped_fps", "1", "0"},
        {"vid_fpslimit", "60", "0"},          {"vid_vsync", "0", "1"},            {"vid_showfps", "1", "0"},
        {"vid_smooth_scaling", "1", "0"},     {"vid_screenwipe", "1", "0"},
        {"vid_banners", "2", "1"},            {"vid_fullscreen_exclusive", "1", "0"},
        {"post_homshimmer", "1", "0"},        {"post_supersample", "1", "0"},     {"post_overglow", "1", "0"},
        {"post_bloom", "1", "0"},             {"post_rgbdrift", "1", "0"},        {"post_vhsdist", "1", "0"},
        {"post_vignette", "1", "0"},          {"post_filmgrain", "1", "0"},       {"post_motionblur", "1", "0"},
        {"post_dofblur", "1", "0"},           {"dp_detail_level", "1", "0"},      {"vid_gamma", "20", "10"},
        {"vid_fov", "110", "90"},             {"dp_menu_shading", "4", "0"},      {"dp_level_brightness", "2", "0"},
        {"vid_saturation", "50", "100"},      {"vid_contrast", "1.500000", "1.000000"},
        {"vid_r_intensity", "0.500000", "1.000000"}, {"vid_g_intensity", "0.500000", "1.000000"},
        {"vid_b_intensity", "0.500000", "1.000000"}, {"msg_show", "0", "1"},    {"msg_text_shadows", "1", "0"},
        {"msg_fade", "1", "0"},               {"msg_local_time", "1", "0"},       {"sfx_volume", "3", "10"},
        {"music_volume", "4", "10"},          {"snd_monosfx", "1", "0"},          {"snd_pitchshift", "0", "1"},
        {"snd_channels", "16", "8"},          {"snd_mute_inactive", "1", "0"},    {"snd_remaster_ost", "1", "0"},
        {"widget_font", "0", "1"},            {"widget_scheme", "2", "1"},        {"widget_location", "1", "0"},
        {"widget_alignment", "1", "0"},       {"widget_kis", "1", "0"},           {"widget_totaltime", "1", "0"},
        {"widget_levelname", "1", "0"},       {"widget_coords", "1", "0"},        {"widget_speed", "1", "0"},
        {"widget_render", "1", "0"},          {"widget_health", "1", "0"},        {"automap_smooth", "0", "1"},
        {"automap_thick", "1", "0"},          {"automap_square", "1", "0"},       {"automap_textured_bg", "0", "1"},
        {"automap_scroll_bg", "0", "1"},      {"automap_rotate", "1", "0"},       {"automap_overlay", "1", "0"},
        {"automap_shading", "1", "0"},        {"automap_mouse_pan", "1", "0"},    {"automap_mini", "1", "0"},
        {"automap_mini_size", "6", "4"},      {"automap_mini_thick", "1", "0"},   {"automap_mini_shading", "3", "7"},
        {"automap_mini_zoom", "2", "0"},      {"vis_brightmaps", "1", "0"},       {"vis_translucency", "1", "0"},
        {"vis_sprite_light", "1", "0"},       {"vis_sprite_shadows", "1", "0"},   {"vis_smooth_palette", "1", "0"},
        {"vis_swirling_liquids", "1", "0"},   {"vis_linear_sky", "1", "0"},       {"vis_flip_corpses", "1", "0"},
        {"xhair_draw", "1", "0"},             {"xhair_color", "2", "0"},          {"st_fullscreen_layout", "1", "0"},
        {"st_colored_stbar", "1", "0"},       {"st_weapon_widget", "1", "0"},     {"st_armor_icon", "1", "0"},
        {"st_armor_value", "1", "0"},         {"aud_z_axis_sfx", "1", "0"},       {"phys_torque", "1", "0"},
        {"phys_weapon_alignment", "1", "0"},  {"phys_breathing", "1", "0"},       {"gp_default_class", "2", "0"},
        {"gp_default_skill", "4", "2"},       {"gp_flip_levels", "1", "0"},       {"gp_death_use_action", "1", "0"},
        {"demo_timer", "1", "0"},             {"demo_timerdir", "1", "0"},        {"demo_bar", "1", "0"},
        {"demo_internal", "0", "1"},          {"compat_auto_sr50", "1", "0"},
    };
    // Left alone: the bindings, the controls page, the accessibility and
    // menu settings, rewind, screenshots and the launcher.
    const Setting kept[] = {
        {"key_up2", "", ""},               {"mouse_sensitivity", "7", ""},     {"a11y_move_bob", "5", ""},
        {"menu_highlight", "2", ""},       {"rewind_enable", "0", ""},         {"rewind_depth", "50", ""},
        {"screenshots_jpg_quality", "70", ""}, {"show_startup_launcher", "0", ""},
    };
    std::string config = fixture::ScreenTestConfig(1, 10);
    for (const Setting &s : settings)
        config += std::string(s.name) + " " + s.changed + "\n";
    const std::string k = std::to_string(ScanCodeOf('k'));
    config += "key_up2 " + k + "\n";
    for (const Setting &s : kept)
        if (s.changed[0] != '\0')
            config += std::string(s.name) + " " + s.changed + "\n";
    fixture::WriteTextFile(ini, config);

    // Reset, then (the colours the question is read in now the defaults)
    // the question again, answered No.
    std::vector<WindowStep> steps = {TakeShot()};
    Append(steps, Keys({"Escape", "Down", "Return", "Up", "Return", "y"}));
    steps.push_back(Pause("0.5"));
    Append(steps, Keys({"Return"}));
    steps.push_back(TakeShot());  // 1: the question
    Append(steps, Keys({"n"}));
    steps.push_back(TakeShot());  // 2: the options page again
    Append(steps, Keys({"Escape"}));
    const sarvo_run::Played run = RunKept(home, ini, {}, steps);
    EXPECT_EQ(run.run.result.exit_code, 0) << run.run.result.out << run.run.result.err;
    ASSERT_EQ(run.shots.size(), 3u) << run.run.result.err;

    const struct
    {
        const char *text;
        int y;
    } lines[] = {{"GRAPHICAL, AUDIO AND GAMEPLAY SETTINGS", 70},
                 {"WILL BE RESET TO DEFAULT VALUES.", 80},
                 {"ARE YOU SURE WANT TO CONTINUE?", 100},
                 {"PRESS Y OR N.", 120}};
    for (const auto &line : lines)
        EXPECT_EQ(FirstPromptPixel(run.shots[1], line.y + 1), 160 - SmallTextWidth(line.text) / 2) << line.text;
    // No: the options page (its title at y 10), no question.
    EXPECT_EQ(FirstPromptPixel(run.shots[2], 71), -1);
    EXPECT_EQ(FirstTextPixel(run.shots[2], 11), 160 - SmallTextWidth("OPTIONS") / 2);

    const std::map<std::string, std::string> saved = fixture::ConfigValues(ini);
    for (const Setting &s : settings)
    {
        ASSERT_TRUE(saved.count(s.name)) << s.name;
        EXPECT_EQ(saved.at(s.name), s.reset) << s.name;
    }
    EXPECT_EQ(saved.at("vid_resolution"), "2");
    EXPECT_EQ(saved.at("dp_screen_size"), "10");
    EXPECT_EQ(saved.at("key_up2"), k);
    for (const Setting &s : kept)
        if (s.changed[0] != '\0')
        {
            ASSERT_TRUE(saved.count(s.name)) << s.name;
            EXPECT_EQ(saved.at(s.name), s.changed) << s.name;
        }
}
