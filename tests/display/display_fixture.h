// Opens the game window on whatever video driver the environment names (the
// dummy driver in the test run) with small, windowed settings.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include <SDL.h>

#include "display/colour_tables.h"
#include "display/events.h"
#include "display/game_hooks.h"
#include "display/input.h"
#include "display/video_options.h"
#include "display/window.h"

class DisplayTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        vid_fullscreen = 0;
        vid_resolution = 1;
        vid_widescreen = 0;
        vid_aspect_ratio_correct = 1;
        vid_window_width = 640;
        vid_window_height = 480;
        vid_window_position_x = vid_window_position_y = 0;
        vid_smooth_scaling = 0;
        vid_uncapped_fps = 0;
        GameDescription = "Karn Test";
        I_ResetInput();
        I_InitGraphics();
        // Window events an earlier test's window left queued (a focus lost
        // at its close) are not this test's.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        WindowFocused = 1;
        // A resize an earlier test left pending would hold back presentation.
        PendingResize = 0;
        NoBlit = 0;
        CleanScreenshot = 0;
        mouse_enable = 1;
        NoMouse = 0;
        DemoWarpTarget = 0;  // a fast-forward draws and tints nothing
        // No colour pane over the frame: the pane an earlier test chose (a
        // pickup's gold, a wound's red) is kept through the new textures.
        I_ApplyPalette(0);
    }
    void TearDown() override
    {
        I_ShutdownGraphics();
        I_ResetInput();
    }

    // Fills the frame buffer with one colour per quadrant of the screen.
    static void FillQuadrants()
    {
        for (int x = 0; x < ScreenWidth; ++x)
            for (int y = 0; y < ScreenHeight; ++y)
            {
                const bool right = x >= ScreenWidth / 2;
                const bool bottom = y >= ScreenHeight / 2;
                uint32_t colour = !right && !bottom ? 0xFFFF0000u : right && !bottom ? 0xFF00FF00u
                                  : !right         ? 0xFF0000FFu
                                                   : 0xFFFFFFFFu;
                static_cast<uint32_t *>(FrameSurface->pixels)[x * ScreenHeight + y] = colour;
            }
    }

    // The whole output as 0xAARRGGBB, row by row.
    static std::vector<uint32_t> ReadOutput(int *w, int *h)
    {
        SDL_GetRendererOutputSize(ScreenRenderer, w, h);
        std::vector<uint32_t> pixels(size_t(*w) * size_t(*h));
        SDL_RenderSetLogicalSize(ScreenRenderer, 0, 0);
        SDL_RenderReadPixels(ScreenRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), *w * 4);
        return pixels;
    }
};
