// End to end on a virtual display: with uncapped frames the program draws
// the world between its tics. The scene is a scrolling wall a few units in
// front of the eye, filling the view; every texel differs from its
// neighbours, so each screen row changes colour exactly where one texel
// column meets the next. The wall moves a whole texel a tic, which leaves
// those places where they are: every frame drawn at a tic has the same
// ones. A frame drawn part of the way through a tic has the wall part of a
// texel further on, and the places move with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/png_image.h"
#include "support/screen_test_data.h"
#include "support/xvfb.h"

namespace {

// The x positions of row y where a pixel differs from the one on its left.
std::vector<int> ColourChanges(const fixture::Image &image, int y)
{
    std::vector<int> at;
    for (int x = 1; x < image.width; ++x)
        if (image.At(x, y) != image.At(x - 1, y))
            at.push_back(x);
    return at;
}

// Clean screenshots (the view alone, taken of the frame just drawn, at
// whatever point of its tic that frame fell) of the level with frames
// capped to the tics or not; the first, which may come before any frame is
// shown, is left out.
std::vector<fixture::Image> CleanShots(const fixture::WadBuilder &data, bool uncapped, int count)
{
    // The clean screenshot on the key the window driver presses (Print).
    const std::string config = fixture::ScreenTestConfig(2, 11) +
                               "key_menu_screenshot 0\nkey_menu_cleanshot 126\nvid_uncapped_fps " +
                               (uncapped ? "1" : "0") + "\n";
    std::vector<fixture::WindowStep> steps = {fixture::TakeShot(), fixture::Pause("0.5")};
    for (int i = 0; i < count; ++i)
    {
        steps.push_back(fixture::TakeShot());
        steps.push_back(fixture::Pause("0.3"));
    }
    const fixture::WindowRun run = fixture::RunScreenTest(data, config, {"-warp", "1", "1", "-nomouse"}, steps);
    EXPECT_EQ(run.result.exit_code, 0) << run.result.out << run.result.err;
    EXPECT_EQ(run.shots.size(), size_t(count) + 1) << run.result.err;
    std::vector<fixture::Image> shots;
    for (size_t i = 1; i < run.shots.size(); ++i)
    {
        shots.push_back(fixture::ReadPng(run.shots[i]));
        EXPECT_EQ(shots.back().width, 640);
        EXPECT_EQ(shots.back().height, 400);
    }
    return shots;
}

}  // namespace

TEST(ViewInterpolationProgram, UncappedFramesShowTheWallBetweenItsTicPositions)
{
    MERID_RUN_TEST_UNDER_XVFB();
    // The left room's west wall (line 0) scrolls; the player stands 20 units
    // from it looking west, where a texel is 16 pixels wide at 640 x 400.
    fixture::LevelData level = fixture::ScreenTestLevel();
    level.lines[0].special = 48;
    level.things = {{20, 64, 180, 1, 7}};
    const fixture::WadBuilder data = fixture::ScreenTestDataWith(fixture::ScreenTestMainData(), level);
    constexpr int kRow = 100;

    // Capped: every frame is a tic's; the wall moves from shot to shot, its
    // texel edges stay.
    const std::vector<fixture::Image> capped = CleanShots(data, false, 3);
    ASSERT_EQ(capped.size(), 3u);
    const std::vector<int> at_tics = ColourChanges(capped[0], kRow);
    // About 40 texels across the view: 20 units either side of its centre.
    EXPECT_GE(at_tics.size(), 36u);
    EXPECT_LE(at_tics.size(), 44u);
    int moved = 0;
    for (size_t i = 1; i < capped.size(); ++i)
    {
        EXPECT_EQ(ColourChanges(capped[i], kRow), at_tics) << "capped shot " << i;
        moved += capped[i].rgb != capped[0].rgb;
    }
    EXPECT_GE(moved, 1) << "the wall scrolls";

    // Uncapped: a frame falls at a tic's start only when the clock says so
    // to within a sixteenth of a tic (a pixel of the wall's movement), so of
    // six frames at least one shows the edges elsewhere.
    const std::vector<fixture::Image> uncapped = CleanShots(data, true, 6);
    ASSERT_EQ(uncapped.size(), 6u);
    int between = 0;
    for (const fixture::Image &shot : uncapped)
    {
        const std::vector<int> changes = ColourChanges(shot, kRow);
        EXPECT_EQ(changes.size() >= 36u && changes.size() <= 44u, true) << changes.size();
        between += changes != at_tics;
    }
    EXPECT_GE(between, 1);
}
