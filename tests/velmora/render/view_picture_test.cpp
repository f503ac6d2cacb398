// Pictures of the second game's view of the fixture level, at resolution 1
// and 6, in high and low detail, looking level, up and down, compared pixel
// for pixel with the reference pictures in tests/velmora/render/reference/.
//
// A reference picture that is missing is written by the test from the
// picture it draws (the test then passes and says so): to make one anew,
// delete its PNG, run
//   build/merid_velmora_tests --gtest_filter='VelmoraViewPictures.*'
// look at the new picture, and commit it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "support/fresh_process.h"
#include "velmora/render/view_fixture.h"

using namespace velmora_view;

namespace {

struct PictureCase
{
    const char *name;
    ViewMode mode;
    int32_t pitch;
};

const PictureCase kPictures[] = {
    {"res1_high_level", {1, 0, 11}, 0},
    {"res1_high_up", {1, 0, 11}, 60},
    {"res1_high_down", {1, 0, 11}, -80},
    {"res1_low_level", {1, 1, 11}, 0},
    {"res1_low_up", {1, 1, 11}, 90},
    {"res1_low_down", {1, 1, 11}, -110},
    {"res1_high_reduced_up", {1, 0, 7}, 60},
    {"res6_high_up", {6, 0, 11}, 60},
    {"res6_low_down", {6, 1, 10}, -80},
};

std::string ReferencePath(const char *name)
{
    return std::string(MERID_SOURCE_DIR) + "/tests/velmora/render/reference/" + name + ".png";
}

bool FileExists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

TEST(VelmoraViewPictures, MatchTheReferencePictures)
{
    fixture::InFreshProcess([] {
        StartLevel();
        for (const PictureCase &c : kPictures)
        {
            SCOPED_TRACE(c.name);
            StartMode(c.mode);
            R_RenderPlayerView(NearRoomView(c.pitch));
            const fixture::Image first = FrameImage();
            // Drawing the same view again gives the same picture.
            R_RenderPlayerView(NearRoomView(c.pitch));
            const fixture::Image again = FrameImage();
            const fixture::ImageDifference redraw = fixture::CompareImages(again, first);
            EXPECT_EQ(redraw.count, 0) << redraw.first;

            const std::string path = ReferencePath(c.name);
            if (!FileExists(path))
            {
                ASSERT_TRUE(WritePng(first, path)) << path;
                printf("wrote the reference picture %s\n", path.c_str());
                continue;
            }
            const fixture::Image want = fixture::ReadPng(path);
            ASSERT_EQ(want.width, ScreenWidth) << path;
            ASSERT_EQ(want.height, ScreenHeight) << path;
            const fixture::ImageDifference d = fixture::CompareImages(first, want);
            EXPECT_EQ(d.count, 0) << path << "\n" << d.first;
        }
    });
}
