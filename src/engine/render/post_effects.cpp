// The first and second games' picture effects on the column-major 32-bit
// frame. Owns the buffers they keep between frames (the shimmer ring, the
// grain, the motion-blur history, the glow gains, the RGB-drift copy). The per-pixel
// loops are shared among the frame workers by pixel or column ranges; every
// pixel's result depends only on the frame and this module's state, never on
// the split.
#include "engine/render/post_effects.h"

#include <cstdlib>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "config/system_variables.h"
#include "display/drawing.h"
#include "display/frame_workers.h"
#include "display/post_effects.h"
#include "display/window.h"
#include "karn/play/play_services.h"
#include "engine/play/random.h"
#include "render_variant.h"
#include "net/tic_loop.h"
#include "display/game_hooks.h"
#include "engine/render/view_frame.h"
#include "engine/render/view_setup.h"

// ------------------------------------------------------------------------
// Module state
// ------------------------------------------------------------------------

// Shimmer ring: four pictures of hom_pixels each in one block, picture k at
// hom_ring + k * hom_pixels. hom_pixels is the size last asked for, also when
// that allocation failed (the ring is then null until the size changes).
static uint32_t *hom_ring = nullptr;
static size_t hom_pixels = 0;
static int32_t hom_store_tic = -1;

// Grain: one noise value per pixel, -2g .. 2g, valid for grain_tic while
// grain_ready is set. A failed allocation leaves grain_pixels 0, so the next
// frame tries again.
static int8_t *grain_noise = nullptr;
static size_t grain_pixels = 0;
static int32_t grain_tic = 0;
static bool grain_ready = false;

// Motion blur: two history pictures in one block (the capped frame rate
// uses the first only), zero-filled when made; as the ring, the size is
// recorded even when the allocation failed.
static uint32_t *blur_history = nullptr;
static size_t blur_pixels = 0;
static int32_t blur_index = 0;

// Overbright glow: red, green and blue gains out of 256, each 0..255.
static int32_t glow_gain[3] = {0, 0, 0};

// RGB drift: a copy of the screen and the source columns of red and blue,
// built for drift_width columns and a shift of drift_shift.
static uint32_t *drift_copy = nullptr;
static size_t drift_pixels = 0;
static int32_t *drift_left = nullptr;
static int32_t *drift_right = nullptr;
static int32_t drift_width = -1;
static int32_t drift_shift = -1;

// Scratch of each part: one 64-bit and one 32-bit value per screen row (the
// smoothing's row sums and each row's block average, the vignette's factors
// of one column), every part's on cache lines of its own so that no two
// workers write one line.
static uint64_t *row_scratch = nullptr;
static int32_t scratch_rows = 0;
static size_t scratch_stride = 0;  // 64-bit values from one part's scratch to the next

constexpr uint32_t kOpaque = 0xFF000000u;

// Below this a part costs more in waking a worker than it saves.
constexpr int32_t kMinPixelsPerPart = 1 << 16;

static const uint32_t kBlurWeights[5][2] = {{205, 51}, {179, 77}, {154, 102}, {128, 128}, {26, 230}};
static const uint32_t kVignetteStrengths[5] = {0, 80, 146, 200, 255};

static bool FrameUsable()
{
    return FrameSurface != nullptr && FrameSurface->format != nullptr && FrameSurface->format->BytesPerPixel == 4 &&
           FrameBuffer != nullptr && ScreenWidth > 0 && ScreenHeight > 0;
}

static size_t PixelCount()
{
    return size_t(ScreenWidth) * size_t(ScreenHeight);
}

static int32_t Multiplier()
{
    return system_variables.vid_resolution < 1 ? 1 : system_variables.vid_resolution;
}

// A setting's level: off below 1, the top level above it.
static int32_t Level(int32_t value, int32_t top)
{
    return value < 1 ? 0 : value > top ? top : value;
}

static int32_t MinColumnsPerPart(int32_t height)
{
    const int32_t columns = kMinPixelsPerPart / (height > 0 ? height : 1);
    return columns < 1 ? 1 : columns;
}

// Makes the row scratch of every part for the current height.
static bool EnsureRowScratch()
{
    if (scratch_rows == ScreenHeight && row_scratch != nullptr)
        return true;
    free(row_scratch);
    scratch_stride = (size_t(ScreenHeight) * 12 + 63) / 64 * 8;
    row_scratch = static_cast<uint64_t *>(aligned_alloc(64, size_t(kMaxFrameParts) * scratch_stride * 8));
    scratch_rows = row_scratch != nullptr ? ScreenHeight : 0;
    return row_scratch != nullptr;
}

static uint64_t *PartScratch(int32_t part)
{
    return row_scratch + size_t(part) * scratch_stride;
}

static void RunOverPixels(void (*job)(int32_t, int32_t, int32_t, void *), void *context)
{
    I_RunInParts(int32_t(PixelCount()), kMinPixelsPerPart, job, context);
}

static void RunOverColumns(int32_t columns, void (*job)(int32_t, int32_t, int32_t, void *), void *context)
{
    I_RunInParts(columns, MinColumnsPerPart(ScreenHeight), job, context);
}

void R_ResetPostEffects()
{
    free(hom_ring);
    free(grain_noise);
    free(blur_history);
    free(drift_copy);
    free(drift_left);
    free(drift_right);
    free(row_scratch);
    hom_ring = nullptr;
    grain_noise = nullptr;
    blur_history = nullptr;
    drift_copy = nullptr;
    drift_left = drift_right = nullptr;
    row_scratch = nullptr;
    hom_pixels = grain_pixels = blur_pixels = drift_pixels = 0;
    hom_store_tic = -1;
    grain_tic = 0;
    grain_ready = false;
    blur_index = 0;
    glow_gain[0] = glow_gain[1] = glow_gain[2] = 0;
    drift_width = drift_shift = -1;
    scratch_rows = 0;
    view_effects_on = 0;
    screen_effects_on = 0;
}

// ------------------------------------------------------------------------
// Shimmering holes
// ------------------------------------------------------------------------

struct ShimmerJob
{
    uint32_t *frame;
    uint32_t *store;  // null when this tic's picture is stored already
    const uint32_t *show;
    int32_t height, x0, y0, rows;
};

// Storing, the frame's column goes to the ring and the ring's older column
// comes back in one pass. The stored picture is read again only three tics
// later, so it is written past the caches.
static void SwapColumn(uint32_t *frame, uint32_t *store, const uint32_t *show, int32_t rows)
{
    int32_t y = 0;
#ifdef __SSE2__
    for (; y < rows && (reinterpret_cast<uintptr_t>(store + y) & 15) != 0; ++y)
    {
        store[y] = frame[y];
        frame[y] = show[y];
    }
    for (; y + 4 <= rows; y += 4)
    {
        __m128i *f = reinterpret_cast<__m128i *>(frame + y);
        const __m128i c = _mm_loadu_si128(f);
        _mm_storeu_si128(f, _mm_loadu_si128(reinterpret_cast<const __m128i *>(show + y)));
        _mm_stream_si128(reinterpret_cast<__m128i *>(store + y), c);
    }
#endif
    for (; y < rows; ++y)
    {
        store[y] = frame[y];
        frame[y] = show[y];
    }
}

static void ShimmerColumns(int32_t begin, int32_t end, int32_t, void *context)
{
    const ShimmerJob &j = *static_cast<const ShimmerJob *>(context);
    for (int32_t x = j.x0 + begin; x < j.x0 + end; ++x)
    {
        const size_t at = size_t(x) * size_t(j.height) + size_t(j.y0);
        if (j.store != nullptr)
            SwapColumn(j.frame + at, j.store + at, j.show + at, j.rows);
        else
            memcpy(j.frame + at, j.show + at, size_t(j.rows) * 4);
    }
#ifdef __SSE2__
    // The streamed stores are seen by the other threads before this part
    // reports done.
    _mm_sfence();
#endif
}

void R_HomShimmer(int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (!FrameUsable())
        return;
    const int32_t w_screen = ScreenWidth, h_screen = ScreenHeight;
    const int32_t x0 = x < 0 ? 0 : x > w_screen - 1 ? w_screen - 1 : x;
    const int32_t y0 = y < 0 ? 0 : y > h_screen - 1 ? h_screen - 1 : y;
    const int32_t w = width < 0 ? 0 : width > w_screen - x0 ? w_screen - x0 : width;
    const int32_t h = height < 0 ? 0 : height > h_screen - y0 ? h_screen - y0 : height;
    if (w == 0 || h == 0)
        return;
    const size_t count = PixelCount();
    if (count != hom_pixels)
    {
        free(hom_ring);
        hom_pixels = count;
        hom_ring = static_cast<uint32_t *>(calloc(count * 4, 4));
    }
    if (hom_ring == nullptr)
        return;

    const int32_t t = gametic;
    const bool storing = t != hom_store_tic;
    // Time went back (a new game, a rewind): the old pictures are of
    // another time line, so the holes start black.
    if (storing && t < hom_store_tic)
        memset(hom_ring, 0, count * 16);
    ShimmerJob job = {FrameBuffer, storing ? hom_ring + size_t(uint32_t(t) & 3) * count : nullptr,
                      hom_ring + size_t((uint32_t(t) + 1) & 3) * count, h_screen, x0, y0, h};
    RunOverColumns(w, ShimmerColumns, &job);
    if (storing)
        hom_store_tic = t;
}

void R_PreRenderEffects()
{
    if (view_effects_on || screen_effects_on)
    {
        V_DrawFilledBox(view_window_x, view_window_y, scaled_view_width, view_height, 0);
        ST_RequestFullRedraw();
    }
    else if (system_variables.post_homshimmer)
        R_HomShimmer(view_window_x, view_window_y, scaled_view_width, view_height);
}

// ------------------------------------------------------------------------
// Supersampled smoothing
// ------------------------------------------------------------------------

// A block's channel sums (at most 49 x 255) divided by its pixel count (at
// most 49) as multiplications: with 24 fraction bits the rounded-up
// reciprocals give the exact truncated quotient for every such sum.
struct Reciprocals
{
    uint32_t values[50];
    constexpr Reciprocals() : values()
    {
        for (uint32_t d = 1; d < 50; ++d)
            values[d] = ((1u << 24) + d - 1) / d;
    }
};
static constexpr Reciprocals kInverse;

// Blue, green and red in the 16-bit lanes 0 to 2 of one 64-bit value, as
// the bytes of a pixel widened, so that a block's sums (at most 49 x 255)
// add without carrying between channels.
static inline uint64_t Spread(uint32_t c)
{
    return uint64_t(c & 0xFF) | uint64_t(c & 0xFF00) << 8 | uint64_t(c & 0xFF0000) << 16;
}

struct SupersampleJob
{
    uint32_t *frame;
    int32_t width, height, rows, block;
};

static inline uint32_t BlockAverage(uint64_t sum, uint64_t inverse)
{
    const uint32_t r = uint32_t((((sum >> 32) & 0xFFFF) * inverse) >> 24);
    const uint32_t g = uint32_t((((sum >> 16) & 0xFFFF) * inverse) >> 24);
    const uint32_t b = uint32_t(((sum & 0xFFFF) * inverse) >> 24);
    return kOpaque | r << 16 | g << 8 | b;
}

// Per block column: first the sums of each row over the block's columns,
// channels in 16-bit lanes (alpha too, unused), four rows at a time; then
// each row's block average, from the sums of the block's rows; then the
// averages copied down each of the block's columns, one column after the
// other, so that the frame is written in long runs. The block size is a
// constant of each instance, so whole blocks run without loop counters; the
// edge blocks take the general loops.
template <int32_t kB>
static void SupersampleBlockColumns(int32_t begin, int32_t end, int32_t part, void *context)
{
    const SupersampleJob &j = *static_cast<const SupersampleJob *>(context);
    const size_t h = size_t(j.height);
    uint64_t *row_sums = PartScratch(part);
    uint32_t *averages = reinterpret_cast<uint32_t *>(row_sums + h);
    for (int32_t bx = begin; bx < end; ++bx)
    {
        const int32_t x0 = bx * kB, x1 = x0 + kB < j.width ? x0 + kB : j.width;
        const bool whole = x1 - x0 == kB;
        uint32_t *first = j.frame + size_t(x0) * h;
        int32_t y = 0;
#ifdef __SSE2__
        const __m128i zero = _mm_setzero_si128();
        for (; y + 4 <= j.rows; y += 4)
        {
            __m128i lo = zero, hi = zero;
            const uint32_t *column = first + y;
            for (int32_t x = x0; x < x1; ++x, column += h)
            {
                const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(column));
                lo = _mm_add_epi16(lo, _mm_unpacklo_epi8(c, zero));
                hi = _mm_add_epi16(hi, _mm_unpackhi_epi8(c, zero));
            }
            _mm_storeu_si128(reinterpret_cast<__m128i *>(row_sums + y), lo);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(row_sums + y + 2), hi);
        }
#endif
        for (; y < j.rows; ++y)
        {
            uint64_t sum = 0;
            const uint32_t *column = first + y;
            for (int32_t x = x0; x < x1; ++x, column += h)
                sum += Spread(*column);
            row_sums[y] = sum;
        }
        int32_t y0 = 0;
#ifdef __SSE2__
        // Blocks of 2 and 4 fill groups of four rows: their sums divide by
        // 4 and 16 with a shift, two blocks or one a time.
        if constexpr (kB == 2 || kB == 4)
        {
            if (whole)
            {
                const __m128i alpha = _mm_set1_epi32(int32_t(kOpaque));
                for (; y0 + 4 <= j.rows; y0 += 4)
                {
                    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row_sums + y0));
                    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row_sums + y0 + 2));
                    __m128i out;
                    if constexpr (kB == 2)
                    {
                        const __m128i first_block = _mm_add_epi16(lo, _mm_srli_si128(lo, 8));
                        const __m128i second_block = _mm_add_epi16(hi, _mm_srli_si128(hi, 8));
                        const __m128i v = _mm_srli_epi16(_mm_unpacklo_epi64(first_block, second_block), 2);
                        out = _mm_shuffle_epi32(_mm_packus_epi16(v, v), _MM_SHUFFLE(1, 1, 0, 0));
                    }
                    else
                    {
                        const __m128i both = _mm_add_epi16(lo, hi);
                        const __m128i v = _mm_srli_epi16(_mm_add_epi16(both, _mm_srli_si128(both, 8)), 4);
                        out = _mm_shuffle_epi32(_mm_packus_epi16(v, v), _MM_SHUFFLE(0, 0, 0, 0));
                    }
                    _mm_storeu_si128(reinterpret_cast<__m128i *>(averages + y0), _mm_or_si128(out, alpha));
                }
            }
        }
#endif
        if (whole)
        {
            for (; y0 + kB <= j.rows; y0 += kB)
            {
                uint64_t sum = 0;
                for (int32_t i = 0; i < kB; ++i)
                    sum += row_sums[y0 + i];
                const uint32_t average = BlockAverage(sum, kInverse.values[kB * kB]);
                for (int32_t i = 0; i < kB; ++i)
                    averages[y0 + i] = average;
            }
        }
        for (; y0 < j.rows; y0 += kB)
        {
            const int32_t y1 = y0 + kB < j.rows ? y0 + kB : j.rows;
            uint64_t sum = 0;
            for (int32_t yy = y0; yy < y1; ++yy)
                sum += row_sums[yy];
            const uint32_t average = BlockAverage(sum, kInverse.values[(x1 - x0) * (y1 - y0)]);
            for (int32_t yy = y0; yy < y1; ++yy)
                averages[yy] = average;
        }
        for (int32_t x = x0; x < x1; ++x)
            memcpy(j.frame + size_t(x) * h, averages, size_t(j.rows) * 4);
    }
}

void R_PostSupersample()
{
    const int32_t level = Level(system_variables.post_supersample, 6);
    if (level == 0 || !FrameUsable())
        return;
    const int32_t b = level + 1;
    const bool status_bar = system_variables.dp_screen_size < 11 || (automap_active && !system_variables.automap_overlay);
    int32_t rows = ScreenHeight - (status_bar ? kStatusBarRows * Multiplier() : 0);
    if (rows <= 0)
        return;
    if (!EnsureRowScratch())
        return;
    SupersampleJob job = {FrameBuffer, ScreenWidth, ScreenHeight, rows, b};
    const int32_t block_columns = (ScreenWidth + b - 1) / b;
    static void (*const by_size[6])(int32_t, int32_t, int32_t, void *) = {
        SupersampleBlockColumns<2>, SupersampleBlockColumns<3>, SupersampleBlockColumns<4>,
        SupersampleBlockColumns<5>, SupersampleBlockColumns<6>, SupersampleBlockColumns<7>};
    I_RunInParts(block_columns, MinColumnsPerPart(ScreenHeight * b), by_size[b - 2], &job);
}

// ------------------------------------------------------------------------
// Film grain
// ------------------------------------------------------------------------

struct GrainJob
{
    uint32_t *frame;
    uint32_t r1;
    uint32_t shift;
};

static inline uint32_t AddNoise(uint32_t c, int32_t n)
{
    int32_t r = int32_t((c >> 16) & 0xFF) + n, g = int32_t((c >> 8) & 0xFF) + n, b = int32_t(c & 0xFF) + n;
    r = r < 0 ? 0 : r > 255 ? 255 : r;
    g = g < 0 ? 0 : g > 255 ? 255 : g;
    b = b < 0 ? 0 : b > 255 ? 255 : b;
    return kOpaque | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

static void ApplyGrain(int32_t begin, int32_t end, int32_t, void *context)
{
    uint32_t *const frame = static_cast<const GrainJob *>(context)->frame;
    int32_t i = begin;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi32(int32_t(kOpaque));
    for (; i + 4 <= end; i += 4)
    {
        int32_t four;
        memcpy(&four, grain_noise + i, 4);
        // Each pixel's noise in all four of its bytes, split into the part
        // added and the part taken away, both saturating.
        __m128i n = _mm_cvtsi32_si128(four);
        n = _mm_unpacklo_epi8(n, n);
        n = _mm_unpacklo_epi16(n, n);
        const __m128i up = _mm_and_si128(n, _mm_cmpgt_epi8(n, zero));
        const __m128i down = _mm_and_si128(_mm_sub_epi8(zero, n), _mm_cmplt_epi8(n, zero));
        __m128i *at = reinterpret_cast<__m128i *>(frame + i);
        const __m128i c = _mm_subs_epu8(_mm_adds_epu8(_mm_loadu_si128(at), up), down);
        _mm_storeu_si128(at, _mm_or_si128(c, alpha));
    }
#endif
    for (; i < end; ++i)
        frame[i] = AddNoise(frame[i], grain_noise[i]);
}

// The divisor 4g + 1 is a constant of each instance, so the remainder is a
// multiplication. Four lanes at a time take the quotient from the high half
// of a 32 x 32-bit product with the rounded-up reciprocal (ceil(log2 D)
// fraction bits beyond 32, the 33rd bit added back by the halving step),
// which is exact for every 32-bit value.
template <uint32_t kD>
struct Divider
{
    static constexpr uint32_t kLog = kD <= 8 ? 3 : kD <= 16 ? 4 : 5;
    static constexpr uint32_t kMagic = uint32_t(((uint64_t(1) << 32) * ((1u << kLog) - kD)) / kD + 1);
    static_assert(kD > 4 && kD <= 32, "divisors of the grain levels only");
};

#ifdef __SSE2__
template <uint32_t kD>
static inline __m128i Remainders(__m128i w)
{
    const __m128i magic = _mm_set1_epi32(int32_t(Divider<kD>::kMagic));
    const __m128i even = _mm_mul_epu32(w, magic);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(w, 32), magic);
    const __m128i t = _mm_or_si128(_mm_srli_epi64(even, 32), _mm_and_si128(odd, _mm_set_epi32(-1, 0, -1, 0)));
    const __m128i q = _mm_srli_epi32(_mm_add_epi32(t, _mm_srli_epi32(_mm_sub_epi32(w, t), 1)), Divider<kD>::kLog - 1);
    // q x D by its set bits (D is at most 21: three of them).
    __m128i product = _mm_setzero_si128();
    for (int bit = 0; bit < 5; ++bit)
        if (kD & (1u << bit))
            product = _mm_add_epi32(product, _mm_slli_epi32(q, bit));
    return _mm_sub_epi32(w, product);
}

template <uint32_t kG>
static inline __m128i NoiseOfFour(__m128i n, __m128i r1, __m128i shift)
{
    const __m128i v = _mm_xor_si128(_mm_add_epi32(_mm_srli_epi32(n, 7), _mm_add_epi32(_mm_slli_epi32(n, 3), n)), r1);
    return _mm_sub_epi32(Remainders<4 * kG + 1>(_mm_xor_si128(_mm_srl_epi32(v, shift), v)), _mm_set1_epi32(2 * kG));
}
#endif

template <uint32_t kG>
static void MakeGrain(int32_t begin, int32_t end, int32_t, void *context)
{
    const GrainJob &j = *static_cast<const GrainJob *>(context);
    int32_t i = begin;
#ifdef __SSE2__
    const __m128i r1 = _mm_set1_epi32(int32_t(j.r1));
    const __m128i shift = _mm_cvtsi32_si128(int32_t(j.shift));
    const __m128i four = _mm_set1_epi32(4);
    for (; i + 16 <= end; i += 16)
    {
        __m128i n = _mm_add_epi32(_mm_set1_epi32(i), _mm_set_epi32(3, 2, 1, 0));
        const __m128i a = NoiseOfFour<kG>(n, r1, shift);
        n = _mm_add_epi32(n, four);
        const __m128i b = NoiseOfFour<kG>(n, r1, shift);
        n = _mm_add_epi32(n, four);
        const __m128i c = NoiseOfFour<kG>(n, r1, shift);
        n = _mm_add_epi32(n, four);
        const __m128i d = NoiseOfFour<kG>(n, r1, shift);
        const __m128i bytes = _mm_packs_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(grain_noise + i), bytes);
    }
#endif
    for (; i < end; ++i)
    {
        const uint32_t n = uint32_t(i);
        const uint32_t v = ((n >> 7) + 9 * n) ^ j.r1;
        grain_noise[i] = int8_t(int32_t(((v >> j.shift) ^ v) % (4 * kG + 1)) - int32_t(2 * kG));
    }
}

// A new tic's noise is laid on the pixels while it is still in the cache,
// a stretch at a time.
template <uint32_t kG>
static void MakeAndApplyGrain(int32_t begin, int32_t end, int32_t part, void *context)
{
    constexpr int32_t kStretch = 8192;
    for (int32_t i = begin; i < end; i += kStretch)
    {
        const int32_t stop = end - i > kStretch ? i + kStretch : end;
        MakeGrain<kG>(i, stop, part, context);
        ApplyGrain(i, stop, part, context);
    }
}

static void FilmGrain()
{
    const int32_t g = Level(system_variables.post_filmgrain, 5);
    if (g == 0)
        return;
    const size_t count = PixelCount();
    if (count > size_t(INT32_MAX))
        return;
    if (count != grain_pixels)
    {
        free(grain_noise);
        grain_noise = static_cast<int8_t *>(malloc(count));
        grain_pixels = grain_noise != nullptr ? count : 0;
        grain_ready = false;
        if (grain_noise == nullptr)
            return;
    }
    GrainJob job = {FrameBuffer, 0, 0};
    // The pattern follows the game tic, not the frame: every frame of one
    // tic shows the same noise.
    if (!grain_ready || gametic != grain_tic)
    {
        job.r1 = M_StepEffectSeed() >> 17;
        job.shift = ((M_StepEffectSeed() >> 17) & 7) + 1;
        static void (*const makers[5])(int32_t, int32_t, int32_t, void *) = {
            MakeAndApplyGrain<1>, MakeAndApplyGrain<2>, MakeAndApplyGrain<3>, MakeAndApplyGrain<4>,
            MakeAndApplyGrain<5>};
        RunOverPixels(makers[g - 1], &job);
        grain_tic = gametic;
        grain_ready = true;
        return;
    }
    RunOverPixels(ApplyGrain, &job);
}

// ------------------------------------------------------------------------
// Motion blur
// ------------------------------------------------------------------------

struct BlurJob
{
    uint32_t *frame;
    uint32_t *history;  // read, then overwritten with the blend
    uint32_t current_weight, history_weight;
};

static inline uint32_t Blend(uint32_t c, uint32_t h, uint32_t wc, uint32_t wh)
{
    const uint32_t r = (((c >> 16) & 0xFF) * wc + ((h >> 16) & 0xFF) * wh) >> 8;
    const uint32_t g = (((c >> 8) & 0xFF) * wc + ((h >> 8) & 0xFF) * wh) >> 8;
    const uint32_t b = ((c & 0xFF) * wc + (h & 0xFF) * wh) >> 8;
    return kOpaque | r << 16 | g << 8 | b;
}

static void BlendHistory(int32_t begin, int32_t end, int32_t, void *context)
{
    const BlurJob &j = *static_cast<const BlurJob *>(context);
    int32_t i = begin;
#ifdef __SSE2__
    // The weights add up to 256, so each channel's weighted sum stays
    // within 16 bits.
    const __m128i zero = _mm_setzero_si128();
    const __m128i wc = _mm_set1_epi16(int16_t(j.current_weight));
    const __m128i wh = _mm_set1_epi16(int16_t(j.history_weight));
    const __m128i alpha = _mm_set1_epi32(int32_t(kOpaque));
    for (; i + 4 <= end; i += 4)
    {
        __m128i *cp = reinterpret_cast<__m128i *>(j.frame + i);
        __m128i *hp = reinterpret_cast<__m128i *>(j.history + i);
        const __m128i c = _mm_loadu_si128(cp), h = _mm_loadu_si128(hp);
        const __m128i lo = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(c, zero), wc), _mm_mullo_epi16(_mm_unpacklo_epi8(h, zero), wh)),
            8);
        const __m128i hi = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(c, zero), wc), _mm_mullo_epi16(_mm_unpackhi_epi8(h, zero), wh)),
            8);
        const __m128i out = _mm_or_si128(_mm_packus_epi16(lo, hi), alpha);
        _mm_storeu_si128(cp, out);
        _mm_storeu_si128(hp, out);
    }
#endif
    for (; i < end; ++i)
        j.frame[i] = j.history[i] = Blend(j.frame[i], j.history[i], j.current_weight, j.history_weight);
}

static void MotionBlur()
{
    const int32_t level = Level(system_variables.post_motionblur, 5);
    if (level == 0)
        return;
    const size_t count = PixelCount();
    if (count != blur_pixels)
    {
        // Cleared: the first blurred frame darkens toward black.
        free(blur_history);
        blur_pixels = count;
        blur_history = static_cast<uint32_t *>(calloc(count * 2, 4));
        blur_index = 0;
    }
    if (blur_history == nullptr || count > size_t(INT32_MAX))
        return;
    // Uncapped, the two pictures take turns, so each frame blends with its
    // own result from two frames before.
    uint32_t *history = blur_history;
    if (system_variables.vid_uncapped_fps)
    {
        blur_index = (blur_index + 1) & 1;
        history = blur_history + size_t(blur_index) * count;
    }
    BlurJob job = {FrameBuffer, history, kBlurWeights[level - 1][0], kBlurWeights[level - 1][1]};
    RunOverPixels(BlendHistory, &job);
}

// ------------------------------------------------------------------------
// Vignette
// ------------------------------------------------------------------------

struct VignetteJob
{
    uint32_t *frame;
    int32_t width, height;
    int64_t cx, cy, m;
    uint32_t k;
};

// Fills factors[y] = 256 - a for a column whose squared distance from the
// centre column is dx2, with a = min(k * d / m, k): below m the quotient is
// below k, from m on it is at least k. Walking out from the centre row the
// quotient only grows, so it is kept with its remainder instead of divided;
// once it reaches k the rest of the column is at full strength.
static void ColumnFactors(const VignetteJob &j, int64_t dx2, uint16_t *factors)
{
    const int64_t k = j.k, m = j.m;
    const int64_t up = j.cy, down = j.height - 1 - j.cy;
    const int64_t reach = up > down ? up : down;
    int64_t q = k, r = 0;
    if (dx2 < m)
    {
        q = k * dx2 / m;
        r = k * dx2 % m;
    }
    int64_t e = 0;
    for (; e <= reach && q < k; ++e)
    {
        const uint16_t f = uint16_t(256 - q);
        if (e <= down)
            factors[j.cy + e] = f;
        if (e <= up)
            factors[j.cy - e] = f;
        // d grows by 2e + 1 from row offset e to e + 1. On the larger
        // screens that crosses at most one multiple of m, which is taken
        // without a branch; the loop serves the small ones.
        r += k * (2 * e + 1);
        const int64_t crossed = r >= m;
        q += crossed;
        r -= crossed * m;
        while (r >= m && q < k)
        {
            r -= m;
            ++q;
        }
    }
    const uint16_t full = uint16_t(256 - k);
    for (; e <= reach; ++e)
    {
        if (e <= down)
            factors[j.cy + e] = full;
        if (e <= up)
            factors[j.cy - e] = full;
    }
}

static void DarkenColumn(uint32_t *column, const uint16_t *factors, int32_t height)
{
    int32_t y = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi32(int32_t(kOpaque));
    for (; y + 4 <= height; y += 4)
    {
        // Each pixel's factor in its four 16-bit lanes.
        __m128i f = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(factors + y));
        f = _mm_unpacklo_epi16(f, f);
        const __m128i f01 = _mm_unpacklo_epi32(f, f), f23 = _mm_unpackhi_epi32(f, f);
        __m128i *at = reinterpret_cast<__m128i *>(column + y);
        const __m128i c = _mm_loadu_si128(at);
        const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(c, zero), f01), 8);
        const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(c, zero), f23), 8);
        _mm_storeu_si128(at, _mm_or_si128(_mm_packus_epi16(lo, hi), alpha));
    }
#endif
    for (; y < height; ++y)
    {
        const uint32_t c = column[y], f = factors[y];
        column[y] =
            kOpaque | (((c >> 16) & 0xFF) * f >> 8) << 16 | (((c >> 8) & 0xFF) * f >> 8) << 8 | ((c & 0xFF) * f >> 8);
    }
}

// Entry i of the job darkens the columns cx - i and cx + i, which share
// their factors.
static void VignetteColumns(int32_t begin, int32_t end, int32_t part, void *context)
{
    const VignetteJob &j = *static_cast<const VignetteJob *>(context);
    uint16_t *factors = reinterpret_cast<uint16_t *>(PartScratch(part));
    for (int32_t i = begin; i < end; ++i)
    {
        ColumnFactors(j, int64_t(i) * i, factors);
        DarkenColumn(j.frame + size_t(j.cx - i) * size_t(j.height), factors, j.height);
        if (i > 0 && j.cx + i < j.width)
            DarkenColumn(j.frame + size_t(j.cx + i) * size_t(j.height), factors, j.height);
    }
}

static void Vignette()
{
    const uint32_t k = kVignetteStrengths[Level(system_variables.post_vignette, 4)];
    if (k == 0)
        return;
    if (!EnsureRowScratch())
        return;
    const int64_t cx = ScreenWidth / 2, cy = ScreenHeight / 2;
    VignetteJob job = {FrameBuffer, ScreenWidth, ScreenHeight, cx, cy, cx * cx + cy * cy, k};
    if (job.m == 0)
        return;  // a one-pixel screen has no distance to darken by
    // Columns 0 .. cx - 1 mirror cx + 1 .. 2cx; an even width has one more
    // on the left.
    I_RunInParts(int32_t(cx) + 1, MinColumnsPerPart(ScreenHeight) / 2 + 1, VignetteColumns, &job);
}

// ------------------------------------------------------------------------
// View effects
// ------------------------------------------------------------------------

void R_PostViewEffects()
{
    const SystemVariables &sv = system_variables;
    view_effects_on = sv.post_bloom || Level(sv.post_filmgrain, 5) || Level(sv.post_motionblur, 5) ||
                      sv.post_dofblur || Level(sv.post_vignette, 4);
    if (CleanScreenshot || !FrameUsable())
        return;
    if (sv.post_bloom)
        V_PostBloom();
    FilmGrain();
    MotionBlur();
    if (sv.post_dofblur)
        V_PostDofBlur();
    Vignette();
}

// ------------------------------------------------------------------------
// Overbright glow
// ------------------------------------------------------------------------

struct GlowJob
{
    uint32_t *frame;
    uint32_t gain[3];       // red, green, blue
    uint64_t sums[kMaxFrameParts][3];
};

// min(255, c * (gain + 256) >> 8) is min(255, c + (c * gain >> 8)): c * 256
// has no fraction to lose.
static void GlowPixels(int32_t begin, int32_t end, int32_t part, void *context)
{
    GlowJob &j = *static_cast<GlowJob *>(context);
    const uint32_t gr = j.gain[0], gg = j.gain[1], gb = j.gain[2];
    uint64_t sr = 0, sg = 0, sb = 0;
    int32_t i = begin;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i gains = _mm_set_epi16(0, int16_t(gr), int16_t(gg), int16_t(gb), 0, int16_t(gr), int16_t(gg),
                                        int16_t(gb));
    const __m128i alpha = _mm_set1_epi32(int32_t(kOpaque));
    const __m128i red = _mm_set1_epi32(0xFF0000), green = _mm_set1_epi32(0xFF00), blue = _mm_set1_epi32(0xFF);
    __m128i vr = zero, vg = zero, vb = zero;
    for (; i + 4 <= end; i += 4)
    {
        __m128i *at = reinterpret_cast<__m128i *>(j.frame + i);
        const __m128i c = _mm_loadu_si128(at);
        // Each channel's bytes alone, summed by the byte-difference sum
        // against zero into two 64-bit lanes.
        vr = _mm_add_epi64(vr, _mm_sad_epu8(_mm_and_si128(c, red), zero));
        vg = _mm_add_epi64(vg, _mm_sad_epu8(_mm_and_si128(c, green), zero));
        vb = _mm_add_epi64(vb, _mm_sad_epu8(_mm_and_si128(c, blue), zero));
        const __m128i lo = _mm_unpacklo_epi8(c, zero), hi = _mm_unpackhi_epi8(c, zero);
        const __m128i glo = _mm_add_epi16(lo, _mm_srli_epi16(_mm_mullo_epi16(lo, gains), 8));
        const __m128i ghi = _mm_add_epi16(hi, _mm_srli_epi16(_mm_mullo_epi16(hi, gains), 8));
        _mm_storeu_si128(at, _mm_or_si128(_mm_packus_epi16(glo, ghi), alpha));
    }
    alignas(16) uint64_t lanes[3][2];
    _mm_store_si128(reinterpret_cast<__m128i *>(lanes[0]), vr);
    _mm_store_si128(reinterpret_cast<__m128i *>(lanes[1]), vg);
    _mm_store_si128(reinterpret_cast<__m128i *>(lanes[2]), vb);
    sr = lanes[0][0] + lanes[0][1];
    sg = lanes[1][0] + lanes[1][1];
    sb = lanes[2][0] + lanes[2][1];
#endif
    for (; i < end; ++i)
    {
        const uint32_t c = j.frame[i];
        const uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        sr += r, sg += g, sb += b;
        const uint32_t r2 = r + (r * gr >> 8), g2 = g + (g * gg >> 8), b2 = b + (b * gb >> 8);
        j.frame[i] = kOpaque | (r2 > 255 ? 255 : r2) << 16 | (g2 > 255 ? 255 : g2) << 8 | (b2 > 255 ? 255 : b2);
    }
    j.sums[part][0] += sr;
    j.sums[part][1] += sg;
    j.sums[part][2] += sb;
}

static void OverbrightGlow()
{
    if (!system_variables.post_overglow || game_state != gs_level ||
        (automap_active && !system_variables.automap_overlay))
        return;
    if (G_DisplayedPlayerHasFixedColormap())
        return;
    const size_t count = PixelCount();
    if (count > size_t(INT32_MAX))
        return;
    GlowJob job = {};
    job.frame = FrameBuffer;
    for (int c = 0; c < 3; ++c)
        job.gain[c] = uint32_t(glow_gain[c]);
    RunOverPixels(GlowPixels, &job);
    // The gains follow the screen's average colour over about 13 frames.
    for (int c = 0; c < 3; ++c)
    {
        uint64_t sum = 0;
        for (int p = 0; p < kMaxFrameParts; ++p)
            sum += job.sums[p][c];
        glow_gain[c] = int32_t((sum / count + 12 * uint64_t(glow_gain[c])) / 13);
    }
}

// ------------------------------------------------------------------------
// RGB drift
// ------------------------------------------------------------------------

struct DriftJob
{
    uint32_t *frame;
    int32_t height;
};

static void CopyToDrift(int32_t begin, int32_t end, int32_t, void *context)
{
    const DriftJob &j = *static_cast<const DriftJob *>(context);
    memcpy(drift_copy + size_t(begin) * size_t(j.height), j.frame + size_t(begin) * size_t(j.height),
           size_t(end - begin) * size_t(j.height) * 4);
}

static void DriftColumns(int32_t begin, int32_t end, int32_t, void *context)
{
    const DriftJob &j = *static_cast<const DriftJob *>(context);
    const size_t h = size_t(j.height);
    for (int32_t x = begin; x < end; ++x)
    {
        const uint32_t *red = drift_copy + size_t(drift_left[x]) * h;
        const uint32_t *green = drift_copy + size_t(x) * h;
        const uint32_t *blue = drift_copy + size_t(drift_right[x]) * h;
        uint32_t *out = j.frame + size_t(x) * h;
        for (size_t y = 0; y < h; ++y)
            out[y] = kOpaque | (red[y] & 0xFF0000) | (green[y] & 0xFF00) | (blue[y] & 0xFF);
    }
}

static void RgbDrift()
{
    const int32_t level = Level(system_variables.post_rgbdrift, 2);
    if (level == 0)
        return;
    const int32_t m = Multiplier();
    const int32_t s = level + (m >= 3 ? m - 2 : 0);
    const size_t count = PixelCount();
    if (count != drift_pixels)
    {
        free(drift_copy);
        drift_copy = static_cast<uint32_t *>(malloc(count * 4));
        drift_pixels = drift_copy != nullptr ? count : 0;
        if (drift_copy == nullptr)
            return;
    }
    const int32_t w = ScreenWidth;
    if (w != drift_width || s != drift_shift)
    {
        free(drift_left);
        free(drift_right);
        drift_left = static_cast<int32_t *>(malloc(size_t(w) * 4));
        drift_right = static_cast<int32_t *>(malloc(size_t(w) * 4));
        if (drift_left == nullptr || drift_right == nullptr)
        {
            free(drift_left);
            free(drift_right);
            drift_left = drift_right = nullptr;
            drift_width = drift_shift = -1;
            return;
        }
        for (int32_t x = 0; x < w; ++x)
        {
            drift_left[x] = x - s > 0 ? x - s : 0;
            drift_right[x] = x + s < w - 1 ? x + s : w - 1;
        }
        drift_width = w;
        drift_shift = s;
    }
    DriftJob job = {FrameBuffer, ScreenHeight};
    RunOverColumns(w, CopyToDrift, &job);
    RunOverColumns(w, DriftColumns, &job);
}

// ------------------------------------------------------------------------
// VHS line distortion
// ------------------------------------------------------------------------

static void VhsDistortion()
{
    if (!system_variables.post_vhsdist)
        return;
    const int32_t w = ScreenWidth, h = ScreenHeight;
    const uint32_t first = M_StepEffectSeed() >> 17;
    const uint32_t second = M_StepEffectSeed() >> 17;
    const uint32_t third = M_StepEffectSeed() >> 17;
    const int32_t band = int32_t(first % 3 + 4) * Multiplier();
    const int32_t range = band < h ? h - band : 1;
    const int32_t d = int32_t(third % 11);
    if (d == 5)
        return;
    const int32_t top = int32_t(second % uint32_t(range));
    const int32_t bottom = top + band < h ? top + band : h;
    const int32_t n = d < 5 ? 5 - d : d - 5;
    uint32_t *const frame = FrameBuffer;
    auto column = [&](int32_t x) { return frame + size_t(x) * size_t(h); };
    if (d < 5)
    {
        // Left: each column takes the band of the column n to its right.
        for (int32_t x = 0; x < w; ++x)
        {
            uint32_t *to = column(x);
            const uint32_t *from = x + n < w ? column(x + n) : nullptr;
            for (int32_t y = top; y < bottom; ++y)
                to[y] = from != nullptr ? from[y] | kOpaque : kOpaque;
        }
    }
    else
    {
        for (int32_t x = w - 1; x >= 0; --x)
        {
            uint32_t *to = column(x);
            const uint32_t *from = x - n >= 0 ? column(x - n) : nullptr;
            for (int32_t y = top; y < bottom; ++y)
                to[y] = from != nullptr ? from[y] | kOpaque : kOpaque;
        }
    }
}

// ------------------------------------------------------------------------
// Screen effects
// ------------------------------------------------------------------------

void R_PostScreenEffects()
{
    const SystemVariables &sv = system_variables;
    screen_effects_on = sv.post_overglow || Level(sv.post_rgbdrift, 2) || sv.post_vhsdist;
    if (CleanScreenshot || !FrameUsable())
        return;
    OverbrightGlow();
    RgbDrift();
    VhsDistortion();
}
