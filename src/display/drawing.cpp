// Frame-buffer drawing of pictures, boxes, lines, flats and rectangle copies.
// Pictures are placed in 320 x 200 virtual units and scaled in 16.16 fixed
// point; the frame buffer is column-major, so every inner loop runs down a
// column with a stride of one pixel.
#include "display/drawing.h"
#include "display/extra_patch_drawers.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "display/colour_tables.h"
#include "display/neighbour_services.h"
#include "display/window.h"
#include "core/system.h"
#include "config/system_variables.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

// Module state. FrameBuffer and DrawTarget follow the frame surface (the
// window code sets both); the scale factors follow the screen geometry and
// are only valid after V_UpdateScaleFactors.
uint32_t *FrameBuffer = nullptr;
uint32_t *DrawTarget = nullptr;
uint32_t *CopySource = nullptr;
const uint8_t *DrawTranslation = nullptr;
int32_t DrawTranslucent = 0;
int32_t ScaleDX = 0, ScaleDY = 0, ScaleDXI = 0, ScaleDYI = 0;

static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

void V_UpdateScaleFactors()
{
    if (NonWideWidth == 0 || ScreenHeight == 0)
        return;
    ScaleDX = int32_t((int64_t(NonWideWidth) << 16) / 320);
    ScaleDY = int32_t((int64_t(ScreenHeight) << 16) / 200);
    ScaleDXI = int32_t((int64_t(320) << 16) / NonWideWidth + 1);
    ScaleDYI = int32_t((int64_t(200) << 16) / ScreenHeight + 1);
}

// The resolution multiplier N of the current geometry.
static int32_t Multiplier()
{
    const int32_t n = ScreenHeight / 200;
    return n < 1 ? 1 : n;
}

// ------------------------------------------------------------------------
// Pixel blends
// ------------------------------------------------------------------------

static inline uint32_t Pack(uint32_t r, uint32_t g, uint32_t b)
{
    return 0xFF000000u | r << 16 | g << 8 | b;
}

// The palette look: a blended colour shown as its nearest palette colour.
static inline uint32_t ToPalette(uint32_t r, uint32_t g, uint32_t b)
{
    return palette_colors[I_NearestIndex555(palette_tables, r, g, b)] | 0xFF000000u;
}

static inline uint32_t Average(uint32_t d, uint32_t c, bool truecolor)
{
    // (a + b) >> 1 of each channel at once: both halves, plus the carry of
    // the two low bits.
    if (truecolor)
        return 0xFF000000u | (((d >> 1) & 0x7F7F7Fu) + ((c >> 1) & 0x7F7F7Fu) + (d & c & 0x010101u));
    const uint32_t r = (((d >> 16) & 0xFF) + ((c >> 16) & 0xFF)) >> 1;
    const uint32_t g = (((d >> 8) & 0xFF) + ((c >> 8) & 0xFF)) >> 1;
    const uint32_t b = ((d & 0xFF) + (c & 0xFF)) >> 1;
    return truecolor ? Pack(r, g, b) : ToPalette(r, g, b);
}

static inline uint32_t AlphaBlend(uint32_t d, uint32_t c, uint32_t a, bool truecolor)
{
    const uint32_t ia = 255 - a;
    const uint32_t r = (((d >> 16) & 0xFF) * ia + ((c >> 16) & 0xFF) * a) >> 8;
    const uint32_t g = (((d >> 8) & 0xFF) * ia + ((c >> 8) & 0xFF) * a) >> 8;
    const uint32_t b = ((d & 0xFF) * ia + (c & 0xFF) * a) >> 8;
    return truecolor ? Pack(r, g, b) : ToPalette(r, g, b);
}

// Darkening in the palette look rounds up, so a lit channel never drops to
// black unless it was nearly black.
static inline uint32_t DarkenChannel555(uint32_t c, uint32_t k)
{
    const uint32_t s = c * k + 255;
    if (s < 256)
        return 0;
    const uint32_t v = (s >> 8) + 1;
    return v > 255 ? 255 : v;
}

static inline uint32_t Darken(uint32_t d, uint32_t k, bool truecolor)
{
    const uint32_t r = (d >> 16) & 0xFF, g = (d >> 8) & 0xFF, b = d & 0xFF;
    if (truecolor)
        return Pack((r * k) >> 8, (g * k) >> 8, (b * k) >> 8);
    return ToPalette(DarkenChannel555(r, k), DarkenChannel555(g, k), DarkenChannel555(b, k));
}

// ------------------------------------------------------------------------
// The clipped picture drawer
// ------------------------------------------------------------------------

enum class Blend
{
    Opaque,
    Half,   // 50 % with the destination
    Alpha,  // opacity alpha / 255
};

struct PatchDraw
{
    Blend blend;
    int32_t alpha;
    const uint8_t *translation;
    bool mirrored;
    bool shadow;
    uint32_t shadow_k;
    // The drop shadow of shadowed pictures: 2 units off rather than the
    // text shadow's 1, and kept out of the screen's last 2 units of rows.
    bool drop_shadow;
    // An empty post ends the column (plain and mirrored drawers) or only
    // itself (the shadowed and translucent ones).
    bool stop_column_on_empty;
    // The picture is placed as if its left offset were 0 (full-screen
    // pictures), without writing into it.
    bool zero_left_offset;
};

// One translucent post's pixels down a column. Scaling up repeats each
// source pixel over a run of rows, so the colour is found once per run; the
// rows where the source position reaches the next pixel end it.
template <Blend kBlend>
static void DrawBlendedPost(uint32_t *dest, const uint8_t *source, int32_t count, int32_t position, int32_t step,
                            const uint8_t *translation, const uint32_t *palette, uint32_t alpha, bool truecolor)
{
    int32_t i = 0;
    while (i < count)
    {
        const int32_t pixel = position >> 16;
        uint8_t index = source[pixel];
        if (translation != nullptr)
            index = translation[index];
        const uint32_t c = palette[index];
        const int32_t next = (pixel + 1) << 16;
        do
        {
            if constexpr (kBlend == Blend::Half)
                dest[i] = Average(dest[i], c, truecolor);
            else
                dest[i] = AlphaBlend(dest[i], c, alpha, truecolor);
            ++i;
            position += step;
        } while (i < count && position < next);
    }
}

// The first row of a post that shows its source pixel j, at a row step:
// the least r with r x step >= j << 16. Kept for the step last used, for
// every pixel a post can hold.
constexpr int32_t kRunStarts = 258;
static int32_t run_starts_step = 0;
static int32_t run_starts[kRunStarts];

static inline int32_t RunStart(int32_t j, int32_t step)
{
    return int32_t(((int64_t(j) << 16) + step - 1) / step);
}

static const int32_t *RunStarts(int32_t step)
{
    if (step != run_starts_step)
    {
        for (int32_t j = 0; j < kRunStarts; ++j)
            run_starts[j] = RunStart(j, step);
        run_starts_step = step;
    }
    return run_starts;
}

// Four pixels, written with one store.
typedef uint32_t Quad __attribute__((vector_size(16)));

// One opaque post's rows, from row `skipped` of the post on (those above
// are off the screen): each source pixel's run is filled at once. Where
// eight rows remain, eight are written, and the runs after it overwrite
// those past its end.
static void DrawOpaquePost(uint32_t *dest, const uint8_t *source, int32_t count, int32_t skipped, int32_t step,
                           const uint8_t *translation, const uint32_t *palette)
{
    const int32_t *const starts = RunStarts(step);
    int32_t j = int32_t((int64_t(skipped) * step) >> 16);
    int32_t i = 0;
    while (i < count)
    {
        int32_t end = (j + 1 < kRunStarts ? starts[j + 1] : RunStart(j + 1, step)) - skipped;
        if (end > count)
            end = count;
        uint8_t index = source[j];
        if (translation != nullptr)
            index = translation[index];
        const uint32_t c = palette[index] | 0xFF000000u;
        if (end - i <= 8 && count - i >= 8)
        {
            const Quad four = {c, c, c, c};
            memcpy(dest + i, &four, sizeof(four));
            memcpy(dest + i + 4, &four, sizeof(four));
        }
        else
            for (int32_t k = i; k < end; ++k)
                dest[k] = c;
        i = end;
        ++j;
    }
}

// One screen column of rows for the drawers to build in before copying.
static uint32_t *ScratchColumn(int32_t rows)
{
    static std::vector<uint32_t> column;
    if (column.size() < size_t(rows))
        column.resize(size_t(rows));
    return column.data();
}

static void DarkenRun(uint32_t *s, int64_t count, uint32_t k, bool truecolor)
{
    if (truecolor)
        for (int64_t i = 0; i < count; ++i)
            s[i] = Darken(s[i], k, true);
    else
        for (int64_t i = 0; i < count; ++i)
            s[i] = Darken(s[i], k, false);
}

static void DrawPatchColumns(int32_t x, int32_t y, const PatchHeader *patch, const PatchDraw &how)
{
    uint32_t *const target = DrawTarget;
    const uint32_t *const palette = palette_colors;
    if (target == nullptr || palette == nullptr || patch == nullptr)
        return;
    const bool truecolor = system_variables.vid_truecolor != 0;
    const int32_t screen_w = ScreenWidth;
    const int32_t screen_h = ScreenHeight;
    const int32_t n = Multiplier();
    const int64_t dx = ScaleDX, dy = ScaleDY;
    const int32_t dxi = ScaleDXI, dyi = ScaleDYI;
    const int32_t width = PatchWidth(patch);
    const uint8_t *const bytes = reinterpret_cast<const uint8_t *>(patch);

    const int64_t xv = int64_t(x) + WidescreenDelta - (how.zero_left_offset ? 0 : PatchLeftOffset(patch));
    const int64_t yv = int64_t(y) - PatchTopOffset(patch);
    int64_t column = (dx * xv) >> 16;
    int64_t source_column = 0;
    if (xv < 0)
    {
        source_column = int64_t(dxi) * ((-(dx * xv)) >> 16);
        column = 0;
    }
    const int64_t source_end = int64_t(width) << 16;

    // Opaque posts are drawn into a column of scratch rows and copied from
    // there into every screen column showing the same picture column: the
    // frame buffer then receives only whole-run copies, and each picture
    // column's pixels are found once.
    const bool copies = how.blend == Blend::Opaque;
    uint32_t *const scratch = copies ? ScratchColumn(screen_h) : nullptr;
    int32_t previous_c = -1;

    for (; source_column < source_end && column < screen_w; ++column, source_column += dxi)
    {
        int32_t c = int32_t(source_column >> 16);
        if (how.mirrored)
            c = width - 1 - c;
        const bool repeat = copies && c == previous_c;
        previous_c = c;
        const uint8_t *post = bytes + PatchColumnOffset(patch, c);
        uint32_t *const dest_column = target + column * screen_h;
        int32_t running_top = -1;
        for (; post[0] != 0xFF; post += post[1] + 4)
        {
            const int32_t delta = post[0];
            const int32_t length = post[1];
            const int32_t row = delta > running_top ? delta : running_top + delta;
            running_top = row;

            int64_t count = (dy * length) >> 16;
            int64_t top = (dy * (yv + row)) >> 16;
            if (top + count > screen_h)
                count = screen_h - top;
            if (count < 1)
            {
                // Posts below the bottom edge end the column, since later
                // posts lie lower still. An empty post above it (the break
                // of a column taller than 254 rows) ends only itself, or
                // tall pictures would be cut at their first break.
                if (how.stop_column_on_empty && top >= screen_h)
                    break;
                continue;
            }
            int32_t skipped = 0;
            if (top < 0)
            {
                if (-top >= count)
                    continue;
                count -= -top;
                skipped = int32_t(-top);
                top = 0;
            }
            const int32_t position = skipped * dyi;

            if (how.shadow)
            {
                // The shadow covers the post's pixels moved N right and N
                // down; whatever of it falls off the screen is dropped.
                const int64_t off = how.drop_shadow ? 2 * n : n;
                const int64_t bottom = how.drop_shadow ? screen_h - 2 * off : screen_h - off;
                const int64_t shadow_column = column + off;
                int64_t shadow_count = count;
                if (top + shadow_count > bottom)
                    shadow_count = bottom - top;
                if (shadow_column < screen_w && shadow_count > 0)
                    DarkenRun(target + shadow_column * screen_h + top + off, shadow_count, how.shadow_k, truecolor);
            }

            uint32_t *dest = dest_column + top;
            const uint8_t *source = post + 3;
            switch (how.blend)
            {
            case Blend::Opaque:
                // A later post over the same rows is copied after this one,
                // so every screen column ends with the same pixels.
                if (!repeat)
                    DrawOpaquePost(scratch + top, source, int32_t(count), skipped, dyi, how.translation, palette);
                memcpy(dest, scratch + top, size_t(count) * 4);
                break;
            case Blend::Half:
                DrawBlendedPost<Blend::Half>(dest, source, int32_t(count), position, dyi, how.translation, palette, 0,
                                      truecolor);
                break;
            case Blend::Alpha:
                DrawBlendedPost<Blend::Alpha>(dest, source, int32_t(count), position, dyi, how.translation, palette,
                                       uint32_t(how.alpha), truecolor);
                break;
            }
        }
    }
}

void V_DrawPatch(int32_t x, int32_t y, const PatchHeader *picture)
{
    PatchDraw how = {};
    how.blend = DrawTranslucent ? Blend::Half : Blend::Opaque;
    how.translation = DrawTranslation;
    how.stop_column_on_empty = true;
    DrawPatchColumns(x, y, picture, how);
}

void V_DrawPatchTextShadow(int32_t x, int32_t y, const PatchHeader *picture)
{
    PatchDraw how = {};
    how.blend = DrawTranslucent ? Blend::Half : Blend::Opaque;
    how.translation = DrawTranslation;
    how.shadow = system_variables.msg_text_shadows != 0;
    how.shadow_k = ShadowFactor;
    DrawPatchColumns(x, y, picture, how);
}

void V_DrawPatchWithShadow(int32_t x, int32_t y, const PatchHeader *patch)
{
    PatchDraw how = {};
    how.blend = DrawTranslucent ? Blend::Half : Blend::Opaque;
    how.translation = DrawTranslation;
    how.shadow = true;
    how.drop_shadow = true;
    how.shadow_k = ShadowFactor;
    DrawPatchColumns(x, y, patch, how);
}

void V_DrawTranslucentPatch(int32_t x, int32_t y, const PatchHeader *patch)
{
    if (patch == nullptr)
        return;
    const int32_t n = Multiplier();
    const int64_t xv = int64_t(x) + WidescreenDelta - PatchLeftOffset(patch);
    const int64_t yv = int64_t(y) - PatchTopOffset(patch);
    if (xv < 0 || yv < 0 || xv + PatchWidth(patch) > ScreenWidth / n || yv + PatchHeight(patch) > ScreenHeight / n)
        return;
    PatchDraw how = {};
    how.blend = Blend::Half;
    DrawPatchColumns(x, y, patch, how);
}

void V_DrawPatchTranslucent(int32_t x, int32_t y, const PatchHeader *picture, int32_t alpha)
{
    if (alpha < 1)
        return;
    if (alpha >= 255)
    {
        V_DrawPatchTextShadow(x, y, picture);
        return;
    }
    PatchDraw how = {};
    how.blend = Blend::Alpha;
    how.alpha = alpha;
    how.translation = DrawTranslation;
    const int32_t weakened = (255 - ShadowFactor) * alpha / 255;
    how.shadow = system_variables.msg_text_shadows != 0 && weakened < 255;
    how.shadow_k = uint32_t(255 - weakened);
    DrawPatchColumns(x, y, picture, how);
}

void V_DrawPatchMirrored(int32_t x, int32_t y, const PatchHeader *picture)
{
    PatchDraw how = {};
    how.blend = Blend::Opaque;
    how.mirrored = true;
    how.stop_column_on_empty = true;
    DrawPatchColumns(x, y, picture, how);
}

// ------------------------------------------------------------------------
// The unclipped picture drawer
// ------------------------------------------------------------------------

void V_DrawPatchUnclipped(int32_t x, int32_t y, const PatchHeader *picture, int32_t alpha)
{
    uint32_t *const target = DrawTarget;
    if (alpha < 1 || target == nullptr || palette_colors == nullptr || picture == nullptr)
        return;
    const int32_t n = Multiplier();
    const int32_t width = PatchWidth(picture);
    const int32_t height = PatchHeight(picture);
    const int64_t xv = int64_t(x) + WidescreenDelta - PatchLeftOffset(picture);
    const int64_t yv = int64_t(y) - PatchTopOffset(picture);
    if (xv < 0 || xv + width > ScreenWidth / n || yv < 0 || yv + height > ScreenHeight / n)
        return;

    uint32_t colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = palette_colors[DrawTranslation != nullptr ? DrawTranslation[i] : i] | 0xFF000000u;

    const int64_t dx = ScaleDX, dy = ScaleDY;
    const int32_t dxi = ScaleDXI, dyi = ScaleDYI;
    const int32_t screen_h = ScreenHeight;
    const int64_t first_row = (dy * yv) >> 16;
    const uint8_t *const bytes = reinterpret_cast<const uint8_t *>(picture);
    int64_t column = (dx * xv) >> 16;
    for (int64_t source_column = 0; source_column < (int64_t(width) << 16) && column < ScreenWidth;
         source_column += dxi, ++column)
    {
        const uint8_t *post = bytes + PatchColumnOffset(picture, int32_t(source_column >> 16));
        uint32_t *const dest_column = target + column * screen_h;
        for (; post[0] != 0xFF; post += post[1] + 4)
        {
            const int64_t top = first_row + ((dy * post[0]) >> 16);
            int64_t count = (dy * post[1]) >> 16;
            // A post reaching below its picture's height must still stay on
            // the screen.
            if (top + count > screen_h)
                count = screen_h - top;
            uint32_t *dest = dest_column + top;
            const uint8_t *source = post + 3;
            int32_t position = 0;
            for (int64_t i = 0; i < count; ++i, position += dyi)
            {
                const uint32_t c = colours[source[position >> 16]];
                dest[i] = alpha >= 255 ? c : AlphaBlend(dest[i], c, uint32_t(alpha), true);
            }
        }
    }
}

void V_DrawFullscreenPatch(PatchHeader *picture)
{
    if (picture == nullptr)
        return;
    // The left offset counts as 0. It is not written into the picture: the
    // caller's lump may be shorter than a header (only a picture that
    // V_CachePatchNum accepted may be drawn), or shared with other drawers.
    static uint32_t background = 0;
    static bool background_known = false;
    if (!background_known && FrameSurface != nullptr)
    {
        background = FrameSurface->format->Amask;
        background_known = true;
    }
    if (ScreenWidth > NonWideWidth)
        V_DrawFilledBox(0, 0, ScreenWidth, ScreenHeight, background_known ? background : 0xFF000000u);
    const int32_t width = PatchWidth(picture);
    PatchDraw how = {};
    how.blend = DrawTranslucent ? Blend::Half : Blend::Opaque;
    how.translation = DrawTranslation;
    how.stop_column_on_empty = true;
    how.zero_left_offset = true;
    DrawPatchColumns(width <= 320 ? (321 - width) / 2 : (319 - width) / 2, 0, picture, how);
}

// ------------------------------------------------------------------------
// Boxes, lines, flats and copies (frame-buffer pixels)
// ------------------------------------------------------------------------

void V_DrawFilledBox(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour)
{
    if (x < 0 || int64_t(x) + width > ScreenWidth || y < 0 || int64_t(y) + height > ScreenHeight)
        I_Error("Bad V_DrawFilledBox");
    if (width < 1 || height < 1 || FrameBuffer == nullptr)
        return;
    uint32_t *first = FrameBuffer + size_t(x) * ScreenHeight + y;
    for (int32_t i = 0; i < height; ++i)
        first[i] = colour;
    for (int32_t c = 1; c < width; ++c)
        memcpy(first + size_t(c) * ScreenHeight, first, size_t(height) * 4);
}

void V_DrawHorizontalLine(int32_t x, int32_t y, int32_t width, uint32_t colour)
{
    // A line that starts off the screen draws nothing rather than writing
    // outside the frame buffer.
    if (FrameBuffer == nullptr || x < 0 || x >= ScreenWidth || y < 0 || y >= ScreenHeight)
        return;
    if (width > ScreenWidth - x)
        width = ScreenWidth - x;
    for (int32_t i = 0; i < width; ++i)
        FrameBuffer[size_t(x + i) * ScreenHeight + y] = colour;
}

// Each flat pixel covers N x N screen pixels, so a screen column's rows
// repeat every 64 x N rows, and screen column c shows the same rows as
// c - 1 (within one flat column) and c - 64 x N. Each of the flat's 64
// columns is built once, from one look-up per flat pixel, and copied whole
// into its screen columns.
void V_FillFlat(int32_t first_row, int32_t end_row, const uint8_t *flat, uint32_t *destination)
{
    if (ScreenWidth < 1 || end_row <= first_row || flat == nullptr || destination == nullptr ||
        palette_colors == nullptr)
        return;
    const int32_t n = Multiplier();
    const int32_t rows = end_row - first_row;
    const int32_t period = 64 * n;
    const int32_t looked_up = rows < period ? rows : period;
    const int32_t start_phase = (first_row / n) % 64;
    const int32_t start_used = first_row % n;
    static std::vector<uint32_t> columns;
    if (columns.size() < size_t(rows) * 64)
        columns.resize(size_t(rows) * 64);
    int32_t column_phase = 0;
    int32_t column_used = 0;
    for (int32_t c = 0; c < ScreenWidth; ++c)
    {
        uint32_t *const column = columns.data() + size_t(column_phase) * size_t(rows);
        if (column_used == 0 && c < period)
        {
            const uint8_t *const source = flat + column_phase;
            int32_t row_phase = start_phase;
            int32_t r = 0;
            for (int32_t run = n - start_used; r < looked_up; run = n)
            {
                const uint32_t colour = palette_colors[source[row_phase * 64]] | 0xFF000000u;
                const int32_t end = r + run < looked_up ? r + run : looked_up;
                for (; r < end; ++r)
                    column[r] = colour;
                row_phase = (row_phase + 1) & 63;
            }
            for (r = looked_up; r < rows; r += period)
                memcpy(column + r, column + r - period, size_t(rows - r < period ? rows - r : period) * 4);
        }
        memcpy(destination + size_t(c) * size_t(ScreenHeight), column, size_t(rows) * 4);
        if (++column_used == n)
        {
            column_used = 0;
            column_phase = (column_phase + 1) & 63;
        }
    }
}

void V_CopyRectangle(int32_t sx, int32_t sy, int32_t width, int32_t height, int32_t dx, int32_t dy)
{
    V_CopyRectangleColumns(sx, sy, width, height, dx, dy, 0, ScreenWidth);
}

void V_CopyRectangleColumns(int32_t sx, int32_t sy, int32_t width, int32_t height, int32_t dx, int32_t dy,
                            int32_t begin, int32_t end)
{
    if (sx < 0 || int64_t(sx) + width > ScreenWidth || sy < 0 || int64_t(sy) + height > ScreenHeight || dx < 0 ||
        dx > ScreenWidth || dy < 0 || dy > ScreenHeight)
        return;
    if (width > ScreenWidth - dx)
        width = ScreenWidth - dx;
    if (height > ScreenHeight - dy)
        height = ScreenHeight - dy;
    if (width < 1 || height < 1 || CopySource == nullptr || DrawTarget == nullptr)
        return;
    const size_t h = size_t(ScreenHeight);
    const bool backwards = CopySource == DrawTarget && sx < dx && dx < sx + width;
    for (int32_t k = 0; k < width; ++k)
    {
        const int32_t i = backwards ? width - 1 - k : k;
        if (dx + i >= begin && dx + i < end)
            memmove(DrawTarget + size_t(dx + i) * h + dy, CopySource + size_t(sx + i) * h + sy, size_t(height) * 4);
    }
}

// ------------------------------------------------------------------------
// Picture check
// ------------------------------------------------------------------------

// Whether the posts from offset on lie inside the lump and end with a 255:
// each post's two header bytes, pixels and pads, and the byte after it, which
// the drawers read next.
static bool ColumnEnds(const uint8_t *data, uint32_t length, uint32_t offset)
{
    while (offset < length)
    {
        if (data[offset] == 0xFF)
            return true;
        if (offset + 1 >= length)
            return false;
        offset += uint32_t(data[offset + 1]) + 4;
    }
    return false;
}

int32_t V_IsPatchLump(int32_t lump)
{
    if (lump < 0 || lump >= numlumps)
        return 0;
    // A lump someone already holds is read where it is, keeping its tag; a
    // fresh one is cached purgeable (a PNG converted first, its picture's
    // size then counting) and nothing allocates before it is read.
    const LumpInfo *info = lumpinfo[lump];
    const uint8_t *data;
    if (info->picture != nullptr)
        data = static_cast<const uint8_t *>(info->picture);
    else if (info->cache != nullptr && (info->size < 8 || memcmp(info->cache, kPngSignature, 8) != 0))
        data = static_cast<const uint8_t *>(info->cache);
    else
    {
        // A held PNG that does not convert comes back as the raw cache; its
        // holder's tag is put back.
        void *held = info->cache;
        const int32_t held_tag =
            held != nullptr ? reinterpret_cast<const ZoneBlock *>(static_cast<uint8_t *>(held) - sizeof(ZoneBlock))->tag
                            : 0;
        data = static_cast<const uint8_t *>(W_CachePictureNum(lump, PU_CACHE));
        if (held != nullptr && data == held)
            Z_ChangeTag(held, held_tag);
    }
    const int32_t length = W_PictureLength(lump);
    if (length <= 12 || memcmp(data, kPngSignature, 8) == 0)
        return 0;
    const PatchHeader *p = reinterpret_cast<const PatchHeader *>(data);
    const int32_t width = PatchWidth(p);
    const int32_t height = PatchHeight(p);
    // The column table itself must lie inside the lump before any of its
    // entries is read; then every column's posts, which the drawers walk
    // until a 255 with no bound of their own.
    if (width < 1 || width > 16384 || height < 1 || height > 16384 || width >= length / 4 ||
        8 + 4 * int64_t(width) > length)
        return 0;
    uint32_t checked = 0;  // columns often share their data
    for (int32_t c = 0; c < width; ++c)
    {
        const uint32_t offset = PatchColumnOffset(p, c);
        if (offset < uint32_t(8 + 4 * width) || offset >= uint32_t(length))
            return 0;
        if (offset != checked && !ColumnEnds(data, uint32_t(length), offset))
            return 0;
        checked = offset;
    }
    return 1;
}

PatchHeader *V_CachePatchNum(int32_t lump, int32_t tag)
{
    if (V_IsPatchLump(lump))
        return static_cast<PatchHeader *>(W_CachePictureNum(lump, tag));
    // Warned once per lump record (the callers ask again at every frame);
    // the mark lives with the record, so a rebuilt directory warns anew.
    if (lump >= 0 && lump < numlumps && !lumpinfo[lump]->refused_warned)
    {
        lumpinfo[lump]->refused_warned = 1;
        fprintf(stderr, "V_CachePatchNum: %.8s is not a usable picture\n", lumpinfo[lump]->name);
    }
    return nullptr;
}
