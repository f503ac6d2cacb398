// The scrolling of the second game's floors by sector special, and the
// frame term that carries it between tics.
#include <gtest/gtest.h>

#include "velmora/render/plane_sources.h"

// l = 63 - ((t >> 1) & 63); the flows as the specials give them, with the
// frame term f subtracted or added by the speed's shift.
TEST(VelmoraPlaneSources, ScrollOffsetsBySpecial)
{
    struct Case { int32_t special, t; fixed_t f; fixed_t x, y; };
    const Case cases[] = {
        // t = 10: l = 58; (t >> 1) & 7 = 5, (5 x 8 + 7) xor 63 = 16.
        {4, 10, 0, 16 << 16, 0},
        {4, 10, 0x8000, (16 << 16) - 8 * 0x8000, 0},
        {20, 10, 0, 58 << 16, 0},
        {21, 10, 0x8000, ((116 & 63) << 16) - 0x10000, 0},
        {24, 10, 0x4000, (((58 << 4) & 63) << 16) - (0x4000 << 4), 0},
        {25, 10, 0x8000, 0, 0x8000 - (58 << 16)},
        {27, 10, 0x100, 0, (0x100 << 2) - (((58 << 2) & 63) << 16)},
        {30, 10, 0x8000, 0, (58 << 16) - 0x8000},
        {34, 10, 0, 0, ((58 << 4) & 63) << 16},
        {35, 10, 0x8000, 0x8000 - (58 << 16), 0},
        {39, 10, 0x10, (0x10 << 4) - (((58 << 4) & 63) << 16), 0},
        // t = 130: (130 >> 1) & 63 = 1, l = 62.
        {20, 130, 0, 62 << 16, 0},
        {0, 10, 0x8000, 0, 0},
        {19, 10, 0x8000, 0, 0},
        {40, 10, 0x8000, 0, 0},
    };
    for (const Case &c : cases)
    {
        fixed_t x = 1, y = 1;
        R_PlaneScrollOffsets(c.special, c.t, c.f, &x, &y);
        EXPECT_EQ(x, c.x) << "special " << c.special << " t " << c.t;
        EXPECT_EQ(y, c.y) << "special " << c.special << " t " << c.t;
    }
}
