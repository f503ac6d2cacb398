// The third game's automap: its state beyond the shared window (open and
// closed, the colour cycle and blink, the pending saved scale), its input and
// per-tic update, and its drawing as the full map and as the corner box.
#pragma once
#include <cstdint>

#include "display/input.h"
#include "engine/render/automap_lines.h"

// Nonzero while the automap is shown.
extern int32_t automap_active;
// The grid is drawn.
extern int32_t automap_grid;
// The colour of live monsters under the cheat (175..182) and the blink value
// (16..32) of the spectator's own arrow.
extern int32_t automap_cycle_color;
extern int32_t automap_blink;
// Which of the two smooth colour tables lines use: 0 the first (overlay, or
// no textured background), 1 the second.
extern int32_t automap_color_table;
void AM_ChooseColorTable();
// The marks a new game starts without: the automap's own count.
inline int32_t &automap_mark_count = automap.mark_count;

// Caches "SMALLIN0" .. "SMALLIN9" and "AUTOPAGE"; a missing one is fatal.
void AM_Init();
void AM_SetupLevel(int32_t keep_zoom);
void AM_Activate();
// Closes the map: the whole-level view goes too.
void AM_Stop();
// Re-centres an open automap on the display player.
void AM_ResetToPlayer();
// 1 when the automap used the event.
int AM_HandleEvent(InputEvent *event);
void AM_Tick();
// The frame's share of the mouse pan.
void AM_ApplyMousePan();

// The full automap frame, and the corner box while it is closed.
void AM_Drawer();
void AM_DrawMinimap();
void AM_DrawLevelName();

// Refills the view border (after a save or a load).
void R_FillBorderBuffer();
