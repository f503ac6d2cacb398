// The second game's binding, level-select and reset pages through the
// running program, with real key presses: a key bound on a keyboard page is
// in the configuration file and works on the next start; START GAME begins
// the map and skill chosen on the level-select page; RESET SETTINGS puts the
// settings back and keeps the bindings.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "velmora/flow/program_run.h"
#include "support/saved_config.h"

namespace {

using fixture::Pause;
using fixture::PressKey;
using fixture::ScanCodeOf;
using fixture::TakeShot;
using fixture::TempDir;
using fixture::WindowStep;
using velmora_run::FramePixel;
using velmora_run::Append;
using velmora_run::FirstFontPixel;
using velmora_run::Keys;
using velmora_run::LoadsOf;
using velmora_run::SmallTextWidth;
using velmora_run::Shown;

struct KeptRun
{
    fixture::WindowRun run;
    std::vector<fixture::Image> shots;
};

// The program on `iwad` with the configuration file `ini` of a folder that
// outlives the run (the program writes it back when it quits); saves in
// the folder's "saves".
KeptRun RunKept(const TempDir &home, const std::string &iwad, const std::string &ini,
                const std::vector<WindowStep> &steps)
{
    TempDir shots;
    const std::vector<std::string> args = {"-nogui",      "-nosound", "-config", ini, "-iwad", iwad,
                                           "-noautoload", "-savedir", home.File("saves"), "-shotdir",
                                           shots.path(),  "-nomouse"};
    KeptRun kept;
    kept.run = fixture::RunInWindow("merid-velmora", args, steps, shots.path(),
                                    {{"KARNWADDIR", home.path()}, {"KARNWADPATH", home.path()}, {"HOME", home.path()}});
    for (const std::string &shot : kept.run.shots)
    {
        const bool grab = shot.size() > 4 && shot.compare(shot.size() - 4, 4, ".xwd") == 0;
        kept.shots.push_back(grab ? fixture::ReadWindowGrab(shot) : fixture::ReadPng(shot));
    }
    return kept;
}

// The fixture's game data with `levels` as E1M1, E1M2, ..., and the
// title's advisory picture: these runs stay on the title long enough for
// its sequence to show it under the menu.
std::string GameData(const TempDir &home, const std::vector<fixture::LevelData> &levels)
{
    std::vector<std::pair<std::string, fixture::LevelData>> named;
    for (size_t i = 0; i < levels.size(); ++i)
        named.push_back({"E1M" + std::to_string(i + 1), levels[i]});
    return velmora_run::WriteGameData(home, named, {}, {{"ADVISOR", fixture::SolidPicture(8, 8, 1)}});
}

// The leftmost pixel right of x 150 in rows y..y+6 that is not the page's
// backdrop flat: where a row's value text begins; -1 none.
int ValueTextLeft(const fixture::Image &shot, int y)
{
    const uint32_t flat = Shown(fixture::kVelmoraStatsFlatColour);
    for (int x = 150; x < 320; ++x)
        for (int j = y; j < y + 7; ++j)
            if (FramePixel(shot, x, j) != flat)
                return x;
    return -1;
}

}  // namespace

// The options, CONTROL SETTINGS, KEYBOARD BINDINGS, six pages on to the
// function keys, down to QUIT GAME: Enter waits for a key ("?", seen on the
// X screen: the screenshot key would be the key taken), "k" becomes its
// second key beside F10. On the next start "k" asks the quit question.
TEST(VelmoraBindingProgram, AKeyBoundOnTheKeyboardPageIsKeptOnTheNextStart)
{
    MERID_RUN_TEST_UNDER_XVFB_WITH_SCREEN_FILE();
    TempDir home;
    const std::string ini = home.File("merid-velmora.ini");
    // The title sequence runs on under the menu; these key strokes can take
    // longer than its pages (ten seconds under the sanitizers and a loaded
    // machine), and the fixture has no demos for it to play after them.
    fixture::WriteTextFile(ini, fixture::ScreenTestConfig(1, 10) + "demo_internal 0\n");
    const std::string iwad = GameData(home, {fixture::TwoRooms()});

    std::vector<WindowStep> steps = {TakeShot()};
    Append(steps, Keys({"Escape", "Down", "Return", "Down", "Down", "Down", "Return", "Return"}));
    steps.push_back(TakeShot());  // 1: the first keyboard page
    Append(steps, Keys({"Next", "Next", "Next", "Next", "Next", "Next"}));
    Append(steps, Keys({"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Return"}));
    steps.push_back(Pause("0.3"));
    steps.push_back(fixture::GrabScreen());  // 2: waiting on QUIT GAME
    Append(steps, Keys({"k"}));
    steps.push_back(TakeShot());  // 3: bound
    Append(steps, Keys({"Escape"}));
    const KeptRun first = RunKept(home, iwad, ini, steps);
    EXPECT_EQ(first.run.result.exit_code, 0) << first.run.result.out << first.run.result.err;
    ASSERT_EQ(first.shots.size(), 4u) << first.run.result.err;

    // The page over its flat; values end at 320 - 44 on row y 20 + 10 x row:
    // MOVE FORWARD's "W" on the first page, QUIT GAME's (row 9) "?" then
    // "F10 OR K".
    EXPECT_EQ(FramePixel(first.shots[1], 2, 2), Shown(fixture::kVelmoraStatsFlatColour));
    EXPECT_EQ(ValueTextLeft(first.shots[1], 20), 276 - SmallTextWidth("W"));
    EXPECT_EQ(ValueTextLeft(first.shots[2], 110), 276 - SmallTextWidth("?"));
    EXPECT_EQ(ValueTextLeft(first.shots[3], 110), 276 - SmallTextWidth("F10 OR K"));

    std::map<std::string, std::string> config = fixture::ConfigValues(ini);
    EXPECT_EQ(config["key_menu_quit2"], std::to_string(ScanCodeOf('k')));
    EXPECT_EQ(config["key_menu_quit"], std::to_string(ScanCodeOf(196)));

    // The next start: "k" asks "ARE YOU SURE YOU WANT TO QUIT?", centred on
    // x 160 at y 80; No goes on.
    steps = {TakeShot()};
    Append(steps, Keys({"k"}));
    steps.push_back(TakeShot());
    Append(steps, Keys({"n"}));
    const KeptRun second = RunKept(home, iwad, ini, steps);
    EXPECT_EQ(second.run.result.exit_code, 0) << second.run.result.out << second.run.result.err;
    ASSERT_EQ(second.shots.size(), 2u) << second.run.result.err;
    EXPECT_EQ(FirstFontPixel(second.shots[0], 81), -1);
    EXPECT_EQ(FirstFontPixel(second.shots[1], 81), 160 - SmallTextWidth("ARE YOU SURE YOU WANT TO QUIT?") / 2);
    config = fixture::ConfigValues(ini);
    EXPECT_EQ(config["key_menu_quit2"], std::to_string(ScanCodeOf('k')));
}

// LEVEL SELECT: skill one up to 3, the map to 2, then START GAME (the row
// above SKILL LEVEL, wrapping): the second map starts. Saved at once, the
// file holds its skill, episode and map.
TEST(VelmoraLevelSelectProgram, StartGameBeginsTheChosenMapAndSkill)
{
    MERID_RUN_TEST_UNDER_XVFB();
    TempDir home;
    const std::string ini = home.File("merid-velmora.ini");
    fixture::WriteTextFile(ini, fixture::ScreenTestConfig(1, 10));
    const std::string iwad = GameData(home, {fixture::TwoRooms(), fixture::TwoRooms()});

    std::vector<WindowStep> steps = {TakeShot()};
    Append(steps, Keys({"Escape", "Down", "Return", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down",
                        "Return"}));
    steps.push_back(TakeShot());  // 1: the first level-select page
    Append(steps, Keys({"Right", "Down", "Down", "Right"}));
    steps.push_back(TakeShot());  // 2: skill 3, map 2
    Append(steps, Keys({"Up", "Up", "Up", "Return"}));
    steps.push_back(Pause("1"));
    steps.push_back(TakeShot());  // 3: playing
    Append(steps, Keys({"F2", "Return", "Return"}));
    steps.push_back(Pause("1"));
    const KeptRun run = RunKept(home, iwad, ini, steps);
    EXPECT_EQ(run.run.result.exit_code, 0) << run.run.result.out << run.run.result.err;
    ASSERT_EQ(run.shots.size(), 4u) << run.run.result.err;

    // The page: its flat, SKILL LEVEL's "BRINGEST" at the start, then
    // "SMITE-MEISTER"; MAP's "1", then "2" (rows 0 and 2 at y 20 and 40,
    // ending at 320 - 64).
    EXPECT_EQ(FramePixel(run.shots[1], 2, 2), Shown(fixture::kVelmoraStatsFlatColour));
    EXPECT_EQ(ValueTextLeft(run.shots[1], 20), 256 - SmallTextWidth("BRINGEST"));
    EXPECT_EQ(ValueTextLeft(run.shots[2], 20), 256 - SmallTextWidth("SMITE-MEISTER"));
    EXPECT_EQ(ValueTextLeft(run.shots[1], 40), 256 - SmallTextWidth("1"));
    EXPECT_EQ(ValueTextLeft(run.shots[2], 40), 256 - SmallTextWidth("2"));
    EXPECT_NE(FramePixel(run.shots[3], 2, 2), Shown(fixture::kVelmoraStatsFlatColour)) << "the menu is gone";

    EXPECT_EQ(LoadsOf(run.run.result.out, "E1M1"), 0) << run.run.result.out;
    EXPECT_EQ(LoadsOf(run.run.result.out, "E1M2"), 1) << run.run.result.out;
    const std::string save = fixture::ReadTextFile(home.File("saves") + "/vlmrsav0.sav");
    ASSERT_GE(save.size(), 43u);
    EXPECT_EQ(std::string(save.c_str()), "E1M2");
    EXPECT_EQ(uint8_t(save[40]), 3) << "skill";
    EXPECT_EQ(uint8_t(save[41]), 1) << "episode";
    EXPECT_EQ(uint8_t(save[42]), 2) << "map";
}

// RESET SETTINGS, the options' last row: the question's four lines, then
// Yes. The file written at the end holds every reset setting's value and
// the binding that was there.
TEST(VelmoraResetSettingsProgram, ResetPutsTheSettingsBackAndKeepsTheBindings)
{
    MERID_RUN_TEST_UNDER_XVFB();
    TempDir home;
    const std::string ini = home.File("merid-velmora.ini");
    // Every reset setting away from its value, and a binding of its own.
    struct Setting
    {
        const char *name, *changed, *reset;
    };
    const Setting settings[] = {
        {"vid_truecolor", "1", "0"},         {"vid_uncapped_fps", "1", "0"},   {"vid_fpslimit", "60", "0"},
        {"vid_vsync", "0", "1"},             {"vid_showfps", "1", "0"},        {"vid_smooth_scaling", "1", "0"},
        {"vid_graphical_startup", "0", "0"}, {"vid_enkarn", "1", "0"},         {"post_homshimmer", "1", "0"},
        {"post_supersample", "1", "0"},      {"post_overglow", "1", "0"},      {"post_bloom", "1", "0"},
        {"post_rgbdrift", "1", "0"},         {"post_vhsdist", "1", "0"},       {"post_vignette", "1", "0"},
        {"post_filmgrain", "1", "0"},        {"post_motionblur", "1", "0"},    {"post_dofblur", "1", "0"},
        {"dp_detail_level", "1", "0"},       {"vid_gamma", "20", "10"},        {"vid_fov", "110", "90"},
        {"dp_menu_shading", "4", "0"},       {"dp_level_brightness", "2", "0"}, {"vid_saturation", "50", "100"},
        {"vid_contrast", "1.500000", "1.000000"}, {"vid_r_intensity", "0.500000", "1.000000"},
        {"vid_g_intensity", "0.500000", "1.000000"}, {"vid_b_intensity", "0.500000", "1.000000"},
        {"msg_show", "0", "1"},              {"msg_text_shadows", "1", "0"},   {"msg_fade", "1", "0"},
        {"msg_local_time", "1", "0"},        {"sfx_volume", "3", "10"},        {"music_volume", "4", "10"},
        {"snd_monosfx", "1", "0"},           {"snd_pitchshift", "0", "1"},     {"snd_channels", "16", "8"},
        {"snd_mute_inactive", "1", "0"},     {"snd_remaster_ost", "1", "0"},   {"widget_font", "0", "1"},
        {"widget_scheme", "2", "1"},         {"widget_location", "1", "0"},    {"widget_alignment", "1", "0"},
        {"widget_kis", "1", "0"},            {"widget_kis_format", "1", "0"},  {"widget_kis_items", "0", "1"},
        {"widget_time", "1", "0"},           {"widget_totaltime", "1", "0"},   {"widget_levelname", "1", "0"},
        {"widget_coords", "1", "0"},         {"widget_speed", "1", "0"},       {"widget_render", "1", "0"},
        {"widget_health", "1", "0"},         {"automap_smooth", "0", "1"},     {"automap_thick", "1", "0"},
        {"automap_square", "1", "0"},        {"automap_textured_bg", "0", "1"}, {"automap_scroll_bg", "0", "1"},
        {"automap_secrets", "1", "0"},       {"automap_rotate", "1", "0"},     {"automap_overlay", "1", "0"},
        {"automap_shading", "1", "0"},       {"automap_mouse_pan", "1", "0"},  {"automap_mini", "1", "0"},
        {"automap_mini_size", "6", "4"},     {"automap_mini_thick", "1", "0"}, {"automap_mini_shading", "3", "7"},
        {"automap_mini_zoom", "2", "0"},     {"vis_brightmaps", "1", "0"},     {"vis_translucency", "1", "0"},
        {"vis_fake_contrast", "0", "1"},     {"vis_sprite_light", "1", "0"},   {"vis_sprite_shadows", "1", "0"},
        {"vis_smooth_palette", "1", "0"},    {"vis_swirling_liquids", "1", "0"}, {"vis_invul_sky", "1", "0"},
        {"vis_linear_sky", "1", "0"},        {"vis_flip_corpses", "1", "0"},   {"xhair_draw", "1", "0"},
        {"xhair_color", "2", "0"},           {"st_fullscreen_layout", "1", "0"}, {"st_colored_stbar", "1", "0"},
        {"st_ammo_widget", "1", "0"},        {"st_ammo_widget_translucent", "1", "0"},
        {"st_ammo_widget_colors", "1", "0"}, {"aud_z_axis_sfx", "1", "0"},     {"phys_torque", "1", "0"},
        {"phys_weapon_alignment", "1", "0"}, {"phys_breathing", "1", "0"},     {"gp_default_skill", "4", "2"},
        {"gp_revealed_secrets", "1", "0"},   {"gp_flip_levels", "1", "0"},     {"gp_death_use_action", "1", "0"},
        {"demo_timer", "1", "0"},            {"demo_timerdir", "1", "0"},      {"demo_bar", "1", "0"},
        {"demo_internal", "0", "1"},         {"compat_pistol_start", "1", "0"}, {"compat_blockmap_fix", "1", "0"},
        {"compat_auto_sr50", "1", "0"},
    };
    std::string config = fixture::ScreenTestConfig(1, 10);
    for (const Setting &s : settings)
        config += std::string(s.name) + " " + s.changed + "\n";
    const int k = ScanCodeOf('k');
    config += "key_up2 " + std::to_string(k) + "\njoystick_x_dead_zone 50\nmouse_sensitivity 7\nmenu_highlight 2\n";
    fixture::WriteTextFile(ini, config);

    // Reset, then (the colours the question is read in now the defaults)
    // the question again, answered No.
    std::vector<WindowStep> steps = {TakeShot()};
    Append(steps, Keys({"Escape", "Down", "Return", "Up", "Return", "y"}));
    steps.push_back(Pause("0.5"));
    Append(steps, Keys({"Return"}));
    steps.push_back(TakeShot());  // 1: the question
    Append(steps, Keys({"n"}));
    steps.push_back(TakeShot());  // 2: the settings page again
    Append(steps, Keys({"Escape"}));
    const KeptRun run = RunKept(home, GameData(home, {fixture::TwoRooms()}), ini, steps);
    EXPECT_EQ(run.run.result.exit_code, 0) << run.run.result.out << run.run.result.err;
    ASSERT_EQ(run.shots.size(), 3u) << run.run.result.err;

    // The four lines at y 70, 80, 100 and 120.
    const struct
    {
        const char *text;
        int y;
    } lines[] = {{"GRAPHICAL, AUDIO AND GAMEPLAY SETTINGS", 70},
                 {"WILL BE RESET TO DEFAULT VALUES.", 80},
                 {"ARE YOU SURE WANT TO CONTINUE?", 100},
                 {"PRESS Y OR N.", 120}};
    for (const auto &line : lines)
        EXPECT_EQ(FirstFontPixel(run.shots[1], line.y + 1), 160 - SmallTextWidth(line.text) / 2) << line.text;

    // No: the settings page, no question.
    EXPECT_EQ(FirstFontPixel(run.shots[2], 71), -1);

    const std::map<std::string, std::string> saved = fixture::ConfigValues(ini);
    for (const Setting &s : settings)
    {
        ASSERT_TRUE(saved.count(s.name)) << s.name;
        EXPECT_EQ(saved.at(s.name), s.reset) << s.name;
    }
    // Resolution 2, screen size 10, no widescreen, no wipe: from 1 and 10 in
    // the file before.
    EXPECT_EQ(saved.at("vid_resolution"), "2");
    EXPECT_EQ(saved.at("dp_screen_size"), "10");
    // Kept: the binding, the gamepad and mouse settings, the menu's own.
    EXPECT_EQ(saved.at("key_up2"), std::to_string(k));
    EXPECT_EQ(saved.at("joystick_x_dead_zone"), "50");
    EXPECT_EQ(saved.at("mouse_sensitivity"), "7");
    EXPECT_EQ(saved.at("menu_highlight"), "2");
}
