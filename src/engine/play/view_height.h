// The view-height rules every player think with a bobbing, breathing view
// shares: the bob of the body's speed, the accessibility scale of a bob,
// the breathing offset and the limits of a squatted view's recovery.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"

// The bob amplitude of the body's momentum: a quarter of its squared speed,
// never above 16 units.
inline fixed_t P_BobOfMomentum(fixed_t momentum_x, fixed_t momentum_y)
{
    const fixed_t speed = FixedMul(momentum_x, momentum_x) + FixedMul(momentum_y, momentum_y);
    const fixed_t bob = speed >> 2;
    return bob > 16 * FRACUNIT ? 16 * FRACUNIT : bob;
}

// The bob settings (0 to 20): 1 to 19 twentieths of the amplitude, 0 none,
// anything else the whole amplitude.
inline fixed_t P_ScaleBob(fixed_t amplitude, int32_t setting)
{
    if (setting == 0)
        return 0;
    if (setting >= 1 && setting <= 19)
        return static_cast<fixed_t>(setting * 0.05 * amplitude);
    return amplitude;
}

// Holds the view height between half and the whole standing height; a
// recovering view's speed grows by a quarter unit a tic and never lands on
// 0, which would stop it.
inline void P_LimitViewHeight(fixed_t *height, fixed_t *delta, fixed_t standing)
{
    if (*height > standing)
    {
        *height = standing;
        *delta = 0;
    }
    if (*height < standing / 2)
    {
        *height = standing / 2;
        if (*delta <= 0)
            *delta = 1;
    }
    if (*delta != 0)
    {
        *delta += FRACUNIT / 4;
        if (*delta == 0)
            *delta = 1;
    }
}

// A live player's view height for this tic: the recovery speed, then the
// breathing offset (32 a tic down to -1408, up to 1408 and back) when
// breathing is on, then the limits.
inline void P_RecoverViewHeight(fixed_t *height, fixed_t *delta, int32_t *breath, int32_t *rising, bool breathing,
                                fixed_t standing)
{
    *height += *delta;
    if (breathing)
    {
        if (*rising)
        {
            *breath += 32;
            if (*breath >= 1408)
                *rising = 0;
        }
        else
        {
            *breath -= 32;
            if (*breath <= -1408)
                *rising = 1;
        }
        *height += *breath;
    }
    P_LimitViewHeight(height, delta, standing);
}
