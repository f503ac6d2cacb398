// The saturating 16.16 division.
#include "core/fixed_math.h"

fixed_t FixedDiv(fixed_t a, fixed_t b)
{
    // Two's-complement magnitudes: -2^31 stays negative, as the old
    // executables computed it, so such a dividend never takes the
    // saturating branch below.
    const int32_t abs_a = a < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(a)) : a;
    const int32_t abs_b = b < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(b)) : b;
    if ((abs_a >> 14) >= abs_b || b == 0)
    {
        // The b == 0 test only matters for a = -2^31, whose magnitude stays
        // negative; that one input would otherwise divide by zero, so it
        // saturates like every other division by zero.
        return ((a ^ b) < 0) ? INT32_MIN : INT32_MAX;
    }
    return static_cast<fixed_t>((static_cast<int64_t>(a) * FRACUNIT) / b);
}
