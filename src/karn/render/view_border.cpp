// The view border's back screen: the background flat above the status bar
// and the border patches around the view window. The pieces are only shown,
// so a missing one is left out with one warning rather than stopping play.
#include "karn/render/view_border.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "display/drawing.h"
#include "display/window.h"
#include "game_data_search.h"
#include "karn/render/view_setup.h"
#include "patch/patch_strings.h"
#include "w_wad/lump_directory.h"
#include "zone.h"

uint32_t *back_screen = nullptr;
static int32_t back_screen_size = 0;  // pixels, to notice a new geometry
static std::set<std::string> warned_missing;

constexpr int32_t kCommercialMode = 2;
constexpr int32_t kFlatBytes = 4096;

void R_FreeBackScreen()
{
    if (back_screen != nullptr)
        Z_Free(back_screen);
    back_screen = nullptr;
    back_screen_size = 0;
}

// The lump of a border piece, or -1 with one warning per name for the run.
static int32_t FindPiece(const char *name)
{
    const char *replaced = DEH_LookupString(name);
    const int32_t lump = W_CheckNumForName(replaced);
    if (lump < 0 && warned_missing.insert(replaced).second)
        fprintf(stderr, "R_FillBackScreen: %s not found, left out of the border\n", replaced);
    return lump;
}

static void DrawPiece(int32_t lump, int32_t x, int32_t y)
{
    if (lump < 0)
        return;
    const PatchHeader *patch = V_CachePatchNum(lump, PU_CACHE);
    if (patch != nullptr)
        V_DrawPatch(x, y, patch);
}

void R_FillBackScreen()
{
    const int32_t W = ScreenWidth;
    const int32_t H = ScreenHeight;
    if (scaled_view_width == W || W < 1 || H < 1)
        return;
    if (back_screen == nullptr || back_screen_size != W * H)
    {
        R_FreeBackScreen();
        back_screen = static_cast<uint32_t *>(Z_Malloc(size_t(W) * size_t(H) * 4, PU_STATIC, nullptr));
        memset(back_screen, 0, size_t(W) * size_t(H) * 4);
        back_screen_size = W * H;
    }

    const int32_t flat = FindPiece(game_mode == kCommercialMode ? "GRNROCK" : "FLOOR7_2");
    static const char *const names[8] = {"brdr_t", "brdr_b", "brdr_l", "brdr_r",
                                         "brdr_tl", "brdr_tr", "brdr_bl", "brdr_br"};
    int32_t piece[8];
    for (int32_t i = 0; i < 8; ++i)
        piece[i] = FindPiece(names[i]);

    const int32_t m = H / 200 < 1 ? 1 : H / 200;
    if (flat >= 0)
    {
        // A short flat lump is drawn from a zero-padded copy, never read past.
        static uint8_t texels[kFlatBytes];
        const int32_t length = W_LumpLength(flat);
        const uint8_t *data = static_cast<const uint8_t *>(W_CacheLumpNum(flat, PU_CACHE));
        memset(texels, 0, sizeof(texels));
        memcpy(texels, data, size_t(length < kFlatBytes ? (length > 0 ? length : 0) : kFlatBytes));
        W_ReleaseLumpNum(flat);
        const int32_t end_row = H - 32 * m;
        V_FillFlat(0, end_row < 0 ? 0 : end_row, texels, back_screen);
    }

    uint32_t *const saved_target = DrawTarget;
    DrawTarget = back_screen;
    const int32_t x0 = view_window_x / m - WidescreenDelta;
    const int32_t y0 = view_window_y / m;
    const int32_t w = scaled_view_width / m;
    const int32_t h = view_height / m;
    for (int32_t o = 0; o < w; o += 8)
    {
        DrawPiece(piece[0], x0 + o, y0 - 8);
        DrawPiece(piece[1], x0 + o, y0 + h);
    }
    for (int32_t o = 0; o < h; o += 8)
    {
        DrawPiece(piece[2], x0 - 8, y0 + o);
        DrawPiece(piece[3], x0 + w, y0 + o);
    }
    DrawPiece(piece[4], x0 - 8, y0 - 8);
    DrawPiece(piece[5], x0 + w, y0 - 8);
    DrawPiece(piece[6], x0 - 8, y0 + h);
    DrawPiece(piece[7], x0 + w, y0 + h);
    DrawTarget = FrameBuffer != nullptr ? FrameBuffer : saved_target;
}

void R_CopyBackScreen(int32_t x, int32_t y, int32_t columns, int32_t rows)
{
    const int32_t W = ScreenWidth;
    const int32_t H = ScreenHeight;
    if (back_screen == nullptr || FrameBuffer == nullptr || columns < 1 || back_screen_size != W * H)
        return;
    // Clipped to the screen, so a rectangle from a stale geometry stays inside.
    if (x < 0)
        columns += x, x = 0;
    if (y < 0)
        rows += y, y = 0;
    if (x + columns > W)
        columns = W - x;
    if (y + rows > H)
        rows = H - y;
    if (columns < 1 || rows < 1)
        return;
    for (int32_t i = 0; i < columns; ++i)
    {
        const size_t offset = size_t(H) * size_t(x + i) + size_t(y);
        memcpy(FrameBuffer + offset, back_screen + offset, size_t(rows) * 4);
    }
}
