// The warped liquid flats' tables: for each warp kind, 256 frames of the
// source texel of every texel of a 64 x 64 flat, and the two flow offsets
// the planes add to a warped flat's position. The games build the kinds
// they draw (the second game all four, the third the swirl, ripple and
// wave); the planes read them through engine/render/swirled_flats.h.
#include "engine/play/flat_warps.h"

#include "core/system.h"
#include "engine/play/play_maths.h"

int32_t *flat_distortion[4];
fixed_t swirl_sine_offset;
fixed_t swirl_cosine_offset;

static fixed_t S(int32_t i)
{
    return FineSine[i & FINEMASK];
}

static fixed_t C(int32_t i)
{
    return FineSine[(i & FINEMASK) + FINEANGLES / 4];
}

void P_BuildFlatWarps(uint32_t kinds)
{
    for (int table = 0; table < 4; ++table)
    {
        // Built once for the program's life.
        if (flat_distortion[table] != nullptr || !(kinds & (1u << table)))
            continue;
        int32_t *t = static_cast<int32_t *>(I_Realloc(nullptr, 256 * 64 * 64 * sizeof(int32_t)));
        for (int32_t f = 0; f < 256; ++f)
            for (int32_t y = 0; y < 64; ++y)
                for (int32_t x = 0; x < 64; ++x)
                {
                    int32_t xs, ys;
                    switch (table)
                    {
                    case 0:
                        xs = x + (S(256 * x + 128 * f + 300) >> 15) + (S(128 * y + 160 * f + 900) >> 15);
                        ys = y + (S(256 * y + 128 * f + 300) >> 15) + (S(128 * x + 160 * f + 900) >> 15);
                        break;
                    case 1:
                        xs = x + ((3 * S(128 * (f + y))) >> 16);
                        ys = y + ((3 * S(256 * x + 64 * f)) >> 16);
                        break;
                    case 2:
                        xs = x + (S(x + 64 * ((y + f / 2) % 64)) >> 13);
                        ys = y + (S(y + 64 * ((x + f / 2) % 64)) >> 13);
                        break;
                    default:
                    {
                        const int32_t e = 128 * (x + y) + 64 * f;
                        xs = x + (S(e) >> 15);
                        ys = y + (C(e) >> 15);
                        break;
                    }
                    }
                    t[f * 4096 + y * 64 + x] = (ys & 63) * 64 + (xs & 63);
                }
        flat_distortion[table] = t;
    }
}
