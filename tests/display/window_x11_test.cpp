// One end-to-end run on a real X server: the test program runs itself again
// under xvfb-run, where this test opens the game window through X11 and reads
// the presented picture back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "display/game_hooks.h"
#include "display/neighbour_services.h"
#include "display/video_options.h"
#include "display/window.h"
#include "support/args.h"
#include "support/xvfb.h"

namespace {

void OpenWindowAndReadBack()
{
    fixture::SetArgs({"merid-karn", "-window", "-geometry", "800x600"});
    vid_window_position_x = vid_window_position_y = 0;
    vid_resolution = 1;
    vid_aspect_ratio_correct = 1;
    GameDescription = "Karn X11";
    I_CheckVideoOptions();
    I_InitGraphics();
    ASSERT_NE(ScreenWindow, nullptr);
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
    EXPECT_STREQ(SDL_GetWindowTitle(ScreenWindow), "Karn X11");
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(ScreenWindow, &w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    // No saved position: centred on the 1024 x 768 screen.
    int x = -1;
    int y = -1;
    SDL_GetWindowPosition(ScreenWindow, &x, &y);
    EXPECT_EQ(x, 112);
    EXPECT_EQ(y, 84);

    // Left half of the screen red, right half green, one blue pixel column
    // at x = 300 in the top rows only.
    for (int x = 0; x < ScreenWidth; ++x)
        for (int y = 0; y < ScreenHeight; ++y)
            FrameBuffer[x * ScreenHeight + y] =
                x >= 296 && x < 304 && y < 20 ? 0xFF0000FFu : x < ScreenWidth / 2 ? 0xFFFF0000u : 0xFF00FF00u;
    I_PresentFrame();

    int ow = 0;
    int oh = 0;
    SDL_GetRendererOutputSize(ScreenRenderer, &ow, &oh);
    ASSERT_EQ(ow, 800);
    ASSERT_EQ(oh, 600);
    SDL_RenderSetLogicalSize(ScreenRenderer, 0, 0);
    std::vector<uint32_t> pixels(size_t(ow) * size_t(oh));
    ASSERT_EQ(SDL_RenderReadPixels(ScreenRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), ow * 4), 0)
        << SDL_GetError();
    auto at = [&](int x, int y) { return pixels[size_t(y) * ow + x] | 0xFF000000u; };
    // 320 x 240 logical in 800 x 600: a scale of 2.5.
    EXPECT_EQ(at(200, 300), 0xFFFF0000u);
    EXPECT_EQ(at(600, 300), 0xFF00FF00u);
    EXPECT_EQ(at(750, 20), 0xFF0000FFu);
    EXPECT_EQ(at(750, 200), 0xFF00FF00u);
    I_ShutdownGraphics();
}

TEST(WindowOnX11, OpensAWindowAndReadsAPixelBack)
{
    if (fixture::InXvfbChild())
    {
        OpenWindowAndReadBack();
        return;
    }
    if (!fixture::XvfbAvailable())
        GTEST_SKIP() << "xvfb-run is not installed";
    EXPECT_EQ(fixture::RunTestUnderXvfb("WindowOnX11.OpensAWindowAndReadsAPixelBack"), 0);
}

}  // namespace
