// The text screen: an 80 by 25 grid of code page 437 cells with colour
// attributes, shown in an SDL window with a built-in bitmap font; key and mouse
// input as key codes, and the drawing primitives the widgets build on.
#pragma once
#include <SDL.h>

#include <cstddef>
#include <cstdint>

#include "display/textui/fonts.h"

constexpr int TXT_SCREEN_W = 80;
constexpr int TXT_SCREEN_H = 25;
constexpr int TXT_SCREEN_BYTES = TXT_SCREEN_W * TXT_SCREEN_H * 2;
static_assert(TXT_SCREEN_BYTES == 4000, "the exit-screen lump is a copy of the cell buffer");

// Colour numbers of the 16-colour palette.
enum TxtColor : int32_t
{
    TXT_COLOR_BLACK, TXT_COLOR_BLUE, TXT_COLOR_GREEN, TXT_COLOR_CYAN,
    TXT_COLOR_RED, TXT_COLOR_MAGENTA, TXT_COLOR_BROWN, TXT_COLOR_GREY,
    TXT_COLOR_DARK_GREY, TXT_COLOR_BRIGHT_BLUE, TXT_COLOR_BRIGHT_GREEN, TXT_COLOR_BRIGHT_CYAN,
    TXT_COLOR_BRIGHT_RED, TXT_COLOR_BRIGHT_MAGENTA, TXT_COLOR_YELLOW, TXT_COLOR_BRIGHT_WHITE,
};

// Key codes beyond the game keys.
constexpr int TXT_MOUSE_LEFT = 256;
constexpr int TXT_MOUSE_RIGHT = 257;
constexpr int TXT_MOUSE_MIDDLE = 258;
constexpr int TXT_MOUSE_SCROLLUP = 259;
constexpr int TXT_MOUSE_SCROLLDOWN = 260;
constexpr int TXT_UNICODE_BASE = 384;

enum TxtInputMode : int32_t
{
    TXT_INPUT_NORMAL = 0,
    TXT_INPUT_RAW = 1,
    TXT_INPUT_TEXT = 2,
};

using TxtEventCallback = int (*)(SDL_Event *event, void *user_data);

// The library's one state record. A caller lending its own window and
// renderer stores them here before TXT_Init, leaving the "made" flags 0.
struct TxtScreenState
{
    SDL_Window *window;
    int32_t window_made;
    SDL_Renderer *renderer;
    int32_t renderer_made;
    int32_t saved_logical_w, saved_logical_h;
    int32_t logical_size_saved;
    int32_t video_started;

    const TxtFont *font;
    int32_t screen_pixel_w, screen_pixel_h;
    SDL_Surface *surface;

    uint8_t *cells;  // TXT_SCREEN_BYTES, row by row, character then attribute

    int32_t mouse_x, mouse_y;
    int32_t input_mode;
    TxtEventCallback event_callback;
    void *event_callback_data;
    char *desktop_caption;

    // Drawing state: cursor, colours and the clip area (right and bottom exclusive).
    int32_t cursor_x, cursor_y;
    int32_t fgcolor, bgcolor;
    int32_t clip_left, clip_right, clip_top, clip_bottom;
    int32_t clip_made;
};

extern TxtScreenState txt_screen;

int32_t TXT_Init();
void TXT_Shutdown();
void TXT_UpdateScreen();
int32_t TXT_GetChar();
int32_t TXT_ScancodeToKey(SDL_Scancode scancode);
int32_t TXT_TranslateKeyEvent(const SDL_Keysym *sym);
void TXT_GetKeyDescription(int key, char *buf, size_t buf_len);
void TXT_SetDesktopCaption(const char *text);
// Changes one of the 16 screen colours (0 to 15) of the open screen; the next
// TXT_Init starts from the standard colours again.
void TXT_SetColor(int color, int red, int green, int blue);
// Waits up to 100 ms, or only to the next blink change while blinking cells
// are on the screen; returns as soon as a window event is pending.
void TXT_WaitForInput();
void TXT_SetInputMode(int32_t mode);
void TXT_SetEventCallback(TxtEventCallback callback, void *user_data);

// The cell buffer (null before TXT_Init).
uint8_t *TXT_GetScreenData();

uint32_t TXT_ReadUtf8Char(const char **cursor);
uint32_t TXT_UTF8Strlen(const char *text);
// The code page index of a code point, or -1 when the code page lacks it.
int TXT_UnicodeCharacter(uint32_t code_point);

void TXT_GotoXY(int x, int y);
void TXT_GetXY(int *x, int *y);
void TXT_FGColor(int color);
void TXT_BGColor(int color);
void TXT_SaveColors(int32_t *fg, int32_t *bg);
void TXT_RestoreColors(int32_t fg, int32_t bg);
// Makes the whole-screen clip area when none was made yet.
void TXT_InitClipArea();

void TXT_PutChar(int code);
void TXT_PutCharInBuffer(uint8_t *buffer, int code);
void TXT_NewlineInBuffer(uint8_t *buffer);
void TXT_DrawString(const char *text);
void TXT_DrawWindowFrame(const char *title, int x, int y, int w, int h);
void TXT_DrawSeparatorLine(int x, int y, int w);

// The mouse cell from SDL's mouse position, as key handling computes it.
void TXT_GetMousePosition(int *x, int *y);
