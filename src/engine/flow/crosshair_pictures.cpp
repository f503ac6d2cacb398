// Builds the crosshair pictures of the second and third games from their
// shapes. Unlike the digit font's glyphs: one post per set pixel, not one
// per run of a colour.
#include "engine/flow/crosshair_pictures.h"

static void Put16(uint8_t *p, int32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

static void BuildPicture(uint8_t *out, const CrosshairGrid &grid)
{
    Put16(out, kCrosshairSide);
    Put16(out + 2, kCrosshairSide);
    Put16(out + 4, 0);
    Put16(out + 6, 0);
    int32_t at = 8 + 4 * kCrosshairSide;
    for (int32_t x = 0; x < kCrosshairSide; ++x)
    {
        Put16(out + 8 + 4 * x, at);
        Put16(out + 10 + 4 * x, 0);
        for (int32_t y = 0; y < kCrosshairSide; ++y)
        {
            const uint8_t index = grid[x][y];
            if (index == 0)
                continue;
            out[at++] = uint8_t(y);
            out[at++] = 1;
            out[at++] = index;
            out[at++] = index;
            out[at++] = index;
        }
        out[at++] = 0xFF;
    }
}

const PatchHeader *D_CrosshairFromSet(CrosshairSet *set, int32_t number,
                                      void (*fill)(int32_t shape, CrosshairGrid &grid))
{
    if (number < 1 || number > kCrosshairCount)
        return nullptr;
    if (!set->built)
    {
        for (int32_t n = 0; n < kCrosshairCount; ++n)
        {
            CrosshairGrid grid = {};
            fill(n, grid);
            BuildPicture(set->pictures[n], grid);
        }
        set->built = true;
    }
    return reinterpret_cast<const PatchHeader *>(set->pictures[number - 1]);
}
