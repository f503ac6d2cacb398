// The second and third games' extra picture drawers: the drop shadow two
// units off and kept out of the last rows, the translucent picture drawn
// only when it fits, and the whole-screen picture as a picture lump or raw
// rows, centred between black bars on a wide screen.
#include <gtest/gtest.h>

#include "config/system_variables.h"
#include "display/drawing_fixture.h"
#include "display/extra_patch_drawers.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

namespace {

constexpr uint32_t kBackground = 0xFF102030u;

uint32_t Colour(int index)
{
    return palette_colors[index] | 0xFF000000u;
}

const PatchHeader *Picture(const char *name)
{
    return static_cast<const PatchHeader *>(W_CacheLumpName(name, PU_STATIC));
}

uint32_t Darkened(uint32_t c, uint32_t k)
{
    return 0xFF000000u | (((c >> 16 & 0xFF) * k) >> 8) << 16 | (((c >> 8 & 0xFF) * k) >> 8) << 8 | ((c & 0xFF) * k) >> 8;
}

// The look and the resolution each test sets are put back for later tests.
class ExtraPatchDrawers : public testing::Test
{
  protected:
    void SetUp() override
    {
        saved_truecolor_ = system_variables.vid_truecolor;
        saved_resolution_ = system_variables.vid_resolution;
    }
    void TearDown() override
    {
        system_variables.vid_truecolor = saved_truecolor_;
        system_variables.vid_resolution = saved_resolution_;
    }

  private:
    int32_t saved_truecolor_ = 0;
    int32_t saved_resolution_ = 0;
};

TEST_F(ExtraPatchDrawers, TheDropShadowLiesTwoUnitsOffAndStaysOutOfTheLastRows)
{
    system_variables.vid_truecolor = 1;
    fixture::AddGameData({{"DOT", fixture::SolidPicture(4, 4, 40)}});
    for (int n : {1, 2})
    {
        SCOPED_TRACE(n);
        system_variables.vid_resolution = n;
        fixture::Screen screen(n, 0, kBackground);
        V_DrawPatchWithShadow(10, 10, Picture("DOT"));
        const uint32_t shadow = Darkened(kBackground, ShadowFactor);
        EXPECT_EQ(screen.At(10 * n, 10 * n), Colour(40));
        EXPECT_EQ(screen.At(13 * n, 13 * n), Colour(40));
        // The shadow: units 12..15 across, 12..15 down, under the picture
        // where they overlap.
        EXPECT_EQ(screen.At(15 * n, 15 * n), shadow);
        EXPECT_EQ(screen.At(12 * n, 13 * n), Colour(40));
        EXPECT_EQ(screen.At(16 * n, 15 * n), kBackground);
        EXPECT_EQ(screen.At(15 * n, 16 * n), kBackground);
        EXPECT_EQ(screen.At(11 * n, 14 * n), kBackground);

        // Near the bottom edge (units 194..197) the shadow would fall on
        // 196..199: the last two units of rows stay clear of it.
        V_DrawPatchWithShadow(100, 194, Picture("DOT"));
        EXPECT_EQ(screen.At(102 * n, 197 * n), Colour(40));
        EXPECT_EQ(screen.At(104 * n, 197 * n), shadow);
        EXPECT_EQ(screen.At(104 * n, 198 * n), kBackground);
        EXPECT_EQ(screen.At(104 * n, 199 * n + n - 1), kBackground);
    }
}

TEST_F(ExtraPatchDrawers, TheTranslucentPictureIsDrawnOnlyWhenItFits)
{
    system_variables.vid_truecolor = 1;
    system_variables.vid_resolution = 1;
    fixture::AddGameData({{"BOX", fixture::SolidPicture(10, 10, 40)}});
    fixture::Screen screen(1, 0, kBackground);
    const uint32_t c = Colour(40);
    const uint32_t half = 0xFF000000u | ((((kBackground >> 16 & 0xFF) + (c >> 16 & 0xFF)) >> 1) << 16) |
                          ((((kBackground >> 8 & 0xFF) + (c >> 8 & 0xFF)) >> 1) << 8) |
                          (((kBackground & 0xFF) + (c & 0xFF)) >> 1);
    struct Case
    {
        int x, y;
        bool drawn;
    } cases[] = {{0, 0, true}, {310, 190, true}, {311, 0, false}, {0, 191, false}, {-1, 0, false}, {0, -1, false}};
    for (const Case &k : cases)
    {
        SCOPED_TRACE(testing::Message() << k.x << ", " << k.y);
        for (uint32_t &p : screen.pixels)
            p = kBackground;
        V_DrawTranslucentPatch(k.x, k.y, Picture("BOX"));
        const int px = k.x < 0 ? 0 : k.x, py = k.y < 0 ? 0 : k.y;
        EXPECT_EQ(screen.At(px + 5 > 319 ? 319 : px + 5, py + 5 > 199 ? 199 : py + 5), k.drawn ? half : kBackground);
    }
}

// A 64000-byte raw picture on a screen 40 units wider at each side: columns
// of the picture in the middle, black bars at both sides. A raw picture 200
// bytes a row wide is centred the same way on the 320 screen.
TEST_F(ExtraPatchDrawers, RawWholeScreenPicturesAreCentredBetweenBlackBars)
{
    system_variables.vid_truecolor = 1;
    fixture::Bytes raw(64000), narrow(200 * 200);
    for (int i = 0; i < 64000; ++i)
        raw[size_t(i)] = uint8_t(i % 320 / 2);
    for (int i = 0; i < 200 * 200; ++i)
        narrow[size_t(i)] = uint8_t(200 + i / 200 % 50);
    fixture::AddGameData({{"RAWPIC", raw}, {"NARROW", narrow}});
    for (int n : {1, 2})
    {
        SCOPED_TRACE(n);
        system_variables.vid_resolution = n;
        fixture::Screen screen(n, 40, kBackground);
        V_DrawFullscreenGraphic(W_GetNumForName("RAWPIC"));
        EXPECT_EQ(screen.At(0, 0), 0xFF000000u);
        EXPECT_EQ(screen.At(40 * n - 1, 100 * n), 0xFF000000u);
        EXPECT_EQ(screen.At(40 * n, 0), Colour(0));
        EXPECT_EQ(screen.At(40 * n + 2 * n, 199 * n), Colour(1));
        EXPECT_EQ(screen.At((40 + 319) * n + n - 1, 100 * n), Colour(159));
        EXPECT_EQ(screen.At((40 + 320) * n, 100 * n), 0xFF000000u);
    }
    system_variables.vid_resolution = 1;
    fixture::Screen screen(1, 0, kBackground);
    V_DrawFullscreenGraphic(W_GetNumForName("NARROW"));
    EXPECT_EQ(screen.At(59, 10), kBackground);
    EXPECT_EQ(screen.At(60, 10), Colour(210));
    EXPECT_EQ(screen.At(259, 49), Colour(249));
    EXPECT_EQ(screen.At(260, 10), kBackground);
}

// A whole-screen picture lump is placed as if its left offset were 0; a
// broken lump of a size no raw picture has is fatal.
TEST_F(ExtraPatchDrawers, PictureLumpsIgnoreTheirLeftOffset)
{
    system_variables.vid_truecolor = 1;
    system_variables.vid_resolution = 1;
    fixture::AddGameData({{"SCREEN", fixture::SolidPicture(320, 200, 33, 50, 0)}});
    fixture::Screen screen(1, 0, kBackground);
    V_DrawFullscreenGraphic(W_GetNumForName("SCREEN"));
    EXPECT_EQ(screen.At(0, 0), Colour(33));
    EXPECT_EQ(screen.At(319, 199), Colour(33));
}

TEST(ExtraPatchDrawersDeathTest, BrokenWholeScreenPicturesAreFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            fixture::AddGameData({{"ODD", fixture::Bytes(64001, 7)}});
            fixture::Screen screen(1);
            V_DrawFullscreenGraphic(W_GetNumForName("ODD"));
        },
        testing::ExitedWithCode(255), "Invalid fullscreen graphic\\.");
    EXPECT_EXIT(
        {
            fixture::AddGameData();
            V_DrawFullscreenGraphic(numlumps);
        },
        testing::ExitedWithCode(255), "W_LumpLength: [0-9]+ >= numlumps");
}

}  // namespace
