#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <vector>

#include "display/textui/fonts.h"
#include "display/textui/screen.h"
#include "display/timer.h"
#include "support/net_exchange.h"
#include "textui_fixture.h"

using fixture::TextScreen;

TEST(TextScreenFont, ChosenByNameOrAutomatically)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    struct Case
    {
        const char *env;
        const char *font;
        int w, h;
    };
    // The dummy display reports no DPI, so the automatic choice is the
    // high-DPI candidate, which ends as "normal" on a 640 by 400 output.
    const Case cases[] = {
        {"small", "small", 320, 200},
        {"normal", "normal", 640, 400},
        {"large", "large", 1280, 800},
        {"Small", "normal", 640, 400},
        {"tiny", "normal", 640, 400},
        {nullptr, "normal", 640, 400},
    };
    for (const Case &c : cases)
    {
        if (c.env != nullptr)
        {
            setenv("TEXTSCREEN_FONT", c.env, 1);
        }
        else
        {
            unsetenv("TEXTSCREEN_FONT");
        }
        ASSERT_EQ(TXT_Init(), 1);
        EXPECT_STREQ(txt_screen.font->name, c.font) << (c.env ? c.env : "(unset)");
        int w, h;
        SDL_GetWindowSize(txt_screen.window, &w, &h);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(txt_screen.surface->w, int(txt_screen.font->w * 80));
        TXT_Shutdown();
        EXPECT_EQ(txt_screen.window, nullptr);
    }
    unsetenv("TEXTSCREEN_FONT");
}

TEST(TextScreenFont, EveryGlyphIsDrawn)
{
    // Only the null character, the space and the non-breaking space are blank;
    // every glyph differs from every other one except where two characters
    // look alike on purpose.
    for (const TxtFont *font : {&txt_font_small, &txt_font_normal, &txt_font_large})
    {
        for (int c = 0; c < 256; ++c)
        {
            int set = 0;
            for (uint32_t y = 0; y < font->h; ++y)
            {
                for (uint32_t x = 0; x < font->w; ++x)
                {
                    set += TXT_GlyphPixel(font, c, int(x), int(y));
                }
            }
            bool blank = c == 0 || c == 32 || c == 255;
            EXPECT_EQ(set == 0, blank) << font->name << " glyph " << c;
        }
    }
}

TEST(TextScreenFont, BoxLinesMeetTheCellEdges)
{
    // Single lines run through the middle column and row so that neighbouring
    // box characters join: 196 spans the width, 179 the height, 197 both.
    for (const TxtFont *font : {&txt_font_small, &txt_font_normal, &txt_font_large})
    {
        int cx = (int(font->w) - 1) / 2, cy = (int(font->h) - 1) / 2;
        if (font->w == 16)
        {
            cx = 7;
        }
        for (uint32_t x = 0; x < font->w; ++x)
        {
            EXPECT_TRUE(TXT_GlyphPixel(font, 196, int(x), cy)) << font->name;
            EXPECT_TRUE(TXT_GlyphPixel(font, 197, int(x), cy)) << font->name;
        }
        for (uint32_t y = 0; y < font->h; ++y)
        {
            EXPECT_TRUE(TXT_GlyphPixel(font, 179, cx, int(y))) << font->name;
            EXPECT_TRUE(TXT_GlyphPixel(font, 219, 0, int(y))) << font->name;
        }
        EXPECT_FALSE(TXT_GlyphPixel(font, 196, cx, 0));
        EXPECT_FALSE(TXT_GlyphPixel(font, 220, 0, 0));
        EXPECT_TRUE(TXT_GlyphPixel(font, 220, 0, int(font->h) - 1));
    }
}

TEST_F(TextScreen, KeyDescriptions)
{
    struct Case
    {
        int key;
        const char *name;
    };
    const Case cases[] = {
        {13, "ENTER"}, {27, "ESC"}, {172, "LEFT"}, {9999, "??9999"}, {97, "A"},
        {127, "BACKSP"}, {32, "SPACE"}, {187, "F1"}, {-2147483647 - 1, "?" "?-214748"},
        {0, "??0"}, {240, "NUM0"},
    };
    for (const Case &c : cases)
    {
        char buf[10];
        memset(buf, 'x', sizeof(buf));
        TXT_GetKeyDescription(c.key, buf, sizeof(buf));
        EXPECT_STREQ(buf, c.name) << c.key;
    }
    char tiny[4];
    TXT_GetKeyDescription(9999, tiny, sizeof(tiny));
    EXPECT_STREQ(tiny, "??9");
}

TEST_F(TextScreen, KeyAndMouseCodes)
{
    PushKey(SDL_SCANCODE_A, SDLK_a);
    PushKey(SDL_SCANCODE_UP, SDLK_UP);
    PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN);
    PushKey(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT);
    PushKey(SDL_SCANCODE_F1, SDLK_F1);
    PushButton(SDL_BUTTON_LEFT);
    PushButton(SDL_BUTTON_RIGHT);
    PushButton(SDL_BUTTON_MIDDLE);
    PushButton(4);
    PushButton(20);  // skipped
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -1;
    SDL_PushEvent(&wheel);
    wheel.wheel.y = 2;
    SDL_PushEvent(&wheel);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);

    std::vector<int> codes;
    for (int c; (c = TXT_GetChar()) != -1;)
    {
        codes.push_back(c);
    }
    EXPECT_EQ(codes, (std::vector<int>{'a', 173, 13, 182, 187, 256, 257, 258, 261, 260, 259, 27}));
}

// Reads key codes until the queue is empty. SDL ends each polling pass at a
// marker, so events pushed later are read by the next drain.
static std::vector<int> Drain()
{
    std::vector<int> codes;
    for (int c; (c = TXT_GetChar()) != -1;)
    {
        codes.push_back(c);
    }
    return codes;
}

TEST_F(TextScreen, KeyLayoutAndInputModes)
{
    // A key at the Q position that the layout calls "a" gives "a" normally and
    // the position's key in raw mode; text mode passes only Backspace, Return
    // and Escape among key presses, and typed text as code points.
    PushKey(SDL_SCANCODE_Q, SDLK_a);
    EXPECT_EQ(Drain(), std::vector<int>{'a'});
    TXT_SetInputMode(TXT_INPUT_RAW);
    PushKey(SDL_SCANCODE_Q, SDLK_a);
    EXPECT_EQ(Drain(), std::vector<int>{'q'});
    TXT_SetInputMode(TXT_INPUT_TEXT);
    PushKey(SDL_SCANCODE_Q, SDLK_q);
    PushKey(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    strcpy(text.text.text, "\xc3\xa9");
    SDL_PushEvent(&text);
    strcpy(text.text.text, "z");
    SDL_PushEvent(&text);
    EXPECT_EQ(Drain(), (std::vector<int>{127, 233 + 384, 'z'}));
    TXT_SetInputMode(TXT_INPUT_NORMAL);
}

// A text event of several characters (a paste, an input method's commit)
// gives every one of them in order; a byte that is not UTF-8 is the Latin-1
// character X's own lookup means by it.
TEST_F(TextScreen, PastedTextComesOutCharacterByCharacter)
{
    TXT_SetInputMode(TXT_INPUT_TEXT);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    strcpy(text.text.text, "a\xc3\xa9\xffz\xe2\x96\x91");
    SDL_PushEvent(&text);
    strcpy(text.text.text, "q");
    SDL_PushEvent(&text);
    EXPECT_EQ(Drain(), (std::vector<int>{'a', 233 + 384, 0xff + 384, 'z', 0x2591 + 384, 'q'}));
    TXT_SetInputMode(TXT_INPUT_NORMAL);
}

TEST_F(TextScreen, MouseMotionReportsNewCellsOnly)
{
    MouseToCell(10, 5);
    SDL_WarpMouseInWindow(txt_screen.window, 10 * 8 + 6, 5 * 16 + 3);  // same cell
    EXPECT_EQ(TXT_GetChar(), -1);
    SDL_WarpMouseInWindow(txt_screen.window, 30 * 8, 20 * 16);
    EXPECT_EQ(TXT_GetChar(), 0);
    EXPECT_EQ(txt_screen.mouse_x, 30);
    EXPECT_EQ(txt_screen.mouse_y, 20);
}

TEST_F(TextScreen, Utf8Decoding)
{
    const char *text = "\xc3\xa9x";
    const char *p = text;
    EXPECT_EQ(TXT_ReadUtf8Char(&p), 233u);
    EXPECT_EQ(p, text + 2);
    const char *bad = "\x80z";
    p = bad;
    EXPECT_EQ(TXT_ReadUtf8Char(&p), 0u);
    EXPECT_EQ(p, bad);
    EXPECT_EQ(TXT_UTF8Strlen("ab\x80" "cd"), 2u);
    EXPECT_EQ(TXT_UTF8Strlen("\xe2\x94\x80\xf0\x9f\x98\x80"), 2u);
    EXPECT_EQ(TXT_UTF8Strlen("ab\xc3"), 2u);  // truncated sequence at the end
}

TEST_F(TextScreen, DrawStringClipsAndWraps)
{
    TXT_GotoXY(77, 3);
    TXT_DrawString("Hello");
    EXPECT_EQ(Row(3, 77, 80), "Hel");
    EXPECT_EQ(Char(0, 4), 0);
    EXPECT_EQ(Char(1, 4), 0);
    int x, y;
    TXT_GetXY(&x, &y);
    EXPECT_EQ(x, 82);
    EXPECT_EQ(y, 3);
    EXPECT_EQ(Attr(77, 3), 0x07);

    // A character the code page lacks is drawn as 168; one it has by its code.
    TXT_GotoXY(0, 6);
    TXT_FGColor(TXT_COLOR_YELLOW);
    TXT_BGColor(TXT_COLOR_BLUE);
    TXT_DrawString("\xce\xbb\xc3\xa9\xe2\x94\x80");
    EXPECT_EQ(Char(0, 6), 168);
    EXPECT_EQ(Char(1, 6), 0x82);
    EXPECT_EQ(Char(2, 6), 196);
    EXPECT_EQ(Attr(0, 6), 0x1e);

    // A row outside the clip area draws nothing but still moves the cursor.
    TXT_GotoXY(0, 30);
    TXT_DrawString("abc");
    TXT_GetXY(&x, &y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 30);
}

TEST_F(TextScreen, PutCharScrollsAndBacksUp)
{
    TXT_GotoXY(5, 0);
    TXT_PutChar('A');
    TXT_GotoXY(0, 24);
    TXT_PutChar('Z');
    TXT_PutChar(8);
    TXT_PutChar(8);
    int x, y;
    TXT_GetXY(&x, &y);
    EXPECT_EQ(x, 0);
    TXT_GotoXY(3, 24);
    TXT_PutChar(10);
    TXT_GetXY(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 24);
    EXPECT_EQ(Char(0, 23), 'Z');
    EXPECT_EQ(Char(5, 0), 0);  // scrolled away
    EXPECT_EQ(Char(0, 24), ' ');
    EXPECT_EQ(Attr(0, 24), 0x07);

    // A cursor parked beyond the screen writes nothing outside the buffer.
    TXT_GotoXY(200, 40);
    TXT_PutChar('Q');
    TXT_GotoXY(-5, -5);
    TXT_PutChar('Q');
    for (int i = 0; i < 2000; ++i)
    {
        EXPECT_NE(TXT_GetScreenData()[i * 2], 'Q');
    }
}

TEST_F(TextScreen, WindowFrameAndSeparatorLine)
{
    TXT_BGColor(TXT_COLOR_BLUE);
    TXT_DrawWindowFrame("Hi", 10, 5, 8, 6);
    EXPECT_EQ(Char(10, 5), 218);
    EXPECT_EQ(Char(11, 5), 196);
    EXPECT_EQ(Char(17, 5), 191);
    EXPECT_EQ(Char(10, 6), 179);
    EXPECT_EQ(Row(6, 11, 17), "  Hi  ");
    EXPECT_EQ(Attr(11, 6), 0x71);
    EXPECT_EQ(Char(10, 7), 195);
    EXPECT_EQ(Char(17, 7), 180);
    EXPECT_EQ(Char(12, 8), ' ');
    EXPECT_EQ(Attr(12, 8), 0x1b);
    EXPECT_EQ(Char(10, 10), 192);
    EXPECT_EQ(Char(17, 10), 217);
    // Shadow: right of the frame and below it, two cells in.
    EXPECT_EQ(Attr(18, 6), 0x08);
    EXPECT_EQ(Attr(19, 11), 0x08);
    EXPECT_EQ(Attr(12, 11), 0x08);
    EXPECT_NE(Attr(11, 11), 0x08);
    EXPECT_NE(Attr(18, 5), 0x08);
    EXPECT_EQ(txt_screen.fgcolor, TXT_COLOR_GREY);

    TXT_GotoXY(13, 9);
    TXT_DrawString("x");
    TXT_DrawSeparatorLine(10, 9, 8);
    EXPECT_EQ(Char(10, 9), 195);
    EXPECT_EQ(Char(11, 9), 196);
    EXPECT_EQ(Char(13, 9), 'x');  // text is left alone
    EXPECT_EQ(Char(17, 9), 180);

    // A title wider than the window leaves only the grey title bar.
    TXT_DrawWindowFrame("Much too long", 40, 5, 6, 4);
    EXPECT_EQ(Row(6, 41, 45), "    ");
    for (int x = 0; x < 80; ++x)
    {
        if (x < 40 || x > 47)
        {
            EXPECT_EQ(Char(x, 6), x >= 10 && x <= 17 ? Char(x, 6) : 0) << x;
        }
    }
}

// Every pixel of a cell, as the surface holds it after presenting.
static void ExpectCellDrawn(int cx, int cy, int c, int fg, int bg)
{
    const TxtFont *font = txt_screen.font;
    auto *pixels = static_cast<uint8_t *>(txt_screen.surface->pixels);
    for (uint32_t y = 0; y < font->h; ++y)
    {
        for (uint32_t x = 0; x < font->w; ++x)
        {
            int v = pixels[(cy * font->h + y) * txt_screen.surface->pitch + cx * font->w + x];
            ASSERT_EQ(v, TXT_GlyphPixel(font, c, int(x), int(y)) ? fg : bg)
                << "cell " << cx << "," << cy << " pixel " << x << "," << y;
        }
    }
}

TEST_F(TextScreen, ExitScreenLumpIsDrawnCellForCell)
{
    // A lump of 4000 bytes goes into the cell buffer as it is; every cell is
    // drawn with its glyph and colours. Blinking is kept out of this one.
    uint8_t lump[4000];
    uint32_t seed = 12345;
    for (uint8_t &b : lump)
    {
        seed = seed * 1103515245 + 12345;
        b = uint8_t(seed >> 16);
    }
    for (int i = 0; i < 2000; ++i)
    {
        lump[i * 2 + 1] &= 0x7f;
    }
    memcpy(TXT_GetScreenData(), lump, sizeof(lump));
    TXT_UpdateScreen();
    for (int i = 0; i < 2000; ++i)
    {
        int attr = lump[i * 2 + 1];
        ExpectCellDrawn(i % 80, i / 80, lump[i * 2], attr & 15, attr >> 4);
    }
}

TEST_F(TextScreen, BlinkingHidesTheForegroundEveryOtherQuarterSecond)
{
    uint8_t *cells = TXT_GetScreenData();
    cells[0] = 219;
    cells[1] = 0x9e;  // blinking yellow on blue
    cells[2] = 219;
    cells[3] = 0x1e;  // the same, not blinking
    for (int phase_seen = 0, tries = 0; phase_seen != 3 && tries < 4000; ++tries)
    {
        Uint32 before = SDL_GetTicks();
        TXT_UpdateScreen();
        Uint32 after = SDL_GetTicks();
        if (before / 250 != after / 250)
        {
            continue;
        }
        bool shown = (before / 250) % 2 == 1;
        ExpectCellDrawn(0, 0, 219, shown ? 14 : 1, 1);
        ExpectCellDrawn(1, 0, 219, 14, 1);
        phase_seen |= shown ? 1 : 2;
        if (phase_seen != 3)
        {
            SDL_Delay(20);
        }
    }
}

TEST(TextScreenLent, BorrowedWindowAndRendererStayWithTheirOwner)
{
    // The exit screen lends the game's window and renderer: shutting down
    // leaves both alive with the renderer's logical size as it was.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    SDL_Window *window = SDL_CreateWindow("game", 0, 0, 320, 200, 0);
    ASSERT_NE(window, nullptr);
    SDL_Renderer *renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(renderer, nullptr);
    SDL_RenderSetLogicalSize(renderer, 320, 240);
    txt_screen.window = window;
    txt_screen.renderer = renderer;
    ASSERT_EQ(TXT_Init(), 1);
    int w, h;
    SDL_RenderGetLogicalSize(renderer, &w, &h);
    EXPECT_EQ(w, int(txt_screen.font->w) * 80);
    memset(TXT_GetScreenData(), 0x41, 4000);
    TXT_UpdateScreen();
    TXT_Shutdown();
    SDL_RenderGetLogicalSize(renderer, &w, &h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    EXPECT_EQ(SDL_GetWindowID(window) != 0, true);
    EXPECT_EQ(txt_screen.window, nullptr);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A changed colour is what the screen shows from then on; a new screen starts
// from the standard colours again.
TEST_F(TextScreen, ColoursCanBeChangedForTheOpenScreen)
{
    TXT_SetColor(TXT_COLOR_BLUE, 0x00, 0x39, 0x86);
    TXT_SetColor(16, 1, 2, 3);  // no such colour: nothing changes
    const SDL_Color *colours = txt_screen.surface->format->palette->colors;
    EXPECT_EQ(colours[1].r, 0x00);
    EXPECT_EQ(colours[1].g, 0x39);
    EXPECT_EQ(colours[1].b, 0x86);
    EXPECT_EQ(colours[2].g, 168);
    TXT_Shutdown();
    ASSERT_EQ(TXT_Init(), 1);
    colours = txt_screen.surface->format->palette->colors;
    EXPECT_EQ(colours[1].b, 168);
    EXPECT_EQ(colours[1].g, 0);
}

// The wait lasts 100 ms of the program's clock without input, and ends at
// once when an event is pending (the clock here moves only when slept on).
TEST_F(TextScreen, WaitForInputEndsOnAPendingEvent)
{
    fixture::UseFakeNetClock(1000);
    TXT_WaitForInput();
    EXPECT_EQ(fixture::net_fake_ms, 1100u);
    PushKey(SDL_SCANCODE_A, SDLK_a);
    TXT_WaitForInput();
    EXPECT_EQ(fixture::net_fake_ms, 1100u);
    EXPECT_EQ(TXT_GetChar(), 'a');
    I_SetCounterSource(nullptr);
}
