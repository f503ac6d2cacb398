#include <gtest/gtest.h>

#include <cstdint>

#include "core/fixed_math.h"
#include "karn/render/renderer_maths.h"

TEST(LerpAngle, TakesTheDirectWayUnlessThreeQuartersOrMore)
{
    struct Case { uint32_t from, to; fixed_t fraction; uint32_t want; };
    const Case cases[] = {
        {0, 0xBFFFFFFFu, 0x8000, 0x5FFFFFFFu},      // just under three quarters: upward
        {0, 0xC0000000u, 0x8000, 0xE0000000u},      // three quarters: the other way round
        {0xBFFFFFFFu, 0, 0x8000, 0x60000000u},      // mirrored, downward
        {0xC0000000u, 0, 0x8000, 0xE0000000u},      // mirrored, the other way round
        {100, 100, 0x8000, 100},
        {0x10000000u, 0x20000000u, 0, 0x10000000u},
        {0x10000000u, 0x20000000u, 0x4000, 0x14000000u},
    };
    for (const Case &c : cases)
        EXPECT_EQ(R_LerpAngleAt(c.from, c.to, c.fraction), c.want) << std::hex << c.from << " " << c.to;
}
