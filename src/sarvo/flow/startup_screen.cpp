// The graphical start-up screen. The picture lives in an 8-bit surface of
// its own; on the game window every change is scaled into the frame buffer
// and presented at once, on a window of its own the changed rectangle is
// copied to that window. Every failure to make the window or the picture
// leaves the screen off without a message: the start-up goes on in the
// console.
#include "sarvo/flow/startup_screen.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "config/system_variables.h"
#include "core/system.h"
#include "core/zone.h"
#include "display/drawing.h"
#include "display/video_options.h"
#include "display/window.h"
#include "sarvo/flow/game_main.h"
#include "sarvo/flow/sound_layer.h"
#include "w_wad/lump_directory.h"

// Loads a 16-colour picture from the STARTUP lump, fades it in and adds small marks to it while
// the game loads. ST_Init chooses the window, makes the indexed surface and reads the lump; after
// that, pixels go into the surface through ST_BlitPlanar, and ShowRectangle brings them to the
// window. The palette belongs to the surface, so a fade changes colours without touching a pixel.
// A null startupSurface turns the drawing functions into no-ops, while startupOwnWindow settles
// both the way to the screen and what Release has to give back.
int32_t startupShown = 0;
int32_t startupNotches = 0;
int32_t startupNetNotches = 0;

static SDL_Surface *startupSurface = nullptr;
// Either the game's ScreenWindow, which is only borrowed, or the window made by OpenOwnWindow.
static SDL_Window *startupWindow = nullptr;
// 1 while this code holds its own start of SDL's video subsystem, which Release must undo; 0 with
// the game's window.
static int32_t startupOwnWindow = 0;

static const char *const kStartupTitle = "Sarvo startup";

/* ---------------------------------------------------------------------------
 * The notch pictures, one hexadecimal colour index a pixel, "." for 0
 * ------------------------------------------------------------------------- */

static const char *const kProgressNotchRows[23] = {
    "........7.......", ".......77.......", ".......cc.......", ".......88.......", "......6886......",
    "......7887......", "......d88d......", "......d88d......", "......d88d......", "......d88d......",
    "......d887......", "......d77d6.....", "..669999966966..", "..699699699696..", ".69d996996d9796.",
    ".67ddddddddd776.", ".67888888888d66.", ".67aaaaaaaaad66.", ".67a777777a7966.", ".677a77777a7966.",
    ".697a7797777966.", "..67799999d7966.", "..699966696966..",
};
static const char *const kNetNotchRows[16] = {
    "522.....", "2325....", "3325....", "3135....", "3135....", "3135....", "3335....", "3135....",
    "3135....", "3125....", "3335....", "312.....", "2135....", "2325....", "522.....", ".55.....",
};

// A picture of rows of equal width in the planar form.
static void MakePlanar(const char *const *rows, int w, int h, uint8_t *planar)
{
    // The bits run on from row to row without padding. The 16 by 23 notch takes 46 bytes a plane,
    // 184 in all.
    const int plane_bytes = w * h / 8;
    memset(planar, 0, size_t(plane_bytes) * 4);
    for (int i = 0; i < w * h; ++i)
    {
        const char c = rows[i / w][i % w];
        // Letters go on from 10, so "c" is 12, which sets planes 2 and 3.
        const int colour = c == '.' ? 0 : c <= '9' ? c - '0' : c - 'a' + 10;
        // The leftmost pixel is the highest bit of its byte: pixel 10 is bit 0x20 of byte 1.
        for (int plane = 0; plane < 4; ++plane)
            if (colour & (1 << plane))
                planar[plane * plane_bytes + i / 8] |= uint8_t(0x80 >> (i % 8));
    }
}

/* ---------------------------------------------------------------------------
 * Showing the picture
 * ------------------------------------------------------------------------- */

void ST_RedrawMainWindow()
{
    if (startupOwnWindow || startupWindow == nullptr || FrameSurface == nullptr || FrameBuffer == nullptr ||
        startupSurface == nullptr)
        return;
    const int32_t W = ScreenWidth;
    const int32_t H = ScreenHeight;
    // Fits the height first and falls back to the width if that is too wide. A 1920 by 1080 screen
    // gets 1440 by 1080 with bars of 240; a 1000 by 900 one would need 1200, so it gets 1000 by
    // 750.
    int32_t drawn_w = H * kStartupWidth / kStartupHeight;
    int32_t drawn_h = H;
    if (W < drawn_w)
    {
        drawn_w = W;
        drawn_h = W * kStartupHeight / kStartupWidth;
    }
    const uint32_t black = SDL_MapRGB(FrameSurface->format, 0, 0, 0);
    // Clears the whole buffer, because the picture does not cover the bars beside or above it.
    std::fill(FrameBuffer, FrameBuffer + size_t(W) * H, black);
    // The colours are converted once per redraw, not once per pixel.
    uint32_t colours[16];
    const SDL_Palette *palette = startupSurface->format->palette;
    for (int i = 0; i < 16; ++i)
        colours[i] = SDL_MapRGB(FrameSurface->format, palette->colors[i].r, palette->colors[i].g,
                                palette->colors[i].b);
    const int32_t left = (W - drawn_w) / 2;
    const int32_t top = (H - drawn_h) / 2;
    const auto *pixels = static_cast<const uint8_t *>(startupSurface->pixels);
    for (int32_t j = 0; j < drawn_w; ++j)
    {
        const int32_t column = j * kStartupWidth / drawn_w;
        // The frame buffer is stored column by column: the pixel at x, y is at x * H + y. That is
        // why the outer loop runs over columns.
        uint32_t *out = FrameBuffer + size_t(left + j) * H + top;
        for (int32_t i = 0; i < drawn_h; ++i)
        {
            const int32_t row = i * kStartupHeight / drawn_h;
            // The mask keeps the index inside the 16 colours.
            out[i] = colours[pixels[row * startupSurface->pitch + column] & 15];
        }
    }
    I_PresentFrame();
}

// On the game window the rectangle is ignored and the whole picture is scaled again, so even a
// single notch costs a full redraw.
static void ShowRectangle(int x, int y, int w, int h)
{
    if (!startupOwnWindow)
    {
        ST_RedrawMainWindow();
        return;
    }
    SDL_Surface *window_surface = SDL_GetWindowSurface(startupWindow);
    if (window_surface == nullptr)
        return;
    SDL_Rect rect = {x, y, w, h};
    // SDL writes the clipped area back into the destination rectangle, so the update below gets
    // only the part inside the window.
    SDL_BlitSurface(startupSurface, &rect, window_surface, &rect);
    SDL_UpdateWindowSurfaceRects(startupWindow, &rect, 1);
}

void ST_BlitPlanar(int x, int y, int w, int h, const uint8_t *planar)
{
    if (startupSurface == nullptr || w <= 0 || h <= 0 || SDL_LockSurface(startupSurface) < 0)
        return;
    const int plane_bytes = w * h / 8;
    auto *pixels = static_cast<uint8_t *>(startupSurface->pixels);
    for (int i = 0; i < w * h; ++i)
    {
        // Pixels are counted through the source, so one that falls outside the picture still uses
        // up its bit and the rest stay in step.
        const int px = x + i % w;
        const int py = y + i / w;
        // Parts outside the picture are not drawn.
        if (px < 0 || px >= kStartupWidth || py < 0 || py >= kStartupHeight)
            continue;
        const uint8_t bit = uint8_t(0x80 >> (i % 8));
        uint8_t colour = 0;
        for (int plane = 0; plane < 4; ++plane)
            if (planar[plane * plane_bytes + i / 8] & bit)
                colour |= uint8_t(1 << plane);
        pixels[py * startupSurface->pitch + px] = colour;
    }
    // Unlocked before it is shown, since SDL does not allow a blit from a locked surface.
    SDL_UnlockSurface(startupSurface);
    ShowRectangle(x, y, w, h);
}

static void SetColours(const uint8_t *palette)
{
    SDL_Color colours[16];
    // Times 4 widens the 6-bit components to 8 bits; the highest, 63, becomes 252.
    for (int i = 0; i < 16; ++i)
        colours[i] = {uint8_t(palette[i * 3] * 4), uint8_t(palette[i * 3 + 1] * 4), uint8_t(palette[i * 3 + 2] * 4),
                      255};
    SDL_SetPaletteColors(startupSurface->format->palette, colours, 0, 16);
}

void ST_SetPalette(const uint8_t *palette)
{
    if (startupSurface == nullptr)
        return;
    SetColours(palette);
    ShowRectangle(0, 0, kStartupWidth, kStartupHeight);
}

void ST_FadeIn(const uint8_t *palette)
{
    const uint32_t start = SDL_GetTicks();
    for (;;)
    {
        // The step follows the clock and not a count, so slow redraws make the fade coarser, not
        // much longer. The unsigned difference stays right when the tick counter wraps.
        const uint32_t t = SDL_GetTicks() - start;
        // The last step is always the lump's own palette.
        if (t > 1999)
        {
            ST_SetPalette(palette);
            return;
        }
        // Each component grows in proportion to the time: 40 is 10 after 500 milliseconds.
        uint8_t faded[kStartupPaletteBytes];
        for (int i = 0; i < kStartupPaletteBytes; ++i)
            faded[i] = uint8_t(palette[i] * t / 2000);
        ST_SetPalette(faded);
        if (startupOwnWindow)
            SDL_UpdateWindowSurface(startupWindow);
        SDL_Delay(10);
    }
}

int32_t ST_EscapePressed()
{
    // Without a picture the event queue is left alone for the rest of the program.
    if (startupSurface == nullptr)
        return 0;
    int32_t pressed = 0;
    SDL_Event event;
    // The loop goes on after Escape is found, and all other events it takes out are dropped.
    while (SDL_PollEvent(&event))
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE)
            pressed = 1;
    return pressed;
}

/* ---------------------------------------------------------------------------
 * Opening and closing
 * ------------------------------------------------------------------------- */

// Forgets the picture and, when it had its own, the window.
static void Release()
{
    if (startupSurface != nullptr)
        SDL_FreeSurface(startupSurface);
    startupSurface = nullptr;
    // Balances the start in OpenOwnWindow. SDL destroys its remaining windows when the video
    // subsystem shuts down, so the window needs no call of its own.
    if (startupOwnWindow)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    startupWindow = nullptr;
    startupOwnWindow = 0;
}

static SDL_Window *OpenOwnWindow()
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) < 0)
        return nullptr;
    int x = 0;
    int y = 0;
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(vid_video_display, &bounds) == 0)
    {
        // Centres the window on the chosen display: 1920 across leaves (1920 - 640) / 2 = 640 on
        // the left. A display smaller than the picture gets offset 0 and not a negative one.
        x = bounds.x + std::max(0, (bounds.w - kStartupWidth) / 2);
        y = bounds.y + std::max(0, (bounds.h - kStartupHeight) / 2);
    }
    else
    {
        fprintf(stderr, "CenterWindow: Failed to read display bounds for display #%d!\n", vid_video_display);
    }
    SDL_Window *window = SDL_CreateWindow(kStartupTitle, x, y, kStartupWidth, kStartupHeight, 0);
    // Undone here because the caller has not yet set startupOwnWindow, so Release would not do it.
    if (window == nullptr)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return window;
}

void ST_Init()
{
    startupShown = 0;
    if (system_variables.vid_graphical_startup == 0 || debugmode || testcontrols)
        return;
    if (startupWindow != nullptr)
        SDL_SetWindowTitle(startupWindow, kStartupTitle);
    // Lets go of the picture and window of an earlier call, so that ST_Init can be called again.
    Release();
    if (ScreenWindow != nullptr)
    {
        startupWindow = ScreenWindow;
        startupOwnWindow = 0;
        SDL_SetWindowTitle(startupWindow, kStartupTitle);
    }
    else
    {
        startupWindow = OpenOwnWindow();
        if (startupWindow == nullptr)
            return;
        startupOwnWindow = 1;
    }
    startupSurface = SDL_CreateRGBSurfaceWithFormat(0, kStartupWidth, kStartupHeight, 8, SDL_PIXELFORMAT_INDEX8);
    if (startupSurface == nullptr)
    {
        Release();
        return;
    }
    // Set only once both window and picture exist; the progress steps draw nothing without it.
    startupShown = 1;
    S_StartSongName("orb", 1);
    SDL_FillRect(startupSurface, nullptr, 0);
    const uint8_t black[kStartupPaletteBytes] = {};
    // With all 16 colours black, the blit below shows nothing yet, and the picture appears only
    // through the fade.
    SetColours(black);

    const int32_t lump = W_GetNumForName("STARTUP");
    const int32_t length = W_LumpLength(lump);
    // Checked before the data is used, as the palette and the four planes together take 48 +
    // 153600 = 153648 bytes.
    if (length < kStartupLumpBytes)
        I_Error("ST_Init: the STARTUP lump has %d bytes, fewer than the %d of its picture", length,
                kStartupLumpBytes);
    auto *data = static_cast<uint8_t *>(Z_Malloc(length, PU_STATIC, nullptr));
    W_ReadLump(lump, data);
    ST_BlitPlanar(0, 0, kStartupWidth, kStartupHeight, data + kStartupPaletteBytes);
    ST_FadeIn(data);
    Z_Free(data);
}

void ST_Done()
{
    if (!startupShown)
        return;
    if (startupSurface != nullptr)
        SDL_FillRect(startupSurface, nullptr, 0);
    // startupShown stays 1 after this, but with the surface gone a later ST_BlitPlanar returns at
    // once.
    Release();
}

/* ---------------------------------------------------------------------------
 * Progress
 * ------------------------------------------------------------------------- */

void ST_ProgressStep()
{
    static uint8_t notch[16 * 23 / 2];
    static bool made = false;
    // The notch is converted on the first call and kept for the later ones.
    if (!made)
    {
        MakePlanar(kProgressNotchRows, 16, 23, notch);
        made = true;
    }
    if (ST_EscapePressed())
        I_Quit();
    if (startupShown && startupNotches < kProgressNotches)
    {
        // The first notch is at x 64 and the last, number 31, at 560, so the row ends at 576.
        ST_BlitPlanar((startupNotches + 4) * 16, 441, 16, 23, notch);
        S_StartSoundAtVolume(nullptr, sfx_StartupTick, 127);
        // The setting 2 slows the start down on purpose: 32 notches add 1.6 seconds.
        if (system_variables.vid_graphical_startup == 2)
            SDL_Delay(50);
        ++startupNotches;
    }
    // The console gets its dot on every step, with or without the screen. It has no line end, so
    // it needs the flush to appear at once.
    printf(".");
    fflush(stdout);
}

void ST_NetProgressStep()
{
    static uint8_t notch[8 * 16 / 2];
    static bool made = false;
    if (!made)
    {
        MakePlanar(kNetNotchRows, 8, 16, notch);
        made = true;
    }
    if (!startupShown || startupNetNotches >= kNetNotches)
        return;
    // Marks stand side by side from x 288; the eighth starts at 344 and ends at 352.
    ST_BlitPlanar(288 + 8 * startupNetNotches, 32, 8, 16, notch);
    S_StartSoundAtVolume(nullptr, sfx_Drip, 127);
    ++startupNetNotches;
}
