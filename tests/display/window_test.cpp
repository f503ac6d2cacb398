#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "display/frame_workers.h"
#include "display/neighbour_services.h"
#include "display/timer.h"
#include "display_fixture.h"

namespace {

TEST_F(DisplayTest, WindowSurfaceAndTitle)
{
    ASSERT_NE(ScreenWindow, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(ScreenWindow), "Karn Test");
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(ScreenWindow, &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    SDL_GetWindowMinimumSize(ScreenWindow, &w, &h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    // The frame surface is the screen on its side.
    ASSERT_NE(FrameSurface, nullptr);
    EXPECT_EQ(FrameSurface->w, 200);
    EXPECT_EQ(FrameSurface->h, 320);
    EXPECT_EQ(FrameSurface->pitch, 200 * 4);
    EXPECT_EQ(FrameBuffer, FrameSurface->pixels);
    EXPECT_EQ(DrawTarget, FrameBuffer);
    EXPECT_EQ(ActualHeight, 240);
    EXPECT_EQ(FrameBuffer[0], 0u);
    EXPECT_EQ(FrameBuffer[ScreenArea - 1], 0u);
}

TEST_F(DisplayTest, LongTitleUnlessShort)
{
    vid_window_title_short = 0;
    EXPECT_STREQ(I_WindowTitle(), "Karn Test - Meridian Karn 9.1");
    vid_window_title_short = 1;
    EXPECT_STREQ(I_WindowTitle(), "Karn Test");
}

TEST_F(DisplayTest, ColumnMajorBufferIsPresentedUpright)
{
    FillQuadrants();
    I_PresentFrame();
    int w = 0;
    int h = 0;
    auto pixels = ReadOutput(&w, &h);
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 480);
    struct Probe
    {
        int x, y;
        uint32_t colour;
    } probes[] = {
        {160, 120, 0xFFFF0000u}, {480, 120, 0xFF00FF00u}, {160, 360, 0xFF0000FFu}, {480, 360, 0xFFFFFFFFu},
        {2, 2, 0xFFFF0000u},     {637, 2, 0xFF00FF00u},   {2, 477, 0xFF0000FFu},   {637, 477, 0xFFFFFFFFu},
    };
    for (const auto &p : probes)
        EXPECT_EQ(pixels[size_t(p.y) * w + p.x] | 0xFF000000u, p.colour) << p.x << "," << p.y;
}

TEST_F(DisplayTest, CleanScreenshotAndNoBlitPresentNothing)
{
    FillQuadrants();
    I_PresentFrame();
    std::fill(FrameBuffer, FrameBuffer + ScreenArea, 0xFF123456u);
    CleanScreenshot = 1;
    I_PresentFrame();
    CleanScreenshot = 0;
    NoBlit = 1;
    I_PresentFrame();
    NoBlit = 0;
    int w = 0;
    int h = 0;
    auto pixels = ReadOutput(&w, &h);
    EXPECT_EQ(pixels[size_t(120) * w + 160] | 0xFF000000u, 0xFFFF0000u);
}

TEST_F(DisplayTest, ReInitialisationFollowsTheSettings)
{
    vid_resolution = 2;
    vid_widescreen = 3;
    I_ReInitGraphics();
    EXPECT_EQ(ScreenWidth, 852);
    EXPECT_EQ(ScreenHeight, 400);
    EXPECT_EQ(FrameSurface->w, 400);
    EXPECT_EQ(FrameSurface->h, 852);
    EXPECT_EQ(FrameBuffer, FrameSurface->pixels);
    EXPECT_EQ(PendingResize, 1);
    // A resolution from the configuration file beyond the largest frame is
    // clamped before anything is sized from it (15 x 320 = 4800 columns).
    vid_resolution = 40;
    vid_widescreen = 0;
    I_ReInitGraphics();
    EXPECT_EQ(vid_resolution, 15);
    EXPECT_EQ(ScreenWidth, 4800);
    EXPECT_EQ(ScreenHeight, 3000);
}

TEST_F(DisplayTest, WindowWidthFollowsTheAspect)
{
    ASSERT_EQ(ScreenWidth, 320);
    ASSERT_EQ(ActualHeight, 240);
    struct Case
    {
        int w, h, new_w;
    } cases[] = {{800, 600, 800}, {1000, 600, 800}, {800, 900, 800}, {320, 240, 320}};
    for (const auto &c : cases)
    {
        vid_window_width = c.w;
        vid_window_height = c.h;
        I_AdjustWindowSize();
        EXPECT_EQ(vid_window_width, c.new_w) << c.w << "x" << c.h;
        EXPECT_EQ(vid_window_height, c.h);
    }
}

TEST_F(DisplayTest, SmallScalingBufferIsFatal)
{
    // A forked child must not share the parent's display connection.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            vid_max_scaling_buffer_pixels = 1000;
            CreateUpscaledTexture(1);
        },
        testing::ExitedWithCode(255), "vid_max_scaling_buffer_pixels too small to create a texture buffer: 1000 < 64000");
}

// A 1 GHz fake counter that moves 100 us per reading and by the whole sleep.
uint64_t cap_now = 1000000000ull;
uint64_t CapCounter()
{
    cap_now += 100000;
    return cap_now;
}
uint64_t CapFrequency()
{
    return 1000000000ull;
}
uint64_t CapMs()
{
    return cap_now / 1000000;
}
void CapDelay(uint32_t ms)
{
    cap_now += uint64_t(ms) * 1000000;
}

TEST_F(DisplayTest, FrameCap)
{
    const CounterSource fake = {CapCounter, CapFrequency, CapMs, CapDelay};
    I_SetCounterSource(&fake);
    struct Case
    {
        int uncapped, limit;
        uint64_t at_least_us;
    } cases[] = {{1, 60, 16666}, {1, 35, 28571}, {1, 34, 0}, {0, 60, 0}, {1, 0, 0}};
    for (const auto &c : cases)
    {
        vid_uncapped_fps = c.uncapped;
        vid_fpslimit = c.limit;
        I_PresentFrame();
        const uint64_t start = cap_now;
        I_PresentFrame();
        const uint64_t spent_us = (cap_now - start) / 1000;
        EXPECT_GE(spent_us, c.at_least_us) << c.limit;
        if (c.at_least_us == 0)
            EXPECT_LT(spent_us, 1000u) << c.limit;
        else
            EXPECT_LT(spent_us, c.at_least_us + 1000) << c.limit;
    }
    vid_uncapped_fps = 0;
    I_SetCounterSource(nullptr);
}

}  // namespace

namespace {

// The frame as rows, the straightforward way.
std::vector<uint32_t> ReferenceRows(const uint32_t *columns, int width, int height, int pitch)
{
    std::vector<uint32_t> rows(size_t(pitch) * size_t(height), 0xDEADBEEFu);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            rows[size_t(y) * pitch + x] = columns[size_t(x) * height + y];
    return rows;
}

// Any size, odd or a tile's, turned whole or in bands that start and end
// anywhere (inside a tile, on a tile's edge, one row long): every pixel
// lands in its row and nothing beyond the rows' width is written.
TEST(FrameTransposition, AnySizeInAnyBands)
{
    struct Case
    {
        int width, height;
    } cases[] = {{1, 1}, {1, 9}, {7, 1}, {3, 5}, {4, 4}, {15, 17}, {16, 16}, {17, 15}, {32, 33},
                 {33, 47}, {64, 200}, {321, 203}, {852, 400}};
    for (const Case &c : cases)
    {
        std::vector<uint32_t> columns(size_t(c.width) * c.height);
        for (size_t i = 0; i < columns.size(); ++i)
            columns[i] = uint32_t(i * 2654435761u);
        const int pitch = c.width + 3;
        const auto want = ReferenceRows(columns.data(), c.width, c.height, pitch);
        const std::vector<std::vector<int>> splits = {
            {0, c.height}, {0, 5, c.height}, {0, 16, 17, c.height}, {0, 1, 3, 31, 48, c.height}};
        for (const auto &split : splits)
        {
            std::vector<uint32_t> got(want.size(), 0xDEADBEEFu);
            for (size_t k = 0; k + 1 < split.size(); ++k)
            {
                const int begin = std::min(split[k], c.height);
                const int end = std::min(split[k + 1], c.height);
                I_TransposeFrameRows(columns.data(), c.width, c.height, got.data(), size_t(pitch), begin, end);
            }
            ASSERT_EQ(got, want) << c.width << " x " << c.height << " in " << split.size() - 1 << " bands";
        }
    }
}

// Shows the frame transposed the straightforward way through SDL's own
// copy into the area (0, 0)-(area_w, area_h), over a black target.
bool CopyReference(int area_w, int area_h)
{
    const auto rows = ReferenceRows(FrameBuffer, ScreenWidth, ScreenHeight, ScreenWidth);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_Texture *reference = SDL_CreateTexture(ScreenRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                               ScreenWidth, ScreenHeight);
    if (reference == nullptr)
        return false;
    SDL_UpdateTexture(reference, nullptr, rows.data(), ScreenWidth * 4);
    SDL_SetRenderDrawColor(ScreenRenderer, 0, 0, 0, 255);
    SDL_RenderClear(ScreenRenderer);
    const SDL_Rect whole = {0, 0, area_w, area_h};
    SDL_RenderCopy(ScreenRenderer, reference, nullptr, &whole);
    SDL_DestroyTexture(reference);
    return true;
}

// Every resolution, widescreen and the stretched aspect, turned with each
// cap on the parts: the presented picture is the one SDL shows of the
// frame transposed the straightforward way and copied the same way.
TEST_F(DisplayTest, PresentedFrameIsTheReferenceTransposition)
{
    // A window size of 0 is the frame's shown size, one to one, so that
    // every pixel of the frame is seen; the others scale it up or down.
    struct Case
    {
        int resolution, widescreen, aspect, parts, window_w, window_h;
    } cases[] = {{1, 0, 0, 0, 0, 0},       {2, 0, 0, 0, 0, 0},       {3, 0, 0, 3, 0, 0},
                 {4, 0, 0, 0, 0, 0},       {5, 0, 0, 2, 0, 0},       {6, 0, 0, 1, 0, 0},
                 {6, 0, 0, 0, 0, 0},       {1, 0, 1, 0, 0, 0},       {2, 3, 1, 0, 0, 0},
                 {3, 5, 1, 0, 0, 0},       {4, 4, 1, 2, 0, 0},       {5, 2, 1, 0, 0, 0},
                 {6, 3, 1, 0, 0, 0},       {6, 1, 1, 3, 0, 0},       {1, 0, 1, 0, 1024, 768},
                 {1, 0, 1, 1, 640, 480},   {1, 0, 0, 0, 1000, 700},  {1, 0, 1, 0, 400, 259},
                 {2, 0, 1, 0, 1024, 768},  {2, 3, 1, 2, 1024, 768},  {3, 0, 0, 0, 997, 601},
                 {6, 0, 1, 0, 1024, 768},  {6, 0, 0, 3, 1279, 1023}, {1, 2, 1, 0, 1366, 768},
                 {5, 5, 1, 0, 1000, 600},  {6, 0, 1, 0, 1920, 1200}, {6, 0, 1, 1, 1920, 1200},
                 {1, 0, 1, 3, 1920, 1200}};
    for (const Case &c : cases)
    {
        I_ShutdownGraphics();
        vid_aspect_ratio_correct = c.aspect;
        vid_widescreen = c.widescreen;
        vid_resolution = c.resolution;
        vid_window_width = c.window_w > 0 ? c.window_w : 320 * c.resolution;
        vid_window_height = c.window_h > 0 ? c.window_h : 200 * c.resolution;
        I_InitGraphics();
        if (c.window_w == 0 && (ScreenWidth != vid_window_width || ActualHeight != vid_window_height))
        {
            I_ShutdownGraphics();
            vid_window_width = ScreenWidth;
            vid_window_height = ActualHeight;
            I_InitGraphics();
        }
        PendingResize = 0;
        I_LimitFrameParts(c.parts);
        for (int x = 0; x < ScreenWidth; ++x)
            for (int y = 0; y < ScreenHeight; ++y)
                FrameBuffer[x * ScreenHeight + y] = 0xFF000000u | uint32_t(x << 12) | uint32_t(y);
        I_PresentFrame();
        I_LimitFrameParts(0);
        int w = 0;
        int h = 0;
        const auto shown = ReadOutput(&w, &h);
        ASSERT_EQ(w, vid_window_width);
        ASSERT_EQ(h, vid_window_height);
        // The reference is copied as the presentation copies: into the
        // logical area when there is one, else over the whole output.
        int area_w = 0;
        int area_h = 0;
        SDL_RenderSetLogicalSize(ScreenRenderer, c.aspect ? ScreenWidth : 0, c.aspect ? ActualHeight : 0);
        if (c.aspect)
        {
            area_w = ScreenWidth;
            area_h = ActualHeight;
        }
        else
        {
            area_w = w;
            area_h = h;
        }

        ASSERT_TRUE(CopyReference(area_w, area_h)) << SDL_GetError();
        const auto want = ReadOutput(&w, &h);

        // A picture shown at another size than the frame's is written at
        // that size by the upload (SDL's own scaling is the reference), and
        // so is one that covers the window at the frame's own size.
        const bool scaled = area_w != ScreenWidth || area_h != ScreenHeight;
        EXPECT_EQ(I_FramePrescaled(), scaled || (area_w == w && area_h == h))
            << "resolution " << c.resolution << ", window " << w << " x " << h;
        int wrong = 0;
        for (size_t i = 0; i < want.size(); ++i)
            wrong += (shown[i] | 0xFF000000u) != (want[i] | 0xFF000000u);
        EXPECT_EQ(wrong, 0) << "resolution " << c.resolution << ", widescreen " << c.widescreen << ", aspect "
                            << c.aspect << ", parts " << c.parts;
        // Without stretching, each pixel also carries its own coordinates.
        if (c.aspect == 0 && c.window_w == 0)
        {
            int misplaced = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    misplaced += (shown[size_t(y) * w + x] | 0xFF000000u) !=
                                 (0xFF000000u | uint32_t(x << 12) | uint32_t(y));
            EXPECT_EQ(misplaced, 0) << "resolution " << c.resolution << ", parts " << c.parts;
        }
    }
}

}  // namespace

namespace {

// A colour pane (a wound's red) lies over the shown picture however the
// frame reaches the window: one to one, scaled into a part of it, or
// written at its shown size over the whole of it. The reference is SDL's
// own copy of the frame with the pane copied over it.
TEST_F(DisplayTest, ColourPaneLiesOverThePresentedPicture)
{
    struct Case
    {
        int resolution, aspect, window_w, window_h;
    } cases[] = {{1, 1, 320, 240}, {1, 1, 1024, 768}, {2, 1, 1280, 960}, {1, 0, 1000, 700}, {1, 1, 1000, 700}};
    for (const Case &c : cases)
    {
        I_ShutdownGraphics();
        vid_aspect_ratio_correct = c.aspect;
        vid_resolution = c.resolution;
        vid_window_width = c.window_w;
        vid_window_height = c.window_h;
        I_InitGraphics();
        PendingResize = 0;
        for (int x = 0; x < ScreenWidth; ++x)
            for (int y = 0; y < ScreenHeight; ++y)
                FrameBuffer[x * ScreenHeight + y] = 0xFF000000u | uint32_t(x * 37 % 256) << 16 | uint32_t(y % 256) << 8 |
                                                    uint32_t((x + y) % 256);
        I_ApplyPalette(4);
        ASSERT_NE(CurrentColorPane, nullptr);
        I_PresentFrame();
        int w = 0;
        int h = 0;
        const auto shown = ReadOutput(&w, &h);

        SDL_RenderSetLogicalSize(ScreenRenderer, c.aspect ? ScreenWidth : 0, c.aspect ? ActualHeight : 0);
        const int area_w = c.aspect ? ScreenWidth : w;
        const int area_h = c.aspect ? ActualHeight : h;
        ASSERT_TRUE(CopyReference(area_w, area_h)) << SDL_GetError();
        SDL_SetTextureAlphaMod(CurrentColorPane, uint8_t(CurrentPaneAlpha));
        SDL_RenderCopy(ScreenRenderer, CurrentColorPane, nullptr, nullptr);
        const auto want = ReadOutput(&w, &h);
        // Without the pane the picture is another one: the pane did tint it.
        I_ApplyPalette(0);
        SDL_RenderSetLogicalSize(ScreenRenderer, c.aspect ? ScreenWidth : 0, c.aspect ? ActualHeight : 0);
        I_PresentFrame();
        const auto plain = ReadOutput(&w, &h);
        EXPECT_NE(plain, shown);

        ASSERT_EQ(shown.size(), want.size());
        int wrong = 0;
        for (size_t i = 0; i < want.size(); ++i)
            wrong += (shown[i] | 0xFF000000u) != (want[i] | 0xFF000000u);
        EXPECT_EQ(wrong, 0) << "resolution " << c.resolution << ", aspect " << c.aspect << ", window " << c.window_w
                            << " x " << c.window_h;
    }
}

}  // namespace
