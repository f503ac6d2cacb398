// The automap's set-up for a level and the corner box that the second and
// third games share (automap_level.cpp), compiled into those two programs;
// each game passes what differs (its status-bar rows, its deathmatch flag,
// its player's body).
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/render/automap_window.h"

struct PatchHeader;

// Which of the two smooth colour tables lines use; each game's automap
// owns it and chooses it by its own rule.
extern int32_t automap_color_table;

// (a << 16) / b, saturated where the quotient leaves 32 bits.
int32_t AM_SaturatingDiv(int32_t a, int32_t b);
// The digit pictures of the marks (`digit_format` with 0..9) and the
// background page (320 x 158 palette indexes, black where the lump is
// short), cached; a missing lump is fatal. The first opening's scale is
// 0.2 until a level is set up.
void AM_CacheMapPictures(const char *digit_format, int32_t page_tag, const PatchHeader *digits[10],
                         const uint8_t **background);
// The frame above `status_rows` rows of the status bar, the level's bounds
// and scales (the zoom kept in proportion to the frame height with
// keep_zoom), the highlight forgotten; in a deathmatch every line is seen.
void AM_FitLevel(int32_t status_rows, int32_t keep_zoom, bool deathmatch);

// The corner box by automap_mini_size below `corner_lines` lines of corner
// text; false when nothing of it is on the screen.
bool AM_MinimapBox(int32_t corner_lines, int32_t *x, int32_t *top, int32_t *width, int32_t *height);
// What the box changes of the automap, put back when it is drawn.
struct MinimapSaved
{
    AutomapState automap;
    int32_t overlay;
    int32_t color_table;
};
// The automap on the box: its frame, the first colour table, the overlay's
// rules, the default zoom with automap_mini_zoom 1, the window on the view
// (or on the map's window when panning freely), the rotation turning with
// the body (null: none) only while following.
void AM_EnterMinimap(MinimapSaved *saved, int32_t x, int32_t top, int32_t width, int32_t height,
                     const uint32_t *body_angle);
void AM_LeaveMinimap(const MinimapSaved &saved);

// The map keys' steps the two games share (the first game's pan step,
// scale-back and mark messages differ). `follow` is the followed body's
// position in map fixed point, x then y, or null when there is none.
// The speed key's steps: pan (times the resolution), zoom, wheel.
void AM_ChooseSpeed(bool run, int32_t resolution);
// The window kept for the way back from the whole map.
void AM_SaveWindow();
// The whole-map key: to the whole level, or back to the kept window (on the
// followed body when following).
void AM_ToggleWholeMap(const fixed_t *follow);
// A mark where the followed body stands, else at the window's centre, after
// its message ("MARKED SPOT n" in `message`, looked up for replacements).
void AM_AddMarkShowing(const fixed_t *follow, char *message, size_t size);
// The clear-mark key: every mark with the speed key ("ALL MARKS CLEARED"),
// else the last ("CLEARED SPOT n" in `message`); 0 when there is none.
int AM_ClearMarkShowing(bool all, char *message, size_t size);
// Opening the map: no pan, zoom or mouse motion left over, the frame
// fraction taken now, the shown player remembered.
void AM_ClearMotion(Player *shown);
// The window centred on the followed body (when there is one), kept inside
// the level with `clamp`.
void AM_CentreOn(const fixed_t *follow, int clamp);
// The second colour table (the textured background's) only without the
// overlay and with automap_textured_bg.
void AM_ChooseColorTable();
