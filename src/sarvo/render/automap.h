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
// The automap made ready for the level again (keep_zoom 1 keeps the zoom),
// and opened anew while it is shown.
void AM_SetupLevel(int32_t keep_zoom);
void AM_Activate();
// The colour scheme the automap draws its lines with: 0 for a plain or
// overlaid background, 1 for the textured background.
extern int32_t automap_color_scheme;
