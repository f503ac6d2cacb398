// The text screen: start-up and shut-down of its window, the cell buffer and
// how it is presented, key and mouse codes, key names, UTF-8, and the drawing
// primitives (characters, strings, window frames, separator lines).
#include "display/textui/screen.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/input.h"
#include "display/timer.h"
#include "core/string_helpers.h"
#include "core/system.h"

// ---------------------------------------------------------------------------
// State and tables
// ---------------------------------------------------------------------------

// The drawing state starts white-on-black grey text at the top left, with no
// clip area until first use; every other field is empty until TXT_Init.
TxtScreenState txt_screen = {
    .window = nullptr, .window_made = 0, .renderer = nullptr, .renderer_made = 0,
    .saved_logical_w = 0, .saved_logical_h = 0, .logical_size_saved = 0, .video_started = 0,
    .font = nullptr, .screen_pixel_w = 0, .screen_pixel_h = 0, .surface = nullptr,
    .cells = nullptr, .mouse_x = 0, .mouse_y = 0, .input_mode = TXT_INPUT_NORMAL,
    .event_callback = nullptr, .event_callback_data = nullptr, .desktop_caption = nullptr,
    .cursor_x = 0, .cursor_y = 0, .fgcolor = TXT_COLOR_GREY, .bgcolor = TXT_COLOR_BLACK,
    .clip_left = 0, .clip_right = 0, .clip_top = 0, .clip_bottom = 0, .clip_made = 0,
};

// Indexed by the four-bit colour numbers in a cell's attribute byte. TXT_Init loads the table into
// each new surface, so changes made with TXT_SetColor last only as long as that surface.
static const SDL_Color palette[16] = {
    {0, 0, 0, 255},      {0, 0, 168, 255},    {0, 168, 0, 255},    {0, 168, 168, 255},
    {168, 0, 0, 255},    {168, 0, 168, 255},  {168, 84, 0, 255},   {168, 168, 168, 255},
    {84, 84, 84, 255},   {84, 84, 254, 255},  {84, 254, 84, 255},  {84, 254, 254, 255},
    {254, 84, 84, 255},  {254, 84, 254, 255}, {254, 254, 84, 255}, {254, 254, 254, 255},
};

// The index is the glyph number and the value its Unicode code point; TXT_UnicodeCharacter
// searches it the other way round.
static const uint16_t code_page[256] = {
#include "display/textui/code_page_437.inc"
};

struct KeyName
{
    int key;
    const char *name;
};

// Fallback names for keys whose SDL name is empty, too long or not drawable. The first row with a
// matching key is taken.
static const KeyName key_names[] = {
    {127, "BACKSP"}, {9, "TAB"}, {210, "INS"}, {211, "DEL"}, {201, "PGUP"}, {209, "PGDN"},
    {13, "ENTER"}, {27, "ESC"},
    {187, "F1"}, {188, "F2"}, {189, "F3"}, {190, "F4"}, {191, "F5"}, {192, "F6"},
    {193, "F7"}, {194, "F8"}, {195, "F9"}, {196, "F10"}, {215, "F11"}, {216, "F12"},
    {199, "HOME"}, {207, "END"}, {45, "-"}, {61, "="}, {197, "NUMLCK"}, {198, "SCRLCK"},
    {255, "PAUSE"}, {217, "PRTSC"}, {173, "UP"}, {175, "DOWN"}, {172, "LEFT"}, {174, "RIGHT"},
    {184, "ALT"}, {184, "ALT"}, {182, "SHIFT"}, {186, "CAPS"}, {157, "CTRL"}, {32, "SPACE"},
    {240, "NUM0"}, {241, "NUM1"}, {242, "NUM2"}, {243, "NUM3"}, {244, "NUM4"},
    {245, "NUM5"}, {246, "NUM6"}, {247, "NUM7"}, {248, "NUM8"}, {249, "NUM9"},
    {250, "NUM/"}, {253, "NUM*"}, {252, "NUM-"}, {251, "NUM+"}, {254, "NUM."},
    {97, "A"}, {98, "B"}, {99, "C"}, {100, "D"}, {101, "E"}, {102, "F"}, {103, "G"},
    {104, "H"}, {105, "I"}, {106, "J"}, {107, "K"}, {108, "L"}, {109, "M"}, {110, "N"},
    {111, "O"}, {112, "P"}, {113, "Q"}, {114, "R"}, {115, "S"}, {116, "T"}, {117, "U"},
    {118, "V"}, {119, "W"}, {120, "X"}, {121, "Y"}, {122, "Z"},
    {48, "0"}, {49, "1"}, {50, "2"}, {51, "3"}, {52, "4"}, {53, "5"}, {54, "6"},
    {55, "7"}, {56, "8"}, {57, "9"},
    {91, "["}, {93, "]"}, {59, ";"}, {96, "TILDE"}, {44, ","}, {46, "."}, {47, "/"},
    {92, "\\"}, {39, "'"}, {42, "*"}, {43, "+"},
};
static_assert(sizeof(key_names) / sizeof(key_names[0]) == 100);

// Box characters by row kind (top, middle, separator, bottom) and column kind
// (left, inner, junction, right).
enum { BOX_LEFT, BOX_INNER, BOX_JUNCTION, BOX_RIGHT };
enum { BOX_TOP, BOX_MIDDLE, BOX_SEPARATOR, BOX_BOTTOM };
// The entries are glyph numbers written straight into cells. TXT_DrawSeparatorLine also compares
// cells with the middle row, so a change there affects which cells it replaces.
static const uint8_t box_chars[4][4] = {
    {218, 196, 194, 191},
    {179, 32, 179, 179},
    {195, 196, 197, 180},
    {192, 196, 193, 217},
};

// ---------------------------------------------------------------------------
// Start-up and shut-down
// ---------------------------------------------------------------------------

static const TxtFont *ChooseFont()
{
    // The variable overrides the automatic choice when it matches a font name exactly, case
    // included; another value falls through to the display checks below.
    const char *env = getenv("TEXTSCREEN_FONT");
    if (env != nullptr)
    {
        for (const TxtFont *font : txt_fonts)
        {
            if (strcmp(font->name, env) == 0)
            {
                return font;
            }
        }
    }

    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0)
    {
        return &txt_font_normal_highdpi;
    }
    // A 1920 by 1080 desktop at 96 DPI gets the high-DPI entry, the same desktop at 160 DPI the
    // large font, and a 640 by 400 one the small font. If the density cannot be read, it counts as
    // ordinary.
    if (mode.w >= 640 && mode.h >= 480)
    {
        float hdpi = 0;
        if (SDL_GetDisplayDPI(0, nullptr, &hdpi, nullptr) == 0 && hdpi > 143)
        {
            return &txt_font_large;
        }
        return &txt_font_normal_highdpi;
    }
    return &txt_font_small;
}

// Returns 1 when the screen is ready and 0 on failure. Once video is running, a failing step calls
// TXT_Shutdown, which undoes the steps already taken. A window or renderer already set in
// txt_screen is borrowed: it is used as it is, and the made flags stay 0 so that shut-down does
// not destroy it.
int32_t TXT_Init()
{
    TxtScreenState &s = txt_screen;
    if (!SDL_WasInit(SDL_INIT_VIDEO))
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) < 0)
        {
            return 0;
        }
        // Remembered so that TXT_Shutdown stops the video subsystem only if it was started here.
        s.video_started = 1;
    }
    // With no display to reach SDL carries on off-screen: the screen would
    // wait for keys nobody can press.
    if (I_VideoFellBackToNoDisplay())
    {
        TXT_Shutdown();
        return 0;
    }

    s.font = ChooseFont();
    // The high-DPI entry has no glyphs yet but does have a size, 8 by 16, so the window can be
    // sized before the real font is known.
    s.screen_pixel_w = int32_t(s.font->w * TXT_SCREEN_W);
    s.screen_pixel_h = int32_t(s.font->h * TXT_SCREEN_H);

    if (s.window == nullptr)
    {
        Uint32 flags = s.font == &txt_font_normal_highdpi ? SDL_WINDOW_ALLOW_HIGHDPI : 0;
        s.window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                    s.screen_pixel_w, s.screen_pixel_h, flags);
        if (s.window == nullptr)
        {
            TXT_Shutdown();
            return 0;
        }
        s.window_made = 1;
    }

    if (s.renderer == nullptr)
    {
        // A renderer synchronised to the display is tried first; the software renderer is the
        // second attempt where that cannot be made.
        s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_PRESENTVSYNC);
        if (s.renderer == nullptr)
        {
            s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
        }
        if (s.renderer == nullptr)
        {
            TXT_Shutdown();
            return 0;
        }
        s.renderer_made = 1;
    }
    else
    {
        // A borrowed renderer has its logical size changed below, so the old one is kept for
        // TXT_Shutdown to put back.
        int w = 0, h = 0;
        SDL_RenderGetLogicalSize(s.renderer, &w, &h);
        s.saved_logical_w = w;
        s.saved_logical_h = h;
        s.logical_size_saved = 1;
    }

    // On a high-DPI window the output can have more pixels than the window size says, so the font
    // is chosen again from the real output. This has to come before the surface is sized from the
    // font.
    if (SDL_GetWindowFlags(s.window) & SDL_WINDOW_ALLOW_HIGHDPI)
    {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(s.renderer, &w, &h) == 0 && w >= 1280 && h >= 800)
        {
            s.font = &txt_font_large;
        }
    }
    // The high-DPI entry's glyph data is null, so it must be replaced by a real font before
    // TXT_GlyphPixel reads from it.
    if (s.font == &txt_font_normal_highdpi)
    {
        s.font = &txt_font_normal;
    }

    int sw = int(s.font->w) * TXT_SCREEN_W;
    int sh = int(s.font->h) * TXT_SCREEN_H;
    // At 8 bits a pixel the surface holds colour numbers, so DrawCell stores them directly and a
    // palette change recolours the picture at the next update.
    s.surface = SDL_CreateRGBSurface(0, sw, sh, 8, 0, 0, 0, 0);
    if (s.surface == nullptr)
    {
        TXT_Shutdown();
        return 0;
    }
    // SDL now scales the picture to the window in proportion and centres it. TXT_GetMousePosition
    // relies on this size to map the pointer back.
    SDL_RenderSetLogicalSize(s.renderer, sw, sh);
    SDL_SetPaletteColors(s.surface->format->palette, palette, 0, 16);

    // Zeroed cells hold glyph 0 with attribute 0, black on black, until something is drawn.
    s.cells = static_cast<uint8_t *>(calloc(1, TXT_SCREEN_BYTES));
    if (s.cells == nullptr)
    {
        TXT_Shutdown();
        return 0;
    }
    return 1;
}

// Works from any stage TXT_Init may have reached, as each resource is tested or can be freed as
// null. Borrowed windows and renderers are let go but not destroyed, and their pointers are
// cleared, so a caller that lends them must set them again before the next TXT_Init. The input
// mode, event callback, cursor, colours and clip area keep their values.
void TXT_Shutdown()
{
    TxtScreenState &s = txt_screen;
    free(s.cells);
    s.cells = nullptr;
    if (s.surface != nullptr)
    {
        SDL_FreeSurface(s.surface);
        s.surface = nullptr;
    }
    if (s.renderer != nullptr)
    {
        // The renderer goes before the window it draws to. One that was borrowed gets its saved
        // logical size back instead.
        if (s.renderer_made)
        {
            SDL_DestroyRenderer(s.renderer);
        }
        else if (s.logical_size_saved)
        {
            SDL_RenderSetLogicalSize(s.renderer, s.saved_logical_w, s.saved_logical_h);
        }
    }
    s.renderer = nullptr;
    s.renderer_made = 0;
    s.logical_size_saved = 0;
    if (s.window != nullptr && s.window_made)
    {
        SDL_DestroyWindow(s.window);
    }
    s.window = nullptr;
    s.window_made = 0;
    if (s.video_started)
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        s.video_started = 0;
    }
    s.font = nullptr;
    s.screen_pixel_w = s.screen_pixel_h = 0;
    s.mouse_x = s.mouse_y = 0;
    free(s.desktop_caption);
    s.desktop_caption = nullptr;
}

// Two bytes a cell, glyph number then attribute, row by row. The pointer is null before TXT_Init
// and stops being valid at TXT_Shutdown.
uint8_t *TXT_GetScreenData()
{
    return txt_screen.cells;
}

// Takes effect at the next TXT_GetChar, which also drops leftover typed text if the new mode is
// not TXT_INPUT_TEXT.
void TXT_SetInputMode(int32_t mode)
{
    txt_screen.input_mode = mode;
}

// The callback sees an event before TXT_GetChar acts on it, and a result other than 0 consumes the
// event. There is one slot, so a new callback replaces the old one; user_data is passed through
// untouched.
void TXT_SetEventCallback(TxtEventCallback callback, void *user_data)
{
    txt_screen.event_callback = callback;
    txt_screen.event_callback_data = user_data;
}

void TXT_SetDesktopCaption(const char *text)
{
    // The old caption is freed before the new text is copied, so the text must not point into the
    // stored caption.
    free(txt_screen.desktop_caption);
    txt_screen.desktop_caption = M_StringDuplicate(text);
    if (txt_screen.window != nullptr)
    {
        SDL_SetWindowTitle(txt_screen.window, text);
    }
}

// Changes the surface's palette alone, so it needs a successful TXT_Init first and shows at the
// next TXT_UpdateScreen. Numbers outside 0 to 15 are ignored.
void TXT_SetColor(int color, int red, int green, int blue)
{
    if (color < 0 || color > 15 || txt_screen.surface == nullptr)
    {
        return;
    }
    const SDL_Color c = {uint8_t(red), uint8_t(green), uint8_t(blue), 255};
    SDL_SetPaletteColors(txt_screen.surface->format->palette, &c, color, 1);
}

static bool BlinkingCellShown()
{
    const uint8_t *cells = txt_screen.cells;
    if (cells == nullptr)
    {
        return false;
    }
    for (int i = 0; i < TXT_SCREEN_W * TXT_SCREEN_H; ++i)
    {
        // The second byte of a cell is its attribute, and the top bit there marks blinking.
        if (cells[i * 2 + 1] & 0x80)
        {
            return true;
        }
    }
    return false;
}

// Returns when an event is waiting or the time is up, without telling the caller which.
void TXT_WaitForInput()
{
    // A blinking cell must be drawn again when its phase changes (the phases
    // follow SDL's clock, 250 ms each), so the wait ends just after the next
    // change. The wait itself runs on the program's clock, so that a paced
    // clock paces it too.
    uint64_t wait_ms = 100;
    if (BlinkingCellShown())
    {
        const Uint32 t = SDL_GetTicks() % 250;
        // At 100 ms into a phase the wait is the usual 100 ms, as no change falls within it. At
        // 200 ms it is 251 - 200 = 51 ms, which ends 1 ms into the next phase.
        wait_ms = t <= 150 ? 100 : 251 - t;
    }
    const uint64_t start = I_GetTimeMS();
    while (I_GetTimeMS() - start < wait_ms)
    {
        // With a null pointer SDL only reports whether an event is queued and leaves it there for
        // TXT_GetChar to take.
        if (SDL_PollEvent(nullptr))
        {
            return;
        }
        I_Sleep(1);
    }
}

// ---------------------------------------------------------------------------
// Presenting
// ---------------------------------------------------------------------------

static void DrawCell(int cx, int cy)
{
    TxtScreenState &s = txt_screen;
    const uint8_t *cell = s.cells + (cy * TXT_SCREEN_W + cx) * 2;
    int c = cell[0];
    int attr = cell[1];
    // The low four bits are the text colour and the bits above them the background. As the top bit
    // means blinking, only three bits are left for the background: 0x1e is colour 14 on 1, and
    // 0x9e is the same pair blinking.
    int fg = attr & 0x0f;
    int bg;
    if (attr & 0x80)
    {
        bg = (attr >> 4) & 0x07;
        // Blinking characters show for 250 ms and hide for 250 ms.
        if ((SDL_GetTicks() / 250) % 2 == 0)
        {
            // The hidden phase paints the glyph in the background colour, so the cell keeps its
            // background while the character is gone.
            fg = bg;
        }
    }
    else
    {
        bg = (attr >> 4) & 0x0f;
    }

    const TxtFont *font = s.font;
    auto *pixels = static_cast<uint8_t *>(s.surface->pixels);
    for (uint32_t y = 0; y < font->h; ++y)
    {
        // Rows are stepped by the surface's pitch, which may be larger than the width in pixels.
        uint8_t *row = pixels + (size_t(cy) * font->h + y) * s.surface->pitch + size_t(cx) * font->w;
        for (uint32_t x = 0; x < font->w; ++x)
        {
            row[x] = uint8_t(TXT_GlyphPixel(font, c, int(x), int(y)) ? fg : bg);
        }
    }
}

// Redraws all cells, whether changed or not, and presents them. Writes to the cell buffer do not
// show until this is called.
void TXT_UpdateScreen()
{
    TxtScreenState &s = txt_screen;
    if (s.cells == nullptr || s.surface == nullptr)
    {
        return;
    }
    if (SDL_MUSTLOCK(s.surface))
    {
        SDL_LockSurface(s.surface);
    }
    for (int y = 0; y < TXT_SCREEN_H; ++y)
    {
        for (int x = 0; x < TXT_SCREEN_W; ++x)
        {
            DrawCell(x, y);
        }
    }
    // Unlocked before the texture is made, since SDL has to read the surface itself.
    if (SDL_MUSTLOCK(s.surface))
    {
        SDL_UnlockSurface(s.surface);
    }

    // SDL looks at this hint when a texture is created, so it must be set before the next line to
    // smooth the scaled picture.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Texture *texture = SDL_CreateTextureFromSurface(s.renderer, s.surface);
    SDL_RenderClear(s.renderer);
    // Given in logical units, which TXT_Init set to the surface's size, so the picture fills the
    // whole logical area.
    SDL_Rect rect = {0, 0, s.surface->w, s.surface->h};
    if (texture != nullptr)
    {
        SDL_RenderCopy(s.renderer, texture, nullptr, &rect);
    }
    SDL_RenderPresent(s.renderer);
    if (texture != nullptr)
    {
        SDL_DestroyTexture(texture);
    }
}

// ---------------------------------------------------------------------------
// Keys and mouse
// ---------------------------------------------------------------------------

int32_t TXT_ScancodeToKey(SDL_Scancode scancode)
{
    // Only the scancode is filled in and the key code stays 0, so the result depends on the key's
    // position and not on the layout.
    SDL_Keysym sym = {};
    sym.scancode = scancode;
    return I_TranslateKey(&sym);
}

int32_t TXT_TranslateKeyEvent(const SDL_Keysym *sym)
{
    int32_t key = TXT_ScancodeToKey(sym->scancode);
    // Printable keys follow the keyboard layout rather than the key position.
    if (key >= 32 && key <= 126)
    {
        // If the position translates to 97, "a", but the layout has q on that key, the result is
        // 113, "q". Keys outside 32 to 126, such as the arrows, keep their positional code.
        return int32_t(sym->sym);
    }
    return key;
}

// Gives the cell under the pointer, clamped to the screen, so a pointer in the border around the
// picture reports the nearest edge cell. Without a window or renderer to measure by, the result is
// cell 0, 0.
void TXT_GetMousePosition(int *x, int *y)
{
    TxtScreenState &s = txt_screen;
    int mx = 0, my = 0, ww = 0, wh = 0;
    SDL_GetMouseState(&mx, &my);
    if (s.window != nullptr)
    {
        SDL_GetWindowSize(s.window, &ww, &wh);
    }
    int cx = 0, cy = 0;
    int lw = 0, lh = 0;
    if (s.renderer != nullptr)
    {
        SDL_RenderGetLogicalSize(s.renderer, &lw, &lh);
    }
    if (lw > 0 && lh > 0)
    {
        // The screen is drawn scaled into the window (kept in proportion,
        // centred): a window resized by the player or the window manager
        // shows the cells larger, so the pointer is mapped back through the
        // same scaling and not by the cell's unscaled size.
        float lx = 0, ly = 0;
        SDL_RenderWindowToLogical(s.renderer, mx, my, &lx, &ly);
        cx = int(floorf(lx * float(TXT_SCREEN_W) / float(lw)));
        cy = int(floorf(ly * float(TXT_SCREEN_H) / float(lh)));
    }
    else if (s.screen_pixel_w > 0 && s.screen_pixel_h > 0)
    {
        // With no logical size the picture is taken as unscaled and centred: in a window 800 wide,
        // a screen of 640 has a margin of 80, which is taken off before pixels become cells.
        cx = (mx - (ww - s.screen_pixel_w) / 2) * TXT_SCREEN_W / s.screen_pixel_w;
        cy = (my - (wh - s.screen_pixel_h) / 2) * TXT_SCREEN_H / s.screen_pixel_h;
    }
    *x = cx < 0 ? 0 : cx > TXT_SCREEN_W - 1 ? TXT_SCREEN_W - 1 : cx;
    *y = cy < 0 ? 0 : cy > TXT_SCREEN_H - 1 ? TXT_SCREEN_H - 1 : cy;
}

// The rest of a text event that brought several characters at once (a
// paste, an input method's commit): they come out one by one.
static char pending_text[sizeof(SDL_Event::text.text)];
// Byte offset of the next character in pending_text. It stops at the terminator, which marks the
// text as used up.
static size_t pending_at = 0;

// The next typed character of the pending text, or -1 when none is left.
// Text events are UTF-8, except where X hands over its Latin-1 lookup (no
// input method): a byte that does not begin a UTF-8 character is taken as
// the Latin-1 character it is there.
static int32_t NextPendingCharacter()
{
    if (pending_text[pending_at] == '\0')
    {
        return -1;
    }
    const char *p = pending_text + pending_at;
    uint32_t cp = TXT_ReadUtf8Char(&p);
    if (cp == 0)
    {
        // The failed read returned 0, so the byte itself becomes the character and the position
        // moves on by one. A lone 0xe9 comes out as 233, and the loop over the text still
        // advances.
        cp = static_cast<unsigned char>(pending_text[pending_at]);
        p = pending_text + pending_at + 1;
    }
    pending_at = size_t(p - pending_text);
    // Characters from 128 up are shifted by TXT_UNICODE_BASE, because key codes such as 173 for
    // the up arrow use the same numbers.
    return cp < 128 ? int32_t(cp) : int32_t(cp + TXT_UNICODE_BASE);
}

// Takes events from the queue until one gives a result. Returns -1 when the queue is empty and 0
// when the pointer has moved to another cell; other results are keys, typed characters or mouse
// buttons.
int32_t TXT_GetChar()
{
    TxtScreenState &s = txt_screen;
    if (s.input_mode == TXT_INPUT_TEXT)
    {
        // Leftover text is handed out before new events are read, which keeps characters in the
        // order they were typed.
        int32_t c = NextPendingCharacter();
        if (c >= 0)
        {
            return c;
        }
    }
    else
    {
        pending_text[0] = '\0';
        pending_at = 0;
    }
    SDL_Event ev;
    while (SDL_PollEvent(&ev))
    {
        if (s.event_callback != nullptr && s.event_callback(&ev, s.event_callback_data) != 0)
        {
            continue;
        }
        switch (ev.type)
        {
        case SDL_QUIT:
            // Closing the window is reported as 27, the code of the Escape key.
            return 27;
        case SDL_KEYDOWN:
            if (s.input_mode == TXT_INPUT_RAW)
            {
                return TXT_ScancodeToKey(ev.key.keysym.scancode);
            }
            if (s.input_mode == TXT_INPUT_TEXT)
            {
                SDL_Keycode k = ev.key.keysym.sym;
                // In text mode a typed character arrives as a text event as well, so its key press
                // is skipped to avoid reporting it twice. Backspace, Enter and Escape produce no
                // text and are passed on as keys.
                if (k != 8 && k != 13 && k != 27)
                {
                    break;
                }
            }
            return TXT_TranslateKeyEvent(&ev.key.keysym);
        case SDL_TEXTINPUT:
            if (s.input_mode == TXT_INPUT_TEXT)
            {
                // The buffer is declared with the size of the event's text field, so the copy fits
                // exactly. The forced terminator below is what NextPendingCharacter stops at.
                memcpy(pending_text, ev.text.text, sizeof(pending_text));
                pending_text[sizeof(pending_text) - 1] = '\0';
                pending_at = 0;
                int32_t c = NextPendingCharacter();
                if (c >= 0)
                {
                    return c;
                }
            }
            break;
        case SDL_MOUSEMOTION:
        {
            int x, y;
            TXT_GetMousePosition(&x, &y);
            // Movement inside the same cell is dropped, so callers are not woken for each pixel.
            if (x == s.mouse_x && y == s.mouse_y)
            {
                break;
            }
            s.mouse_x = x;
            s.mouse_y = y;
            return 0;
        }
        case SDL_MOUSEBUTTONDOWN:
        {
            int b = ev.button.button;
            if (b == SDL_BUTTON_LEFT)
            {
                return TXT_MOUSE_LEFT;
            }
            if (b == SDL_BUTTON_MIDDLE)
            {
                return TXT_MOUSE_MIDDLE;
            }
            if (b == SDL_BUTTON_RIGHT)
            {
                return TXT_MOUSE_RIGHT;
            }
            if (b >= 16)
            {
                break;
            }
            // SDL numbers the left, middle and right buttons 1 to 3, so the first extra button, 4,
            // becomes TXT_MOUSE_RIGHT + 4. Buttons from 16 up were dropped above.
            return TXT_MOUSE_RIGHT + b;
        }
        case SDL_MOUSEWHEEL:
            return ev.wheel.y < 1 ? TXT_MOUSE_SCROLLDOWN : TXT_MOUSE_SCROLLUP;
        default:
            break;
        }
    }
    return -1;
}

// True when the whole name decodes, has at most 6 code points and every one
// of them can be drawn from the code page.
static bool DrawableShortName(const char *name)
{
    if (name == nullptr || name[0] == '\0')
    {
        return false;
    }
    const char *p = name;
    int count = 0;
    while (*p != '\0')
    {
        const char *before = p;
        uint32_t cp = TXT_ReadUtf8Char(&p);
        // An unmoved pointer means the bytes did not decode. The count is raised last, so the
        // seventh drawable character is the one that rejects the name.
        if (p == before || cp == 0 || TXT_UnicodeCharacter(cp) < 0 || ++count > 6)
        {
            return false;
        }
    }
    return true;
}

void TXT_GetKeyDescription(int key, char *buf, size_t buf_len)
{
    if (buf == nullptr || buf_len == 0)
    {
        return;
    }
    const char *name = nullptr;
    char unknown[16];
    // SDL calls these two keys Return and Escape, both short enough to be accepted, so they are
    // settled before SDL is asked.
    if (key == 13)
    {
        name = "ENTER";
    }
    else if (key == 27)
    {
        name = "ESC";
    }
    else
    {
        for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc)
        {
            if (key != 0 && TXT_ScancodeToKey(SDL_Scancode(sc)) == key)
            {
                const char *sdl_name = SDL_GetKeyName(SDL_GetKeyFromScancode(SDL_Scancode(sc)));
                if (DrawableShortName(sdl_name))
                {
                    name = sdl_name;
                }
                // The search ends at the first scancode that gives this key, even if its name was
                // rejected; the table is then tried.
                break;
            }
        }
        if (name == nullptr)
        {
            for (const KeyName &row : key_names)
            {
                if (row.key == key)
                {
                    name = row.name;
                    break;
                }
            }
        }
        if (name == nullptr)
        {
            M_snprintf(unknown, sizeof(unknown), "??%i", key);
            name = unknown;
        }
    }

    // At most 9 bytes, cut only between whole UTF-8 sequences so that the
    // name always draws completely up to its end.
    size_t limit = buf_len - 1 < 9 ? buf_len - 1 : 9;
    size_t len = strlen(name);
    if (len > limit)
    {
        len = limit;
        // If the first byte left out is a continuation byte, the cut falls inside a character and
        // moves back to its first byte. With a limit of 3 and a two-byte character at bytes 2 and
        // 3, the length becomes 2.
        while (len > 0 && (static_cast<unsigned char>(name[len]) & 0xc0) == 0x80)
        {
            --len;
        }
    }
    for (size_t i = 0; i < len; ++i)
    {
        char c = name[i];
        // Only ASCII letters are raised. The bytes of longer UTF-8 characters are outside a to z
        // and pass unchanged.
        buf[i] = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    }
    buf[len] = '\0';
}

// ---------------------------------------------------------------------------
// UTF-8 and the code page
// ---------------------------------------------------------------------------

uint32_t TXT_ReadUtf8Char(const char **cursor)
{
    // Returns the code point and moves the cursor past it. Malformed input gives 0 and leaves the
    // cursor where it was, so a caller must stop or step on by itself. A terminator also gives 0
    // but is stepped over, so callers test for the end of the text first.
    auto *p = reinterpret_cast<const unsigned char *>(*cursor);
    uint32_t c = p[0];
    int extra;
    if (c < 0x80)
    {
        *cursor += 1;
        return c;
    }
    else if ((c & 0xe0) == 0xc0)
    {
        extra = 1;
        c &= 0x1f;
    }
    else if ((c & 0xf0) == 0xe0)
    {
        extra = 2;
        c &= 0x0f;
    }
    else if ((c & 0xf8) == 0xf0)
    {
        extra = 3;
        c &= 0x07;
    }
    else
    {
        return 0;
    }
    for (int i = 1; i <= extra; ++i)
    {
        // A terminator fails this test too, so nothing past it is read.
        if ((p[i] & 0xc0) != 0x80)
        {
            return 0;
        }
        // Each continuation byte adds six bits. For the bytes e2 82 ac the value goes from 0x02 to
        // 0x82 to 0x20ac.
        c = (c << 6) | (p[i] & 0x3f);
    }
    *cursor += 1 + extra;
    return c;
}

// Counts code points, not bytes, and stops at the first malformed sequence. TXT_DrawString stops
// at the same place, so widths measured here match what is drawn.
uint32_t TXT_UTF8Strlen(const char *text)
{
    uint32_t count = 0;
    const char *p = text;
    while (*p != '\0')
    {
        if (TXT_ReadUtf8Char(&p) == 0)
        {
            break;
        }
        ++count;
    }
    return count;
}

// Gives the glyph number for a code point, the lowest if several match, or -1 if the code page
// lacks it.
int TXT_UnicodeCharacter(uint32_t code_point)
{
    for (int i = 0; i < 256; ++i)
    {
        if (code_page[i] == code_point)
        {
            return i;
        }
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Drawing state
// ---------------------------------------------------------------------------

void TXT_InitClipArea()
{
    // Filled in only once, so a clip area narrowed later is not reset by the calls from InClip.
    if (!txt_screen.clip_made)
    {
        txt_screen.clip_left = 0;
        txt_screen.clip_right = TXT_SCREEN_W;
        txt_screen.clip_top = 0;
        txt_screen.clip_bottom = TXT_SCREEN_H;
        txt_screen.clip_made = 1;
    }
}

// Positions are not checked: the cursor may stand off the screen, and the writing functions test
// it before touching a cell.
void TXT_GotoXY(int x, int y)
{
    txt_screen.cursor_x = x;
    txt_screen.cursor_y = y;
}

void TXT_GetXY(int *x, int *y)
{
    *x = txt_screen.cursor_x;
    *y = txt_screen.cursor_y;
}

void TXT_FGColor(int color)
{
    txt_screen.fgcolor = color;
}

// Backgrounds from 8 up reach the blink bit of the attribute: 9 * 16 is 144, or 0x90, which
// DrawCell shows as background 1 with blinking text.
void TXT_BGColor(int color)
{
    txt_screen.bgcolor = color;
}

void TXT_SaveColors(int32_t *fg, int32_t *bg)
{
    *fg = txt_screen.fgcolor;
    *bg = txt_screen.bgcolor;
}

void TXT_RestoreColors(int32_t fg, int32_t bg)
{
    txt_screen.fgcolor = fg;
    txt_screen.bgcolor = bg;
}

// The right and bottom edges are exclusive. Coordinates are 64-bit so that a column counted along
// a very long string cannot overflow.
static bool InClip(int64_t x, int64_t y)
{
    TXT_InitClipArea();
    return x >= txt_screen.clip_left && x < txt_screen.clip_right && y >= txt_screen.clip_top
           && y < txt_screen.clip_bottom;
}

// The clip area may reach beyond the screen, so this is the test that keeps writes inside the cell
// buffer.
static bool OnScreen(int64_t x, int64_t y)
{
    return x >= 0 && x < TXT_SCREEN_W && y >= 0 && y < TXT_SCREEN_H;
}

// ---------------------------------------------------------------------------
// Writing characters
// ---------------------------------------------------------------------------

void TXT_NewlineInBuffer(uint8_t *buffer)
{
    TxtScreenState &s = txt_screen;
    s.cursor_x = 0;
    ++s.cursor_y;
    if (s.cursor_y > TXT_SCREEN_H - 1)
    {
        s.cursor_y = TXT_SCREEN_H - 1;
        // On the bottom row the contents scroll up by one row instead. The two ranges overlap,
        // hence memmove, and the freed row is filled with spaces in the current colours.
        memmove(buffer, buffer + TXT_SCREEN_W * 2, TXT_SCREEN_W * 2 * (TXT_SCREEN_H - 1));
        uint8_t *last = buffer + TXT_SCREEN_W * 2 * (TXT_SCREEN_H - 1);
        for (int x = 0; x < TXT_SCREEN_W; ++x)
        {
            last[x * 2] = ' ';
            last[x * 2 + 1] = uint8_t(s.bgcolor * 16 + s.fgcolor);
        }
    }
}

// The code is a glyph number, not a Unicode code point, except that 8 moves back one column
// without erasing and 10 starts a new line.
void TXT_PutCharInBuffer(uint8_t *buffer, int code)
{
    TxtScreenState &s = txt_screen;
    if (buffer == nullptr)
    {
        return;
    }
    if (code == 8)
    {
        if (s.cursor_x > 0)
        {
            --s.cursor_x;
        }
        return;
    }
    if (code == 10)
    {
        TXT_NewlineInBuffer(buffer);
        return;
    }
    // A cursor left beyond the screen (a string drawn past the right edge
    // leaves it there) writes nothing rather than outside the buffer.
    if (OnScreen(s.cursor_x, s.cursor_y))
    {
        uint8_t *cell = buffer + (s.cursor_y * TXT_SCREEN_W + s.cursor_x) * 2;
        cell[0] = uint8_t(code);
        // Background in the high four bits, text colour in the low four: colour 15 on 1 gives 31,
        // or 0x1f.
        cell[1] = uint8_t(s.bgcolor * 16 + s.fgcolor);
    }
    ++s.cursor_x;
    // Filling the last column wraps at once, and in the bottom right cell that scrolls the whole
    // buffer. Callers placing single characters therefore set the cursor before each one.
    if (s.cursor_x > TXT_SCREEN_W - 1)
    {
        TXT_NewlineInBuffer(buffer);
    }
}

void TXT_PutChar(int code)
{
    TXT_PutCharInBuffer(txt_screen.cells, code);
}

// Draws UTF-8 text on one row from the cursor, dropping what falls outside the clip area instead
// of wrapping it. The cursor moves by the full length even where nothing was drawn.
void TXT_DrawString(const char *text)
{
    TxtScreenState &s = txt_screen;
    int x = s.cursor_x;
    int y = s.cursor_y;
    uint32_t count = TXT_UTF8Strlen(text);

    // Tests the row alone, by pairing it with a column known to lie inside the clip area.
    if (InClip(s.clip_left, y) && s.cells != nullptr)
    {
        const char *p = text;
        int64_t col = x;
        while (*p != '\0')
        {
            uint32_t cp = TXT_ReadUtf8Char(&p);
            if (cp == 0)
            {
                break;
            }
            if (InClip(col, y))
            {
                if (cp == 8 || cp == 10)
                {
                    TXT_PutChar(int(cp));
                }
                else if (OnScreen(col, y))
                {
                    int c = TXT_UnicodeCharacter(cp);
                    uint8_t *cell = s.cells + (y * TXT_SCREEN_W + col) * 2;
                    // Glyph 168 takes the place of a code point that the code page does not have.
                    cell[0] = uint8_t(c < 0 ? 168 : c);
                    cell[1] = uint8_t(s.bgcolor * 16 + s.fgcolor);
                    // Filling the last column starts a new line, as in TXT_PutCharInBuffer. The
                    // cursor is set again below, so the lasting effect is the scroll when y is the
                    // bottom row.
                    if (col == TXT_SCREEN_W - 1)
                    {
                        TXT_NewlineInBuffer(s.cells);
                    }
                }
            }
            ++col;
        }
    }
    // Both coordinates are set afresh, which overrides cursor moves made inside the loop. From
    // column 5, "abc" leaves the cursor at 8 on the same row.
    s.cursor_x = int(int64_t(x) + count);
    s.cursor_y = y;
}

// ---------------------------------------------------------------------------
// Frames and separators
// ---------------------------------------------------------------------------

void TXT_DrawWindowFrame(const char *title, int x, int y, int w, int h)
{
    // Draws the border and fills the inside with spaces in the current background, then the title
    // bar on the second row and the shadow over what lies beside the window. The caller's colours
    // are put back at the end.
    TxtScreenState &s = txt_screen;
    int32_t saved_fg, saved_bg;
    TXT_SaveColors(&saved_fg, &saved_bg);
    TXT_FGColor(TXT_COLOR_BRIGHT_CYAN);

    for (int row = y; row < y + h; ++row)
    {
        int kind = BOX_MIDDLE;
        if (row == y)
        {
            kind = BOX_TOP;
        }
        else if (title != nullptr && row == y + 2)
        {
            kind = BOX_SEPARATOR;
        }
        else if (row == y + h - 1)
        {
            kind = BOX_BOTTOM;
        }
        for (int col = x; col < x + w; ++col)
        {
            if (!InClip(col, row))
            {
                continue;
            }
            int column_kind = col == x ? BOX_LEFT : col == x + w - 1 ? BOX_RIGHT : BOX_INNER;
            TXT_GotoXY(col, row);
            TXT_PutChar(box_chars[kind][column_kind]);
        }
    }

    if (title != nullptr)
    {
        TXT_FGColor(TXT_COLOR_BLUE);
        TXT_BGColor(TXT_COLOR_GREY);
        for (int col = x + 1; col < x + w - 1; ++col)
        {
            if (InClip(col, y + 1))
            {
                TXT_GotoXY(col, y + 1);
                TXT_PutChar(' ');
            }
        }
        // Halved as an unsigned difference: a title wider than the window
        // lands far off the screen and is not drawn at all.
        uint32_t offset = (uint32_t(w) - TXT_UTF8Strlen(title)) / 2;
        // A title of 10 in a width of 20 starts 5 columns in. With a width of 10 and a title of 14
        // the difference wraps to 4294967292, half of which puts tx past the right edge; the
        // 64-bit sum holds it without overflow.
        int64_t tx = int64_t(x) + offset;
        if (tx < TXT_SCREEN_W)
        {
            TXT_GotoXY(int(tx), y + 1);
            TXT_DrawString(title);
        }
    }

    if (s.cells != nullptr)
    {
        auto shade = [&](int col, int row) {
            if (InClip(col, row) && OnScreen(col, row))
            {
                // Only the attribute changes, so the text beneath stays in place, now dark grey on
                // black.
                s.cells[(row * TXT_SCREEN_W + col) * 2 + 1] = TXT_COLOR_DARK_GREY;
            }
        };
        // The shadow is shifted one row down and two columns right. For x = 10 and w = 20 it
        // covers columns 12 to 31 below the frame and columns 30 and 31 beside it.
        for (int col = x + 2; col <= x + w + 1; ++col)
        {
            shade(col, y + h);
        }
        for (int row = y + 1; row <= y + h; ++row)
        {
            shade(x + w, row);
            shade(x + w + 1, row);
        }
    }

    TXT_RestoreColors(saved_fg, saved_bg);
}

// Turns part of a drawn frame's middle row into a separator, so the frame has to be in the cells
// first.
void TXT_DrawSeparatorLine(int x, int y, int w)
{
    TxtScreenState &s = txt_screen;
    int32_t saved_fg, saved_bg;
    TXT_SaveColors(&saved_fg, &saved_bg);
    TXT_FGColor(TXT_COLOR_BRIGHT_CYAN);
    if (InClip(s.clip_left, y) && s.cells != nullptr)
    {
        for (int col = x; col < x + w; ++col)
        {
            if (!InClip(col, y) || !OnScreen(col, y))
            {
                continue;
            }
            int kind = col == x ? BOX_LEFT : col == x + w - 1 ? BOX_RIGHT : BOX_INNER;
            // Only cells that still hold the frame's own character are replaced: 179 at the left
            // edge becomes 195 and a space becomes 196, while text already on the row stays.
            if (s.cells[(y * TXT_SCREEN_W + col) * 2] == box_chars[BOX_MIDDLE][kind])
            {
                TXT_GotoXY(col, y);
                TXT_PutChar(box_chars[BOX_SEPARATOR][kind]);
            }
        }
    }
    TXT_RestoreColors(saved_fg, saved_bg);
}
