// Renders through a real X display (xvfb-run) and reads the pixels back: the
// one test of the text screen that goes further than the cell buffer.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display/textui/fonts.h"
#include "display/textui/screen.h"
#include "support/xvfb.h"

namespace {

void CheckRenderedGlyphs()
{
    setenv("TEXTSCREEN_FONT", "normal", 1);
    ASSERT_EQ(TXT_Init(), 1) << SDL_GetError();
    ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
    // Draw into a texture of the screen's size so the pixels can be read
    // back after presenting.
    SDL_Texture *target = SDL_CreateTexture(txt_screen.renderer, SDL_PIXELFORMAT_RGBA8888,
                                            SDL_TEXTUREACCESS_TARGET, 640, 400);
    ASSERT_NE(target, nullptr) << SDL_GetError();
    ASSERT_EQ(SDL_SetRenderTarget(txt_screen.renderer, target), 0);
    uint8_t *cells = TXT_GetScreenData();
    cells[0] = 'A';
    cells[1] = 0x1e;  // yellow on blue
    cells[2] = 219;
    cells[3] = 0x04;  // red block on black
    TXT_UpdateScreen();
    std::vector<Uint32> pixels(640 * 400);
    ASSERT_EQ(SDL_RenderReadPixels(txt_screen.renderer, nullptr, SDL_PIXELFORMAT_RGBA8888, pixels.data(), 640 * 4), 0);
    int set = 0;
    for (int y = 0; y < 16; ++y)
    {
        for (int x = 0; x < 16; ++x)
        {
            Uint32 p = pixels[size_t(y) * 640 + size_t(x)];
            Uint32 expect;
            if (x < 8)
            {
                bool on = TXT_GlyphPixel(&txt_font_normal, 'A', x, y);
                set += on;
                expect = on ? 0xfefe54ffu : 0x0000a8ffu;
            }
            else
            {
                expect = 0xa80000ffu;
            }
            ASSERT_EQ(p, expect) << "pixel " << x << "," << y;
        }
    }
    EXPECT_GT(set, 10);
    SDL_SetRenderTarget(txt_screen.renderer, nullptr);
    SDL_DestroyTexture(target);
    TXT_Shutdown();
}

}  // namespace

TEST(TextScreenDisplay, GlyphPixelsOnAnXDisplay)
{
    if (fixture::InXvfbChild())
    {
        CheckRenderedGlyphs();
        return;
    }
    if (!fixture::XvfbAvailable())
    {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    EXPECT_EQ(fixture::RunTestUnderXvfb("TextScreenDisplay.GlyphPixelsOnAnXDisplay"), 0);
}
