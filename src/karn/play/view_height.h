// The view-height rules both games' player thinks share: the accessibility
// scale of a bob, and the limits of a squatted view's recovery.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"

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
