// 16.16 fixed-point arithmetic shared by the simulations and the renderers:
// the 64-bit product and the saturating quotient that demos depend on.
#pragma once
#include <cstdint>

using fixed_t = int32_t;

constexpr int FRACBITS = 16;
constexpr fixed_t FRACUNIT = 1 << FRACBITS;

// (a × b) >> 16 with a 64-bit intermediate, kept as 32 bits.
inline fixed_t FixedMul(fixed_t a, fixed_t b)
{
    return static_cast<fixed_t>((static_cast<int64_t>(a) * b) >> FRACBITS);
}

// a / b in 16.16; a quotient that would not fit saturates by the signs.
fixed_t FixedDiv(fixed_t a, fixed_t b);
