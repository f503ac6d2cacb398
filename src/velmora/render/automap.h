// The second game's automap: its state beyond the shared window (open and
// closed, the colour pulse and blink, the key positions, the pending saved
// scale), its input and per-tic update, and its drawing as the full map and
// as the corner mini-map.
#pragma once
#include <cstdint>

#include "engine/render/automap_lines.h"

struct InputEvent;
struct PatchHeader;

// Nonzero while the automap is shown.
extern int32_t automap_active;
// The grid is drawn.
extern int32_t automap_grid;
// 1 shows every line, 2 also the things (the map cheat sets it).
extern int32_t automap_cheat_level;
// The pulse colour of live monsters (152..159) and the blink value
// (19..35) of the spectator's own arrow.
extern int32_t automap_pulse_color;
extern int32_t automap_blink;
// Which of the two smooth colour tables lines use: 0 the overlay's, 1 the
// textured background's.
extern int32_t automap_color_table;
// The normal table with the textured background and no overlay, else the
// overlay's (the automap's settings rows choose again after a change).
void AM_ChooseColorTable();
// Where the map saw the three keys on the lowest skill (map coordinates;
// 0, 0 when none), by the key's place: thing types 146, 144, 145.
extern fixed_t automap_key_x[3], automap_key_y[3];
// The background picture (320 x 158 palette indexes) and the mark digits.
extern const uint8_t *automap_background;
extern const PatchHeader *automap_mark_digits[10];

// Caches "AUTOPAGE" and "SMALLIN0" .. "SMALLIN9"; a missing one is fatal.
void AM_LoadPictures();
void AM_SetupLevel(int32_t keep_zoom);
void AM_Activate();
// Closes the map: the whole-level view goes too.
void AM_Stop();
void AM_ResetToPlayer();
int32_t AM_HandleEvent(const InputEvent *event);
void AM_Tick();
// A new game starts without marks.
void AM_ClearMarks();
// The key of that kind (0 .. 2) was taken: its marker goes.
void AM_ForgetKeyPosition(int32_t key);

void AM_Draw();
void AM_DrawMinimap();
void AM_DrawLevelName();
