// The renderer's colour tables: the light table every drawer indexes by
// palette index, the full-bright palette, the palette-look tables that map a
// colour back to a palette index, the darkening factors and the text colour
// translations. All colour settings are folded in here, never per pixel.
#pragma once
#include <cstdint>

// 257 rows of 256 colours 0xFFRRGGBB: rows 0 .. light_rows - 1 are lit (row
// 0 the brightest), row light_rows is the invulnerability row. Allocated
// once at its largest size and rebuilt in place.
extern uint32_t *light_table;
// 32 with the palette look, 256 in true colour.
extern int32_t light_rows;
// The palette at full brightness with every setting applied (declared for
// the display in display/neighbour_services.h).
extern uint32_t *palette_colors;

// Palette look only: the first light_rows rows of COLORMAP, and the open-
// addressing map from a written colour to its palette index.
extern uint8_t *colormap_copy;
extern uint32_t *color_index_keys;   // 0 = empty slot
extern uint8_t *color_index_values;
extern uint32_t color_index_mask;    // capacity - 1
// The palette index of a colour the palette look writes; 0 when unknown.
uint8_t R_ColorIndex(uint32_t colour);

// Darkening factors in 256ths, from vid_contrast. The display knows the
// shadow one as ShadowFactor; this is the same byte.
extern uint8_t ShadowFactor;
inline uint8_t &shadow_darkness = ShadowFactor;
extern uint8_t fuzz_darkness;
// The shadow drawers' darkness, min(128 / contrast, 255 - 32 x contrast):
// in the first game the same value as the patch shadow's.
extern uint8_t sprite_shadow_level;

// 1 unless more than one lump of the name exists (set by R_Init).
extern int32_t single_playpal;
extern int32_t single_colormap;

// Channel correction curves by vid_gamma (row 10: none).
extern const uint8_t (&gamma_table)[41][256];

// 40 translations of 256 palette indexes: 0-37 computed, 38 blue, 39 green;
// and the 38 in-text codes "~0" .. "~U" that select translations 0 - 37.
extern uint8_t *text_translations[40];
extern char **text_color_codes;

// From PLAYPAL and the colour map last named (COLORMAP until a level names
// another, the third game's fogged levels FOGMAP).
void R_InitColormaps();
void R_InitColormaps(const char *name);
const char *R_ColormapName();
void R_InitTextTranslations();
// The full-bright palette (and the palette look's tables) from another
// 768-byte palette with the same colour settings; R_InitColormaps puts the
// game's own back.
void R_SetPaletteColours(const uint8_t *palette);
