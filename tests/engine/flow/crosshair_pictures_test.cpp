// The crosshair pictures built from a game's shapes: their bytes, the
// numbers that have one, and the single build.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/flow/crosshair_pictures.h"

static int fills = 0;

// Shape n has one pixel, of index 31 + n, at column 2 and row 3.
static void OnePixel(int32_t n, CrosshairGrid &grid)
{
    ++fills;
    grid[2][3] = uint8_t(31 + n);
}

TEST(EngineCrosshairPictures, OnePostPerSetPixel)
{
    static CrosshairSet set{};
    fills = 0;
    const auto *picture = reinterpret_cast<const uint8_t *>(D_CrosshairFromSet(&set, 2, OnePixel));
    ASSERT_NE(picture, nullptr);
    // 7 x 7, offsets 0; seven column offsets after the 8-byte header.
    const uint8_t header[8] = {7, 0, 7, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(picture[i], header[i]) << i;
    // Columns 0 and 1 are empty (36, 37); column 2 holds a post at row 3
    // from 38 to 42 and its end at 43; the rest are empty from 44.
    const int32_t offsets[7] = {36, 37, 38, 44, 45, 46, 47};
    for (int x = 0; x < 7; ++x)
        EXPECT_EQ(picture[8 + 4 * x] | (picture[9 + 4 * x] << 8), offsets[x]) << x;
    const uint8_t column2[6] = {3, 1, 32, 32, 32, 0xFF};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(picture[38 + i], column2[i]) << i;
    for (int at : {36, 37, 44, 45, 46, 47})
        EXPECT_EQ(picture[at], 0xFF) << at;
}

TEST(EngineCrosshairPictures, BuiltOnceForNumbersOneToSeven)
{
    static CrosshairSet set{};
    fills = 0;
    EXPECT_EQ(D_CrosshairFromSet(&set, 0, OnePixel), nullptr);
    EXPECT_EQ(D_CrosshairFromSet(&set, 8, OnePixel), nullptr);
    EXPECT_EQ(fills, 0);
    const void *first = D_CrosshairFromSet(&set, 1, OnePixel);
    const void *seventh = D_CrosshairFromSet(&set, 7, OnePixel);
    EXPECT_EQ(fills, 7);
    EXPECT_EQ(first, set.pictures[0]);
    EXPECT_EQ(seventh, set.pictures[6]);
    EXPECT_EQ(set.pictures[6][40], 31 + 6);
}
