// The first game's fuzz drawers: a neighbouring pixel darkened (or turned
// grey) per row or per block of rows, stepping through the fixed fuzz
// offsets; the position is kept across columns and frames.
#include "engine/render/drawers.h"

#include "config/system_variables.h"
#include "display/drawing.h"
#include "display/window.h"
#include "engine/play/random.h"
#include "engine/render/drawer_pixels.h"
#include "engine/render/light_tables.h"
#include "engine/render/view_setup.h"

const int32_t fuzz_offsets[50] = {1,  -1, 1,  -1, 1,  1,  -1, 1, 1, -1, 1,  1,  1,  -1, 1,  1,  1,
                                  -1, -1, -1, -1, 1,  -1, -1, 1, 1, 1,  1,  -1, 1,  -1, 1,  1,  -1,
                                  -1, 1,  1,  -1, -1, -1, -1, 1, 1, 1,  1,  -1, 1,  1,  -1, 1};
// 0..49.
int32_t fuzz_position = 0;

static uint32_t GreyPixel(uint32_t c)
{
    const uint32_t f = fuzz_darkness;
    const uint32_t r = Channel(c, 16), g = Channel(c, 8), b = Channel(c, 0);
    if (TrueColour())
        return 0xFF000000u + ((f * (r + g + b)) / 768) * 0x010101u;
    const uint32_t l = ((f * 29) >> 8) & 31, gw = ((f * 75) >> 7) & 255, rw = ((f * 77) >> 8) & 127;
    const uint32_t k = ((rw * r + gw * g + l * b) & 0xFFFF) / 2048;
    return palette_colors[palette_tables.rgb555[k * 1057]];
}

// ----------------------------------------------------------------------
// Fuzz
// ----------------------------------------------------------------------

static void AdvanceFuzz(bool grey)
{
    if (++fuzz_position < 50)
        return;
    fuzz_position = 0;
    if (!grey && system_variables.vis_improved_fuzz == 1 && level_time_advancing)
    {
        const int r = M_NextRandom();
        fuzz_position = r % 49;
    }
}

// The neighbour a fuzz pixel copies: `offset` rows from the pixel, or, off
// the start of the frame buffer, H - 1 rows below it; null past its end.
static const uint32_t *Neighbour(const uint32_t *pixel, int32_t offset)
{
    const ptrdiff_t at = pixel - FrameBuffer;
    ptrdiff_t n = at + offset;
    if (n < 0)
        n = at + ScreenHeight - 1;
    return n < ptrdiff_t(ScreenArea) ? FrameBuffer + n : nullptr;
}

static uint32_t FuzzColour(uint32_t c, bool grey)
{
    return grey ? GreyPixel(c) : R_DarkenPixel(c, fuzz_darkness, TrueColour(), fixed_colormap_active);
}

template <bool Grey, bool Low>
static void FuzzColumn()
{
    const ColumnDrawState &s = column_state;
    const int32_t m = system_variables.vid_resolution < 1 ? 1 : system_variables.vid_resolution;
    const bool block = m >= 2 && system_variables.vis_improved_fuzz <= 3;
    if (block && s.x % m != 0)
        return;
    // Drawn columns of a block, each covering one (two in low detail) screen columns.
    const int32_t columns = block ? (m < view_width - s.x ? m : view_width - s.x) : 1;
    if (columns < 1)
        return;
    const int32_t per = Low ? 2 : 1;
    const int32_t first_screen = per * s.x;
    const int32_t screen_columns = per * columns;

    int32_t last = s.last_row;
    const bool final_row = last == view_height - 1;
    if (final_row)
        last = view_height - 2;

    auto fill = [&](int32_t y0, int32_t y1, uint32_t c) {
        for (int32_t k = 0; k < screen_columns; ++k)
        {
            uint32_t *d = Pixel(first_screen + k, y0);
            for (int32_t y = y0; y <= y1; ++y)
                *d++ = c;
        }
    };

    for (int32_t y = s.first_row; y <= last;)
    {
        const int32_t end = block ? ((y / m + 1) * m - 1 < last ? (y / m + 1) * m - 1 : last) : y;
        const uint32_t *n = Neighbour(Pixel(first_screen, y), fuzz_offsets[fuzz_position]);
        if (n != nullptr)
            fill(y, end, FuzzColour(*n, Grey));
        AdvanceFuzz(Grey);
        y = end + 1;
    }

    if (final_row && s.first_row <= view_height - 1)
    {
        const uint32_t *here = Pixel(first_screen, view_height - 1);
        const uint32_t c = FuzzColour(here[(fuzz_offsets[fuzz_position] - 1) / 2], Grey);
        fill(view_height - 1, view_height - 1, c);
    }
}

void R_DrawFuzzColumn() { FuzzColumn<false, false>(); }
void R_DrawFuzzColumnLow() { FuzzColumn<false, true>(); }
void R_DrawGrayFuzzColumn() { FuzzColumn<true, false>(); }
void R_DrawGrayFuzzColumnLow() { FuzzColumn<true, true>(); }
