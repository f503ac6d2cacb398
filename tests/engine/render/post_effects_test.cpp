// The first game's picture effects on small frames: each effect's pixels
// worked out from its rules, the effects off leaving the frame alone, the
// same picture whatever the number of parts, and the cosmetic random kept
// apart from the play random.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "config/system_variables.h"
#include "display/drawing.h"
#include "display/frame_workers.h"
#include "display/window.h"
#include "karn/flow/game_actions.h"
#include "karn/play/player.h"
#include "engine/play/random.h"
#include "karn/render/automap.h"
#include "engine/render/post_effects.h"
#include "net/tic_loop.h"
#include "display/game_hooks.h"
#include "karn/flow/game_main.h"
#include "karn/flow/rewind.h"
#include "engine/render/view_frame.h"

namespace {

struct Rgb
{
    uint32_t r, g, b;
};

uint32_t Colour(Rgb c)
{
    return 0xFF000000u | c.r << 16 | c.g << 8 | c.b;
}

// A frame surface of w x h pixels (no window), every effect off, the level
// state with the full view; the globals it changes come back afterwards.
class PostEffectsTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        saved_variables_ = system_variables;
        saved_ = {ScreenWidth, ScreenHeight, NonWideWidth, ScreenArea, gametic, game_state, automap_active,
                  display_player, CleanScreenshot, players[0].fixed_colormap};
        saved_seed_ = effect_seed;
        SystemVariables &sv = system_variables;
        sv.post_homshimmer = sv.post_supersample = sv.post_bloom = sv.post_filmgrain = sv.post_motionblur = 0;
        sv.post_dofblur = sv.post_vignette = sv.post_overglow = sv.post_rgbdrift = sv.post_vhsdist = 0;
        sv.vid_uncapped_fps = 0;
        sv.dp_screen_size = 11;
        sv.automap_overlay = 0;
        gametic = 100;
        game_state = gs_level;
        automap_active = 0;
        display_player = 0;
        CleanScreenshot = 0;
        players[0].fixed_colormap = 0;
        I_LimitFrameParts(0);
        R_ResetPostEffects();
        MakeFrame(320, 200, 0xFF000000u);
    }
    void TearDown() override
    {
        R_ResetPostEffects();
        I_LimitFrameParts(0);
        if (FrameSurface != nullptr)
            SDL_FreeSurface(FrameSurface);
        FrameSurface = nullptr;
        FrameBuffer = DrawTarget = nullptr;
        system_variables = saved_variables_;
        ScreenWidth = saved_[0];
        ScreenHeight = saved_[1];
        NonWideWidth = saved_[2];
        ScreenArea = saved_[3];
        gametic = saved_[4];
        game_state = saved_[5];
        automap_active = saved_[6];
        display_player = saved_[7];
        CleanScreenshot = saved_[8];
        players[0].fixed_colormap = saved_[9];
        effect_seed = saved_seed_;
    }

    void MakeFrame(int w, int h, uint32_t fill)
    {
        NonWideWidth = ScreenWidth = w;
        ScreenHeight = h;
        ScreenArea = w * h;
        system_variables.vid_resolution = h / 200 > 0 ? h / 200 : 1;
        I_CreateFrameSurface();
        Fill(fill);
    }
    static void Fill(uint32_t colour)
    {
        for (int i = 0; i < ScreenArea; ++i)
            FrameBuffer[i] = colour;
    }
    static void RandomFrame(unsigned seed)
    {
        std::mt19937 random(seed);
        for (int i = 0; i < ScreenArea; ++i)
            FrameBuffer[i] = 0xFF000000u | (random() & 0xFFFFFF);
    }
    static uint32_t &At(int x, int y) { return FrameBuffer[size_t(x) * size_t(ScreenHeight) + size_t(y)]; }
    static std::vector<uint32_t> Frame() { return std::vector<uint32_t>(FrameBuffer, FrameBuffer + ScreenArea); }
    static void SetFrame(const std::vector<uint32_t> &pixels)
    {
        std::copy(pixels.begin(), pixels.end(), FrameBuffer);
    }
    static uint32_t Channel(uint32_t c, int shift) { return (c >> shift) & 0xFF; }

    SystemVariables saved_variables_;
    std::vector<int32_t> saved_;
    uint32_t saved_seed_ = 0;
};

// Every effect at its top level, for the tests that run them all.
void AllEffectsOn()
{
    SystemVariables &sv = system_variables;
    sv.post_supersample = 2;
    sv.post_bloom = 1;
    sv.post_filmgrain = 3;
    sv.post_motionblur = 2;
    sv.post_dofblur = 1;
    sv.post_vignette = 2;
    sv.post_overglow = 1;
    sv.post_rgbdrift = 2;
    sv.post_vhsdist = 1;
}

}  // namespace

// ------------------------------------------------------------------------
// Everything off
// ------------------------------------------------------------------------

TEST_F(PostEffectsTest, EffectsOffLeaveTheFrameByteForByte)
{
    RandomFrame(7);
    // Alpha bytes other than 0xFF too: nothing may touch a pixel.
    At(3, 4) = 0x12345678u;
    const auto before = Frame();
    effect_seed = 99;
    R_PostSupersample();
    R_PostViewEffects();
    R_PostScreenEffects();
    EXPECT_EQ(Frame(), before);
    EXPECT_EQ(view_effects_on, 0);
    EXPECT_EQ(screen_effects_on, 0);
    EXPECT_EQ(effect_seed, 99u);
}

// A clean screenshot is taken without the view and screen effects, but
// with the smoothing; the flags still follow the settings.
TEST_F(PostEffectsTest, CleanScreenshotSkipsAllButTheSmoothing)
{
    AllEffectsOn();
    system_variables.post_supersample = 0;
    CleanScreenshot = 1;
    RandomFrame(8);
    const auto before = Frame();
    R_PostViewEffects();
    R_PostScreenEffects();
    EXPECT_EQ(Frame(), before);
    EXPECT_EQ(view_effects_on, 1);
    EXPECT_EQ(screen_effects_on, 1);
    system_variables.post_supersample = 1;
    R_PostSupersample();
    EXPECT_NE(Frame(), before);
}

// No surface, or one of another depth: every effect leaves the pixels.
TEST_F(PostEffectsTest, NothingWithoutAFourByteSurface)
{
    AllEffectsOn();
    system_variables.post_homshimmer = 1;
    std::vector<uint32_t> pixels(size_t(ScreenArea), 0xFF405060u);
    SDL_Surface *surface = FrameSurface;
    FrameSurface = nullptr;
    uint32_t *buffer = FrameBuffer;
    FrameBuffer = pixels.data();
    R_HomShimmer(0, 0, 320, 200);
    R_PostSupersample();
    R_PostViewEffects();
    R_PostScreenEffects();
    EXPECT_EQ(pixels, std::vector<uint32_t>(size_t(ScreenArea), 0xFF405060u));
    FrameSurface = SDL_CreateRGBSurfaceWithFormat(0, ScreenHeight, ScreenWidth, 16, SDL_PIXELFORMAT_RGB565);
    ASSERT_NE(FrameSurface, nullptr);
    R_HomShimmer(0, 0, 320, 200);
    R_PostSupersample();
    R_PostViewEffects();
    R_PostScreenEffects();
    EXPECT_EQ(pixels, std::vector<uint32_t>(size_t(ScreenArea), 0xFF405060u));
    SDL_FreeSurface(FrameSurface);
    FrameSurface = surface;
    FrameBuffer = buffer;
}

// ------------------------------------------------------------------------
// Vignette
// ------------------------------------------------------------------------

// 320 x 200: cx = 160, cy = 100, m = 160^2 + 100^2 = 35600. A corner lies at
// d = m, so it takes the full strength; the centre keeps its colour.
TEST_F(PostEffectsTest, VignetteFactorsAtCornersAndCentre)
{
    struct Case
    {
        int level, x, y;
        Rgb expected;
    } cases[] = {
        {4, 0, 0, {0, 0, 0}},            // k 255: x 1 >> 8
        {1, 0, 0, {137, 68, 175}},       // k 80: x 176 >> 8
        {2, 0, 100, {118, 59, 151}},     // d 25600: a = 146 x 25600 / 35600 = 104
        {3, 319, 199, {46, 23, 58}},     // d 35082: a = 200 x 35082 / 35600 = 197
        {4, 160, 100, {200, 100, 255}},  // d 0
        {1, 160, 100, {200, 100, 255}},
    };
    for (const Case &c : cases)
    {
        Fill(Colour({200, 100, 255}));
        system_variables.post_vignette = c.level;
        R_PostViewEffects();
        EXPECT_EQ(At(c.x, c.y), Colour(c.expected)) << c.level << " at " << c.x << ", " << c.y;
        EXPECT_EQ(view_effects_on, 1);
    }
}

// Every pixel of frames whose heights are not multiples of four (the
// pixels after the last group of four) against the formula itself.
TEST_F(PostEffectsTest, VignetteEveryPixelFollowsTheFormula)
{
    const int sizes[][2] = {{320, 200}, {7, 5}, {33, 17}, {2, 1}};
    const uint32_t strengths[] = {0, 80, 146, 200, 255};
    for (const auto &size : sizes)
        for (int level = 1; level <= 4; ++level)
        {
            MakeFrame(size[0], size[1], 0);
            RandomFrame(unsigned(level * 100 + size[0]));
            const auto before = Frame();
            system_variables.post_vignette = level;
            R_PostViewEffects();
            const int64_t cx = size[0] / 2, cy = size[1] / 2, m = cx * cx + cy * cy, k = strengths[level];
            int wrong = 0;
            for (int x = 0; x < size[0]; ++x)
                for (int y = 0; y < size[1]; ++y)
                {
                    const int64_t d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                    const uint32_t f = uint32_t(256 - (d < m ? k * d / m : k));
                    const uint32_t c = before[size_t(x) * size_t(size[1]) + size_t(y)];
                    const uint32_t want = 0xFF000000u | (Channel(c, 16) * f >> 8) << 16 |
                                          (Channel(c, 8) * f >> 8) << 8 | (Channel(c, 0) * f >> 8);
                    if (At(x, y) != want && ++wrong < 4)
                        ADD_FAILURE() << size[0] << "x" << size[1] << " level " << level << " at " << x << ", " << y;
                }
            EXPECT_EQ(wrong, 0);
        }
}

// ------------------------------------------------------------------------
// Film grain
// ------------------------------------------------------------------------

// Seed 1: the first step gives 2745024, random value 20 = r1; the second
// step 3357800067 becomes the seed, random value 25617, shift (25617 & 7) + 1
// = 2. Pixel 1 at g = 1: v = 9 xor 20 = 29, (29 >> 2) xor 29 = 26, 26 mod 5
// = 1, noise -1.
TEST_F(PostEffectsTest, GrainOfAFixedSeed)
{
    struct Case
    {
        int g;
        int noise[8];
    } cases[] = {
        {1, {0, -1, 0, 0, -2, -2, 0, 1}},
        {3, {-2, -6, 1, 6, 2, -3, -3, 1}},
        {5, {7, -5, -3, 2, 8, 3, -10, 2}},
    };
    for (const Case &c : cases)
    {
        R_ResetPostEffects();
        Fill(Colour({128, 128, 128}));
        effect_seed = 1;
        system_variables.post_filmgrain = c.g;
        R_PostViewEffects();
        EXPECT_EQ(effect_seed, 3357800067u);
        for (int i = 0; i < 8; ++i)
        {
            const uint32_t v = uint32_t(128 + c.noise[i]);
            EXPECT_EQ(FrameBuffer[i], Colour({v, v, v})) << "g " << c.g << " pixel " << i;
        }
    }
}

// The noise stays within +-2g, adds the same amount to each channel, clamps
// at 0 and 255, and is the same on every frame of one tic.
TEST_F(PostEffectsTest, GrainBoundsAndOneTicOneNoise)
{
    for (int g = 1; g <= 5; ++g)
    {
        R_ResetPostEffects();
        effect_seed = uint32_t(g * 7919);
        system_variables.post_filmgrain = g;
        Fill(Colour({128, 3, 252}));
        R_PostViewEffects();
        const auto first = Frame();
        int low = 0, high = 0;
        for (uint32_t p : first)
        {
            const int n = int(Channel(p, 16)) - 128;
            ASSERT_GE(n, -2 * g);
            ASSERT_LE(n, 2 * g);
            low = std::min(low, n);
            high = std::max(high, n);
            ASSERT_EQ(int(Channel(p, 8)), std::clamp(3 + n, 0, 255));
            ASSERT_EQ(int(Channel(p, 0)), std::clamp(252 + n, 0, 255));
            ASSERT_EQ(p >> 24, 0xFFu);
        }
        EXPECT_EQ(low, -2 * g);
        EXPECT_EQ(high, 2 * g);
        const uint32_t seed = effect_seed;
        Fill(Colour({128, 3, 252}));
        R_PostViewEffects();
        EXPECT_EQ(Frame(), first) << "same tic";
        EXPECT_EQ(effect_seed, seed);
        ++gametic;
        Fill(Colour({128, 3, 252}));
        R_PostViewEffects();
        EXPECT_NE(Frame(), first) << "next tic";
        EXPECT_NE(effect_seed, seed);
    }
}

// ------------------------------------------------------------------------
// Motion blur
// ------------------------------------------------------------------------

// Capped: the history starts black, so the first frame is the current one
// x c >> 8; the next blends with that result. (200, 100, 50) then
// (0, 255, 100), level 1: 200 x 205 >> 8 = 160, then 160 x 51 >> 8 = 31.
TEST_F(PostEffectsTest, MotionBlurBlendsTwoFrames)
{
    struct Case
    {
        int level;
        Rgb first, second;
    } cases[] = {
        {1, {160, 80, 40}, {31, 220, 88}},
        {2, {139, 69, 34}, {41, 199, 80}},
        {3, {120, 60, 30}, {47, 177, 72}},
        {4, {100, 50, 25}, {50, 152, 62}},
        {5, {20, 10, 5}, {17, 34, 14}},  // 230/256 of the history stays
    };
    for (const Case &c : cases)
    {
        R_ResetPostEffects();
        system_variables.post_motionblur = c.level;
        Fill(Colour({200, 100, 50}));
        R_PostViewEffects();
        EXPECT_EQ(At(0, 0), Colour(c.first)) << c.level;
        EXPECT_EQ(At(319, 199), Colour(c.first)) << c.level;
        Fill(Colour({0, 255, 100}));
        R_PostViewEffects();
        EXPECT_EQ(At(5, 7), Colour(c.second)) << c.level;
        EXPECT_EQ(At(319, 199), Colour(c.second)) << c.level;
    }
}

// Uncapped, the two histories take turns: frames A, B, C, A at level 2 give
// A x 179 >> 8, B x 179 >> 8 (the other, black history), then C over the
// first result and A over the second.
TEST_F(PostEffectsTest, MotionBlurUncappedBlendsWithTwoFramesBefore)
{
    system_variables.vid_uncapped_fps = 1;
    system_variables.post_motionblur = 2;
    const Rgb frames[] = {{200, 100, 50}, {0, 255, 100}, {90, 30, 240}, {200, 100, 50}};
    const Rgb expected[] = {{139, 69, 34}, {0, 178, 69}, {104, 41, 178}, {139, 123, 55}};
    for (int i = 0; i < 4; ++i)
    {
        Fill(Colour(frames[i]));
        R_PostViewEffects();
        EXPECT_EQ(At(17, 33), Colour(expected[i])) << "frame " << i;
    }
}

// A new screen size starts a black history.
TEST_F(PostEffectsTest, MotionBlurHistoryClearedOnANewSize)
{
    system_variables.post_motionblur = 4;
    Fill(Colour({200, 100, 50}));
    R_PostViewEffects();
    R_PostViewEffects();
    MakeFrame(640, 400, Colour({200, 100, 50}));
    R_PostViewEffects();
    EXPECT_EQ(At(639, 399), Colour({100, 50, 25}));
}

// ------------------------------------------------------------------------
// Supersampled smoothing
// ------------------------------------------------------------------------

uint32_t Pattern(int x, int y)
{
    return 0xFF000000u | uint32_t((x * 7 + y) & 255) << 16 | uint32_t((x + 3 * y) & 255) << 8 | uint32_t((x * y) & 255);
}

// Blocks from the top left corner, the edge blocks smaller; with the status
// bar shown its 32 x m rows stay as they are. Block (0, 0) at b = 2: red
// 0 + 1 + 7 + 8 = 16 / 4, green 0 + 3 + 1 + 4 = 8 / 4, blue 1 / 4. The last
// block at b = 3 is 2 x 2 at (318, 198): red (120 + 121 + 127 + 128) / 4 =
// 124, green (144 + 147 + 145 + 148) / 4 = 146, blue (244 + 50 + 186 + 249)
// / 4 = 182.
TEST_F(PostEffectsTest, SupersampleBlockAverages)
{
    struct Case
    {
        int level, screen_size, automap, overlay;
        int x, y;
        uint32_t expected;
    } cases[] = {
        {1, 11, 0, 0, 1, 1, 0xFF040200u},
        {2, 11, 0, 0, 318, 198, 0xFF7C92B6u},
        {2, 11, 0, 0, 319, 199, 0xFF7C92B6u},
        // Status bar: rows 0..167 only; at b = 5 the last block rows are
        // 165..167.
        {4, 10, 0, 0, 317, 166, 0xFF512F7Cu},
        {4, 10, 0, 0, 317, 168, Pattern(317, 168)},
        {4, 15, 1, 0, 317, 168, Pattern(317, 168)},
        // The automap as an overlay shows no bar: the block at (315, 195).
        {4, 15, 1, 1, 317, 199, 0xFF708C94u},
    };
    for (const Case &c : cases)
    {
        system_variables.post_supersample = c.level;
        system_variables.dp_screen_size = c.screen_size;
        system_variables.automap_overlay = c.overlay;
        automap_active = c.automap;
        for (int x = 0; x < 320; ++x)
            for (int y = 0; y < 200; ++y)
                At(x, y) = Pattern(x, y);
        R_PostSupersample();
        EXPECT_EQ(At(c.x, c.y), c.expected) << c.level << " at " << c.x << ", " << c.y;
    }
}

// The smoothing's rule written out: blocks of b x b from the top left
// corner over the first `rows` rows, the edge blocks smaller, each pixel the
// truncated channel averages of its block; the rows below stay as they are.
std::vector<uint32_t> SmoothedByTheRule(const std::vector<uint32_t> &before, int w, int h, int rows, int b)
{
    std::vector<uint32_t> after = before;
    for (int x0 = 0; x0 < w; x0 += b)
        for (int y0 = 0; y0 < rows; y0 += b)
        {
            const int x1 = std::min(x0 + b, w), y1 = std::min(y0 + b, rows);
            uint32_t r = 0, g = 0, bl = 0, n = 0;
            for (int x = x0; x < x1; ++x)
                for (int y = y0; y < y1; ++y)
                {
                    const uint32_t c = before[size_t(x) * size_t(h) + size_t(y)];
                    r += (c >> 16) & 0xFF, g += (c >> 8) & 0xFF, bl += c & 0xFF, ++n;
                }
            const uint32_t want = 0xFF000000u | (r / n) << 16 | (g / n) << 8 | (bl / n);
            for (int x = x0; x < x1; ++x)
                for (int y = y0; y < y1; ++y)
                    after[size_t(x) * size_t(h) + size_t(y)] = want;
        }
    return after;
}

// Every block size on frames whose width and height leave edge blocks (and
// rows past the last group of four), with and without the status bar, in one
// to four parts: 967 x 601 is shared among four parts at every block size,
// 320 x 200 and 13 x 11 stay in one.
TEST_F(PostEffectsTest, SupersampleEveryBlockFollowsTheRule)
{
    struct Case
    {
        int w, h, screen_size;
    } cases[] = {{320, 200, 11}, {13, 11, 11}, {967, 601, 11}, {967, 601, 10}};
    for (const Case &c : cases)
        for (int level = 1; level <= 6; ++level)
        {
            MakeFrame(c.w, c.h, 0);
            system_variables.dp_screen_size = c.screen_size;
            system_variables.post_supersample = level;
            const int rows = c.screen_size < 11 ? c.h - 32 * system_variables.vid_resolution : c.h;
            RandomFrame(unsigned(level));
            const auto before = Frame();
            const auto want = SmoothedByTheRule(before, c.w, c.h, rows, level + 1);
            for (int parts = 1; parts <= kMaxFrameParts; ++parts)
            {
                I_LimitFrameParts(parts);
                SetFrame(before);
                R_PostSupersample();
                int wrong = 0;
                for (int x = 0; x < c.w; ++x)
                    for (int y = 0; y < c.h; ++y)
                        if (At(x, y) != want[size_t(x) * size_t(c.h) + size_t(y)] && ++wrong < 4)
                            ADD_FAILURE() << c.w << "x" << c.h << " rows " << rows << " b " << level + 1 << " parts "
                                          << parts << " at " << x << ", " << y;
                EXPECT_EQ(wrong, 0);
            }
        }
}

// ------------------------------------------------------------------------
// Overbright glow
// ------------------------------------------------------------------------

// (100, 50, 200): the gains start at 0, then follow (average + 12 gain) / 13:
// (7, 3, 15), then (14, 6, 29). Frame 2: 100 x 263 >> 8 = 102, 50 x 259 >> 8
// = 50, 200 x 271 >> 8 = 211; frame 3: 105, 51, 222.
TEST_F(PostEffectsTest, GlowGainsFollowTheAverage)
{
    system_variables.post_overglow = 1;
    const Rgb expected[] = {{100, 50, 200}, {102, 50, 211}, {105, 51, 222}};
    for (const Rgb &e : expected)
    {
        Fill(Colour({100, 50, 200}));
        R_PostScreenEffects();
        EXPECT_EQ(At(0, 0), Colour(e));
        EXPECT_EQ(At(319, 199), Colour(e));
        EXPECT_EQ(screen_effects_on, 1);
    }
    // Gains now (20, 9, 42); blue 250 x 298 >> 8 = 291, capped.
    Fill(Colour({100, 50, 250}));
    R_PostScreenEffects();
    EXPECT_EQ(At(3, 3), Colour({107, 51, 255}));
}

// Only in the level with the view showing and no fixed colour map.
TEST_F(PostEffectsTest, GlowOnlyOverTheLevelView)
{
    struct Case
    {
        int state, automap, overlay, fixed;
        bool glows;
    } cases[] = {
        {gs_level, 0, 0, 0, true}, {gs_level, 1, 1, 0, true},   {gs_level, 1, 0, 0, false},
        {gs_level, 0, 0, 32, false}, {gs_intermission, 0, 0, 0, false}, {gs_title, 0, 0, 0, false},
    };
    system_variables.post_overglow = 1;
    for (const Case &c : cases)
    {
        R_ResetPostEffects();
        game_state = c.state;
        automap_active = c.automap;
        system_variables.automap_overlay = c.overlay;
        players[0].fixed_colormap = c.fixed;
        Fill(Colour({100, 50, 200}));
        R_PostScreenEffects();
        Fill(Colour({100, 50, 200}));
        R_PostScreenEffects();
        EXPECT_EQ(At(9, 9), c.glows ? Colour({102, 50, 211}) : Colour({100, 50, 200}))
            << c.state << " " << c.automap << " " << c.overlay << " " << c.fixed;
    }
}

// ------------------------------------------------------------------------
// RGB drift
// ------------------------------------------------------------------------

// Red from s columns to the left, blue from s to the right, clamped at the
// edges; s = level + (m - 2 from m = 3 on). Each case follows the last
// without a reset, so the source columns are rebuilt for each new shift.
TEST_F(PostEffectsTest, RgbDriftShiftsRedAndBlue)
{
    struct Case
    {
        int m, level, shift;
    } cases[] = {{1, 1, 1}, {1, 2, 2}, {2, 2, 2}, {3, 1, 2}, {3, 2, 3}, {4, 2, 4}};
    for (const Case &c : cases)
    {
        MakeFrame(320 * c.m, 200 * c.m, 0);
        const int w = ScreenWidth, h = ScreenHeight;
        auto source = [&](int x, int y) {
            return 0xFF000000u | uint32_t(x & 255) << 16 | uint32_t(y & 255) << 8 | uint32_t((x * 3 + 1) & 255);
        };
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y)
                At(x, y) = source(x, y);
        system_variables.post_rgbdrift = c.level;
        R_PostScreenEffects();
        int wrong = 0;
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; y += 7)
            {
                const int left = std::max(x - c.shift, 0), right = std::min(x + c.shift, w - 1);
                const uint32_t want = 0xFF000000u | (source(left, y) & 0xFF0000) | (source(x, y) & 0xFF00) |
                                      (source(right, y) & 0xFF);
                if (At(x, y) != want && ++wrong < 4)
                    ADD_FAILURE() << "m " << c.m << " level " << c.level << " at " << x << ", " << y;
            }
        EXPECT_EQ(wrong, 0);
        // The edges: column 0 keeps its own red, the last its own blue.
        EXPECT_EQ(At(0, 0) & 0xFF0000, source(0, 0) & 0xFF0000);
        EXPECT_EQ(At(w - 1, 0) & 0xFF, source(w - 1, 0) & 0xFF);
        EXPECT_EQ(At(c.shift, 0) & 0xFF0000, source(0, 0) & 0xFF0000);
    }
}

// ------------------------------------------------------------------------
// VHS line distortion
// ------------------------------------------------------------------------

// Worked out from the seed (m = 1, 200 rows): seed 1 gives random values 20,
// 25617, 3167: band (20 mod 3 + 4) = 6 rows from 25617 mod 194 = 9, d =
// 3167 mod 11 = 10: five pixels right. Seed 5: 4 rows from 38, d 0: five
// left. Seed 16: 4 rows from 7, d 4: one left. Seed 22: 5 rows from 193,
// d 6: one right. Seed 19: d 5, nothing moves.
TEST_F(PostEffectsTest, VhsBandOfAFixedSeed)
{
    struct Case
    {
        uint32_t seed;
        int top, rows, shift;  // shift < 0: left
        uint32_t final_seed;
    } cases[] = {
        {1, 9, 6, 5, 415139642u},   {5, 38, 4, -5, 803157710u},   {16, 7, 4, -1, 796465573u},
        {22, 193, 5, 1, 3525976323u}, {19, 0, 0, 0, 13737300u},
    };
    system_variables.post_vhsdist = 1;
    auto source = [](int x, int y) { return 0xFF000000u | uint32_t(x) << 8 | uint32_t(y); };
    for (const Case &c : cases)
    {
        for (int x = 0; x < 320; ++x)
            for (int y = 0; y < 200; ++y)
                At(x, y) = source(x, y);
        effect_seed = c.seed;
        R_PostScreenEffects();
        EXPECT_EQ(effect_seed, c.final_seed);
        int wrong = 0;
        for (int x = 0; x < 320; ++x)
            for (int y = 0; y < 200; ++y)
            {
                uint32_t want = source(x, y);
                if (y >= c.top && y < c.top + c.rows)
                {
                    const int from = x - c.shift;
                    want = from >= 0 && from < 320 ? source(from, y) : 0xFF000000u;
                }
                if (At(x, y) != want && ++wrong < 4)
                    ADD_FAILURE() << "seed " << c.seed << " at " << x << ", " << y;
            }
        EXPECT_EQ(wrong, 0);
    }
}

// At m = 1 every band that moves is 4 to 6 rows high, a new one each frame.
TEST_F(PostEffectsTest, VhsBandsAreFourToSixRowsAtOneTimes)
{
    system_variables.post_vhsdist = 1;
    effect_seed = 4242;
    int moved = 0;
    for (int frame = 0; frame < 200; ++frame)
    {
        for (int x = 0; x < 320; ++x)
            for (int y = 0; y < 200; ++y)
                At(x, y) = 0xFF000000u | uint32_t(x) << 8 | uint32_t(y);
        R_PostScreenEffects();
        int first = -1, last = -1;
        for (int y = 0; y < 200; ++y)
            if (At(100, y) != (0xFF000000u | 100u << 8 | uint32_t(y)))
            {
                if (first < 0)
                    first = y;
                last = y;
            }
        if (first < 0)
            continue;
        ++moved;
        EXPECT_GE(last - first + 1, 4);
        EXPECT_LE(last - first + 1, 6);
    }
    EXPECT_GT(moved, 150);
}

// ------------------------------------------------------------------------
// Every pixel, also past the last group of four
// ------------------------------------------------------------------------

// Grain, motion blur and glow on 7 x 5 and 33 x 17 frames of random
// colours, each pixel against its formula written out here.
TEST_F(PostEffectsTest, OddSizedFramesFollowTheFormulas)
{
    const int sizes[][2] = {{7, 5}, {33, 17}};
    for (const auto &size : sizes)
    {
        MakeFrame(size[0], size[1], 0);
        const int count = size[0] * size[1];

        // Grain at g = 4 from seed 77.
        R_ResetPostEffects();
        system_variables.post_filmgrain = 4;
        RandomFrame(1);
        auto before = Frame();
        uint32_t seed = 77;
        effect_seed = seed;
        R_PostViewEffects();
        seed = seed * 214013u + 2531011u;
        const uint32_t r1 = seed >> 17;
        seed = seed * 214013u + 2531011u;
        const uint32_t shift = ((seed >> 17) & 7) + 1;
        for (int i = 0; i < count; ++i)
        {
            const uint32_t v = ((uint32_t(i) >> 7) + 9 * uint32_t(i)) ^ r1;
            const int n = int(((v >> shift) ^ v) % 17) - 8;
            const uint32_t c = before[size_t(i)];
            const uint32_t want = 0xFF000000u | uint32_t(std::clamp(int(Channel(c, 16)) + n, 0, 255)) << 16 |
                                  uint32_t(std::clamp(int(Channel(c, 8)) + n, 0, 255)) << 8 |
                                  uint32_t(std::clamp(int(Channel(c, 0)) + n, 0, 255));
            ASSERT_EQ(FrameBuffer[i], want) << "grain " << size[0] << "x" << size[1] << " pixel " << i;
        }
        system_variables.post_filmgrain = 0;

        // Motion blur at level 3 (154, 102), twice.
        R_ResetPostEffects();
        system_variables.post_motionblur = 3;
        std::vector<uint32_t> history(size_t(count), 0);
        for (int frame = 0; frame < 2; ++frame)
        {
            RandomFrame(unsigned(10 + frame));
            before = Frame();
            R_PostViewEffects();
            for (int i = 0; i < count; ++i)
            {
                const uint32_t c = before[size_t(i)], h = history[size_t(i)];
                uint32_t want = 0xFF000000u;
                for (int at : {16, 8, 0})
                    want |= ((Channel(c, at) * 154 + Channel(h, at) * 102) >> 8) << at;
                ASSERT_EQ(FrameBuffer[i], want) << "blur " << size[0] << "x" << size[1] << " pixel " << i;
                history[size_t(i)] = want;
            }
        }
        system_variables.post_motionblur = 0;

        // Glow, twice: the second frame with the gains of the first.
        R_ResetPostEffects();
        system_variables.post_overglow = 1;
        uint32_t gains[3] = {0, 0, 0};
        for (int frame = 0; frame < 2; ++frame)
        {
            RandomFrame(unsigned(20 + frame));
            before = Frame();
            R_PostScreenEffects();
            uint64_t sums[3] = {0, 0, 0};
            for (int i = 0; i < count; ++i)
            {
                const uint32_t c = before[size_t(i)];
                uint32_t want = 0xFF000000u;
                for (int k = 0; k < 3; ++k)
                {
                    const uint32_t ch = Channel(c, 16 - 8 * k);
                    sums[k] += ch;
                    want |= std::min(255u, ch * (gains[k] + 256) >> 8) << (16 - 8 * k);
                }
                ASSERT_EQ(FrameBuffer[i], want) << "glow " << size[0] << "x" << size[1] << " pixel " << i;
            }
            for (int k = 0; k < 3; ++k)
                gains[k] = uint32_t((sums[k] / uint64_t(count) + 12 * gains[k]) / 13);
        }
        system_variables.post_overglow = 0;
    }
}

// ------------------------------------------------------------------------
// Shimmering holes
// ------------------------------------------------------------------------

// The window shows what it held three tics before; a second frame in one
// tic stores nothing; time going back clears the ring.
TEST_F(PostEffectsTest, HomShimmerShowsThreeTicsAgo)
{
    system_variables.post_homshimmer = 1;
    const int x0 = 16, y0 = 8, w = 100, h = 50;
    auto colour_of = [](int tic) { return 0xFF000000u | uint32_t(tic) * 0x010203u; };
    struct Step
    {
        int tic;
        uint32_t fill, shown;
    } steps[] = {
        {10, colour_of(10), 0}, {11, colour_of(11), 0}, {12, colour_of(12), 0},
        {13, colour_of(13), colour_of(10)},
        {13, 0xFF777777u, colour_of(10)},  // a second frame of tic 13: not stored
        {14, colour_of(14), colour_of(11)}, {15, colour_of(15), colour_of(12)},
        {16, colour_of(16), colour_of(13)}, {17, colour_of(17), colour_of(14)},
        {5, colour_of(5), 0},  // back in time: black holes
        {6, colour_of(6), 0}, {7, colour_of(7), 0}, {8, colour_of(8), colour_of(5)},
    };
    for (const Step &s : steps)
    {
        gametic = s.tic;
        Fill(s.fill);
        R_HomShimmer(x0, y0, w, h);
        EXPECT_EQ(At(x0, y0), s.shown) << "tic " << s.tic;
        EXPECT_EQ(At(x0 + w - 1, y0 + h - 1), s.shown) << "tic " << s.tic;
        EXPECT_EQ(At(x0 - 1, y0), s.fill) << "outside the window";
        EXPECT_EQ(At(x0, y0 + h), s.fill) << "outside the window";
        EXPECT_EQ(At(x0 + w, y0), s.fill) << "outside the window";
    }
}

// The window is clipped to the screen: a negative corner moves to 0 with the
// width kept, a window past the edge is cut there, an empty one does nothing.
TEST_F(PostEffectsTest, HomShimmerClipsTheWindow)
{
    struct Case
    {
        int x, y, w, h;
        int x0, y0, x1, y1;  // the covered rectangle, x1 and y1 excluded; x0 = x1 for none
    } cases[] = {
        {-10, -5, 30, 20, 0, 0, 30, 20},
        {300, 190, 50, 50, 300, 190, 320, 200},
        {400, 300, 10, 10, 319, 199, 320, 200},
        {10, 10, 0, 5, 0, 0, 0, 0},
        {10, 10, 5, -3, 0, 0, 0, 0},
    };
    for (const Case &c : cases)
    {
        R_ResetPostEffects();
        Fill(0xFF123456u);
        R_HomShimmer(c.x, c.y, c.w, c.h);
        int wrong = 0;
        for (int x = 0; x < 320; ++x)
            for (int y = 0; y < 200; ++y)
            {
                const bool inside = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
                if (At(x, y) != (inside ? 0u : 0xFF123456u) && ++wrong < 4)
                    ADD_FAILURE() << c.x << " " << c.y << " " << c.w << " " << c.h << " at " << x << ", " << y;
            }
        EXPECT_EQ(wrong, 0);
    }
}

// ------------------------------------------------------------------------
// Parts and randoms
// ------------------------------------------------------------------------

// The whole chain at m = 3 gives the same pixels and the same seed in one
// part as in the default number of parts.
TEST_F(PostEffectsTest, SamePictureWhateverTheParts)
{
    MakeFrame(960, 600, 0);
    AllEffectsOn();
    system_variables.post_homshimmer = 1;
    std::vector<uint32_t> results[2];
    uint32_t seeds[2];
    for (int run = 0; run < 2; ++run)
    {
        R_ResetPostEffects();
        I_LimitFrameParts(run == 0 ? 1 : 0);
        effect_seed = 12345;
        for (int frame = 0; frame < 3; ++frame)
        {
            gametic = 50 + frame;
            RandomFrame(unsigned(frame));
            R_HomShimmer(20, 10, 900, 500);
            R_PostSupersample();
            R_PostViewEffects();
            R_PostScreenEffects();
        }
        results[run] = Frame();
        seeds[run] = effect_seed;
    }
    EXPECT_GT(I_FrameParts(), 1) << "the default shares the frame";
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(seeds[0], seeds[1]);
}

// Grain and VHS draw from the cosmetic generator only: the play, menu and
// sound indexes never move.
TEST_F(PostEffectsTest, CosmeticRandomNeverTouchesThePlayIndex)
{
    AllEffectsOn();
    play_random_index = 17;
    cosmetic_random_index = 33;
    sound_random_index = 49;
    effect_seed = 5;
    for (int frame = 0; frame < 10; ++frame)
    {
        gametic = 200 + frame;
        RandomFrame(unsigned(frame));
        R_PostSupersample();
        R_PostViewEffects();
        R_PostScreenEffects();
    }
    EXPECT_EQ(play_random_index, 17);
    EXPECT_EQ(cosmetic_random_index, 33);
    EXPECT_EQ(sound_random_index, 49);
    EXPECT_NE(effect_seed, 5u);
}
