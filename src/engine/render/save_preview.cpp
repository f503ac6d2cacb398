// The picture a saved game shows in the load and save pages: the view
// window (its middle 4:3 part when wider) sampled at 72 x 45 points and
// turned into palette indexes, the first game trying its exact palette
// colours before the 15-bit colour table.
#include <SDL.h>

#include "display/colour_tables.h"
#include "display/drawing.h"
#include "display/window.h"
#include "engine/render/light_tables.h"
#include "engine/render/view_frame.h"
#include "engine/render/view_setup.h"
#include "render_variant.h"

uint8_t save_preview[kSavePreviewWidth * kSavePreviewHeight];
int32_t save_preview_wanted = 0;
int32_t save_preview_valid = 0;

static uint8_t PaletteIndexOf(uint32_t colour)
{
    if (kSavePreviewExactColoursFirst && color_index_keys != nullptr)
    {
        const uint8_t index = R_ColorIndex(colour);
        if (index != 0 || (palette_colors != nullptr && palette_colors[0] == colour))
            return index;
    }
    if (FrameSurface == nullptr || FrameSurface->format == nullptr || palette_tables.rgb555 == nullptr)
        return 0;
    uint8_t r, g, b;
    SDL_GetRGB(colour, FrameSurface->format, &r, &g, &b);
    return palette_tables.rgb555[((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)];
}

void R_CaptureSavePreview()
{
    int32_t left = view_window_x, width = scaled_view_width;
    int32_t top = view_window_y, height = view_height;
    if (NonWideWidth < width)
    {
        left += (width - NonWideWidth) / 2;
        width = NonWideWidth;
    }
    if (top < 0)
    {
        height += top;
        top = 0;
    }
    if (left < 0)
    {
        width += left;
        left = 0;
    }
    if (left + width > ScreenWidth)
        width = ScreenWidth - left;
    if (top + height > ScreenHeight)
        height = ScreenHeight - top;
    if (width <= 0 || height <= 0 || FrameBuffer == nullptr)
    {
        save_preview_wanted = 0;
        save_preview_valid = 0;
        return;
    }
    for (int32_t r = 0; r < kSavePreviewHeight; ++r)
        for (int32_t c = 0; c < kSavePreviewWidth; ++c)
        {
            const int32_t y = top + r * height / kSavePreviewHeight;
            const int32_t x = left + c * width / kSavePreviewWidth;
            save_preview[c + kSavePreviewWidth * r] = PaletteIndexOf(FrameBuffer[size_t(x) * ScreenHeight + y]);
        }
    save_preview_wanted = 0;
    save_preview_valid = 1;
}
