// The third game's status bar.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"

// The palette number the status bar last applied.
extern int32_t sb_palette;
// Frames of the use-artifact flash left (set by play when one is used).
extern int32_t artifact_flash;
// Loads the pictures (a missing one is fatal) and the class pictures.
void SB_Init();
// Loads the view player's class pictures and asks for a full redraw.
void SB_SetClassData();
// The bar's drawing step of a level frame.
void SB_Drawer();
// The number drawers: status digits 8 units apart (-99..999), the big
// shadowed digits centred in 12-unit cells, the small digits of a count
// (nothing below 1, above 999 modulo 1000).
void SB_DrawNumber(int32_t value, int32_t x, int32_t y);
void SB_DrawBigNumber(int32_t value, int32_t x, int32_t y);
void SB_DrawSmallNumber(int32_t value, int32_t x, int32_t y);
// The text colour translation of a number kind (0 health, 1 armour, 2 and 3
// the manas, 4 frags) for the view player, or -1 for none.
int32_t SB_NumberColor(int32_t kind);
struct Player;
// The palette tint of the view player by a11y_pal_flash (0..3): poison,
// damage, bonus, the object's own glow, else 0.
int32_t SB_FlashPalette(const Player &p, int32_t setting);
// Applies the tint during a level (0 outside) when it changed, or at once
// with `force`.
void SB_PaletteFlash(int32_t force);
// The smooth-palette mode's tint: its palette and strength (0..255), and
// whether a counter drives it (then it is applied every call).
struct SmoothFlash
{
    int32_t palette, strength;
    bool active;
};
SmoothFlash SB_SmoothFlash(const Player &p, int32_t setting);
void SB_UpdatePalette(int32_t force);
// Offered every key-down of a level; 1 when a cheat took it.
int SB_HandleCheat(uint8_t key);
// Chooses the screen's palette again from the console player's state (1:
// even when it is the one applied).
void SB_PaletteFlash(int32_t force);
// Moves the screen's palette one step towards the console player's tint
// (1: at once).
void SB_UpdatePalette(int32_t force);
