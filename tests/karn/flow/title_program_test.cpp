// End to end on a virtual display: the first game's program started in a
// window shows the title page, and a screenshot of it is the title
// picture this test draws from the data's lumps, as the window scales it.
#include <gtest/gtest.h>

#include "support/png_image.h"
#include "support/screen_test_data.h"
#include "support/xvfb.h"

namespace {

// A 640 x 400 window shows each pixel of the 320 x 200 page as a 2 x 2
// block, whether the frame is 320 x 200 (scaled by the window) or 640 x 400
// (drawn at twice the size).
TEST(TitleProgram, WindowShowsTheTitlePage)
{
    MERID_RUN_TEST_UNDER_XVFB();
    const fixture::WadBuilder data = fixture::ScreenTestMainData();
    const fixture::Bytes playpal = fixture::LumpData(data, "PLAYPAL");
    const fixture::DecodedPicture page = fixture::DecodePicture(fixture::LumpData(data, "TITLEPIC"));
    ASSERT_EQ(page.columns.size(), 320u);
    ASSERT_EQ(page.columns[0].size(), 200u);
    fixture::Image want = fixture::BlankImage(640, 400);
    for (int x = 0; x < 640; ++x)
        for (int y = 0; y < 400; ++y)
        {
            const int i = page.columns[size_t(x / 2)][size_t(y / 2)];
            want.Set(x, y, fixture::ShownColour(fixture::PaletteColour(playpal, i)));
        }

    for (int resolution : {1, 2})
    {
        SCOPED_TRACE("vid_resolution " + std::to_string(resolution));
        // The title page is the first thing shown, for 170 tics, and comes
        // back after the other steps of the title loop, which this data
        // lacks: every frame shown is the title page.
        const fixture::WindowRun run = fixture::RunScreenTest(data, fixture::ScreenTestConfig(resolution, 10),
                                                              {"-window"}, fixture::ShotsOfAShownFrame());
        ASSERT_EQ(run.result.exit_code, 0) << run.result.out << run.result.err;
        ASSERT_EQ(run.shots.size(), 2u) << run.result.err;
        const fixture::ImageDifference d = fixture::CompareImages(fixture::ReadPng(run.shots[1]), want);
        EXPECT_EQ(d.count, 0) << d.first;
        // The first shot may come before the first frame: then it is black.
        const fixture::Image first = fixture::ReadPng(run.shots[0]);
        if (fixture::CompareImages(first, fixture::BlankImage(640, 400)).count != 0)
        {
            EXPECT_EQ(fixture::CompareImages(first, want).count, 0);
        }
    }
}

}  // namespace
