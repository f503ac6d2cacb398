// The pixel helpers the drawer files share: the frame-buffer pixel of a
// window column and row, and the channel arithmetic of 32-bit colours.
#pragma once
#include <cstdint>

#include "config/system_variables.h"
#include "display/colour_tables.h"
#include "engine/render/light_tables.h"
#include "engine/render/view_setup.h"

inline bool TrueColour()
{
    return system_variables.vid_truecolor != 0;
}

// The frame-buffer pixel of window column `column` (screen columns) and row y.
inline uint32_t *Pixel(int32_t column, int32_t y)
{
    return row_address[size_t(y)] + column_offset[size_t(flip_view_column[column])];
}

inline uint32_t Channel(uint32_t c, int shift)
{
    return (c >> shift) & 0xFF;
}

inline uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b)
{
    return 0xFF000000u | r << 16 | g << 8 | b;
}

// The palette colour of a 5-bit-per-channel colour.
inline uint32_t FromRgb555(uint32_t r5, uint32_t g5, uint32_t b5)
{
    return palette_colors[palette_tables.rgb555[(r5 << 10) | (g5 << 5) | b5]];
}
