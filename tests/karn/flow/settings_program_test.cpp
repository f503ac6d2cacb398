// End to end on a virtual display: settings from the configuration file that
// no menu could give are held to their rows' ranges, so the program starts,
// shows its frames and ends as it should.
#include <gtest/gtest.h>

#include "support/png_image.h"
#include "support/screen_test_data.h"
#include "support/xvfb.h"

namespace {

// A wipe that would never end, map lines too thick to draw and volumes
// that start-up would refuse: the level starts with a wipe, the automap
// opens, and the run ends through the menus.
TEST(SettingsProgram, OutOfRangeSettingsStartShowAFrameAndEnd)
{
    MERID_RUN_TEST_UNDER_XVFB();
    const std::string config = fixture::ScreenTestConfig(2, 10) +
                               "vid_screenwipe -1\nautomap_thick 2147483647\nautomap_mini_thick 2147483647\n"
                               "automap_mini 1\nsfx_volume -1\nmusic_volume -1\n";
    const fixture::WindowRun run =
        fixture::RunScreenTest(fixture::ScreenTestMainData(), config, {"-warp", "1", "1"},
                               {fixture::TakeShot(), fixture::Pause("0.5"), fixture::PressKey("Tab"),
                                fixture::Pause("0.5"), fixture::TakeShot()});
    ASSERT_EQ(run.result.exit_code, 0) << run.result.out << run.result.err;
    ASSERT_EQ(run.shots.size(), 2u) << run.result.err;
    EXPECT_NE(fixture::CompareImages(fixture::ReadPng(run.shots[1]), fixture::BlankImage(640, 400)).count, 0);
    for (const char *warning : {"M_LoadConfigFile: vid_screenwipe -1 is outside 0..4; 0 is used\n",
                                "M_LoadConfigFile: automap_thick 2147483647 is outside 0..6; 6 is used\n",
                                "M_LoadConfigFile: automap_mini_thick 2147483647 is outside 0..6; 6 is used\n",
                                "M_LoadConfigFile: sfx_volume -1 is outside 0..15; 0 is used\n",
                                "M_LoadConfigFile: music_volume -1 is outside 0..15; 0 is used\n"})
    {
        EXPECT_NE(run.result.err.find(warning), std::string::npos) << warning << run.result.err;
    }
}

}  // namespace
