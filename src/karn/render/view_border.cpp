// The view border's back screen: the background flat above the status bar
// and the border patches around the view window. The pieces are only shown,
// so a missing one is left out with one warning rather than stopping play.
#include "karn/render/view_border.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "config/system_variables.h"
#include "display/drawing.h"
#include "display/window.h"
#include "game_data/game_data_search.h"
#include "karn/render/render_variant.h"
#include "karn/render/view_setup.h"
#include "patch/patch_strings.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

uint32_t *back_screen = nullptr;
static int32_t back_screen_size = 0;  // pixels, to notice a new geometry
static std::set<std::string> warned_missing;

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

    const int32_t flat = FindPiece(R_BorderFlatName(game_mode));
    int32_t piece[8];
    for (int32_t i = 0; i < 8; ++i)
        piece[i] = FindPiece(kBorderPieceNames[i]);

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
        const int32_t end_row = H - kStatusBarRows * m;
        V_FillFlat(0, end_row < 0 ? 0 : end_row, texels, back_screen);
    }

    uint32_t *const saved_target = DrawTarget;
    DrawTarget = back_screen;
    const BorderFrame f =
        R_BorderFrame(view_window_x, view_window_y, scaled_view_width, view_height, m, system_variables.dp_screen_size);
    const int32_t d = WidescreenDelta;
    const int32_t t = kBorderThickness;
    for (int32_t x = f.left; x < f.right; x += kBorderTileStep)
    {
        DrawPiece(piece[0], x - d, f.top_pieces);
        DrawPiece(piece[1], x - d, f.bottom);
    }
    for (int32_t y = f.top; y < f.bottom; y += kBorderTileStep)
    {
        DrawPiece(piece[2], f.left - d - t, y);
        DrawPiece(piece[3], f.right - d, y);
    }
    DrawPiece(piece[4], f.left - d - t, f.top_pieces);
    DrawPiece(piece[5], f.right - d, f.top_pieces);
    DrawPiece(piece[6], f.left - d - t, f.bottom);
    DrawPiece(piece[7], f.right - d, f.bottom);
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
