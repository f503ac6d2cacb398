// The automap's state and window services that both games' programs share
// (automap_window.cpp); each game's automap builds its input and drawing on
// them and defines the few hooks declared at the end.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/fixed_math.h"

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
    fixed_t mouse_fraction;  // the frame fraction of the last mouse-pan step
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
    // A saved game's scale waiting for the next opening.
    int32_t pending_scale, pending_scale_set;
    // The level of the last set-up and of the mini-map (-1 none).
    int32_t setup_episode, setup_map;
    int32_t mini_episode, mini_map;
};
extern AutomapState automap;

// 0 while the map is panned freely; the saved games keep it.
extern int32_t automap_follow;

// Vertical stretching squares the map: its rotation applies then.
bool AM_Squaring();
// 2^32 / scale, or the largest value of the scale's sign when |scale| <= 4.
int32_t AM_InverseScale(int32_t scale);
// m_x2 and m_y2 from the window's corner and size.
void AM_UpdateCorners();
// Moves the window so that its centre lies inside the level bounds.
void AM_KeepCentreInBounds();
// Centres the window on the map point (x, y) (16.16), kept within the
// level's bounds (the cheats' walks over things and secrets).
void AM_CenterOnPoint(fixed_t x, fixed_t y);
// The window's size from the frame's and the inverse scale.
void AM_WindowFromScale();
// The window resized from the scale about its centre.
void AM_ApplyZoom();
// The scale that shows the whole level.
void AM_ZoomToLevel();
// One frame's share of the key pan.
void AM_UpdatePan();
void AM_HighlightUnderCursor();
Line *AM_NearestSectorLine(int64_t x, int64_t y, Sector *sector);
void AM_SectorCenter(const Sector *sector, fixed_t *x, fixed_t *y);
void AM_PushHighlightPoint(int64_t x1, int64_t y1, int64_t x2, int64_t y2);
// Turns a point about the origin by an angle with the fine tables.
void AM_TurnBy(int64_t *x, int64_t *y, uint32_t angle);
// The frame edges a frame point lies beyond: 8 above, 4 below, 1 left, 2 right.
int AM_OutCode(int64_t x, int64_t y);
// A key pressed on the open map that pans (by `step` automap units a tic)
// or zooms: 1 when used, 0 for a pan key while following (the player
// moves), -1 for any other key. The keys are tried east-west, north-south,
// zoom out, zoom in; with vertical_first north-south, east-west, zoom in,
// zoom out (the order counts where one key is bound to two of them).
int AM_PanZoomKey(int32_t key, int64_t step, bool vertical_first);
// Flips a flag and shows its message (looked up for replacement texts).
void AM_ToggleSetting(int32_t *flag, const char *on, const char *off);
// What the games' map keys do differently: after the close key closes the
// map (null: nothing), the whole-map key, the mark keys, after the overlay
// key flipped the overlay, and the follow and grid messages.
struct AutomapKeyHooks
{
    void (*closed)();
    void (*whole_map)();
    void (*add_mark)();
    int (*clear_mark)();
    void (*overlay_toggled)();
    const char *follow_on, *follow_off, *grid_on, *grid_off;
};
// A key pressed on the open map: the pan and zoom keys (AM_PanZoomKey),
// then close, whole map, follow, grid, mark, clear mark, rotate, overlay,
// mouse pan and highlight; 1 when used.
int AM_MapKeyDown(int32_t key, int64_t step, bool vertical_first, const AutomapKeyHooks &hooks);
// The pan and zoom keys let go.
void AM_KeyUp(int32_t key);
// A new mark at the end of the list (grown as needed), to be filled in.
AutomapMark &AM_AppendMark();
// A mouse wheel step among `buttons` (16 out, 8 in) starts a zoom by the
// wheel's factors; false when the event holds neither.
bool AM_WheelZoom(int32_t buttons);
// Adds a mouse motion to the pan the next frame applies: 32 motion units
// at sensitivity 1 make one pixel a resolution step, the rest kept for the
// next event, cut toward zero when `truncate` (else rounded down).
void AM_AddMousePan(int32_t motion_x, int32_t motion_y, bool truncate);
void AM_DrawLineShape(const AutomapShapeLine *shape, int32_t count, fixed_t scale, uint32_t angle, int32_t color,
                      int64_t x, int64_t y);

// Defined by each game's automap: the part of a tic since the last drawn
// frame (16.16) that a pan moves by; the grid flag; the closing of the map;
// a message on the displayed player's message slot; the emptying of the
// highlight links; one line of the level drawn in automap units.
int64_t AM_FrameStep();
extern int32_t automap_grid;
void AM_Stop();
void AM_ShowMessage(const char *text);
void AM_FreeLinks();
void AM_DrawMapLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t color);
// The tag a line refers to sectors by: the first two games' line tag, the
// third game's first special argument.
int32_t AM_LineTag(const Line *line);
