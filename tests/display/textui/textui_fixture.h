// Starts the text screen headless (SDL's dummy video driver) for one test and
// takes it down again, with helpers to feed SDL events and read cells back.
#pragma once
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "display/textui/screen.h"
#include "display/textui/windows.h"

namespace fixture {

class TextScreen : public testing::Test
{
  protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        unsetenv("TEXTSCREEN_FONT");
        txt_screen.clip_made = 0;
        ASSERT_EQ(TXT_Init(), 1) << SDL_GetError();
        TXT_GotoXY(0, 0);
        TXT_FGColor(TXT_COLOR_GREY);
        TXT_BGColor(TXT_COLOR_BLACK);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override
    {
        while (TXT_TopWindow() != nullptr)
        {
            TXT_CloseWindow(TXT_TopWindow());
        }
        TXT_Shutdown();
    }

    static int Char(int x, int y) { return TXT_GetScreenData()[(y * 80 + x) * 2]; }
    static int Attr(int x, int y) { return TXT_GetScreenData()[(y * 80 + x) * 2 + 1]; }
    static std::string Row(int y, int x0, int x1)
    {
        std::string s;
        for (int x = x0; x < x1; ++x)
        {
            s += char(Char(x, y));
        }
        return s;
    }

    static void PushKey(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = 0)
    {
        SDL_Event ev{};
        ev.type = SDL_KEYDOWN;
        ev.key.keysym.scancode = scancode;
        ev.key.keysym.sym = sym;
        ev.key.keysym.mod = mod;
        SDL_PushEvent(&ev);
    }
    static void PushButton(int button)
    {
        SDL_Event ev{};
        ev.type = SDL_MOUSEBUTTONDOWN;
        ev.button.button = Uint8(button);
        SDL_PushEvent(&ev);
    }
    // Puts SDL's mouse over a cell and drops the motion events that caused.
    static void MouseToCell(int x, int y)
    {
        int cw = txt_screen.screen_pixel_w / 80, ch = txt_screen.screen_pixel_h / 25;
        SDL_WarpMouseInWindow(txt_screen.window, x * cw + cw / 2, y * ch + ch / 2);
        SDL_PumpEvents();
        SDL_FlushEvent(SDL_MOUSEMOTION);
        TXT_GetMousePosition(&txt_screen.mouse_x, &txt_screen.mouse_y);
    }
};

}  // namespace fixture
