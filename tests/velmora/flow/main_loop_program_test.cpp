// The second game's program plays: the title page when no game is asked
// for, the level's view at once with "-warp", the pause text over it, and
// a normal end through the quit key. Each through the real program in a
// window on a virtual display, read off its screenshots.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "velmora/flow/program_run.h"

namespace {

using fixture::TempDir;

using velmora_run::FramePixel;
using velmora_run::Played;
using velmora_run::Shown;

Played Play(const std::vector<std::string> &options, const std::vector<fixture::WindowStep> &steps,
            const std::string &more_config = "")
{
    return velmora_run::Play(fixture::VelmoraTestIwadPath(), options, steps, more_config);
}

// Pixels of the frame that are the title page's own.
int TitlePixels(const fixture::Image &shot)
{
    int count = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            count += FramePixel(shot, x, y) == Shown(fixture::VelmoraTitleIndex(x));
    return count;
}

}  // namespace

TEST(VelmoraMainLoopProgram, WithoutAGameTheTitlePageShows)
{
    MERID_RUN_TEST_UNDER_XVFB();
    // The plain title page lasts 210 tics before the advisory picture joins
    // it; at a tenth of the game's speed that is 21 seconds, far more than a
    // loaded machine takes to start the program and answer two screenshot keys.
    Played played = Play({}, fixture::ShotsOfAShownFrame(), "game_speed 10\n");
    EXPECT_EQ(played.run.result.exit_code, 0) << played.run.result.out << played.run.result.err;
    ASSERT_EQ(played.shots.size(), 2u) << played.run.result.err;
    const fixture::Image &shot = played.shots[1];
    ASSERT_EQ(shot.width * 200, shot.height * 320);
    EXPECT_EQ(TitlePixels(shot), 320 * 200);
}

TEST(VelmoraMainLoopProgram, WarpShowsTheLevelsViewAndPauseItsText)
{
    MERID_RUN_TEST_UNDER_XVFB();
    Played played = Play({"-warp", "1", "1", "-nomouse"},
                         {fixture::TakeShot(), fixture::Pause("0.5"), fixture::TakeShot(), fixture::PressKey("Pause"),
                          fixture::Pause("0.5"), fixture::TakeShot()});
    // The quit key and its answer end it normally.
    EXPECT_EQ(played.run.result.exit_code, 0) << played.run.result.out << played.run.result.err;
    ASSERT_EQ(played.shots.size(), 3u) << played.run.result.err;
    const fixture::Image &view = played.shots[1];
    ASSERT_EQ(view.width * 200, view.height * 320);
    // Not the title page: the room's floor and ceiling (the same flat) seen
    // from the player's eyes, above and below the horizon alike, with the
    // status bar's place below the view.
    EXPECT_LT(TitlePixels(view), 320 * 10);
    const uint32_t ceiling = FramePixel(view, 160, 20);
    EXPECT_EQ(FramePixel(view, 160, 150), ceiling) << "the floor is drawn below the eyes";
    EXPECT_NE(ceiling, FramePixel(view, 160, 190)) << "not the status bar's colour";
    std::set<uint32_t> colours;
    int flat_pixels = 0;
    for (int y = 0; y < 158; ++y)
        for (int x = 0; x < 320; ++x)
        {
            colours.insert(FramePixel(view, x, y));
            flat_pixels += FramePixel(view, x, y) == ceiling;
        }
    EXPECT_GT(flat_pixels, 320 * 158 * 9 / 10);
    EXPECT_EQ(colours.count(Shown(fixture::kVelmoraPausedColour)), 0u);

    // Paused: the text's picture, 40 x 10 centred on x 160, from row 5
    // (the view starts at the top); the view around it is unchanged.
    const fixture::Image &paused = played.shots[2];
    ASSERT_EQ(paused.width, view.width);
    for (int y = 5; y < 15; ++y)
        for (int x = 140; x < 180; ++x)
            ASSERT_EQ(FramePixel(paused, x, y), Shown(fixture::kVelmoraPausedColour)) << x << "," << y;
    EXPECT_NE(FramePixel(view, 160, 10), FramePixel(paused, 160, 10));
    EXPECT_EQ(FramePixel(view, 100, 100), FramePixel(paused, 100, 100));
}
