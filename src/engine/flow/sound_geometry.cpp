// The distance and direction of a positioned sound, shared by the later two
// games' sound layers.
#include "engine/flow/sound_geometry.h"

#include "config/system_variables.h"

static int64_t Magnitude(int64_t value)
{
    return value < 0 ? -value : value;
}

// The larger plus half the smaller.
static int64_t Combined(int64_t a, int64_t b)
{
    return a >= b ? a + (b >> 1) : b + (a >> 1);
}

int64_t S_ApproxDistance(int64_t dx, int64_t dy, int64_t dz)
{
    return Combined(Combined(Magnitude(dx), Magnitude(dy)), Magnitude(dz));
}

int32_t S_SeparationOfAngle(uint32_t relative_angle)
{
    if (system_variables.snd_monosfx)
        return 128;
    int32_t a = int32_t(relative_angle >> 24);
    if (system_variables.gp_flip_levels)
        a = 255 - a;
    int32_t s = 2 * a - 128;
    if (s < 64)
        s = -s;
    if (s > 192)
        s = 512 - s;
    return s < 0 ? 0 : s > 254 ? 254 : s;
}
