// The third game's save and load pages through the running program, with
// the keys a player presses: a game saved under a typed name shows that name
// and its preview picture on the load page and loads back to the world it
// was saved from; loading it with other data holding its map asks first,
// and Yes loads it all the same.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "sarvo/flow/loaded_world.h"
#include "sarvo/flow/program_run.h"

namespace {

using fixture::Pause;
using fixture::TakeShot;
using fixture::TempDir;
using fixture::WindowStep;
using sarvo_run::Append;
using sarvo_run::FramePixel;
using sarvo_run::Keys;
using sarvo_run::Shown;

// The main data on a level without creatures, with the pieces that frame
// the preview box (each of its own colour).
std::string WriteGameData(const TempDir &home)
{
    fixture::WadBuilder data = fixture::SarvoMainDataWith(fixture::SarvoTwoRooms());
    const char *const pieces[8] = {"bordt", "bordb", "bordl", "bordr", "bordtl", "bordtr", "bordbl", "bordbr"};
    for (int i = 0; i < 8; ++i)
    {
        const int w = i < 2 ? 16 : 4, h = i == 2 || i == 3 ? 16 : 4;
        data.Add(pieces[i], fixture::SolidPicture(w, h, uint8_t(151 + i)));
    }
    // The banners shown while a game is saved and loaded.
    data.Add("saveicon", fixture::SolidPicture(16, 16, 160)).Add("loadicon", fixture::SolidPicture(16, 16, 161));
    return data.WriteTo(home.File("sarvo.wad"));
}

sarvo_run::Played RunOnData(const TempDir &home, const std::vector<std::string> &options,
                      const std::vector<WindowStep> &steps)
{
    TempDir shots;
    const std::string ini = home.File("merid-sarvo.ini");
    if (!std::ifstream(ini).good())
        fixture::WriteTextFile(ini, fixture::ScreenTestConfig(1, 10) + "demo_internal 0\nmenu_highlight 0\n");
    std::vector<std::string> args = {"-nogui",      "-nosound", "-config", ini, "-iwad", WriteGameData(home),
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

int SmallTextWidth(const std::string &text)
{
    int width = 0;
    for (char c : text)
        width += c >= 33 && c <= 91 ? fixture::VelmoraFontGlyphWidth(c) - 1 : 5;
    return width;
}

int FirstPromptPixel(const fixture::Image &shot, int y)
{
    for (int x = 0; x < 320; ++x)
        if (FramePixel(shot, x, y) == Shown(fixture::kVelmoraSmallFontColour))
            return x;
    return -1;
}

// The columns of slot row `slot`'s text line (the frame at (34, 18 + 20 x
// slot), the text 5 in from its corner) that are not the frame's colour:
// the first and the last, or -1 and -1.
std::pair<int, int> SlotTextExtent(const fixture::Image &shot, int slot)
{
    int first = -1, last = -1;
    const int y = 18 + 20 * slot + 5 + 3;
    // (The preview box's frame overlaps the slots' right end.)
    for (int x = 35; x < 230; ++x)
        if (FramePixel(shot, x, y) != Shown(fixture::kSarvoSlotFrameColour))
        {
            if (first < 0)
                first = x;
            last = x;
        }
    return {first, last};
}

// Two colours within 8 of each other in every channel.
bool Near(uint32_t a, uint32_t b)
{
    for (int shift = 0; shift < 24; shift += 8)
    {
        const int d = int((a >> shift) & 255) - int((b >> shift) & 255);
        if (d < -8 || d > 8)
            return false;
    }
    return true;
}

// The preview box's 72 x 45 pixels at (236, 23).
std::vector<uint32_t> PreviewBox(const fixture::Image &shot)
{
    std::vector<uint32_t> pixels;
    for (int y = 23; y < 23 + 45; ++y)
        for (int x = 236; x < 236 + 72; ++x)
            pixels.push_back(FramePixel(shot, x, y));
    return pixels;
}

// How many pixels of the view differ, below the pause picture at its top.
int ViewDifference(const fixture::Image &a, const fixture::Image &b)
{
    int count = 0;
    for (int y = 20; y < 150; ++y)
        for (int x = 0; x < 320; ++x)
            count += FramePixel(a, x, y) != FramePixel(b, x, y);
    return count;
}

}  // namespace

// In the level: F2, Enter on slot 1 (the default "HUB 1.1, ..." name is
// typed over: sixteen BackSpaces), "KEEP", Enter. F3: the load page shows
// the slot's name and the picture of the view it was saved from; the empty
// slot below shows a black box. The next start, with a data file of its own
// holding MAP01: the same slot asks whether to restore from that file, No
// goes back to the load page, Yes loads the game.
TEST(SarvoSaveProgram, ASaveByNameShowsItsNameAndPreviewAndOtherDataAsksBeforeLoading)
{
    MERID_RUN_TEST_UNDER_XVFB();
    TempDir home;
    std::vector<WindowStep> steps = {TakeShot(), Pause("0.5"), TakeShot()};  // 1: the view
    Append(steps, Keys({"F2", "Return"}));
    for (int i = 0; i < 16; ++i)
        Append(steps, Keys({"BackSpace"}));
    Append(steps, Keys({"k", "e", "e", "p", "Return"}));
    steps.push_back(fixture::WaitForFile(home.File("saves") + "/sarv0.sav"));
    Append(steps, Keys({"F3"}));
    steps.push_back(TakeShot());  // 2: the load page on slot 1
    Append(steps, Keys({"Down"}));
    steps.push_back(TakeShot());  // 3: on the empty slot 2
    Append(steps, Keys({"Escape"}));
    const sarvo_run::Played first = RunOnData(home, {"-warp", "1"}, steps);
    EXPECT_EQ(first.run.result.exit_code, 0) << first.run.result.out << first.run.result.err;
    ASSERT_EQ(first.shots.size(), 4u) << first.run.result.err;

    const std::string save = fixture::ReadTextFile(home.File("saves") + "/sarv0.sav");
    ASSERT_GE(save.size(), 40u) << first.run.result.out << first.run.result.err;
    EXPECT_EQ(std::string(save.c_str()), "KEEP");

    // The name from x 34 + 5; the next slot has none.
    const std::pair<int, int> name = SlotTextExtent(first.shots[2], 0);
    EXPECT_EQ(name.first, 39);
    EXPECT_GE(name.second - name.first + 1, SmallTextWidth("KEEP") - 1);
    EXPECT_LE(name.second - name.first + 1, SmallTextWidth("KEEP") + 1);
    EXPECT_EQ(SlotTextExtent(first.shots[2], 1).first, -1);
    // The preview: the view's colours, not a black box; the empty slot's box
    // is black; the frame around it in its pieces' colours.
    // (The view blends its light levels; the picture keeps palette colours,
    // each the nearest of a view colour.)
    std::set<uint32_t> view_colours;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 320; ++x)
            view_colours.insert(FramePixel(first.shots[1], x, y));
    const std::vector<uint32_t> preview = PreviewBox(first.shots[2]);
    int from_view = 0;
    for (uint32_t c : preview)
        for (uint32_t v : view_colours)
            if (Near(c, v))
            {
                ++from_view;
                break;
            }
    EXPECT_EQ(from_view, int(preview.size()));
    for (uint32_t c : PreviewBox(first.shots[3]))
        ASSERT_EQ(c & 0xffffffu, 0u);
    EXPECT_EQ(FramePixel(first.shots[2], 240, 20), Shown(151));
    EXPECT_EQ(FramePixel(first.shots[2], 240, 69), Shown(152));
    EXPECT_EQ(FramePixel(first.shots[2], 233, 30), Shown(153));
    EXPECT_EQ(FramePixel(first.shots[2], 309, 30), Shown(154));

    // The next start, MAP01 now from "other.wad".
    fixture::WadBuilder other(false);
    fixture::AddSarvoLevel(other, "MAP01", fixture::SarvoTwoRooms());
    const std::string other_wad = other.WriteTo(home.File("other.wad"));
    steps = {TakeShot()};
    Append(steps, Keys({"F3", "Return"}));
    steps.push_back(Pause("0.3"));
    steps.push_back(TakeShot());  // 1: the question
    Append(steps, Keys({"Escape"}));
    steps.push_back(TakeShot());  // 2: the load page again
    Append(steps, Keys({"Return"}));
    steps.push_back(Pause("0.3"));
    Append(steps, Keys({"y"}));
    steps.push_back(Pause("1"));
    steps.push_back(TakeShot());  // 3: the game loaded
    const sarvo_run::Played second = RunOnData(home, {"-file", other_wad}, steps);
    EXPECT_EQ(second.run.result.exit_code, 0) << second.run.result.out << second.run.result.err;
    ASSERT_EQ(second.shots.size(), 4u) << second.run.result.err;

    // The fixed lines centred on 160 at y 62, 82, 110 and 138; the file,
    // map and alternative lines between them.
    const struct
    {
        const char *text;
        int y;
    } lines[] = {{"THIS SAVEGAME REQUIRES THE FILE", 62},
                 {"TO RESTORE", 82},
                 {"CONTINUE TO RESTORE FROM", 110},
                 {"PRESS Y OR N.", 138}};
    for (const auto &line : lines)
        EXPECT_EQ(FirstPromptPixel(second.shots[1], line.y + 1), 160 - SmallTextWidth(line.text) / 2) << line.text;
    EXPECT_EQ(FirstPromptPixel(second.shots[1], 93), 160 - SmallTextWidth("MAP01") / 2);
    EXPECT_NE(FirstPromptPixel(second.shots[1], 73), -1);
    EXPECT_NE(FirstPromptPixel(second.shots[1], 121), -1);
    // No: the load page, its first slot with the name.
    EXPECT_EQ(FirstPromptPixel(second.shots[2], 63), -1);
    EXPECT_EQ(SlotTextExtent(second.shots[2], 0).first, 39);
    // Yes: the saved game, its view as it was saved.
    EXPECT_EQ(FirstPromptPixel(second.shots[3], 63), -1);
    EXPECT_EQ(ViewDifference(second.shots[3], first.shots[1]), 0) << second.run.result.out;
}

// While "-record" traces the world, the player walks ahead (W held twice)
// and saves into slot 1 by F2 under the typed name "KEEP" (a recorded game
// may be saved by the function key, not by the menu's SAVE GAME item);
// nobody touches a key for the 120 tics after the save. The load page shows
// the name and a preview. The next start loads slot 1 and records from it ("-recordfrom
// 0"): after each of its first 101 tics its world is the saved game's world
// as many tics after the save, and the place saved is not the level's start.
TEST(SarvoSaveProgram, AGameSavedByNameWhileRecordingLoadsBackToTheWorldItWasSavedFrom)
{
    MERID_RUN_TEST_UNDER_XVFB();
    TempDir home;
    std::vector<WindowStep> steps = {TakeShot(), Pause("0.5"), fixture::HoldKey("w"), fixture::HoldKey("w")};
    Append(steps, Keys({"F2", "Return"}));
    for (int i = 0; i < 16; ++i)
        Append(steps, Keys({"BackSpace"}));
    Append(steps, Keys({"k", "e", "e", "p", "Return"}));
    steps.push_back(fixture::WaitForFile(home.File("saves") + "/sarv0.sav"));
    steps.push_back(Pause("4"));
    Append(steps, Keys({"F3"}));
    steps.push_back(TakeShot());  // 1: the load page on slot 1
    Append(steps, Keys({"Escape"}));
    const std::string trace = home.File("saved.trace");
    const sarvo_run::Played first =
        RunOnData(home, {"-warp", "1", "-record", home.File("saving"), "-tracedemo", trace}, steps);
    const std::string log = first.run.result.out + first.run.result.err;
    ASSERT_EQ(first.shots.size(), 2u) << log;
    EXPECT_NE(log.find("Demo " + home.File("saving") + ".lmp recorded"), std::string::npos) << log;
    EXPECT_EQ(std::string(fixture::ReadTextFile(home.File("saves") + "/sarv0.sav").c_str()), "KEEP");
    EXPECT_EQ(SlotTextExtent(first.shots[1], 0).first, 39);
    int lit = 0;
    for (uint32_t c : PreviewBox(first.shots[1]))
        lit += (c & 0xffffffu) != 0;
    EXPECT_GT(lit, 0) << "the preview is a picture, not a black box";

    const std::vector<std::string> saved = fixture::WholeTics(fixture::ReadTextFile(trace));
    const int s = loaded_world::LastSaveRecord(fixture::ReadTextFile(home.File("saving.lmp")));
    ASSERT_GE(s, 0) << log;
    ASSERT_GE(saved.size(), size_t(s + 1 + 101)) << log;
    const std::string &at_save = saved[size_t(s)];
    using loaded_world::PlayerField;
    EXPECT_TRUE(PlayerField(at_save, "x") != PlayerField(saved[0], "x") ||
                PlayerField(at_save, "y") != PlayerField(saved[0], "y"))
        << "the player walked before the save\n" << at_save;

    const loaded_world::Recorded loaded = loaded_world::RecordFrom(
        {"-config", home.File("merid-sarvo.ini"), "-iwad", home.File("sarvo.wad"), "-noautoload", "-savedir",
         home.File("saves")},
        0, home.File("from"), home.File("loaded.trace"), 101,
        {{"KARNWADDIR", home.path()}, {"KARNWADPATH", home.path()}, {"HOME", home.path()},
         {"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}},
        home.path());
    const std::string loaded_log = loaded.result.out + loaded.result.err;
    ASSERT_GE(loaded.tics.size(), 101u) << loaded_log;
    for (size_t k = 0; k < 101; ++k)
        ASSERT_EQ(loaded_world::WorldOf(loaded.tics[k]), loaded_world::WorldOf(saved[size_t(s) + 1 + k]))
            << "tic " << k + 1 << " after the load";
}
