// Colour tables of the palette look and the full-screen colour panes. The
// RGB555 table maps every 15-bit colour to its nearest palette entry; the
// panes are whole-frame textures that presentation blends over a frame.
#include "display/colour_tables.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "display/game_hooks.h"
#include "display/neighbour_services.h"
#include "display/window.h"
#include "core/system.h"
#include "config/system_variables.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

// Module state. The base palette, ramp and additive table are filled on the
// first I_InitColorTables and never change; the RGB555 table is rebuilt from
// the current true-colour palette on every call. CurrentColorPane is null or
// one of ColorPaneTextures.
PaletteTables palette_tables = {};
SDL_Texture *ColorPaneTextures[7] = {};
SDL_Texture *CurrentColorPane = nullptr;
int32_t CurrentPaneAlpha = 0;
int32_t SmoothPaneAlpha[7] = {};
// Which pane is shown (-1 none), so the choice survives a rebuild of the
// textures.
static int32_t current_pane = -1;

// ------------------------------------------------------------------------
// RGB555 and additive tables
// ------------------------------------------------------------------------

// Each 15-bit colour's nearest entry by the sum of channel differences;
// among equally near entries the one chosen for the previous blue level
// (entry 0 before the first), else the first by red and green distance,
// then by index. All 256 entries are compared at once, four at a time, on
// keys (distance << 17 | red-and-green distance << 8 | index) whose least
// value names the nearest entry that comes first in that order (the red
// and green part of the distance is in the keys, the blue part added).
static void BuildRgb555Table(const uint32_t *palette)
{
    uint8_t red[256], green[256], blue[256];
    for (int k = 0; k < 256; ++k)
    {
        red[k] = uint8_t(palette[k] >> 16);
        green[k] = uint8_t(palette[k] >> 8);
        blue[k] = uint8_t(palette[k]);
    }

    static uint8_t dr[32][256], dg[32][256], db[32][256];
    alignas(16) static int32_t blue_keys[32][256];
    for (int j = 0; j < 32; ++j)
    {
        const int level = palette_tables.ramp[j];
        for (int k = 0; k < 256; ++k)
        {
            dr[j][k] = uint8_t(abs(level - red[k]));
            dg[j][k] = uint8_t(abs(level - green[k]));
            db[j][k] = uint8_t(abs(level - blue[k]));
            blue_keys[j][k] = int32_t(db[j][k]) << 17;
        }
    }

    typedef int32_t Keys __attribute__((vector_size(16)));
    uint8_t *table = palette_tables.rgb555;
    int32_t s[256];
    alignas(16) int32_t keys[256];
    for (int r5 = 0; r5 < 32; ++r5)
    {
        for (int g5 = 0; g5 < 32; ++g5)
        {
            for (int k = 0; k < 256; ++k)
            {
                s[k] = dr[r5][k] + dg[g5][k];
                keys[k] = s[k] << 17 | s[k] << 8 | k;
            }
            int32_t best = 0;
            for (int b5 = 0; b5 < 32; ++b5)
            {
                Keys least = {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX};
                for (int k = 0; k < 256; k += 4)
                {
                    Keys a, b;
                    memcpy(&a, keys + k, sizeof(a));
                    memcpy(&b, blue_keys[b5] + k, sizeof(b));
                    const Keys key = a + b;
                    least = key < least ? key : least;
                }
                int32_t m = least[0];
                for (int lane = 1; lane < 4; ++lane)
                    m = least[lane] < m ? least[lane] : m;
                if (s[best] + db[b5][best] != m >> 17)
                    best = m & 255;
                table[(r5 << 10) | (g5 << 5) | b5] = uint8_t(best);
            }
        }
    }
}

void I_InitColorTables()
{
    if (palette_tables.base_palette == nullptr)
    {
        const int32_t lump = W_GetNumForName("PLAYPAL");
        if (W_LumpLength(lump) < 768)
            I_Error("I_InitColorTables: PLAYPAL is shorter than one palette");
        const uint8_t *playpal = static_cast<const uint8_t *>(W_CacheLumpNum(lump, PU_STATIC));
        palette_tables.base_palette = static_cast<uint8_t *>(Z_Malloc(768, PU_STATIC, nullptr));
        memcpy(palette_tables.base_palette, playpal, 768);
        W_ReleaseLumpNum(lump);
    }
    if (palette_tables.rgb555 == nullptr)
    {
        palette_tables.rgb555 = static_cast<uint8_t *>(Z_Malloc(32768, PU_STATIC, nullptr));
        palette_tables.ramp = static_cast<uint8_t *>(Z_Malloc(32, PU_STATIC, nullptr));
        for (int j = 0; j < 32; ++j)
            palette_tables.ramp[j] = uint8_t(j * 255 / 31);
    }
    if (palette_colors == nullptr)
        I_Error("I_InitColorTables: the true-colour palette is not built");
    BuildRgb555Table(palette_colors);

    if (palette_tables.additive == nullptr)
    {
        palette_tables.additive = static_cast<uint8_t *>(Z_Malloc(65536, PU_STATIC, nullptr));
        for (int d = 0; d < 256; ++d)
            for (int s = 0; s < 256; ++s)
            {
                const int v = d + ((3 * s) >> 2);
                palette_tables.additive[d * 256 + s] = uint8_t(v > 255 ? 255 : v);
            }
    }
}

// ------------------------------------------------------------------------
// Palette flashes
// ------------------------------------------------------------------------

// Alpha of palettes 13 to 27 for each a11y_pal_flash setting (0 to 3).
static const uint8_t kFlashAlpha[15][4] = {
    {31, 16, 8, 4},    {51, 26, 12, 10},  {76, 38, 19, 11},  {102, 51, 26, 12}, {127, 64, 32, 13},
    {153, 77, 38, 14}, {178, 89, 45, 15}, {204, 102, 51, 16}, {128, 64, 32, 16}, {127, 64, 32, 0},
    {106, 53, 27, 0},  {52, 26, 13, 0},   {127, 64, 32, 0},  {96, 48, 24, 0},   {72, 36, 18, 0},
};

static int32_t TableAlpha(int32_t palette)
{
    int32_t column = system_variables.a11y_pal_flash;
    // A value from the configuration file outside the table's columns must
    // not index past it.
    if (column < 0)
        column = 0;
    if (column > 3)
        column = 3;
    return kFlashAlpha[palette - 13][column];
}

void I_ApplyPalette(int32_t palette)
{
    if (DemoWarpTarget)
        return;
    const bool smooth = system_variables.vis_smooth_palette != 0;
    int32_t pane = -1;
    int32_t alpha = 0;
    if (palette == 0)
        pane = -1;
    else if (palette >= 1 && palette <= 8)
    {
        pane = 0;
        alpha = palette == 1 && smooth ? SmoothPaneAlpha[0] : palette * 255 / 9;
    }
    else if (palette >= 9 && palette <= 12)
    {
        pane = 1;
        alpha = palette == 9 && smooth ? SmoothPaneAlpha[1] : (palette * 255 - 2040) / 8;
    }
    else if (palette == 13)
        pane = 2, alpha = TableAlpha(palette);
    else if (palette >= 14 && palette <= 20)
        pane = 3, alpha = smooth ? SmoothPaneAlpha[3] : TableAlpha(palette);
    else if (palette == 21)
        pane = 4, alpha = TableAlpha(palette);
    else if (palette == 22)
        pane = 5, alpha = smooth ? SmoothPaneAlpha[5] : TableAlpha(palette);
    else if (palette == 23 || palette == 24)
        pane = 5, alpha = TableAlpha(palette);
    else if (palette >= 25 && palette <= 27)
        pane = 6, alpha = smooth ? SmoothPaneAlpha[6] : TableAlpha(palette);
    else
        I_Error("Unknown palette: %d!\n", palette);

    current_pane = pane;
    CurrentColorPane = pane < 0 ? nullptr : ColorPaneTextures[pane];
    CurrentPaneAlpha = alpha;
}

// ------------------------------------------------------------------------
// Pane textures
// ------------------------------------------------------------------------

static const uint8_t kPaneBase[7][3] = {
    {255, 0, 0}, {215, 186, 69}, {0, 255, 0}, {44, 92, 36}, {0, 0, 224}, {130, 130, 130}, {150, 110, 0},
};

const double ColorVisionMatrices[9][9] = {
    {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0},
    {0.56667, 0.43333, 0.0, 0.55833, 0.44167, 0.0, 0.0, 0.24167, 0.75833},
    {0.81667, 0.18333, 0.0, 0.33333, 0.66667, 0.0, 0.0, 0.125, 0.875},
    {0.625, 0.375, 0.0, 0.7, 0.3, 0.0, 0.0, 0.3, 0.7},
    {0.8, 0.2, 0.0, 0.25833, 0.74167, 0.0, 0.0, 0.14167, 0.85833},
    {0.95, 0.05, 0.0, 0.0, 0.43333, 0.56667, 0.0, 0.475, 0.525},
    {0.96667, 0.03333, 0.0, 0.0, 0.73333, 0.26667, 0.0, 0.18333, 0.81667},
    {0.299, 0.587, 0.114, 0.299, 0.587, 0.114, 0.299, 0.587, 0.114},
    {0.618, 0.32, 0.062, 0.163, 0.775, 0.062, 0.163, 0.32, 0.516},
};

static int32_t ClampByte(double v)
{
    // Truncation toward zero first, as every float-to-integer step here.
    const int64_t i = v > 1e9 ? 1000000000 : v < -1e9 ? -1000000000 : int64_t(v);
    return i < 0 ? 0 : i > 255 ? 255 : int32_t(i);
}

uint32_t I_PaneColor(int32_t pane)
{
    int32_t saturation = system_variables.vid_saturation;
    if (saturation < 0)
        saturation = 0;
    if (saturation > 200)
        saturation = 200;
    const float a = float(0.0066 * (100 - saturation));
    const float h = a / 2;
    const float c = 1 - a;
    const float contrast = system_variables.vid_contrast;
    int32_t vision = system_variables.a11y_colorblind;
    if (vision < 0 || vision > 8)
        vision = 0;
    const double *m = ColorVisionMatrices[vision];

    const int32_t r = ClampByte(kPaneBase[pane][0] * system_variables.vid_r_intensity);
    const int32_t g = ClampByte(kPaneBase[pane][1] * system_variables.vid_g_intensity);
    const int32_t b = ClampByte(kPaneBase[pane][2] * system_variables.vid_b_intensity);
    const int32_t r1 = ClampByte((g + b) * h + r * c);
    const int32_t g1 = ClampByte((b + r) * h + g * c);
    const int32_t b1 = ClampByte((g + r) * h + b * c);
    const int32_t r2 = ClampByte(r1 * contrast + (1 - contrast) * 128);
    const int32_t g2 = ClampByte(g1 * contrast + (1 - contrast) * 128);
    const int32_t b2 = ClampByte(b1 * contrast + (1 - contrast) * 128);
    const int32_t r3 = ClampByte(m[0] * r2 + m[1] * g2 + m[2] * b2);
    const int32_t g3 = ClampByte(m[3] * r2 + m[4] * g2 + m[5] * b2);
    const int32_t b3 = ClampByte(m[6] * r2 + m[7] * g2 + m[8] * b2);
    return 0xFF000000u | uint32_t(r3) << 16 | uint32_t(g3) << 8 | uint32_t(b3);
}

void I_SetColorPanes(int32_t recreate_surface)
{
    if (recreate_surface)
        I_CreateFrameSurface();
    for (int pane = 0; pane < 7; ++pane)
    {
        if (ColorPaneTextures[pane] != nullptr)
            SDL_DestroyTexture(ColorPaneTextures[pane]);
        ColorPaneTextures[pane] = nullptr;
        if (FrameSurface == nullptr || ScreenRenderer == nullptr)
            continue;
        const uint32_t colour = I_PaneColor(pane);
        SDL_FillRect(FrameSurface, nullptr,
                     SDL_MapRGBA(FrameSurface->format, uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour),
                                 255));
        SDL_Texture *texture = SDL_CreateTextureFromSurface(ScreenRenderer, FrameSurface);
        if (texture == nullptr)
            I_Error("I_SetColorPanes: Failed to create pane texture: %s", SDL_GetError());
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        ColorPaneTextures[pane] = texture;
    }
    CurrentColorPane = current_pane < 0 ? nullptr : ColorPaneTextures[current_pane];
}
