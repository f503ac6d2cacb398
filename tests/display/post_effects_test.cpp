/*
 * Tests the two full-frame effects, bloom and the edge blur, by running them in place on frames
 * built in memory. The fixture sets the global screen size, creates a surface and fills the global
 * frame buffer; a test then paints pixels, usually copies the frame, calls an effect and compares
 * the result. Expected values come from worked numbers, from general bounds, or from a slow
 * block-by-block model of the bloom. Since the effects take no arguments and overwrite the buffer,
 * the size must be set before the surface is created, and any copy must be taken before the call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "display/drawing.h"
#include "display/frame_workers.h"
#include "display/post_effects.h"
#include "display/window.h"

namespace {

// A frame surface of resolution n (no window needed), its pixels published
// as the frame buffer.
class PostEffects : public testing::Test
{
  protected:
    void MakeFrame(int n, uint32_t fill) { MakeFrame(320 * n, 200 * n, fill); }
    void MakeFrame(int w, int h, uint32_t fill)
    {
        NonWideWidth = ScreenWidth = w;
        ScreenHeight = h;
        ScreenArea = ScreenWidth * ScreenHeight;
        I_CreateFrameSurface();
        for (int i = 0; i < ScreenArea; ++i)
            FrameBuffer[i] = fill;
    }
    void TearDown() override
    {
        // Lifts the limit on workers that a test may have set, so that it does not carry over into
        // the next one.
        I_LimitFrameParts(0);
        // The null check lets this run twice: one test calls it after each case, and the framework
        // calls it again at the end.
        if (FrameSurface != nullptr)
            SDL_FreeSurface(FrameSurface);
        FrameSurface = nullptr;
        FrameBuffer = DrawTarget = nullptr;
    }
    // Pixels are stored column by column, so the next row is one element on and the next column is
    // ScreenHeight on: at 640 x 400, (2, 3) is element 803.
    static uint32_t &At(int x, int y) { return FrameBuffer[size_t(x) * size_t(ScreenHeight) + size_t(y)]; }
    static std::vector<uint32_t> Frame() { return std::vector<uint32_t>(FrameBuffer, FrameBuffer + ScreenArea); }
    void RandomFrame(unsigned seed)
    {
        std::mt19937 random(seed);
        for (int i = 0; i < ScreenArea; ++i)
            FrameBuffer[i] = 0xFF000000u | (random() & 0xFFFFFF);
    }
};

}  // namespace

TEST_F(PostEffects, BloomLeavesDarkFramesAlone)
{
    MakeFrame(2, 0xFF000000u);
    // No channel exceeds 160, so the weighted brightness is at most (160 + 6 * 160 + 3 * 160) >> 3
    // = 200. A pixel must be above 200 to glow, which puts this frame right at the limit.
    for (int x = 0; x < ScreenWidth; ++x)
        for (int y = 0; y < ScreenHeight; ++y)
            At(x, y) = 0xFF000000u | uint32_t((x * 7 + y) % 161) << 16 | uint32_t(y % 161) << 8 | 160u;
    const auto before = Frame();
    V_PostBloom();
    EXPECT_EQ(Frame(), before);
}

// One white 4 x 4 block at N = 2: the vertical pass gives 84, the horizontal
// 27, and the nine blocks around it gain 27 >> 2 = 6 per channel.
TEST_F(PostEffects, BloomOfOneWhiteBlock)
{
    MakeFrame(2, 0xFF000000u);
    for (int x = 40; x < 44; ++x)
        for (int y = 40; y < 44; ++y)
            At(x, y) = 0xFFFFFFFFu;
    V_PostBloom();
    for (int x = 0; x < ScreenWidth; ++x)
        for (int y = 0; y < ScreenHeight; ++y)
        {
            const bool white = x >= 40 && x < 44 && y >= 40 && y < 44;
            // Pixels 40 to 43 are exactly block 10 each way, and a radius of one block lights
            // blocks 9 to 11, pixels 36 to 47. The white block gains 6 too but stays capped at
            // 255.
            const bool lit = x >= 36 && x < 48 && y >= 36 && y < 48;
            const uint32_t want = white ? 0xFFFFFFFFu : lit ? 0xFF060606u : 0xFF000000u;
            ASSERT_EQ(At(x, y), want) << x << "," << y;
        }
}

// The bloom worked out block by block straight from its definition, on a
// column-major frame of w x h at multiplier n.
std::vector<uint32_t> ReferenceBloom(std::vector<uint32_t> frame, int w, int h, int n)
{
    // Division rounds down and the last block takes the remainder: a width of 646 gives 161
    // blocks, the last running from column 640 to 645.
    const int bw = w / 4, bh = h / 4;
    auto channel = [](uint32_t c, int shift) { return int((c >> shift) & 0xFF); };
    // Both block buffers are stored row by row, unlike the frame. The zeros in work matter,
    // because the vertical pass skips the outer rows and the horizontal pass still reads them.
    std::vector<uint32_t> bright(size_t(bw) * size_t(bh)), work(bright.size(), 0);
    for (int by = 0; by < bh; ++by)
        for (int bx = 0; bx < bw; ++bx)
        {
            int sum[3] = {}, count = 0;
            for (int x = bx * 4; x < (bx == bw - 1 ? w : bx * 4 + 4); ++x)
                for (int y = by * 4; y < (by == bh - 1 ? h : by * 4 + 4); ++y)
                {
                    const uint32_t c = frame[size_t(x) * size_t(h) + size_t(y)];
                    // Only pixels above the limit enter the sum and the count, so dark pixels in a
                    // mixed block do not dim its mean. Full green alone gives 1530 >> 3 = 191 and
                    // does not pass.
                    if ((channel(c, 0) + 6 * channel(c, 8) + 3 * channel(c, 16)) >> 3 > 200)
                        sum[0] += channel(c, 16), sum[1] += channel(c, 8), sum[2] += channel(c, 0), ++count;
                }
            bright[size_t(by) * size_t(bw) + size_t(bx)] =
                count ? 0xFF000000u | uint32_t(sum[0] / count) << 16 | uint32_t(sum[1] / count) << 8 |
                            uint32_t(sum[2] / count)
                      : 0;
        }
    const int r = n < 3 ? 1 : 2;
    // A rounded-down 16-bit fixed-point reciprocal, which can land one below true division: for
    // three blocks k is 21845, and 255 * 21845 >> 16 is 84, not 85.
    const uint32_t k = 65536 / (2 * r + 1);
    auto box = [&](const std::vector<uint32_t> &in, int x, int y, int dx, int dy) {
        uint32_t sum[3] = {};
        for (int i = -r; i <= r; ++i)
        {
            const uint32_t c = in[size_t(y + i * dy) * size_t(bw) + size_t(x + i * dx)];
            sum[0] += channel(c, 16), sum[1] += channel(c, 8), sum[2] += channel(c, 0);
        }
        return 0xFF000000u | (sum[0] * k >> 16) << 16 | (sum[1] * k >> 16) << 8 | (sum[2] * k >> 16);
    };
    for (int bx = 0; bx < bw; ++bx)
        for (int y = r; y <= bh - 1 - r; ++y)
            work[size_t(y) * size_t(bw) + size_t(bx)] = box(bright, bx, y, 0, 1);
    // Reads work and writes back into bright, so the r outermost columns on each side keep their
    // unblurred means.
    for (int by = 0; by < bh; ++by)
        for (int x = r; x <= bw - 1 - r; ++x)
            bright[size_t(by) * size_t(bw) + size_t(x)] = box(work, x, by, 1, 0);
    // The glow is added at a quarter of its strength up to n = 2 and at half above: 27 adds 6 or
    // 13.
    const int s = n <= 2 ? 1 : 2;
    for (int by = 0; by < bh; ++by)
        for (int bx = 0; bx < bw; ++bx)
        {
            const uint32_t b = bright[size_t(by) * size_t(bw) + size_t(bx)];
            if ((b & 0xFFFFFF) == 0)
                continue;
            for (int x = bx * 4; x < (bx == bw - 1 ? w : bx * 4 + 4); ++x)
                for (int y = by * 4; y < (by == bh - 1 ? h : by * 4 + 4); ++y)
                {
                    uint32_t &c = frame[size_t(x) * size_t(h) + size_t(y)];
                    uint32_t out = 0xFF000000u;
                    for (int shift : {16, 8, 0})
                        out |= uint32_t(std::min(channel(c, shift) + ((s * channel(b, shift)) >> 2), 255)) << shift;
                    c = out;
                }
        }
    return frame;
}

// Whole frames against the definition: the sizes of every resolution class,
// blocks with remainders (6 columns, 7 rows), and the frame shared among one,
// three and the default number of workers.
TEST_F(PostEffects, BloomMatchesItsDefinition)
{
    struct Case
    {
        // Only the model is given n; the effect has to derive its own from the screen size. The
        // values match the height over 200, rounded down: 1203 gives 6, whereas 1286 / 320 would
        // give 4.
        int w, h, n;
    } cases[] = {{320, 200, 1}, {646, 402, 2}, {1286, 1203, 6}, {1920, 1200, 6}};
    for (const Case &c : cases)
        for (int parts : {1, 3, 0})
        {
            MakeFrame(c.w, c.h, 0);
            std::mt19937 random(unsigned(c.w + parts));
            // Patches of bright and dark pixels, some blocks mixed.
            for (int i = 0; i < ScreenArea; ++i)
                FrameBuffer[i] = 0xFF000000u | (random() & 0xFFFFFF) | ((i / 37) % 3 == 0 ? 0xE0E0E0u : 0);
            const auto want = ReferenceBloom(Frame(), c.w, c.h, c.n);
            I_LimitFrameParts(parts);
            V_PostBloom();
            ASSERT_EQ(Frame(), want) << c.w << " x " << c.h << ", parts " << parts;
            // Frees this case's surface before the next MakeFrame creates another.
            TearDown();
        }
}

TEST_F(PostEffects, BloomNeverDarkensOrOverflows)
{
    for (int n : {1, 3, 6})
    {
        MakeFrame(n, 0);
        RandomFrame(unsigned(n));
        // Raises every channel of each third pixel to at least 240, so its brightness is at least
        // 2400 >> 3 = 300 and there is something to glow.
        for (int i = 0; i < ScreenArea; i += 3)
            FrameBuffer[i] |= 0xF0F0F0u;
        const auto before = Frame();
        V_PostBloom();
        bool changed = false;
        for (int i = 0; i < ScreenArea; ++i)
            for (int s = 0; s < 24; s += 8)
            {
                // Comparing channel by channel also exposes wrapping: 250 + 13 without the cap
                // would come out as 7.
                ASSERT_GE((FrameBuffer[i] >> s) & 0xFF, (before[size_t(i)] >> s) & 0xFF) << n;
                changed |= FrameBuffer[i] != before[size_t(i)];
            }
        EXPECT_TRUE(changed) << n;
    }
}

// At N = 2 on 640 x 400 only pixels at least 300 from the centre change: the
// corners. Columns 0 and W - 1 never change.
TEST_F(PostEffects, DepthOfFieldBlursOnlyOutsideTheCircle)
{
    for (int n : {2, 3, 5})
    {
        MakeFrame(n, 0);
        RandomFrame(unsigned(10 + n));
        const auto before = Frame();
        V_PostDofBlur();
        const int64_t cx = ScreenWidth / 2, cy = ScreenHeight / 2;
        // The radius is 150 * n, kept squared so that the comparison needs no root: n = 2 gives
        // 90000, or 300 squared.
        const int64_t radius_squared = int64_t(n) * n * 22500;
        int changed = 0;
        for (int x = 0; x < ScreenWidth; ++x)
            for (int y = 0; y < ScreenHeight; ++y)
            {
                const uint32_t was = before[size_t(x) * size_t(ScreenHeight) + size_t(y)];
                const bool inside = (x - cx) * (x - cx) + (y - cy) * (y - cy) < radius_squared;
                if (inside || x == 0 || x == ScreenWidth - 1)
                {
                    ASSERT_EQ(At(x, y), was) << n << " at " << x << "," << y;
                }
                // A blurred pixel may happen to keep its value, so changes outside the circle are
                // counted rather than demanded of each pixel.
                changed += At(x, y) != was;
            }
        EXPECT_GT(changed, 1000) << n;
    }
}

// The 3 x 3 box in place: a pixel averages its already blurred neighbours
// above and to the left; the top row averages the six pixels on screen.
TEST_F(PostEffects, DepthOfFieldBoxInPlace)
{
    MakeFrame(1, 0xFF000000u);
    // At 320 x 200 this pixel is 159 columns and 99 rows from the centre: 35082 squared, beyond
    // the 22500 of the circle, so it is blurred.
    At(1, 1) = 0xFF000000u | 90u << 16;
    V_PostDofBlur();
    // (1, 1): 90 / 9 = 10. (1, 2) then sees the blurred 10: 10 / 9 = 1.
    // (2, 1) sees 10 + 1: 1; (2, 2) sees 10 + 1 + 1: 1; (3, 3) only 1: 0.
    // (1, 0), done last, sees 10 + 1 among its six: 1.
    EXPECT_EQ(At(1, 1), 0xFF000000u | 10u << 16);
    // This tells the in-place blur from one reading an untouched copy, which would still see 90
    // here and give 10.
    EXPECT_EQ(At(1, 2), 0xFF000000u | 1u << 16);
    EXPECT_EQ(At(2, 1), 0xFF000000u | 1u << 16);
    EXPECT_EQ(At(2, 2), 0xFF000000u | 1u << 16);
    EXPECT_EQ(At(3, 3), 0xFF000000u);
    EXPECT_EQ(At(1, 0), 0xFF000000u | 1u << 16);
}

TEST_F(PostEffects, NothingWithoutAFrameOrOnTinyFrames)
{
    FrameSurface = nullptr;
    FrameBuffer = nullptr;
    V_PostBloom();
    V_PostDofBlur();
    NonWideWidth = ScreenWidth = 6;
    ScreenHeight = 6;
    ScreenArea = 36;
    I_CreateFrameSurface();
    // The height is even, so i & 1 follows the row: odd rows are white and even rows zero. A box
    // blur would show, turning (1, 1) from 255 into 3 * 255 / 9 = 85.
    for (int i = 0; i < 36; ++i)
        FrameBuffer[i] = 0xFFFFFFFFu * uint32_t(i & 1);
    const auto before = Frame();
    V_PostDofBlur();
    EXPECT_EQ(Frame(), before);
    V_PostBloom();  // a single block of 6 x 6
    EXPECT_EQ(Frame().size(), 36u);
}
