// The second game's feature settings pages through the running program,
// with key presses as a player gives them: one row changed on each of the
// widgets, automap, the four gameplay and the two misc pages; the
// crosshair chosen there shows on the next frames; the values are in the
// configuration file at exit and still there, and in use, at the next start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/neighbour_services.h"
#include "display/drawing_fixture.h"
#include "support/config_text.h"
#include "velmora/flow/program_run.h"

namespace {

using fixture::Pause;
using fixture::PressKey;
using fixture::TakeShot;
using fixture::WindowStep;
using velmora_run::FramePixel;
using velmora_run::Shown;

void Keys(std::vector<WindowStep> &steps, std::initializer_list<const char *> names)
{
    for (const char *name : names)
    {
        steps.push_back(PressKey(name));
        steps.push_back(Pause("0.15"));
    }
}

struct SettingsRun
{
    fixture::WindowRun run;
    std::vector<fixture::Image> shots;
};

// The program on the test data at E1M1 with the configuration file given,
// which it reads at start and writes at exit.
SettingsRun PlayWith(const fixture::TempDir &home, const std::string &ini, const std::vector<WindowStep> &steps)
{
    fixture::TempDir shots;
    SettingsRun r;
    r.run = fixture::RunInWindow("merid-velmora",
                                 {"-nogui", "-nosound", "-config", ini, "-iwad", fixture::VelmoraTestIwadPath(),
                                  "-noautoload", "-savedir", home.File("saves"), "-shotdir", shots.path(), "-warp",
                                  "1", "1", "-skill", "3", "-nomouse"},
                                 steps, shots.path(),
                                 {{"KARNWADDIR", home.path()}, {"KARNWADPATH", home.path()}, {"HOME", home.path()}});
    for (const std::string &shot : r.run.shots)
        r.shots.push_back(fixture::ReadPng(shot));
    return r;
}

struct Kept
{
    const char *name;
    const char *value;
};

// The rows changed below, from the defaults: the colour scheme 1 to 2, the
// minimap size 4 to 3, the crosshair 0 back round to 7 (the dot), the
// breathing, the progress bar and the wand start switched on, the movement
// bobbing 20 to 19 and the rewind depth 60 to 61.
const Kept kept[] = {
    {"widget_scheme", "2"},  {"automap_mini_size", "3"},   {"xhair_draw", "7"},
    {"phys_breathing", "1"}, {"demo_bar", "1"},            {"compat_pistol_start", "1"},
    {"a11y_move_bob", "19"}, {"rewind_depth", "61"},
};

}  // namespace

TEST(VelmoraSettingsProgram, RowsChangedInTheMenuShowAndAreKeptForTheNextStart)
{
    MERID_RUN_TEST_UNDER_XVFB();
    fixture::TempDir home;
    const std::string ini = home.File("merid-velmora.ini");
    fixture::WriteTextFile(ini, fixture::ScreenTestConfig(1, 10));

    std::vector<WindowStep> steps = {Pause("1"), TakeShot()};
    // The main page, OPTIONS, WIDGETS SETTINGS: COLOR SCHEME to the right.
    Keys(steps, {"Escape", "Down", "Return", "Down", "Down", "Down", "Down", "Return", "Down", "Right", "BackSpace"});
    // AUTOMAP SETTINGS: up round the end to MINIMAP SIZE, down one.
    Keys(steps, {"Down", "Return", "Up", "Up", "Up", "Up", "Left", "BackSpace"});
    // GAMEPLAY FEATURES: the crosshair SHAPE back from OFF; the scroll row
    // to STATUS BAR (breathing), GAMEPLAY (progress bar) and
    // COMPATIBILITY-BREAKING (wand start).
    Keys(steps, {"Down", "Return", "Up", "Up", "Up", "Left", "Down", "Down", "Right", "Up", "Right", "Down", "Right",
                 "Up", "Up", "Right", "Down", "Down", "Right", "Up", "Up", "Up", "Right", "BackSpace"});
    // MISC FEATURES: MOVEMENT BOBBING down, the scroll row to REWIND, its
    // depth up; then the menu closes.
    Keys(steps, {"Down", "Return", "Down", "Down", "Left", "Up", "Up", "Up", "Right", "Up", "Up", "Up", "Up", "Up",
                 "Right", "Escape"});
    steps.push_back(Pause("0.5"));
    steps.push_back(TakeShot());
    const SettingsRun first = PlayWith(home, ini, steps);
    EXPECT_EQ(first.run.result.exit_code, 0) << first.run.result.out << first.run.result.err;
    ASSERT_EQ(first.shots.size(), 2u) << first.run.result.err;

    const std::string saved = fixture::ReadTextFile(ini);
    for (const Kept &k : kept)
        EXPECT_EQ(fixture::ConfigValue(saved, k.name), k.value) << k.name;

    // The next start reads them back and draws the dot at once.
    const SettingsRun second = PlayWith(home, ini, {Pause("1"), TakeShot()});
    EXPECT_EQ(second.run.result.exit_code, 0) << second.run.result.out << second.run.result.err;
    ASSERT_EQ(second.shots.size(), 1u) << second.run.result.err;
    const std::string again = fixture::ReadTextFile(ini);
    for (const Kept &k : kept)
        EXPECT_EQ(fixture::ConfigValue(again, k.name), k.value) << k.name;

    // The dot: one pixel of palette index 31 through the static colour's
    // translation 9, at the middle of the full-width view (160, 80); none
    // before the change.
    fixture::AddGameData({}, fixture::LumpData(fixture::VelmoraMainData(), "PLAYPAL"));
    R_InitTextTranslations();
    const uint32_t dot = Shown(text_translations[9][31]);
    EXPECT_NE(FramePixel(first.shots[0], 160, 80), dot);
    EXPECT_EQ(FramePixel(first.shots[1], 160, 80), dot);
    EXPECT_NE(FramePixel(first.shots[1], 161, 80), dot);
    EXPECT_EQ(FramePixel(second.shots[0], 160, 80), dot);
}
