// The settings pages through the running program, with the keys a player
// presses: a resolution change shows on the next frame, settings changed on
// the video, display, sound and controls pages are in merid-velmora.ini
// when the program ends, the next start takes them up, and a widescreen
// change there shows on its next frame.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "velmora/flow/program_run.h"

namespace {

using fixture::Pause;
using fixture::PressKey;
using fixture::TakeShot;
using fixture::WindowStep;
using velmora_run::Append;
using velmora_run::Keys;


std::vector<WindowStep> Repeat(const char *key, int times)
{
    std::vector<WindowStep> steps;
    for (int i = 0; i < times; ++i)
        Append(steps, Keys({key}));
    return steps;
}

// The program in a window on the fixture's level, with the flats the
// status bar's band needs beside a widened view; its configuration in the
// game's own folder of the home ("-cdrom"): merid-velmora.ini there.
velmora_run::Played RunOnTheLevel(const fixture::TempDir &home, const std::vector<WindowStep> &steps)
{
    fixture::TempDir shots, data;
    const std::string iwad = velmora_run::WriteGameData(
        data, {{"E1M1", fixture::TwoRooms()}}, {{"FLOOR04", fixture::Flat(3)}, {"FLAT513", fixture::Flat(3)}});
    const std::vector<std::string> args = {"-nogui", "-nosound", "-cdrom", "-iwad", iwad, "-noautoload",
                                           "-savedir", home.File("saves"), "-shotdir", shots.path(),
                                           "-warp", "1", "1", "-nomouse"};
    velmora_run::Played played;
    played.run = fixture::RunInWindow("merid-velmora", args, steps, shots.path(),
                                      {{"KARNWADDIR", home.path()}, {"KARNWADPATH", home.path()}, {"HOME", home.path()}});
    for (const std::string &shot : played.run.shots)
        played.shots.push_back(fixture::ReadPng(shot));
    return played;
}

// The value a configuration text gives a name ("NAME<spaces>VALUE"), or "".
std::string ValueOf(const std::string &text, const std::string &name)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream fields(line);
        std::string key, value;
        if (fields >> key >> value && key == name)
            return value;
    }
    return "";
}

// The advance of a small-font text as the fixture's glyphs give it.
int SmallTextWidth(const std::string &text)
{
    int width = 0;
    for (char c : text)
        width += c >= 33 && c <= 91 ? fixture::VelmoraFontGlyphWidth(c) - 1 : 5;
    return width;
}

// The leftmost pixel of the small font's colour on the frame's row y, in
// the frame's 320-unit columns (plus the widescreen columns each side),
// `columns` of them across the picture; -1 when the row has none.
int FirstFontColumn(const fixture::Image &shot, int y, int columns)
{
    const int shot_y = (2 * y + 1) * shot.height / 400;
    for (int x = 0; x < shot.width; ++x)
        if (shot.At(x, shot_y) == velmora_run::Shown(fixture::kVelmoraSmallFontColour))
            return x * columns / shot.width;
    return -1;
}

// Where the resolution note of the video page starts: centred on 160, moved
// by the widescreen columns.
int NoteColumn(const std::string &size, int widescreen_columns)
{
    return 160 - SmallTextWidth("CURRENT RESOLUTION: " + size) / 2 + widescreen_columns;
}

}  // namespace

TEST(VelmoraSettingsProgram, VideoChangesShowAtOnceAndSettingsAreKeptForTheNextStart)
{
    MERID_RUN_TEST_UNDER_XVFB();
    fixture::TempDir home;
    const std::string folder = home.path() + "/velmora.cd/";
    const std::string ini = folder + "merid-velmora.ini";
    ASSERT_EQ(system(("mkdir -p '" + folder + "'").c_str()), 0);
    fixture::WriteTextFile(ini, fixture::ScreenTestConfig(1, 10) +
                                    "vid_fov 90\nsnd_channels 8\nmouse_look 0\n");

    // The first start: the video page's resolution row, then one step up.
    std::vector<WindowStep> steps = {TakeShot()};
    Append(steps, Keys({"Escape", "Down", "Return", "Return", "Down"}));
    steps.push_back(TakeShot());  // 1: at 1X, the note "320X200"
    Append(steps, Keys({"Right"}));
    steps.push_back(TakeShot());  // 2: at 2X, the next frame's note "640X400"
    // Up round to the scroll row (rows 9 to 13 are empty), the second page,
    // SCREEN WIPE EFFECT (its second row) on; back to the settings root.
    Append(steps, Keys({"Up", "Up", "Right", "Down", "Down", "Right", "BackSpace"}));
    // DISPLAY OPTIONS: FIELD OF VIEW one up.
    Append(steps, Keys({"Down", "Return", "Right", "BackSpace"}));
    // SOUND OPTIONS: NUMBER OF SFX TO MIX (the fifth row that takes the
    // cursor) one up.
    Append(steps, Keys({"Down", "Return"}));
    Append(steps, Repeat("Down", 5));
    Append(steps, Keys({"Right", "BackSpace"}));
    // CONTROLS CONFIGURATION: MOUSE LOOK (the seventh row down) on; the
    // menu closed.
    Append(steps, Keys({"Down", "Return"}));
    Append(steps, Repeat("Down", 7));
    Append(steps, Keys({"Right", "Escape"}));
    steps.push_back(Pause("0.3"));
    const velmora_run::Played first = RunOnTheLevel(home, steps);
    EXPECT_EQ(first.run.result.exit_code, 0) << first.run.result.out << first.run.result.err;
    const std::vector<fixture::Image> &shots = first.shots;
    ASSERT_EQ(shots.size(), 3u) << first.run.result.err;
    EXPECT_EQ(shots[1].width, 640);
    EXPECT_EQ(shots[1].height, 400);
    EXPECT_EQ(FirstFontColumn(shots[1], 128, 320), NoteColumn("320X200", 0));
    EXPECT_EQ(FirstFontColumn(shots[2], 128, 320), NoteColumn("640X400", 0));

    const std::string kept = fixture::ReadTextFile(ini);
    EXPECT_EQ(ValueOf(kept, "vid_resolution"), "2") << kept;
    EXPECT_EQ(ValueOf(kept, "vid_screenwipe"), "1");
    EXPECT_EQ(ValueOf(kept, "vid_fov"), "91");
    EXPECT_EQ(ValueOf(kept, "snd_channels"), "9");
    EXPECT_EQ(ValueOf(kept, "mouse_look"), "1");
    EXPECT_EQ(ValueOf(kept, "vid_widescreen"), "0");

    // The next start, with the aspect correction that lets a widescreen mode
    // widen the frame: it starts at 2X; WIDESCREEN MODE three up (16:9)
    // widens the next frame to 852 columns of 400 rows.
    fixture::WriteTextFile(ini, kept + "vid_aspect_ratio_correct 1\n");
    steps = {TakeShot()};
    Append(steps, Keys({"Escape", "Down", "Return", "Return", "Down"}));
    steps.push_back(TakeShot());  // 1: "640X400"
    Append(steps, Keys({"Down", "Right", "Right", "Right"}));
    steps.push_back(Pause("0.3"));
    steps.push_back(TakeShot());  // 2: "852X400"
    Append(steps, Keys({"Escape"}));
    const velmora_run::Played second = RunOnTheLevel(home, steps);
    EXPECT_EQ(second.run.result.exit_code, 0) << second.run.result.out << second.run.result.err;
    const std::vector<fixture::Image> &wide = second.shots;
    ASSERT_EQ(wide.size(), 3u) << second.run.result.err;
    // The window shows the frame at 4:3 (640 x 480 with the aspect
    // correction), then at 852 x 480.
    EXPECT_NEAR(double(wide[1].width) / wide[1].height, 640.0 / 480.0, 0.01);
    EXPECT_EQ(FirstFontColumn(wide[1], 128, 320), NoteColumn("640X400", 0));
    EXPECT_NEAR(double(wide[2].width) / wide[2].height, 852.0 / 480.0, 0.01);
    // (852 - 640) / 2 / 2 = 53 widescreen columns each side, 426 across (the
    // window shows them scaled by a fraction: a column either way).
    EXPECT_NEAR(FirstFontColumn(wide[2], 128, 426), NoteColumn("852X400", 53), 1);

    const std::string again = fixture::ReadTextFile(ini);
    EXPECT_EQ(ValueOf(again, "vid_widescreen"), "3") << again;
    EXPECT_EQ(ValueOf(again, "vid_resolution"), "2");
    EXPECT_EQ(ValueOf(again, "vid_fov"), "91");
    EXPECT_EQ(ValueOf(again, "vid_screenwipe"), "1");
    EXPECT_EQ(ValueOf(again, "snd_channels"), "9");
    EXPECT_EQ(ValueOf(again, "mouse_look"), "1");
}
