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

std::vector<fixture::Image> MarkAndClear(const std::string &more_config)
{
    fixture::TempDir folder, home, shots;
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
    const std::string iwad = fixture::SarvoMainDataWith(fixture::SarvoTwoRooms()).WriteTo(folder.File("sarvo.wad"));
    fixture::WriteTextFile(folder.File("s.ini"), fixture::ScreenTestConfig(1, 10) + "rewind_enable 0\n" +
                                                     "automap_textured_bg 0\nautomap_overlay 0\n" + more_config);
    const fixture::WindowRun run = fixture::RunInWindow(
        "merid-sarvo",
        {"-nogui", "-iwad", iwad, "-config", folder.File("s.ini"), "-nosound", "-noautoload", "-savedir",
         folder.File("saves"), "-shotdir", shots.path(), "-warp", "1", "-nomouse"},
        steps, shots.path(), {{"HOME", home.path()}, {"KARNWADDIR", home.path()}, {"KARNWADPATH", home.path()}},
        folder.path());
    std::vector<fixture::Image> pictures;
    for (const std::string &path : run.shots)
        pictures.push_back(fixture::ReadWindowGrab(path));
    EXPECT_EQ(pictures.size(), 5u) << run.result.out << run.result.err;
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
