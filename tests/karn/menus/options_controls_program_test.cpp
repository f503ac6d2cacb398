// End to end on a virtual display: the CONTROLS CONFIGURATION page's rows
// change what the running game shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/png_image.h"
#include "support/screen_test_data.h"
#include "support/xvfb.h"

namespace {

// The view's part of a 640 x 400 grab at vid_resolution 2 and screen size
// 10: all but the status bar's rows. The top rows hold the player's
// message, which the level's start sets; they are left out too.
bool OutsideView(int, int y) { return y < 32 || y >= 2 * 168; }

// The mouse tilts the view; turning MOUSE LOOK off on the controls page
// (main menu, OPTIONS, CONTROL SETTINGS, the second row whose key is "m")
// brings it back level: the view is then the one the level started with.
TEST(OptionsControlsProgram, MouseLookOffLevelsTheView)
{
    MERID_RUN_TEST_UNDER_XVFB_WITH_SCREEN_FILE();
    const std::string config = fixture::ScreenTestConfig(2, 10) + "mouse_look 1\nmouse_sensitivity_y 10\n";
    std::vector<fixture::WindowStep> steps = {fixture::Pause("1.5"), fixture::GrabScreen()};
    for (int i = 0; i < 4; ++i)
        steps.insert(steps.end(), {fixture::MoveMouse(0, -60), fixture::Pause("0.1")});
    steps.insert(steps.end(), {fixture::Pause("0.5"), fixture::GrabScreen()});
    for (const char *key : {"Escape", "o", "Return", "c", "Return", "m", "m"})
        steps.insert(steps.end(), {fixture::PressKey(key), fixture::Pause("0.3")});
    steps.push_back(fixture::GrabScreen());
    steps.insert(steps.end(), {fixture::PressKey("Return"), fixture::Pause("0.3"), fixture::PressKey("Escape"),
                               fixture::Pause("0.8"), fixture::GrabScreen()});
    const fixture::WindowRun run =
        fixture::RunScreenTest(fixture::ScreenTestMainData(true, true), config, {"-warp", "1", "1"}, steps);
    ASSERT_EQ(run.result.exit_code, 0) << run.result.out << run.result.err;
    ASSERT_EQ(run.shots.size(), 4u) << run.result.err;
    const fixture::Image level = fixture::ReadWindowGrab(run.shots[0]);
    const fixture::Image tilted = fixture::ReadWindowGrab(run.shots[1]);
    const fixture::Image page = fixture::ReadWindowGrab(run.shots[2]);
    const fixture::Image after = fixture::ReadWindowGrab(run.shots[3]);
    ASSERT_EQ(level.width, 640);
    ASSERT_EQ(level.height, 400);
    // The mouse reached the view, and the menu was on show over it.
    EXPECT_NE(fixture::CompareImages(tilted, level, OutsideView).count, 0);
    EXPECT_NE(fixture::CompareImages(page, tilted, OutsideView).count, 0);
    const fixture::ImageDifference back = fixture::CompareImages(after, level, OutsideView);
    EXPECT_EQ(back.count, 0) << back.first;
}

}  // namespace
