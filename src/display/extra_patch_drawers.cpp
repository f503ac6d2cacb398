// The whole-screen picture of the second and third games: title, credit and
// finale screens come either as picture lumps or as raw rows of palette
// indices, and the lump alone tells which. (The shadowed and the translucent
// picture drawers are in drawing.cpp, on the common column drawer.)
#include "display/extra_patch_drawers.h"

#include <cstring>

#include "display/drawing.h"
#include "display/neighbour_services.h"
#include "display/window.h"
#include "core/system.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Whether the lump's bytes are a picture lump: a sane size and every column
// offset past the column table and inside the lump.
static bool LooksLikePatch(const uint8_t *data, int32_t size)
{
    if (size <= 12 || memcmp(data, kPngSignature, sizeof(kPngSignature)) == 0)
        return false;
    const PatchHeader *patch = reinterpret_cast<const PatchHeader *>(data);
    const int32_t width = PatchWidth(patch), height = PatchHeight(patch);
    if (width < 1 || width > 16384 || width >= size / 4 || height < 1 || height > 16384)
        return false;
    if (8 + 4 * int64_t(width) > size)
        return false;
    for (int32_t c = 0; c < width; ++c)
    {
        const uint32_t offset = PatchColumnOffset(patch, c);
        if (offset < 4 * uint32_t(width) + 8 || offset >= uint32_t(size))
            return false;
    }
    return true;
}

// The frame surface's opaque black, looked up once.
static uint32_t OpaqueBlack()
{
    static uint32_t black = 0;
    static bool known = false;
    if (!known && FrameSurface != nullptr)
    {
        black = FrameSurface->format->Amask;
        known = true;
    }
    return known ? black : 0xFF000000u;
}

static void DrawRawScreen(const uint8_t *data, int32_t size)
{
    if (size % 200 != 0)
        I_Error("Invalid fullscreen graphic.");
    uint32_t *const target = DrawTarget;
    if (target == nullptr || palette_colors == nullptr)
        return;
    if (ScreenWidth > NonWideWidth)
        V_DrawFilledBox(0, 0, ScreenWidth, ScreenHeight, OpaqueBlack());
    const int32_t n = ScreenHeight / 200 < 1 ? 1 : ScreenHeight / 200;
    const int32_t row_width = size / 200;
    const int32_t x0 = (ScreenWidth / n - row_width) / 2;
    int64_t first = int64_t(x0) * n, end = int64_t(x0 + row_width) * n;
    if (first < 0)
        first = 0;
    if (end > ScreenWidth)
        end = ScreenWidth;
    const int32_t rows = ScreenHeight < 200 * n ? ScreenHeight : 200 * n;
    for (int64_t column = first; column < end; ++column)
    {
        const int64_t source_x = (column - int64_t(x0) * n) / n;
        uint32_t *dest = target + column * ScreenHeight;
        for (int32_t row = 0; row < rows; ++row)
            dest[row] = palette_colors[data[(row / n) * row_width + source_x]] | 0xFF000000u;
    }
}

void V_DrawFullscreenGraphic(int32_t lump)
{
    if (uint32_t(lump) >= uint32_t(numlumps))
        I_Error("W_LumpLength: %i >= numlumps", lump);
    // The posts are checked too, before the lump is held: a lump that
    // passes the header test but whose posts run past its end is never
    // walked as a picture. A PNG lump comes as its converted picture.
    const bool valid_picture = V_IsPatchLump(lump) != 0;
    const uint8_t *data = static_cast<const uint8_t *>(W_CachePictureNum(lump, PU_CACHE));
    const int32_t size = W_PictureLength(lump);
    if (valid_picture && LooksLikePatch(data, size))
        V_DrawFullscreenPatch(reinterpret_cast<PatchHeader *>(const_cast<uint8_t *>(data)));
    else
        DrawRawScreen(data, size);
}
