// The column and span drawers the games draw with: plain, translated, span
// and the blends (their weights as render_variant.h gives them), each in a
// high- and a low-detail form. In the palette look every blended colour is
// mapped back to a palette colour. The first game's fuzz is in
// karn/render/fuzz_drawers.cpp.
#include "engine/render/drawers.h"

#include <cstring>

#include <emmintrin.h>

#include "config/system_variables.h"
#include "display/colour_tables.h"
#include "display/drawing.h"
#include "display/window.h"
#include "engine/render/drawer_pixels.h"
#include "engine/render/light_tables.h"
#include "render_variant.h"
#include "engine/render/view_setup.h"

// ----------------------------------------------------------------------
// Module state: the callers' drawing state.
// ----------------------------------------------------------------------

__thread ColumnDrawState column_state = {};
__thread SpanDrawState span_state = {};
const uint8_t brightmap_none[256] = {};
int32_t fixed_colormap_active = 0;
int32_t level_time_advancing = 0;

// ----------------------------------------------------------------------
// Pixels and colours
// ----------------------------------------------------------------------

// Darkening with rounding, then the nearest palette colour.
static uint32_t DarkenRounded(uint32_t c, int32_t f)
{
    uint32_t out[3];
    for (int i = 0; i < 3; ++i)
    {
        const int32_t v = int32_t(Channel(c, 16 - 8 * i)) * f + 255;
        out[i] = uint32_t((v >> 8) + (v >= 256 ? 1 : 0) - ((v >> 8) == 255 ? 1 : 0));
    }
    return FromRgb555(out[0] >> 3, out[1] >> 3, out[2] >> 3);
}

uint32_t R_DarkenPixel(uint32_t c, int32_t f, int32_t truecolor, int32_t fixed_map)
{
    if (truecolor)
        return Rgb((Channel(c, 16) * uint32_t(f)) >> 8, (Channel(c, 8) * uint32_t(f)) >> 8,
                   (Channel(c, 0) * uint32_t(f)) >> 8);
    if (fixed_map)
        return DarkenRounded(c, f);
    // Row 6 of the colour map of the pixel's palette index.
    return palette_colors[colormap_copy[6 * 256 + R_ColorIndex(c)]];
}

// ----------------------------------------------------------------------
// Texture rows
// ----------------------------------------------------------------------

// Steps through a column's texels with its height rule: a mask for powers
// of two (none for 0), a modulo otherwise, so no row past the last is read.
struct TexelCursor
{
    const uint8_t *texels;
    fixed_t f;
    fixed_t height16;  // 0 for the mask rule
    int32_t mask;

    TexelCursor(const ColumnDrawState &s, bool wrap)
    {
        texels = s.texels;
        f = s.texture_mid + (s.first_row - center_y) * s.step;
        const int32_t h = wrap ? s.texture_height : 0;
        height16 = 0;
        mask = h - 1;
        if (h & (h - 1))
        {
            height16 = h << FRACBITS;
            f %= height16;
            if (f < 0)
                f += height16;
        }
    }
    uint8_t Texel() const { return height16 ? texels[f >> FRACBITS] : texels[(f >> FRACBITS) & mask]; }
    void Advance(fixed_t by)
    {
        f += by;
        // A step larger than the texture must not leave the range either.
        while (height16 && f >= height16)
            f -= height16;
    }
};

static uint32_t TexelColour(const ColumnDrawState &s, uint8_t t)
{
    return (s.brightmap[t] ? s.colormap1 : s.colormap0)[t];
}

// ----------------------------------------------------------------------
// Plain and translated columns
// ----------------------------------------------------------------------

// Low detail draws the first of its two screen columns as high detail does
// and then copies it whole to the second: the texel work is done once and
// the second column's writes are a few wide stores from lines still in the
// first-level cache, not a second stream of single stores.
static void CopyToPair(uint32_t *to, const uint32_t *from, int32_t rows)
{
    int32_t i = 0;
    for (; i + 8 <= rows; i += 8)
    {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + i + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to + i), a);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to + i + 4), b);
    }
    for (; i < rows; ++i)
        to[i] = from[i];
}

// The rows of a low-detail column: `texel` gives each row's colour in row
// order. Blocks of rows go to the first column as they are computed and to
// the second a little later, by wide copies from lines still in the
// first-level cache, so the second column's lines are fetched while the
// first's texels are still being computed.
template <class Texel>
static void LowColumnRows(uint32_t *first, uint32_t *second, int32_t rows, Texel texel)
{
    constexpr int32_t kBlock = 16, kLag = 2 * kBlock;
    int32_t i = 0;
    for (; i + kBlock <= rows; i += kBlock)
    {
#pragma GCC unroll 16
        for (int32_t k = 0; k < kBlock; ++k)
            first[i + k] = texel();
        if (i >= kLag)
            CopyToPair(second + i - kLag, first + i - kLag, kBlock);
    }
    for (; i < rows; ++i)
        first[i] = texel();
    const int32_t copied = rows / kBlock > 2 ? (rows / kBlock - 2) * kBlock : 0;
    CopyToPair(second + copied, first + copied, rows - copied);
}

// The count + 1 rows of a plain column from d0 down: one screen column, or
// the pair of columns of a low-detail one.
template <bool Low, class Texel>
static void PlainColumnRows(uint32_t *d0, const ColumnDrawState &s, int32_t count, Texel texel)
{
    if (Low)
        LowColumnRows(d0, Pixel(2 * s.x + 1, s.first_row), count + 1, texel);
    else
        do
            *d0++ = texel();
        while (count--);
}

template <bool Low>
static void PlainColumn()
{
    const ColumnDrawState &s = column_state;
    int32_t count = s.last_row - s.first_row;
    if (count < 0)
        return;
    uint32_t *d0 = Pixel(Low ? 2 * s.x : s.x, s.first_row);
    const uint8_t *texels = s.texels;
    const uint8_t *bright = s.brightmap;
    const uint32_t *cm0 = s.colormap0, *cm1 = s.colormap1;
    const fixed_t step = s.step;
    const int32_t h = s.texture_height;
    TexelCursor cursor(s, true);
    fixed_t f = cursor.f;
    if (cursor.height16)
    {
        const fixed_t height16 = cursor.height16;
        auto texel = [&] {
            const uint8_t t = texels[f >> FRACBITS];
            f += step;
            while (f >= height16)
                f -= height16;
            return (bright[t] ? cm1 : cm0)[t];
        };
        PlainColumnRows<Low>(d0, s, count, texel);
        return;
    }
    const int32_t mask = h - 1;
    auto texel = [&] {
        const uint8_t t = texels[(f >> FRACBITS) & mask];
        f += step;
        return (bright[t] ? cm1 : cm0)[t];
    };
    PlainColumnRows<Low>(d0, s, count, texel);
}

template <bool Low>
static void TranslatedColumn()
{
    const ColumnDrawState &s = column_state;
    int32_t count = s.last_row - s.first_row;
    if (count < 0)
        return;
    uint32_t *const first = Pixel(Low ? 2 * s.x : s.x, s.first_row);
    uint32_t *d0 = first;
    const int32_t rows = count + 1;
    fixed_t f = s.texture_mid + (s.first_row - center_y) * s.step;
    do
    {
        const uint8_t t = s.texels[f >> FRACBITS];
        *d0++ = (s.brightmap[t] ? s.colormap1 : s.colormap0)[s.translation[t]];
        f += s.step;
    } while (count--);
    if (Low)
        CopyToPair(Pixel(2 * s.x + 1, s.first_row), first, rows);
}

void R_DrawColumn() { PlainColumn<false>(); }
void R_DrawColumnLow() { PlainColumn<true>(); }
void R_DrawTranslatedColumn() { TranslatedColumn<false>(); }
void R_DrawTranslatedColumnLow() { TranslatedColumn<true>(); }

// ----------------------------------------------------------------------
// Blends
// ----------------------------------------------------------------------

enum class Blend
{
    translucent,
    translucent_translated,
    additive,
    ghost,
    ghost_translated,
    blend,
    shadow,
};

// (source x s + destination x d) >> shift per channel; in the palette look
// the top five bits of that.
struct BlendWeights
{
    uint32_t s, d, shift;
};

template <Blend B>
static constexpr BlendWeights Weights()
{
    if (B == Blend::translucent || B == Blend::translucent_translated)
        return {kTranslucentWeights[0], kTranslucentWeights[1], kTranslucentWeights[2]};
    if (B == Blend::blend)
        return {9, 7, 4};
    return {1, 3, 2};
}

template <Blend B>
static uint32_t Mix(uint32_t s, uint32_t d, bool truecolor)
{
    const uint32_t sr = Channel(s, 16), sg = Channel(s, 8), sb = Channel(s, 0);
    const uint32_t dr = Channel(d, 16), dg = Channel(d, 8), db = Channel(d, 0);
    if (B == Blend::shadow)
    {
        if (!truecolor)
            return DarkenRounded(d, sprite_shadow_level);
        const uint32_t k = sprite_shadow_level;
        return Rgb((dr * k) >> 8, (dg * k) >> 8, (db * k) >> 8);
    }
    if (B == Blend::additive)
    {
        if (truecolor)
            return Rgb(channel_clamp[sr + dr], channel_clamp[sg + dg], channel_clamp[sb + db]);
        const uint8_t *a = palette_tables.additive;
        return FromRgb555(a[dr << 8 | sr] >> 3, a[dg << 8 | sg] >> 3, a[db << 8 | sb] >> 3);
    }
    constexpr BlendWeights w = Weights<B>();
    const uint32_t r = (w.s * sr + w.d * dr) >> w.shift;
    const uint32_t g = (w.s * sg + w.d * dg) >> w.shift;
    const uint32_t b = (w.s * sb + w.d * db) >> w.shift;
    if (truecolor)
        return Rgb(r, g, b);
    return FromRgb555(r >> 3, g >> 3, b >> 3);
}

template <Blend B>
static uint32_t SourceColour(const ColumnDrawState &s, const TexelCursor &cursor)
{
    if (B == Blend::shadow)
        return 0;
    const uint8_t t = cursor.Texel();
    if (B == Blend::ghost_translated || B == Blend::translucent_translated)
        return s.colormap0[s.translation[t]];
    return TexelColour(s, t);
}

// At resolution multipliers above 1 one value serves a pair of rows.
template <Blend B, bool Low>
static void BlendColumn()
{
    const ColumnDrawState &s = column_state;
    if (s.last_row < s.first_row)
        return;
    const bool truecolor = TrueColour();
    const bool pairs = system_variables.vid_resolution > 1;
    uint32_t *d0 = Pixel(Low ? 2 * s.x : s.x, s.first_row);
    // The second column of a low-detail pair, where it is blended with its
    // own pixels.
    uint32_t *d1 = Low && kLowDetailBlendsEachColumn ? Pixel(2 * s.x + 1, s.first_row) : nullptr;
    TexelCursor cursor(s, true);
    const int32_t rows = s.last_row - s.first_row + 1;
    const int32_t per = pairs ? 2 : 1;
    for (int32_t i = 0; i < rows; i += per)
    {
        const uint32_t source = SourceColour<B>(s, cursor);
        const uint32_t c = Mix<B>(source, d0[i], truecolor);
        const int32_t n = i + per <= rows ? per : rows - i;
        for (int32_t k = 0; k < n; ++k)
            d0[i + k] = c;
        if (d1 != nullptr)
        {
            const uint32_t c1 = Mix<B>(source, d1[i], truecolor);
            for (int32_t k = 0; k < n; ++k)
                d1[i + k] = c1;
        }
        cursor.Advance(per * s.step);
    }
    // Otherwise the blend reads only the first column of a pair and the
    // second takes the same result.
    if (Low && d1 == nullptr)
        CopyToPair(Pixel(2 * s.x + 1, s.first_row), d0, rows);
}

void R_DrawTranslucentColumn() { BlendColumn<Blend::translucent, false>(); }
void R_DrawTranslucentColumnLow() { BlendColumn<Blend::translucent, true>(); }
void R_DrawAdditiveColumn() { BlendColumn<Blend::additive, false>(); }
void R_DrawAdditiveColumnLow() { BlendColumn<Blend::additive, true>(); }
void R_DrawGhostColumn() { BlendColumn<Blend::ghost, false>(); }
void R_DrawGhostColumnLow() { BlendColumn<Blend::ghost, true>(); }
void R_DrawGhostTranslatedColumn() { BlendColumn<Blend::ghost_translated, false>(); }
void R_DrawGhostTranslatedColumnLow() { BlendColumn<Blend::ghost_translated, true>(); }
void R_DrawTranslucentTranslatedColumn() { BlendColumn<Blend::translucent_translated, false>(); }
void R_DrawTranslucentTranslatedColumnLow() { BlendColumn<Blend::translucent_translated, true>(); }
void R_DrawBlendColumn() { BlendColumn<Blend::blend, false>(); }
void R_DrawBlendColumnLow() { BlendColumn<Blend::blend, true>(); }
void R_DrawShadowColumn() { BlendColumn<Blend::shadow, false>(); }
void R_DrawShadowColumnLow() { BlendColumn<Blend::shadow, true>(); }

// ----------------------------------------------------------------------
// Spans
// ----------------------------------------------------------------------

template <bool Low>
static void Span()
{
    SpanDrawState &s = span_state;
    const int32_t count = s.x2 - s.x1 + 1;
    if (count < 1)
        return;
    const uint8_t *flat = s.flat;
    const uint8_t *bright = s.brightmap;
    const uint32_t *cm0 = s.colormap0, *cm1 = s.colormap1;
    fixed_t xp = s.x_position, yp = s.y_position;
    const fixed_t xs = s.x_step, ys = s.y_step;
    uint32_t *row = row_address[size_t(s.y)];
    const int32_t H = ScreenHeight;
    if (!system_variables.gp_flip_levels)
    {
        uint32_t *d = row + column_offset[size_t(Low ? 2 * s.x1 : s.x1)];
        for (int32_t i = 0; i < count; ++i)
        {
            const uint8_t t = flat[(((yp >> FRACBITS) << 6) & 0xFC0) | ((xp >> FRACBITS) & 63)];
            const uint32_t c = (bright[t] ? cm1 : cm0)[t];
            d[0] = c;
            if (Low)
            {
                d[H] = c;
                d += H;
            }
            d += H;
            xp += xs;
            yp += ys;
        }
    }
    else
    {
        for (int32_t x = s.x1; x <= s.x2; ++x)
        {
            const uint8_t t = flat[(((yp >> FRACBITS) << 6) & 0xFC0) | ((xp >> FRACBITS) & 63)];
            const uint32_t c = (bright[t] ? cm1 : cm0)[t];
            if (Low)
            {
                row[column_offset[size_t(flip_view_column[2 * x])]] = c;
                row[column_offset[size_t(flip_view_column[2 * x + 1])]] = c;
            }
            else
                row[column_offset[size_t(flip_view_column[x])]] = c;
            xp += xs;
            yp += ys;
        }
    }
    s.x_position = xp;
    s.y_position = yp;
}

void R_DrawSpan() { Span<false>(); }
void R_DrawSpanLow() { Span<true>(); }

// ----------------------------------------------------------------------
// Span lists
// ----------------------------------------------------------------------

// Drawn columns of a tile: its frame-buffer lines stay in the first-level
// cache and its pages in the TLB while every span of the band is written.
constexpr int32_t kSpanTileColumns = 64;
// The tallest view (1200 rows) in bands.
constexpr int32_t kMaxSpanBands = (1200 + kSpanBandRows - 1) / kSpanBandRows;

// Low detail draws a band's tile into a small column-major buffer first and
// then stores each drawn column's run of rows to both its screen columns
// with wide stores: the frame-buffer lines are written a whole run at a
// time instead of one pixel per line per row, twice over. Its bands are
// taller, so a run is several lines, and its tiles narrower, so the buffer
// stays in the first-level cache.
constexpr int32_t kSpanBandRowsLow = 128;
constexpr int32_t kSpanTileColumnsLow = 32;
static_assert(kSpanBandRowsLow % kSpanBandRows == 0, "low bands still begin at a cache line");
static_assert(kSpanTileColumnsLow <= 32, "a coverage mask holds a tile's columns");

// The pixels a..b of span s, one drawn column each: to frame-buffer columns
// `offset`, or, when they are evenly spaced, from `d` by `stride`. Without
// brightmap texels (or with one colour map for both) each texel's colour
// comes from the lit row alone.
template <bool Even, bool Bright>
static void SpanPiece(const SpanRecord &s, int32_t a, int32_t b, uint32_t *d, const int32_t *offset,
                      int32_t stride, const uint8_t *flat, const uint8_t *bright)
{
    // i steps from the span's start in wrapping arithmetic are i additions.
    const uint32_t skip = uint32_t(a - s.x1);
    uint32_t xp = uint32_t(s.x_position) + skip * uint32_t(s.x_step);
    uint32_t yp = uint32_t(s.y_position) + skip * uint32_t(s.y_step);
    const uint32_t xs = uint32_t(s.x_step), ys = uint32_t(s.y_step);
    const uint32_t *cm0 = s.colormap0, *cm1 = s.colormap1;
    uint32_t *row = Even ? nullptr : row_address[size_t(s.y)];
#pragma GCC unroll 4
    for (int32_t x = a; x <= b; ++x)
    {
        const uint8_t t = flat[(((yp >> FRACBITS) << 6) & 0xFC0) | ((xp >> FRACBITS) & 63)];
        const uint32_t c = Bright ? (bright[t] ? cm1 : cm0)[t] : cm0[t];
        if (Even)
        {
            d[0] = c;
            d += stride;
        }
        else
            row[*offset++] = c;
        xp += xs;
        yp += ys;
    }
}

// The drawn columns a band's spans cover, first to last.
static void SpanColumns(const SpanRecord *spans, int32_t count, int32_t *lo, int32_t *hi)
{
    *lo = spans[0].x1;
    *hi = spans[0].x2;
    for (int32_t k = 1; k < count; ++k)
    {
        *lo = spans[k].x1 < *lo ? spans[k].x1 : *lo;
        *hi = spans[k].x2 > *hi ? spans[k].x2 : *hi;
    }
}

// The spans of one band in their list order, tile by tile. Spans of one
// row may overlap; each pixel is still written by them in list order.
static void SpanBand(const SpanRecord *spans, int32_t count, const uint8_t *flat, const uint8_t *bright,
                     bool any_bright)
{
    int32_t lo, hi;
    SpanColumns(spans, count, &lo, &hi);
    const bool flip = system_variables.gp_flip_levels != 0;
    int32_t offset[kSpanTileColumns];
    for (int32_t tx = lo; tx <= hi; tx += kSpanTileColumns)
    {
        const int32_t tend = tx + kSpanTileColumns - 1 < hi ? tx + kSpanTileColumns - 1 : hi;
        const int32_t n = tend - tx + 1;
        for (int32_t c = 0; c < n; ++c)
            offset[c] = column_offset[size_t(flip ? flip_view_column[tx + c] : tx + c)];
        const int32_t stride = n > 1 ? offset[1] - offset[0] : 0;
        bool even = true;
        for (int32_t c = 1; c < n; ++c)
            even = even && offset[c] - offset[c - 1] == stride;
        for (int32_t k = 0; k < count; ++k)
        {
            const SpanRecord &s = spans[k];
            const int32_t a = s.x1 > tx ? s.x1 : tx;
            const int32_t b = s.x2 < tend ? s.x2 : tend;
            if (a > b)
                continue;
            const int32_t *o = offset + (a - tx);
            uint32_t *d = row_address[size_t(s.y)] + o[0];
            const bool two_maps = any_bright && s.colormap0 != s.colormap1;
            if (even && !two_maps)
                SpanPiece<true, false>(s, a, b, d, o, stride, flat, bright);
            else if (even)
                SpanPiece<true, true>(s, a, b, d, o, stride, flat, bright);
            else
                SpanPiece<false, true>(s, a, b, d, o, stride, flat, bright);
        }
    }
}

// Stores rows r0..r1 of one buffered drawn column to both its frame-buffer
// columns.
static void StoreRun(const uint32_t *from, uint32_t *to0, uint32_t *to1, int32_t r0, int32_t r1)
{
    int32_t r = r0;
    for (; r + 4 <= r1 + 1; r += 4)
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + r));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to0 + r), v);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to1 + r), v);
    }
    for (; r <= r1; ++r)
        to0[r] = to1[r] = from[r];
}

// A low-detail band (kSpanBandRowsLow rows from first_row): each tile's spans
// are drawn into `local` in list order, then the pixels they covered go to
// both screen columns of each drawn column. A drawn column covered in every
// row from the band's first covered row to its last is stored as one run;
// the others pixel by pixel.
static void SpanBandLow(const SpanRecord *spans, int32_t count, int32_t first_row, const uint8_t *flat,
                        const uint8_t *bright, bool any_bright)
{
    int32_t lo, hi;
    SpanColumns(spans, count, &lo, &hi);
    const bool flip = system_variables.gp_flip_levels != 0;
    auto place = [&](int32_t screen) { return column_offset[size_t(flip ? flip_view_column[screen] : screen)]; };
    alignas(16) uint32_t local[kSpanTileColumnsLow * kSpanBandRowsLow];
    uint32_t covered[kSpanBandRowsLow];  // per row of the band: the tile's drawn columns its spans cover
    int32_t first[kSpanTileColumnsLow], second[kSpanTileColumnsLow];
    for (int32_t tx = lo; tx <= hi; tx += kSpanTileColumnsLow)
    {
        const int32_t tend = tx + kSpanTileColumnsLow - 1 < hi ? tx + kSpanTileColumnsLow - 1 : hi;
        const int32_t n = tend - tx + 1;
        for (int32_t r = 0; r < kSpanBandRowsLow; ++r)
            covered[r] = 0;
        for (int32_t c = 0; c < n; ++c)
        {
            first[c] = place(2 * (tx + c));
            second[c] = place(2 * (tx + c) + 1);
        }
        int32_t r0 = kSpanBandRowsLow, r1 = -1;
        for (int32_t k = 0; k < count; ++k)
        {
            const SpanRecord &s = spans[k];
            const int32_t a = s.x1 > tx ? s.x1 : tx;
            const int32_t b = s.x2 < tend ? s.x2 : tend;
            if (a > b)
                continue;
            const int32_t r = s.y - first_row;
            uint32_t *d = local + (a - tx) * kSpanBandRowsLow + r;
            if (any_bright && s.colormap0 != s.colormap1)
                SpanPiece<true, true>(s, a, b, d, nullptr, kSpanBandRowsLow, flat, bright);
            else
                SpanPiece<true, false>(s, a, b, d, nullptr, kSpanBandRowsLow, flat, bright);
            covered[r] |= (~uint32_t(0) >> (31 - (b - a))) << (a - tx);
            // While the tile is computed, the frame-buffer lines it will be
            // stored to are fetched: row r asks for the line holding it in
            // two of the tile's drawn columns, so sixteen rows ask for all.
            {
                const int32_t g = 2 * (r % kSpanBandRows);
                uint32_t *line = row_address[size_t(s.y)];
                if (g < n)
                {
                    __builtin_prefetch(line + first[g], 1, 2);
                    __builtin_prefetch(line + second[g], 1, 2);
                }
                if (g + 1 < n)
                {
                    __builtin_prefetch(line + first[g + 1], 1, 2);
                    __builtin_prefetch(line + second[g + 1], 1, 2);
                }
            }
            r0 = r < r0 ? r : r0;
            r1 = r > r1 ? r : r1;
        }
        if (r1 < 0)
            continue;
        uint32_t whole = ~uint32_t(0);
        for (int32_t r = r0; r <= r1; ++r)
            whole &= covered[r];
        uint32_t *const top = row_address[size_t(first_row + r0)] - r0;  // row 0 of the band
        for (uint32_t w = whole; w != 0; w &= w - 1)
        {
            const int32_t c = __builtin_ctz(w);
            StoreRun(local + c * kSpanBandRowsLow, top + first[c], top + second[c], r0, r1);
        }
        for (int32_t r = r0; r <= r1; ++r)
        {
            uint32_t *row = top + r;
            for (uint32_t rest = covered[r] & ~whole; rest != 0; rest &= rest - 1)
            {
                const int32_t c = __builtin_ctz(rest);
                row[first[c]] = row[second[c]] = local[c * kSpanBandRowsLow + r];
            }
        }
    }
}

void R_DrawSpanList(const SpanRecord *spans, int32_t count, SpanRecord *scratch, const uint8_t *flat,
                    const uint8_t *brightmap, int32_t low)
{
    // Empty spans and rows outside the view draw nothing; the rest go to
    // their bands in list order. Bands begin where a cache line of the
    // view's first column does.
    const int32_t rows = view_height < kMaxSpanBands * kSpanBandRows ? view_height : kMaxSpanBands * kSpanBandRows;
    if (count < 1 || rows < 1)
        return;
    const int32_t band_rows = low ? kSpanBandRowsLow : kSpanBandRows;
    const int32_t phase = int32_t((uintptr_t(row_address[0] + column_offset[0]) / sizeof(uint32_t)) % kSpanBandRows);
    auto drawn = [&](const SpanRecord &s) { return s.x1 <= s.x2 && s.y >= 0 && s.y < rows; };
    auto band = [&](const SpanRecord &s) { return (s.y + phase) / band_rows; };
    const int32_t bands = (rows + phase + band_rows - 1) / band_rows;
    int32_t start[kMaxSpanBands + 2] = {};
    for (int32_t k = 0; k < count; ++k)
        if (drawn(spans[k]))
            ++start[band(spans[k]) + 1];
    for (int32_t b = 0; b < bands; ++b)
        start[b + 1] += start[b];
    int32_t fill[kMaxSpanBands + 1];
    for (int32_t b = 0; b < bands; ++b)
        fill[b] = start[b];
    for (int32_t k = 0; k < count; ++k)
        if (drawn(spans[k]))
            scratch[fill[band(spans[k])]++] = spans[k];
    bool any_bright = false;
    for (int32_t t = 0; t < 256; ++t)
        any_bright = any_bright || brightmap[t] != 0;
    for (int32_t b = 0; b < bands; ++b)
    {
        const int32_t n = start[b + 1] - start[b];
        if (n == 0)
            continue;
        if (low)
            SpanBandLow(scratch + start[b], n, b * band_rows - phase, flat, brightmap, any_bright);
        else
            SpanBand(scratch + start[b], n, flat, brightmap, any_bright);
    }
}
