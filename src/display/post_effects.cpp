// Post effects on the finished frame buffer, in place: a bloom computed on
// 4 x 4 pixel blocks with running-sum blurs, and a depth-of-field box blur
// outside a sharp central circle. Both scale with the resolution multiplier.
#include "display/post_effects.h"

#include <cstdint>
#include <cstdlib>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "display/drawing.h"
#include "display/frame_workers.h"
#include "display/window.h"

// Module state: the bloom's block arrays, block-row-major (by * columns + bx),
// both zero-filled whenever the block count changes.
static uint32_t *bright_blocks = nullptr;
static uint32_t *work_blocks = nullptr;
static size_t block_count = 0;

// What every part of one bloom shares.
struct BloomFrame
{
    uint32_t *frame;
    int32_t w, h, bw, bh;
    int32_t r;
    uint32_t k, s;
};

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

// Blurs n neighbouring lines of block colours (n at most kChunk), entries
// first .. first + n - 1 of each step, along `length` steps spaced `stride`
// apart, with a box of radius r and weight k / 65536, from `in` into `out`;
// steps within r of either end are not written. Block columns go a chunk at
// a time so that each step reads one run of neighbouring blocks; a block
// row is one line of stride 1.
constexpr int32_t kChunk = 16;
static void BlurLines(const uint32_t *in, uint32_t *out, int32_t stride, int32_t length, int32_t first, int32_t n,
                      int32_t r, uint32_t k)
{
    if (length < 2 * r + 1)
        return;
    uint32_t sr[kChunk] = {}, sg[kChunk] = {}, sb[kChunk] = {};
    for (int32_t i = 0; i < 2 * r + 1; ++i)
    {
        const uint32_t *step = in + size_t(i) * size_t(stride) + first;
        for (int32_t j = 0; j < n; ++j)
            sr[j] += (step[j] >> 16) & 0xFF, sg[j] += (step[j] >> 8) & 0xFF, sb[j] += step[j] & 0xFF;
    }
    for (int32_t y = r;; ++y)
    {
        uint32_t *step = out + size_t(y) * size_t(stride) + first;
        for (int32_t j = 0; j < n; ++j)
            step[j] = 0xFF000000u | ((sr[j] * k) >> 16) << 16 | ((sg[j] * k) >> 16) << 8 | ((sb[j] * k) >> 16);
        if (y + r + 1 >= length)
            break;
        const uint32_t *add = in + size_t(y + r + 1) * size_t(stride) + first;
        const uint32_t *drop = in + size_t(y - r) * size_t(stride) + first;
        for (int32_t j = 0; j < n; ++j)
        {
            sr[j] += ((add[j] >> 16) & 0xFF) - ((drop[j] >> 16) & 0xFF);
            sg[j] += ((add[j] >> 8) & 0xFF) - ((drop[j] >> 8) & 0xFF);
            sb[j] += (add[j] & 0xFF) - (drop[j] & 0xFF);
        }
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
// carries alpha 0xFF, so every pixel it touches ends opaque.
static inline uint32_t AddSaturated(uint32_t c, uint32_t a)
{
    const uint32_t sum = ((c & 0x7F7F7F7Fu) + (a & 0x7F7F7F7Fu)) ^ ((c ^ a) & 0x80808080u);
    const uint32_t carry = ((c & a) | ((c | a) & ~sum)) & 0x80808080u;
    return sum | (carry >> 7) * 0xFF;
}

struct BlockSum
{
    uint32_t r, g, b, count;
};

// A pixel counts towards its block's colour when its luma
// (blue + 6 green + 3 red) >> 3 is above 200, that is when the unshifted
// luma is above 1607.
static inline void AddBrightPixel(uint32_t c, BlockSum &sum)
{
    const uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    if (b + 6 * g + 3 * r > 1607)
        sum.r += r, sum.g += g, sum.b += b, ++sum.count;
}

// Sums the bright pixels of a block of rows y0 .. y1 - 1 of the columns
// x0 .. x1 - 1; four rows of a column at a time where it can.
static BlockSum SumBrightBlock(const BloomFrame &f, int32_t x0, int32_t x1, int32_t y0, int32_t y1)
{
    BlockSum sum = {};
#ifdef __SSE2__
    const __m128i ff = _mm_set1_epi32(0xFF);
    const __m128i threshold = _mm_set1_epi32(1607);
    __m128i vr = _mm_setzero_si128(), vg = vr, vb = vr, vn = vr;
    for (int32_t x = x0; x < x1; ++x)
    {
        const uint32_t *column = f.frame + size_t(x) * size_t(f.h);
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(column + y0));
        const __m128i r = _mm_and_si128(_mm_srli_epi32(c, 16), ff);
        const __m128i g = _mm_and_si128(_mm_srli_epi32(c, 8), ff);
        const __m128i b = _mm_and_si128(c, ff);
        const __m128i g6 = _mm_add_epi32(_mm_slli_epi32(g, 2), _mm_slli_epi32(g, 1));
        const __m128i r3 = _mm_add_epi32(_mm_slli_epi32(r, 1), r);
        const __m128i mask = _mm_cmpgt_epi32(_mm_add_epi32(_mm_add_epi32(b, g6), r3), threshold);
        vr = _mm_add_epi32(vr, _mm_and_si128(r, mask));
        vg = _mm_add_epi32(vg, _mm_and_si128(g, mask));
        vb = _mm_add_epi32(vb, _mm_and_si128(b, mask));
        vn = _mm_sub_epi32(vn, mask);
        for (int32_t y = y0 + 4; y < y1; ++y)
            AddBrightPixel(column[y], sum);
    }
    alignas(16) uint32_t lanes[4][4];
    _mm_store_si128(reinterpret_cast<__m128i *>(lanes[0]), vr);
    _mm_store_si128(reinterpret_cast<__m128i *>(lanes[1]), vg);
    _mm_store_si128(reinterpret_cast<__m128i *>(lanes[2]), vb);
    _mm_store_si128(reinterpret_cast<__m128i *>(lanes[3]), vn);
    for (int32_t i = 0; i < 4; ++i)
        sum.r += lanes[0][i], sum.g += lanes[1][i], sum.b += lanes[2][i], sum.count += lanes[3][i];
#else
    for (int32_t x = x0; x < x1; ++x)
    {
        const uint32_t *column = f.frame + size_t(x) * size_t(f.h);
        for (int32_t y = y0; y < y1; ++y)
            AddBrightPixel(column[y], sum);
    }
#endif
    return sum;
}

// Bright blocks of the block columns first_bx .. end_bx - 1: the average
// colour of each block's bright pixels, or 0 when it has none. The last
// block of a row or column takes the remainder.
static void FindBrightBlocks(int32_t first_bx, int32_t end_bx, int32_t, void *context)
{
    const BloomFrame &f = *static_cast<const BloomFrame *>(context);
    for (int32_t bx = first_bx; bx < end_bx; ++bx)
    {
        const int32_t x0 = bx * 4, x1 = bx == f.bw - 1 ? f.w : x0 + 4;
        for (int32_t by = 0; by < f.bh; ++by)
        {
            const int32_t y0 = by * 4, y1 = by == f.bh - 1 ? f.h : y0 + 4;
            const BlockSum sum = SumBrightBlock(f, x0, x1, y0, y1);
            const uint32_t inverse = kInverse[sum.count];
            bright_blocks[size_t(by) * size_t(f.bw) + size_t(bx)] =
                sum.count ? 0xFF000000u | Quotient(sum.r, inverse) << 16 | Quotient(sum.g, inverse) << 8 |
                                Quotient(sum.b, inverse)
                          : 0;
        }
    }
}

static void BlurBlockColumns(int32_t first_chunk, int32_t end_chunk, int32_t, void *context)
{
    const BloomFrame &f = *static_cast<const BloomFrame *>(context);
    for (int32_t chunk = first_chunk; chunk < end_chunk; ++chunk)
    {
        const int32_t first = chunk * kChunk;
        const int32_t n = f.bw - first < kChunk ? f.bw - first : kChunk;
        BlurLines(bright_blocks, work_blocks, f.bw, f.bh, first, n, f.r, f.k);
    }
}

static void BlurBlockRows(int32_t first_by, int32_t end_by, int32_t, void *context)
{
    const BloomFrame &f = *static_cast<const BloomFrame *>(context);
    for (int32_t by = first_by; by < end_by; ++by)
        BlurLines(work_blocks + size_t(by) * size_t(f.bw), bright_blocks + size_t(by) * size_t(f.bw), 1, f.bw, 0, 1,
                  f.r, f.k);
}

// Adds each lit block's colour, scaled by the strength, to its pixels. A
// block of no colour adds nothing, also not its alpha, and is not touched.
static void AddBlocks(int32_t first_bx, int32_t end_bx, int32_t, void *context)
{
    const BloomFrame &f = *static_cast<const BloomFrame *>(context);
    const uint32_t s = f.s;
    for (int32_t bx = first_bx; bx < end_bx; ++bx)
    {
        const int32_t x0 = bx * 4, x1 = bx == f.bw - 1 ? f.w : x0 + 4;
        for (int32_t by = 0; by < f.bh; ++by)
        {
            const uint32_t block = bright_blocks[size_t(by) * size_t(f.bw) + size_t(bx)];
            if ((block & 0xFFFFFF) == 0)
                continue;
            const uint32_t add = 0xFF000000u | ((s * ((block >> 16) & 0xFF)) >> 2) << 16 |
                                 ((s * ((block >> 8) & 0xFF)) >> 2) << 8 | ((s * (block & 0xFF)) >> 2);
            const int32_t y0 = by * 4, y1 = by == f.bh - 1 ? f.h : y0 + 4;
            for (int32_t x = x0; x < x1; ++x)
            {
                uint32_t *column = f.frame + size_t(x) * size_t(f.h);
                int32_t y = y0;
#ifdef __SSE2__
                __m128i *quad = reinterpret_cast<__m128i *>(column + y);
                _mm_storeu_si128(quad, _mm_adds_epu8(_mm_loadu_si128(quad), _mm_set1_epi32(int32_t(add))));
                y += 4;
#endif
                for (; y < y1; ++y)
                    column[y] = AddSaturated(column[y], add);
            }
        }
    }
}

void V_PostBloom()
{
    if (!FrameUsable())
        return;
    const int32_t w = ScreenWidth, h = ScreenHeight;
    const int32_t bw = w / 4, bh = h / 4;
    if (bw < 1 || bh < 1 || !EnsureBlocks(size_t(bw) * size_t(bh)))
        return;
    const int32_t n = Multiplier();
    BloomFrame f = {FrameBuffer, w, h, bw, bh, n < 3 ? 1 : 2, n < 3 ? 21845u : 13107u, n <= 2 ? 1u : 2u};

    // Every step writes only its own block columns or rows, so the frame is
    // shared among the workers by those; the original resolution is small
    // enough for this thread alone.
    constexpr int32_t kMinBlockLines = 100;
    I_RunInParts(bw, kMinBlockLines, FindBrightBlocks, &f);
    I_RunInParts((bw + kChunk - 1) / kChunk, kMinBlockLines / kChunk, BlurBlockColumns, &f);
    I_RunInParts(bh, kMinBlockLines, BlurBlockRows, &f);
    I_RunInParts(bw, kMinBlockLines, AddBlocks, &f);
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
