// The third game's automap in the running program on a virtual display: Tab
// opens it over the whole view, the follow key lets it pan (the centre cross
// shows), two marks put their numbers by the cross with "MARKED SPOT"
// messages, and clearing them takes the numbers away again; with messages
// off the marks still go down but no message shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/png_image.h"
#include "support/run_program.h"
#include "support/sarvo_data.h"
#include "support/screen_test_data.h"
#include "support/wad_builder.h"
#include "support/xvfb.h"

namespace {

using fixture::WindowStep;

int SmallTextWidth(const std::string &text)
{
    int width = 0;
    for (char c : text)
        width += c >= 33 && c <= 91 ? fixture::VelmoraFontGlyphWidth(c) - 1 : 5;
    return width;
}

uint32_t Shown(int index)
{
    static const fixture::Bytes playpal = fixture::LumpData(fixture::SarvoMainData(), "PLAYPAL");
    return fixture::ShownColour(fixture::PaletteColour(playpal, index)) & 0xFFFFFF;
}

// The pixel at 320 x 200 unit (x, y) of a screenshot of any size.
uint32_t At(const fixture::Image &shot, int x, int y)
{
    const int m = shot.width / 320 > 0 ? shot.width / 320 : 1;
    return shot.At(x * m + m / 2, y * m + m / 2) & 0xFFFFFF;
}

int MessageExtent(const fixture::Image &shot)
{
    int first = -1, last = -1;
    for (int x = 0; x < 320; ++x)
        for (int y = 1; y < 8; ++y)
            if (At(shot, x, y) == Shown(fixture::kVelmoraSmallFontColour))
            {
                if (first < 0)
                    first = x;
                last = x;
            }
    return first < 0 ? -1 : last - first;
}

// Pixels that differ between two shots inside a box of 320 x 200 units.
int Differences(const fixture::Image &a, const fixture::Image &b, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            n += At(a, x, y) != At(b, x, y);
    return n;
}

void Press(std::vector<WindowStep> &steps, const char *key)
{
    steps.push_back(fixture::PressKey(key));
    steps.push_back(fixture::Pause("0.3"));
}

// The program on the two rooms at resolution 1, the map over a black
// background; the screenshots the steps grab.
// In `folder` (its saves kept there), with `start` choosing the game.
std::vector<fixture::Image> RunStepsIn(const fixture::TempDir &folder, const std::vector<WindowStep> &steps,
                                       const std::string &more_config, const std::vector<std::string> &start)
{
    fixture::TempDir home, shots;
    fixture::WadBuilder data = fixture::SarvoMainDataWith(fixture::SarvoTwoRooms());
    // The save page's frame around the preview and the banners of saving.
    for (const char *piece : {"bordt", "bordb", "bordl", "bordr", "bordtl", "bordtr", "bordbl", "bordbr"})
        data.Add(piece, fixture::SolidPicture(4, 4, 151));
    data.Add("saveicon", fixture::SolidPicture(16, 16, 160)).Add("loadicon", fixture::SolidPicture(16, 16, 161));
    const std::string iwad = data.WriteTo(folder.File("sarvo.wad"));
    fixture::WriteTextFile(folder.File("s.ini"), fixture::ScreenTestConfig(1, 10) + "rewind_enable 0\n" +
                                                     "automap_textured_bg 0\nautomap_overlay 0\n" + more_config);
    std::vector<std::string> args = {"-nogui",   "-iwad",   iwad,       "-config", folder.File("s.ini"), "-nosound",
                                     "-noautoload", "-savedir", folder.File("saves"), "-shotdir", shots.path(),
                                     "-nomouse"};
    args.insert(args.end(), start.begin(), start.end());
    const fixture::WindowRun run = fixture::RunInWindow(
        "merid-sarvo", args, steps, shots.path(),
        {{"HOME", home.path()}, {"KARNWADDIR", home.path()}, {"KARNWADPATH", home.path()}}, folder.path());
    std::vector<fixture::Image> pictures;
    for (const std::string &path : run.shots)
        pictures.push_back(fixture::ReadWindowGrab(path));
    EXPECT_GT(pictures.size(), 0u) << run.result.out << run.result.err;
    EXPECT_EQ(run.result.exit_code, 0) << run.result.out << run.result.err;
    return pictures;
}

std::vector<fixture::Image> RunSteps(const std::vector<WindowStep> &steps, const std::string &more_config)
{
    fixture::TempDir folder;
    return RunStepsIn(folder, steps, more_config, {"-warp", "1"});
}

std::vector<fixture::Image> MarkAndClear(const std::string &more_config)
{
    std::vector<WindowStep> steps = {fixture::Pause("3"), fixture::GrabScreen()};  // 0: the view
    Press(steps, "Tab");
    steps.push_back(fixture::GrabScreen());  // 1: the map, following
    Press(steps, "f");
    steps.push_back(fixture::Pause("2.5"));
    steps.push_back(fixture::GrabScreen());  // 2: free, the follow message gone
    Press(steps, "m");
    Press(steps, "m");
    steps.push_back(fixture::GrabScreen());  // 3: marks 0 and 1
    Press(steps, "c");
    Press(steps, "c");
    steps.push_back(fixture::GrabScreen());  // 4: no marks
    std::vector<fixture::Image> pictures = RunSteps(steps, more_config);
    EXPECT_EQ(pictures.size(), 5u);
    return pictures;
}

}  // namespace

TEST(SarvoAutomapProgram, TheMapOpensAndItsMarksShowByTheCross)
{
    MERID_RUN_TEST_UNDER_XVFB_WITH_SCREEN_FILE();
    const std::vector<fixture::Image> shot = MarkAndClear("");
    ASSERT_EQ(shot.size(), 5u);
    const fixture::Image &view = shot[0], &map = shot[1], &free = shot[2], &marked = shot[3], &cleared = shot[4];
    ASSERT_GT(view.width, 0);

    // The map on black covers the whole view above the bar.
    EXPECT_GT(Differences(view, map, 0, 10, 319, 160), 320 * 100);
    int black = 0;
    for (int y = 10; y < 160; ++y)
        for (int x = 0; x < 320; ++x)
            black += At(map, x, y) == 0;
    EXPECT_GT(black, 320 * 100) << "the map's background is black";
    EXPECT_EQ(MessageExtent(map), -1);

    // Panning freely: the centre cross at (158, 80).
    EXPECT_GT(Differences(map, free, 157, 79, 161, 83), 0) << "no centre cross";

    // The marks' numbers left of and above the window's centre, then gone.
    EXPECT_GT(Differences(free, marked, 140, 60, 175, 84), 0) << "no mark numbers";
    EXPECT_EQ(Differences(free, cleared, 140, 60, 175, 84), 0) << "the marks stayed";
    EXPECT_EQ(MessageExtent(marked), SmallTextWidth("MARKED SPOT 1"));
    EXPECT_EQ(MessageExtent(cleared), SmallTextWidth("CLEARED SPOT 0"));
}

TEST(SarvoAutomapProgram, WithMessagesOffTheMarksStillGoDownSilently)
{
    MERID_RUN_TEST_UNDER_XVFB_WITH_SCREEN_FILE();
    const std::vector<fixture::Image> shot = MarkAndClear("msg_show 0\n");
    ASSERT_EQ(shot.size(), 5u);
    EXPECT_GT(Differences(shot[2], shot[3], 140, 60, 175, 84), 0) << "no mark numbers";
    EXPECT_EQ(MessageExtent(shot[3]), -1);
    EXPECT_EQ(MessageExtent(shot[4]), -1);
}

namespace {

// Any window pixel of 320 x 200 unit (x, y) is not black.
bool Lit(const fixture::Image &shot, int x, int y)
{
    const int m = shot.width / 320 > 0 ? shot.width / 320 : 1;
    for (int dy = 0; dy < m; ++dy)
        for (int dx = 0; dx < m; ++dx)
            if ((shot.At(x * m + dx, y * m + dy) & 0xFFFFFF) != 0)
                return true;
    return false;
}

bool LitNear(const fixture::Image &shot, int x, int y)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (x + dx >= 0 && x + dx < 320 && y + dy >= 0 && y + dy < 200 && Lit(shot, x + dx, y + dy))
                return true;
    return false;
}

struct LitCount
{
    int lit = 0, matched = 0;
};

// The unit cells of `a` between the message line and the level name that
// are lit, and how many of them `b` lights too (give or take one unit).
LitCount Matched(const fixture::Image &a, const fixture::Image &b, int x0, int y0, int x1, int y1)
{
    LitCount c;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (Lit(a, x, y))
            {
                ++c.lit;
                c.matched += LitNear(b, x, y);
            }
    return c;
}

}  // namespace

// The map open, RENDERING RESOLUTION one up from the menu: the map is set up
// again for the larger frame with its zoom kept, so it is drawn over the
// whole view at the same places, not in the old frame's corner.
TEST(SarvoAutomapProgram, AResolutionChangeKeepsTheMapOverTheWholeView)
{
    MERID_RUN_TEST_UNDER_XVFB_WITH_SCREEN_FILE();
    std::vector<WindowStep> steps = {fixture::Pause("3")};
    Press(steps, "Tab");
    steps.push_back(fixture::GrabScreen());  // 0: the map at 1X
    for (const char *key : {"Escape", "Down", "Return", "Return", "Down", "Right", "Escape"})
        Press(steps, key);
    steps.push_back(fixture::Pause("1"));
    steps.push_back(fixture::GrabScreen());  // 1: the map at 2X
    const std::vector<fixture::Image> shot = RunSteps(steps, "");
    ASSERT_EQ(shot.size(), 2u);
    const fixture::Image &before = shot[0], &after = shot[1];
    ASSERT_EQ(before.width, after.width);
    ASSERT_EQ(before.height, after.height);

    const LitCount whole = Matched(before, after, 0, 10, 319, 140);
    ASSERT_GT(whole.lit, 200) << "no map drawn at 1X";
    EXPECT_GE(whole.matched * 10, whole.lit * 9) << "the map moved or shrank at 2X";
    const LitCount back = Matched(after, before, 0, 10, 319, 140);
    EXPECT_GE(back.matched * 10, back.lit * 9) << "the map at 2X is not the map at 1X";
    // The frame's right half and lower half hold map lines at 2X too.
    const LitCount right = Matched(after, before, 170, 10, 319, 140);
    const LitCount low = Matched(after, before, 0, 90, 319, 140);
    EXPECT_GT(right.lit, 20);
    EXPECT_GT(low.lit, 20);
}

// A game saved from the menu with the map open, panned freely and two marks
// down, then started with -loadgame: the map opens again on the same window
// with its marks, drawn as it was when saved.
TEST(SarvoAutomapProgram, AGameSavedWithTheMapOpenLoadsWithTheMapAndItsMarks)
{
    MERID_RUN_TEST_UNDER_XVFB_WITH_SCREEN_FILE();
    fixture::TempDir folder;
    std::vector<WindowStep> steps = {fixture::Pause("3")};
    Press(steps, "Tab");
    Press(steps, "f");
    steps.push_back(fixture::Pause("2.5"));
    steps.push_back(fixture::GrabScreen());  // 0: free, no marks
    Press(steps, "m");
    Press(steps, "m");
    Press(steps, "F2");
    Press(steps, "Return");
    for (int i = 0; i < 16; ++i)
        Press(steps, "BackSpace");
    for (const char *key : {"m", "a", "p", "Return"})
        Press(steps, key);
    steps.push_back(fixture::Pause("1"));
    steps.push_back(fixture::GrabScreen());  // 1: saved, with the marks
    const std::vector<fixture::Image> saved = RunStepsIn(folder, steps, "", {"-warp", "1"});
    ASSERT_EQ(saved.size(), 2u);
    ASSERT_GT(saved[0].width, 0);
    ASSERT_EQ(saved[0].width, saved[1].width);
    EXPECT_GT(Differences(saved[0], saved[1], 140, 60, 175, 84), 0) << "no mark numbers";

    const std::vector<fixture::Image> loaded =
        RunStepsIn(folder, {fixture::Pause("3"), fixture::GrabScreen()}, "", {"-loadgame", "0"});
    ASSERT_EQ(loaded.size(), 1u);
    ASSERT_EQ(loaded[0].width, saved[1].width);
    ASSERT_EQ(loaded[0].height, saved[1].height);
    // Below the message line and the world time, above the level's name.
    EXPECT_EQ(Differences(saved[1], loaded[0], 0, 22, 319, 140), 0) << "the map or its marks differ after loading";
    int black = 0;
    for (int y = 22; y < 140; ++y)
        for (int x = 0; x < 320; ++x)
            black += At(loaded[0], x, y) == 0;
    EXPECT_GT(black, 320 * 80) << "the map is not shown";
}
