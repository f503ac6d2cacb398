// The third game's warped liquid flats: the swirl, ripple and wave tables
// with source texels worked out from the fine sine table, no table for the
// kind it does not use, and no second allocation.
#include <gtest/gtest.h>

#include "engine/play/flat_swirls.h"
#include "engine/play/play_maths.h"
#include "sarvo/play/flat_warps.h"

TEST(SarvoFlatWarps, TablesOfTheThreeKinds)
{
    P_InitFlatWarps();
    ASSERT_NE(flat_distortion[0], nullptr);
    EXPECT_EQ(flat_distortion[1], nullptr);
    ASSERT_NE(flat_distortion[2], nullptr);
    ASSERT_NE(flat_distortion[3], nullptr);
    ASSERT_EQ(FineSine[300], 14971);
    ASSERT_EQ(FineSine[900], 41750);
    // Swirl, frame 0, texel (0, 0): x' = (2 sin 300 >> 16) + (2 sin 900 >> 16)
    // = 0 + 1, y' the same: texel 65.
    EXPECT_EQ(flat_distortion[0][0], 65);
    // Wave, frame 0, texel (0, 0): x' = 2 sin 0 >> 16 = 0, y' = 2 cos 0 >>
    // 16 = 1 (cos 0 = 65535): texel 64.
    EXPECT_EQ(flat_distortion[3][0], 64);
    // Ripple, frame 2, texel (5, 0): x' = 5 + (8 sin(64 x 1 + 5) >> 16),
    // y' = 0 + (8 sin(64 x 6 + 0) >> 16).
    const int32_t x = 5 + ((8 * FineSine[69]) >> 16), y = (8 * FineSine[384]) >> 16;
    EXPECT_EQ(flat_distortion[2][2 * 4096 + 5], (y & 63) * 64 + (x & 63));
    int32_t *const kept[4] = {flat_distortion[0], flat_distortion[1], flat_distortion[2], flat_distortion[3]};
    P_InitFlatWarps();
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(flat_distortion[k], kept[k]) << k;
}
