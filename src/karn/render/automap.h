// The first game's automap: the overhead map's state (window, zoom, follow
// mode, grid, marks, highlight), its colours, its input and per-tic update,
// and its drawing as the full map and as the corner mini-map.
#pragma once
#include <cstddef>
#include <cstdint>

#include "fixed_math.h"
#include "karn/play/play_services.h"  // what a saved game and a death ask of the map

struct InputEvent;
struct Player;
struct Sector;
struct Line;

// Automap coordinates are 1/4096 map unit: world 16.16 values shifted right by 4.
struct AutomapMark
{
    int64_t x, y;
};
static_assert(sizeof(AutomapMark) == 16, "a mark is 16 bytes in the saved-game block");

// A highlight link between two world points (16.16).
struct HighlightLink
{
    int64_t x1, y1, x2, y2;
};

// A line kept for drawing after the others of the pass.
struct AutomapLine
{
    int64_t x1, y1, x2, y2;
    int32_t color;
};

// One line of a vector shape, 1/4096 map unit.
struct AutomapShapeLine
{
    int32_t ax, ay, bx, by;
};

// The rest of the automap's module state. Invariants: m_x2 = m_x + m_w and
// m_y2 = m_y + m_h after every window change; scale_ftom is the inverse of
// scale_mtof; marks holds mark_capacity records of which mark_count are used.
struct AutomapState
{
    // The frame in pixels, and 1 while the mini-map is drawn.
    int32_t f_x, f_y, f_w, f_h;
    int32_t mini;
    // The window onto the level and the big state's saved window.
    int64_t m_x, m_y, m_w, m_h, m_x2, m_y2;
    int64_t old_m_x, old_m_y, old_m_w, old_m_h;
    int32_t big_state;
    // Level bounds.
    int64_t min_x, max_x, min_y, max_y, max_w, max_h;
    // Scales: d automap units are d * scale_mtof >> 32 pixels.
    int32_t scale_mtof, scale_ftom, min_scale, max_scale;
    int32_t tic_scale;   // the scale at the last tic
    int32_t last_f_h;    // frame height of the last scale (0 = none yet)
    // Zoom multipliers (16.16), the zoom key in effect (1 in, -1 out, 0 none)
    // and the one-shot wheel zoom.
    fixed_t mtof_zoommul, ftom_zoommul;
    int32_t zoom_key;
    int32_t wheel_zoom;
    // Pan increments (automap units a tic) and their per-frame remainders.
    int64_t pan_x, pan_y;
    int64_t pan_rem_x, pan_rem_y;
    fixed_t last_fraction;
    // Mouse-pan accumulators (pixels) with their remainders (0 .. 31), and
    // the fixed-point remainders of spending them over a tic.
    int64_t mouse_x, mouse_y;
    int64_t mouse_rem_x, mouse_rem_y;
    int64_t mouse_spend_x, mouse_spend_y;
    // Speed-dependent constants of the last event.
    int32_t pan_step;
    fixed_t zoom_in_factor, zoom_out_factor, wheel_in_factor, wheel_out_factor;
    int32_t zoom_step;
    // Rotation.
    uint32_t rotation_angle;
    int64_t rotation_cx, rotation_cy;
    Player *player;
    // Colour cycles and the blink phase.
    int32_t cycle_a, cycle_a_step, cycle_b, cycle_c, cycle_c_step, blink;
    // Marks.
    AutomapMark *marks;
    int32_t mark_count, mark_capacity;
    char mark_message[20];
    // Highlight.
    int64_t cursor_x, cursor_y;
    int32_t cursor_known;
    Sector *highlight_sector;
    Line *highlight_line;
    int32_t highlight_tag;
    HighlightLink *links;
    int32_t link_count, link_capacity;
    char highlight_message[80];
    // The level of the last set-up and of the mini-map (-1 none).
    int32_t setup_episode, setup_map;
    int32_t mini_episode, mini_map;
};
extern AutomapState automap;

// Raised when a level is completed with the map open.
extern int32_t automap_was_active;
extern int32_t automap_follow;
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
void AM_CenterOnPoint(fixed_t x, fixed_t y);
int AM_HandleEvent(InputEvent *event);
void AM_Tick();
void AM_ApplyZoom();
void AM_UpdatePan();
void AM_ZoomToLevel();
void AM_HighlightUnderCursor();
Line *AM_NearestSectorLine(int64_t x, int64_t y, Sector *sector);
void AM_SectorCenter(const Sector *sector, fixed_t *x, fixed_t *y);
void AM_PushHighlightPoint(int64_t x1, int64_t y1, int64_t x2, int64_t y2);
// The game flow starts each new game and level without marks.
void AM_ClearMarks();
// 2^32 / scale, or the largest value of the scale's sign when |scale| <= 4.
int32_t AM_InverseScale(int32_t scale);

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
void AM_DrawMapLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t color);
void AM_DrawLinePlain(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t color);
void AM_DrawLineSmooth(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t color);
void AM_PlotPixel(int32_t x, int32_t y, int32_t color);
void AM_PlotPixelBlend(int32_t x, int32_t y, uint32_t color, int32_t weight);
void AM_RotatePoint(int64_t *x, int64_t *y);
void AM_DrawLineShape(const AutomapShapeLine *shape, int32_t count, fixed_t scale, uint32_t angle, int32_t color,
                      int64_t x, int64_t y);
void AM_ReserveLineRecords(int32_t extra);
