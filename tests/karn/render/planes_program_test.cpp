// End to end on a virtual display: a floor of a liquid flat with the
// swirling-liquids setting on changes from frame to frame while nothing
// else in the room moves; with the setting off it stands still.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/png_image.h"
#include "support/screen_test_data.h"
#include "support/xvfb.h"

TEST(PlanesProgram, SwirlingLiquidFloorMovesOnlyWithTheSetting)
{
    MERID_RUN_TEST_UNDER_XVFB();
    // Both rooms floored with NUKAGE1. Its run NUKAGE1..NUKAGE3 animates
    // every 8 tics with the setting off; the three flats are alike, so that
    // animation shows no change and any change is the swirl's.
    fixture::LevelData level = fixture::ScreenTestLevel();
    for (fixture::LevelSector &s : level.sectors)
        s.floor_flat = "NUKAGE1";
    const fixture::Bytes liquid = fixture::Flat(7);
    const fixture::WadBuilder data = fixture::ScreenTestDataWith(fixture::ScreenTestMainData(), level,
                                                       {{"NUKAGE1", liquid}, {"NUKAGE2", liquid}, {"NUKAGE3", liquid}});
    std::vector<fixture::Image> first_frames;
    for (const bool swirling : {false, true})
    {
        SCOPED_TRACE(swirling ? "swirling" : "plain");
        const std::string config = fixture::ScreenTestConfig(2, 11) + "vid_uncapped_fps 0\nvis_swirling_liquids " +
                                   (swirling ? "1" : "0") + "\n";
        const fixture::WindowRun run =
            fixture::RunScreenTest(data, config, {"-warp", "1", "1", "-nomouse"},
                                   {fixture::TakeShot(), fixture::Pause("0.5"), fixture::TakeShot(),
                                    fixture::Pause("0.5"), fixture::TakeShot()});
        ASSERT_EQ(run.result.exit_code, 0) << run.result.out << run.result.err;
        ASSERT_EQ(run.shots.size(), 3u) << run.result.err;
        const fixture::Image a = fixture::ReadPng(run.shots[1]), b = fixture::ReadPng(run.shots[2]);
        ASSERT_EQ(a.width, 640);
        ASSERT_EQ(b.width, 640);
        // The floor in front of the eye, below the column's foot.
        int64_t changed = 0;
        for (int y = 320; y < 400; ++y)
            for (int x = 200; x < 440; ++x)
                changed += a.At(x, y) != b.At(x, y);
        if (swirling)
            EXPECT_GT(changed, 1000);
        else
            EXPECT_EQ(fixture::CompareImages(b, a).count, 0) << fixture::CompareImages(b, a).first;
        first_frames.push_back(a);
    }
    // The swirl distorts the flat: its frames are not the plain floor's.
    EXPECT_GT(fixture::CompareImages(first_frames[1], first_frames[0]).count, 1000);
}
