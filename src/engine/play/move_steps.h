// The steps a thing's momentum is tried in, in every game: while the move
// left over is more than the limit on either axis (only positive remainders
// are compared, so a fast negative move goes in one), half of it is tried.
#pragma once

#include "core/fixed_math.h"

// The spot to try from (x, y) next, with the move still left afterwards.
inline void P_NextMoveStep(fixed_t x, fixed_t y, fixed_t *left_x, fixed_t *left_y, fixed_t limit, fixed_t *try_x,
                           fixed_t *try_y)
{
    if (*left_x > limit || *left_y > limit)
    {
        *try_x = x + *left_x / 2;
        *try_y = y + *left_y / 2;
        *left_x >>= 1;
        *left_y >>= 1;
    }
    else
    {
        *try_x = x + *left_x;
        *try_y = y + *left_y;
        *left_x = *left_y = 0;
    }
}
