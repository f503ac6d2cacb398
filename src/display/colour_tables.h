// The colour tables of the palette look (nearest palette colour of every
// RGB555 colour, the additive blend table) and the full-screen colour panes
// that presentation lays over a frame for the games' palette flashes.
#pragma once
#include <cstdint>

#include <SDL.h>

struct PaletteTables
{
    uint8_t *base_palette;  // 768 bytes: the first palette of PLAYPAL
    uint8_t *ramp;          // 32 bytes: ramp[j] = j * 255 / 31
    uint8_t *rgb555;        // 32768 bytes: palette index of (r5 << 10) | (g5 << 5) | b5
    uint8_t *additive;      // 65536 bytes: [d * 256 + s] = min(d + (3 * s >> 2), 255)
};
extern PaletteTables palette_tables;

// The seven pane textures, the one shown (or null) and its alpha.
extern SDL_Texture *ColorPaneTextures[7];
extern SDL_Texture *CurrentColorPane;
extern int32_t CurrentPaneAlpha;

// Smooth flash alphas set by a game's ticker for panes 0 (damage), 1 (bonus),
// 3, 5 and 6; used instead of the fixed alphas while vis_smooth_palette is on.
extern int32_t SmoothPaneAlpha[7];

// Colour-vision matrices by a11y_colorblind (0 none), rows red, green, blue;
// the true-colour palette applies the same ones.
extern const double ColorVisionMatrices[9][9];

void I_InitColorTables();
void I_ApplyPalette(int32_t palette);
void I_SetColorPanes(int32_t recreate_surface);

// The opaque colour pane `pane` (0..6) is filled with, after the intensity,
// saturation, contrast and colour-vision settings: 0xFFRRGGBB.
uint32_t I_PaneColor(int32_t pane);

// Palette mode: the palette colour nearest to an 0xRRGGBB colour, through the
// RGB555 table.
inline uint8_t I_NearestIndex555(const PaletteTables &t, uint32_t r, uint32_t g, uint32_t b)
{
    return t.rgb555[((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)];
}
