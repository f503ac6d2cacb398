// Services of the colour, drawing, disk-icon, lump-reading and text-mode
// modules that the window and event code call, and what the display modules
// need of the renderer. Gathered in one place so that the
// modules' own headers can take over here.
#pragma once
#include <cstdint>

#include <SDL.h>

#include "display/colour_helpers.h"
#include "display/colour_tables.h"
#include "display/drawing.h"

// Lump reading: lump_bytes_read, the bytes read by W_ReadLump; the
// presentation resets it each frame.
#include "w_wad/lump_directory.h"

// Text-mode screen: renders the cell buffer and presents it.
void TXT_UpdateScreen();

// The renderer's colour-map set-up: the true-colour palette (256 colours
// 0xFFRRGGBB with every colour setting applied, null until R_InitColormaps
// has run), the text-shadow darkness in 256ths, and the 38 text colour
// translations of 256 palette indexes each.
extern uint32_t *palette_colors;
extern uint8_t ShadowFactor;
extern uint8_t *text_translations[40];
void R_InitColormaps();
void R_InitTextTranslations();
