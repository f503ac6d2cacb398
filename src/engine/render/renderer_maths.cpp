// The renderer's angle interpolation between two tics' angles.
#include "engine/render/renderer_maths.h"

#include "display/timer.h"

// ----------------------------------------------------------------------
// Angle interpolation
// ----------------------------------------------------------------------

uint32_t R_LerpAngleAt(uint32_t old_angle, uint32_t new_angle, fixed_t fraction)
{
    if (old_angle == new_angle)
        return new_angle;
    const double f = fraction / 65536.0;
    // The short way round unless the turn is three quarters or more.
    if (new_angle > old_angle)
    {
        const uint32_t up = new_angle - old_angle;
        if (up < ANG270)
            return old_angle + static_cast<uint32_t>(f * up);
        return old_angle - static_cast<uint32_t>(f * static_cast<uint32_t>(old_angle - new_angle));
    }
    const uint32_t down = old_angle - new_angle;
    if (down < ANG270)
        return old_angle - static_cast<uint32_t>(f * down);
    return old_angle + static_cast<uint32_t>(f * static_cast<uint32_t>(new_angle - old_angle));
}

uint32_t R_LerpAngle(uint32_t old_angle, uint32_t new_angle)
{
    return R_LerpAngleAt(old_angle, new_angle, FractionalTic);
}
