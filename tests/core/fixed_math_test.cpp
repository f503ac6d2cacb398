#include <gtest/gtest.h>

#include <cstdint>

#include "core/fixed_math.h"

TEST(FixedMath, Products)
{
    struct Case { fixed_t a, b, product; };
    const Case cases[] = {
        {FRACUNIT, FRACUNIT, FRACUNIT},
        {2 * FRACUNIT, 3 * FRACUNIT, 6 * FRACUNIT},
        {FRACUNIT / 2, -FRACUNIT, -FRACUNIT / 2},
        {-1, 1, -1},                     // arithmetic shift rounds down
        {0x7FFFFFFF, 0x7FFFFFFF, static_cast<fixed_t>(0xFFFF0000u)},  // low 32 bits kept
        {INT32_MIN, FRACUNIT, INT32_MIN},
        {100 * FRACUNIT, 100 * FRACUNIT, 10000 * FRACUNIT},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FixedMul(c.a, c.b), c.product) << c.a << " * " << c.b;
}

TEST(FixedMath, Division)
{
    struct Case { fixed_t a, b, quotient; };
    const Case cases[] = {
        {65536, 131072, 32768},
        {-65536, 131072, -32768},
        {65536, -131072, -32768},
        {-65536, -131072, 32768},
        {7, 2, 229376},                 // 3.5
        {-7 * FRACUNIT, 2 * FRACUNIT, -229376},
        {1, 3, 21845},                  // rounded toward zero
        {-1, 3, -21845},
        {0x40000000, 1, INT32_MAX},     // |a| >> 14 >= |b|: saturates
        {0x40000000, -1, INT32_MIN},
        {-0x40000000, 1, INT32_MIN},
        {-0x40000000, -1, INT32_MAX},
        {0x3FFF, 1, 0x3FFF0000},        // |a| >> 14 = 0 < 1: divides
        {0x4000, 1, INT32_MAX},         // |a| >> 14 = 1 >= 1
        {5, 0, INT32_MAX},              // division by zero saturates by sign
        {-5, 0, INT32_MIN},
        {0, 0, INT32_MAX},
        {INT32_MIN, 0, INT32_MIN},      // the one input the magnitude test misses
        {INT32_MIN, 65536, INT32_MIN},  // -2^31 never saturates: plain quotient
        {INT32_MIN, 2 * 65536, INT32_MIN / 2},
        {INT32_MIN, -1, 0},             // 64-bit quotient 2^47 kept as 32 bits
    };
    for (const Case &c : cases)
        EXPECT_EQ(FixedDiv(c.a, c.b), c.quotient) << c.a << " / " << c.b;
}
