// Post effects on the finished frame buffer, in place: a bloom computed on
// 4 x 4 pixel blocks with running-sum blurs, and a depth-of-field box blur
// outside a sharp central circle. Both scale with the resolution multiplier.
#include "display/post_effects.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "display/drawing.h"
#include "display/video_options.h"
#include "display/window.h"

// Module state: the bloom's block arrays, block-row-major (by * columns + bx),
// both zero-filled whenever the block count changes.
static uint32_t *bright_blocks = nullptr;
static uint32_t *work_blocks = nullptr;
static size_t block_count = 0;

// Per-frame scratch of the bloom, sized for the tallest frame: the sums of
// each pixel row of one block column, and the block column's additions.
constexpr int32_t kMaxScreenHeight = 200 * kMaxResolution;
struct BlockSum
{
    uint32_t r, g, b, count;
};
static uint32_t row_r[kMaxScreenHeight], row_g[kMaxScreenHeight], row_b[kMaxScreenHeight],
    row_n[kMaxScreenHeight];
static uint32_t adds[kMaxScreenHeight / 4];
static uint32_t row_add[kMaxScreenHeight];

static int32_t Multiplier()
{
    const int32_t n = ScreenHeight / 200;
    return n < 1 ? 1 : n;
}

static bool FrameUsable()
{
    return FrameSurface != nullptr && FrameSurface->format->BytesPerPixel == 4 && FrameBuffer != nullptr &&
           ScreenWidth > 0 && ScreenHeight > 0;
}

// ------------------------------------------------------------------------
// Bloom
// ------------------------------------------------------------------------

static bool EnsureBlocks(size_t count)
{
    if (count == block_count && bright_blocks != nullptr)
        return true;
    free(bright_blocks);
    free(work_blocks);
    bright_blocks = static_cast<uint32_t *>(calloc(count ? count : 1, 4));
    work_blocks = static_cast<uint32_t *>(calloc(count ? count : 1, 4));
    if (bright_blocks == nullptr || work_blocks == nullptr)
    {
        free(bright_blocks);
        free(work_blocks);
        bright_blocks = work_blocks = nullptr;
        block_count = 0;
        return false;
    }
    block_count = count;
    return true;
}

// Blurs `count` block colours spaced `stride` apart from `in` into `out`
// with a box of radius r, weight k / 65536; entries within r of either end
// are not written.
static void BlurLine(const uint32_t *in, uint32_t *out, int32_t count, int32_t stride, int32_t r, uint32_t k)
{
    if (count < 2 * r + 1)
        return;
    uint32_t sr = 0, sg = 0, sb = 0;
    for (int32_t i = 0; i < 2 * r + 1; ++i)
    {
        const uint32_t c = in[i * stride];
        sr += (c >> 16) & 0xFF, sg += (c >> 8) & 0xFF, sb += c & 0xFF;
    }
    for (int32_t i = r;; ++i)
    {
        out[i * stride] = 0xFF000000u | ((sr * k) >> 16) << 16 | ((sg * k) >> 16) << 8 | ((sb * k) >> 16);
        if (i + r + 1 >= count)
            break;
        const uint32_t add = in[(i + r + 1) * stride];
        const uint32_t drop = in[(i - r) * stride];
        sr += ((add >> 16) & 0xFF) - ((drop >> 16) & 0xFF);
        sg += ((add >> 8) & 0xFF) - ((drop >> 8) & 0xFF);
        sb += (add & 0xFF) - (drop & 0xFF);
    }
}

// Division of a block's channel sum (at most 49 x 255) by its pixel count (at
// most 49) as a multiplication: with 24 fraction bits the reciprocals give
// the exact truncated quotient for every such sum.
struct Reciprocals
{
    uint32_t values[50];
    constexpr Reciprocals() : values()
    {
        for (uint32_t d = 1; d < 50; ++d)
            values[d] = ((1u << 24) + d - 1) / d;
    }
    constexpr uint32_t operator[](uint32_t d) const { return values[d]; }
};
static constexpr Reciprocals kInverse;
static inline uint32_t Quotient(uint32_t sum, uint32_t inverse)
{
    return uint32_t((uint64_t(sum) * inverse) >> 24);
}

// Per byte min(c + a, 255), the alpha byte included: a block's addition
// carries alpha 0xFF, so every pixel it touches ends opaque, and an addition
// of 0 leaves a pixel exactly as it was.
static inline uint32_t AddSaturated(uint32_t c, uint32_t a)
{
    const uint32_t sum = ((c & 0x7F7F7F7Fu) + (a & 0x7F7F7F7Fu)) ^ ((c ^ a) & 0x80808080u);
    const uint32_t carry = ((c & a) | ((c | a) & ~sum)) & 0x80808080u;
    return sum | (carry >> 7) * 0xFF;
}

static void AddColumn(uint32_t *column, const uint32_t *add, int32_t count)
{
    int32_t y = 0;
#ifdef __SSE2__
    for (; y + 4 <= count; y += 4)
    {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(column + y));
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(add + y));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(column + y), _mm_adds_epu8(c, a));
    }
#endif
    for (; y < count; ++y)
        column[y] = AddSaturated(column[y], add[y]);
}

void V_PostBloom()
{
    if (!FrameUsable())
        return;
    const int32_t w = ScreenWidth, h = ScreenHeight;
    const int32_t bw = w / 4, bh = h / 4;
    if (bw < 1 || bh < 1 || h > kMaxScreenHeight || !EnsureBlocks(size_t(bw) * size_t(bh)))
        return;
    uint32_t *const frame = FrameBuffer;
    const int32_t n = Multiplier();

    // Bright blocks; the last block of a row or column takes the remainder.
    // The columns of a block column are summed row by row first (no chain
    // from one pixel to the next), then the rows of each block.
    for (int32_t bx = 0; bx < bw; ++bx)
    {
        const int32_t x0 = bx * 4, x1 = bx == bw - 1 ? w : x0 + 4;
        memset(row_r, 0, 4 * size_t(h));
        memset(row_g, 0, 4 * size_t(h));
        memset(row_b, 0, 4 * size_t(h));
        memset(row_n, 0, 4 * size_t(h));
        for (int32_t x = x0; x < x1; ++x)
        {
            const uint32_t *column = frame + size_t(x) * size_t(h);
            for (int32_t y = 0; y < h; ++y)
            {
                const uint32_t c = column[y];
                const uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
                const uint32_t mask = 0u - uint32_t(((b + 6 * g + 3 * r) >> 3) > 200);
                row_r[y] += r & mask;
                row_g[y] += g & mask;
                row_b[y] += b & mask;
                row_n[y] += mask & 1;
            }
        }
        for (int32_t by = 0; by < bh; ++by)
        {
            const int32_t y0 = by * 4, y1 = by == bh - 1 ? h : y0 + 4;
            BlockSum sum = {};
            for (int32_t y = y0; y < y1; ++y)
                sum.r += row_r[y], sum.g += row_g[y], sum.b += row_b[y], sum.count += row_n[y];
            const uint32_t inverse = kInverse[sum.count];
            bright_blocks[size_t(by) * size_t(bw) + size_t(bx)] =
                sum.count ? 0xFF000000u | Quotient(sum.r, inverse) << 16 | Quotient(sum.g, inverse) << 8 |
                                Quotient(sum.b, inverse)
                          : 0;
        }
    }

    const int32_t r = n < 3 ? 1 : 2;
    const uint32_t k = n < 3 ? 21845 : 13107;
    for (int32_t bx = 0; bx < bw; ++bx)
        BlurLine(bright_blocks + bx, work_blocks + bx, bh, bw, r, k);
    for (int32_t by = 0; by < bh; ++by)
        BlurLine(work_blocks + size_t(by) * size_t(bw), bright_blocks + size_t(by) * size_t(bw), bw, 1, r, k);

    const uint32_t s = n <= 2 ? 1 : 2;
    for (int32_t bx = 0; bx < bw; ++bx)
    {
        const int32_t x0 = bx * 4, x1 = bx == bw - 1 ? w : x0 + 4;
        bool any = false;
        for (int32_t by = 0; by < bh; ++by)
        {
            const uint32_t block = bright_blocks[size_t(by) * size_t(bw) + size_t(bx)];
            // A block of no colour adds nothing, also not its alpha.
            adds[by] = (block & 0xFFFFFF) == 0 ? 0
                                               : 0xFF000000u | ((s * ((block >> 16) & 0xFF)) >> 2) << 16 |
                                                     ((s * ((block >> 8) & 0xFF)) >> 2) << 8 |
                                                     ((s * (block & 0xFF)) >> 2);
            any |= adds[by] != 0;
        }
        if (!any)
            continue;
        for (int32_t y = 0; y < h; ++y)
            row_add[y] = adds[y / 4 < bh ? y / 4 : bh - 1];
        for (int32_t x = x0; x < x1; ++x)
            AddColumn(frame + size_t(x) * size_t(h), row_add, h);
    }
}

// ------------------------------------------------------------------------
// Depth-of-field blur
// ------------------------------------------------------------------------

template <int kRadius>
static void BoxBlur(uint32_t *frame, int32_t w, int32_t h, int64_t radius_squared)
{
    constexpr uint32_t kArea = (2 * kRadius + 1) * (2 * kRadius + 1);
    const int64_t cx = w / 2, cy = h / 2;
    for (int32_t x = kRadius; x <= w - 1 - kRadius; ++x)
    {
        const int64_t ddx = (x - cx) * (x - cx);
        for (int32_t y = kRadius; y <= h - 1 - kRadius; ++y)
        {
            if (ddx + (y - cy) * (y - cy) < radius_squared)
                continue;
            uint32_t sr = 0, sg = 0, sb = 0;
            for (int32_t i = -kRadius; i <= kRadius; ++i)
            {
                const uint32_t *column = frame + size_t(x + i) * size_t(h) + y;
                for (int32_t j = -kRadius; j <= kRadius; ++j)
                {
                    const uint32_t c = column[j];
                    sr += (c >> 16) & 0xFF, sg += (c >> 8) & 0xFF, sb += c & 0xFF;
                }
            }
            frame[size_t(x) * size_t(h) + y] = 0xFF000000u | (sr / kArea) << 16 | (sg / kArea) << 8 | (sb / kArea);
        }
    }
}

void V_PostDofBlur()
{
    if (!FrameUsable())
        return;
    const int32_t w = ScreenWidth, h = ScreenHeight;
    if (w < 7 || h < 7)
        return;
    uint32_t *const frame = FrameBuffer;
    const int64_t n = Multiplier();
    const int64_t radius_squared = n * n * 22500;
    if (n <= 2)
        BoxBlur<1>(frame, w, h, radius_squared);
    else if (n <= 4)
        BoxBlur<2>(frame, w, h, radius_squared);
    else
        BoxBlur<3>(frame, w, h, radius_squared);

    // The first and last rows average the six neighbours on the screen.
    const int64_t cx = w / 2, cy = h / 2;
    const int32_t edge_rows[2] = {0, h - 1};
    for (int32_t y : edge_rows)
    {
        const int32_t y0 = y == 0 ? 0 : h - 2, y1 = y == 0 ? 1 : h - 1;
        for (int32_t x = 1; x <= w - 2; ++x)
        {
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < radius_squared)
                continue;
            uint32_t sr = 0, sg = 0, sb = 0;
            for (int32_t i = x - 1; i <= x + 1; ++i)
                for (int32_t j = y0; j <= y1; ++j)
                {
                    const uint32_t c = frame[size_t(i) * size_t(h) + j];
                    sr += (c >> 16) & 0xFF, sg += (c >> 8) & 0xFF, sb += c & 0xFF;
                }
            frame[size_t(x) * size_t(h) + y] = 0xFF000000u | (sr / 6) << 16 | (sg / 6) << 8 | (sb / 6);
        }
    }
}
