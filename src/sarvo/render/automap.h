// The automap as the game flow uses it: its tic, its marks, its events and
// its re-centring on the display player.
#pragma once
#include <cstdint>

#include "display/input.h"

void AM_Tick();
extern int32_t automap_mark_count;
// Refills the view border (after a save or a load).
void R_FillBorderBuffer();
// 1 when the automap used the event.
int AM_HandleEvent(InputEvent *event);
// Re-centres an open automap on the display player.
void AM_ResetToPlayer();
