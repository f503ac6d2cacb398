// The exit text screen that the games show as they quit.
#include "display/end_text.h"

#include <SDL.h>
#include <cstring>

#include "display/game_hooks.h"
#include "display/textui/screen.h"
#include "display/window.h"

// True when any cell's attribute has the blink bit, so the screen must be
// redrawn as time passes rather than only when input arrives.
static bool AnyCellBlinks(const uint8_t *cells)
{
    for (int i = 1; i < TXT_SCREEN_BYTES; i += 2)
    {
        if (cells[i] & 0x80)
            return true;
    }
    return false;
}

static bool KeyOrMousePressed()
{
    for (int32_t c = TXT_GetChar(); c >= 0; c = TXT_GetChar())
    {
        if (c > 0)
            return true;
    }
    return false;
}

void I_ShowEndTextScreen(const uint8_t *data, int32_t length)
{
    // The text screen draws on the game's own window and renderer.
    txt_screen.window = ScreenWindow;
    txt_screen.renderer = ScreenRenderer;
    if (!TXT_Init())
        return;
    EndTextShown = 1;
    uint8_t *cells = TXT_GetScreenData();
    if (length < 0)
        length = 0;
    memcpy(cells, data, size_t(length < TXT_SCREEN_BYTES ? length : TXT_SCREEN_BYTES));

    for (;;)
    {
        TXT_UpdateScreen();
        if (AnyCellBlinks(cells))
        {
            // Redrawn at each quarter-second boundary, so blinking cells blink.
            uint32_t until = (SDL_GetTicks() / 250 + 1) * 250 + 1;
            while (SDL_GetTicks() < until)
            {
                if (KeyOrMousePressed())
                    goto done;
                SDL_Delay(1);
            }
        }
        else
        {
            SDL_WaitEvent(nullptr);
            if (KeyOrMousePressed())
                break;
        }
    }
done:
    EndTextShown = 0;
    TXT_Shutdown();
}
