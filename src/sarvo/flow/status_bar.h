// The third game's status bar.
#pragma once
#include <cstdint>

// The palette number the status bar last applied.
extern int32_t sb_palette;
// Loads the view player's class pictures and asks for a full redraw.
void SB_SetClassData();
// Offered every key-down of a level; 1 when a cheat took it.
int SB_HandleCheat(uint8_t key);
