// The text-mode start-up screen of the second game: 80 columns by 25 rows
// of {character, attribute} cells, attribute = background * 16 + foreground.
#include "velmora/flow/startup_screen.h"

#include <SDL.h>
#include <cstdio>
#include <cstring>

#include "config/system_variables.h"
#include "display/textui/screen.h"
#include "display/window.h"
#include "patch/patch_strings.h"
#include "core/system.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

/* ---------------------------------------------------------------------------
 * Module state. The message row stays within 0-24 once a message is
 * written; the status buffer always holds a terminated text under 80 bytes.
 * ------------------------------------------------------------------------- */

int32_t startup_screen_echo = 0;

static int32_t screen_active = 0;
static int32_t message_row = 7;
static char status_line[80];

static constexpr int kColumns = 80;
static constexpr int kRows = 25;
static constexpr uint8_t kMessageAttribute = 0x3F;  // white on cyan
static constexpr uint8_t kStatusAttribute = 0x1F;   // white on blue
static constexpr uint8_t kVersionAttribute = 0x4E;  // yellow on red
static constexpr uint8_t kBarAttribute = 0x2A;      // light green on green

static void PutCell(uint8_t *cells, int column, int row, uint8_t character, uint8_t attribute)
{
    cells[(row * kColumns + column) * 2] = character;
    cells[(row * kColumns + column) * 2 + 1] = attribute;
}

// Rows 1-24 move up one; the last row becomes spaces of the message colour.
static void ScrollUp(uint8_t *cells)
{
    memmove(cells, cells + kColumns * 2, size_t(kColumns * 2 * (kRows - 1)));
    for (int column = 0; column < kColumns; ++column)
        PutCell(cells, column, kRows - 1, ' ', kMessageAttribute);
}

static void NextRow(uint8_t *cells, int *row)
{
    ++*row;
    if (*row > kRows - 1)
    {
        ScrollUp(cells);
        *row = kRows - 1;
    }
}

/* ---------------------------------------------------------------------------
 * The screen's operations
 * ------------------------------------------------------------------------- */

void D_StartupScreenOpen()
{
    // The text screen draws on the game's own window and renderer.
    txt_screen.window = ScreenWindow;
    txt_screen.renderer = ScreenRenderer;
    if (!TXT_Init())
        return;
    I_SetWindowIcon();
    const char *name = DEH_LookupString("LOADING");
    int32_t lump = W_GetNumForName(name);
    int32_t length = W_LumpLength(lump);
    const auto *picture = static_cast<const uint8_t *>(W_CacheLumpNum(lump, PU_STATIC));
    uint8_t *cells = TXT_GetScreenData();
    // A short picture fills only its part of the screen.
    memcpy(cells, picture, size_t(length < TXT_SCREEN_BYTES ? length : TXT_SCREEN_BYTES));
    W_ReleaseLumpNum(lump);
    const char *version = "v1.3";
    for (int i = 0; version[i] != '\0'; ++i)
        PutCell(cells, 46 + i, 2, uint8_t(version[i]), kVersionAttribute);
    TXT_UpdateScreen();
    screen_active = 1;
}

int32_t D_StartupScreenActive()
{
    return screen_active;
}

void D_StartupScreenPrint(const char *text)
{
    if (startup_screen_echo)
        printf("%s\n", text);
    if (!screen_active)
        return;
    uint8_t *cells = TXT_GetScreenData();
    int row = message_row++;
    int column = 17;
    for (const char *c = text; *c != '\0'; ++c)
    {
        if (*c == '\b')
        {
            if (column > 0)
                --column;
            continue;
        }
        if (*c == '\n')
        {
            column = 0;
            NextRow(cells, &row);
            continue;
        }
        if (row > kRows - 1)
        {
            ScrollUp(cells);
            row = kRows - 1;
        }
        PutCell(cells, column, row, uint8_t(*c), kMessageAttribute);
        if (++column > kColumns - 1)
        {
            column = 0;
            NextRow(cells, &row);
        }
    }
    // The next message starts on the row after this one's last.
    NextRow(cells, &row);
    message_row = row;
    TXT_UpdateScreen();
}

void D_StartupStatusLine(const char *text)
{
    if (!screen_active)
        return;
    size_t used = strlen(status_line);
    if (used < sizeof(status_line))
        strncat(status_line, text, sizeof(status_line) - 1 - used);
    uint8_t *cells = TXT_GetScreenData();
    for (int i = 0; status_line[i] != '\0' && 1 + i < kColumns; ++i)
        PutCell(cells, 1 + i, kRows - 1, uint8_t(status_line[i]), kStatusAttribute);
}

void D_StartupProgressBar()
{
    for (int step = 1; step <= 51; ++step)
    {
        if (step == 5)
            D_StartupScreenPrint(DEH_LookupString("Loading graphics"));
        else if (step == 35)
            D_StartupScreenPrint(DEH_LookupString("Init game engine."));
        else if (step == 40)
            D_StartupScreenPrint(DEH_LookupString("Checking network game status."));
        if (!screen_active)
            continue;
        uint8_t *cells = TXT_GetScreenData();
        for (int cell = 0; cell < step && 14 + cell < kColumns; ++cell)
            PutCell(cells, 14 + cell, 14, 0xDB, kBarAttribute);
        TXT_UpdateScreen();
        if (system_variables.vid_graphical_startup == 2)
            SDL_Delay(50);
    }
}

void D_StartupScreenClose()
{
    if (!screen_active)
        return;
    TXT_Shutdown();
    screen_active = 0;
}
