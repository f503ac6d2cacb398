// The automap as the game ticker and the level start use it: its tic and
// its marks.
#pragma once
#include <cstdint>

void AM_Tick();
extern int32_t automap_mark_count;
// Refills the view border (after a save or a load).
void R_FillBorderBuffer();
