// The first game's automap: the overhead map's state (window, zoom, follow
// mode, grid, marks, highlight), its colours, its input and per-tic update,
// and its drawing as the full map and as the corner mini-map.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/fixed_math.h"
#include "karn/play/play_services.h"  // what a saved game and a death ask of the map
#include "karn/render/automap_window.h"

struct InputEvent;
struct Player;
struct Sector;
struct Line;

// A line kept for drawing after the others of the pass.
struct AutomapLine
{
    int64_t x1, y1, x2, y2;
    int32_t color;
};

// Raised when a level is completed with the map open.
extern int32_t automap_was_active;
extern int32_t automap_grid;
// 1 shows all lines, 2 also things.
extern int32_t automap_cheat_level;

extern int32_t automap_colors[256];
extern int32_t automap_highlight_color;
// The mark digits AMMNUM0 .. AMMNUM9 (null when missing: not drawn).
struct PatchHeader;
extern PatchHeader *automap_digits[10];

// The line drawer AM_SetupLevel chose; the options may re-point it.
using AutomapLineDrawer = void (*)(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t color);
extern AutomapLineDrawer automap_line_drawer;

// The deferred line list and the count of plain lines that fell outside the frame.
extern AutomapLine *automap_lines;
extern int32_t automap_line_count, automap_line_capacity;
extern int32_t automap_yuck_count;

extern const AutomapShapeLine player_arrow[7];
extern const AutomapShapeLine cheat_player_arrow[16];
extern const AutomapShapeLine thing_triangle[3];
extern const AutomapShapeLine key_shape[8];

/* ---- State and input ---- */

void AM_Init();
void AM_SetupLevel(int32_t keep_zoom);
void AM_Activate();
void AM_ResetToPlayer();
int AM_HandleEvent(InputEvent *event);
void AM_Tick();
// The game flow starts each new game and level without marks.
void AM_ClearMarks();

/* ---- The saved-game block ---- */

// The block's bytes: open, follow, window x and y, scale, rotation, marks, grid.
constexpr size_t kAutomapBlockFixedBytes = 37;

/* ---- Drawing ---- */

void AM_Draw();
void AM_DrawMinimap();
void AM_DrawWalls();
void AM_DrawGrid();
void AM_DrawPlayers();
void AM_DrawThings();
void AM_DrawMarks();
void AM_DrawLevelName();
void AM_DrawLinePlain(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t color);
void AM_DrawLineSmooth(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t color);
void AM_PlotPixel(int32_t x, int32_t y, int32_t color);
void AM_PlotPixelBlend(int32_t x, int32_t y, uint32_t color, int32_t weight);
void AM_RotatePoint(int64_t *x, int64_t *y);
void AM_ReserveLineRecords(int32_t extra);
