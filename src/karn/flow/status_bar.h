// The first game's status bar: its pictures, the background buffer with its
// restore regions, the number drawers and colours, and the classic bar and
// full-screen layouts drawn every frame.
#pragma once
#include <cstdint>
#include "karn/play/play_services.h"  // what play reads of this module

struct PatchHeader;
struct Player;

// One background-restore region, in pixels; destination x = source x.
struct StatusRegion
{
    int32_t x, y, width, height, dest_y;
};
constexpr int ST_NUM_REGIONS = 9;
extern StatusRegion status_regions[ST_NUM_REGIONS];

// The classic bar at rows 0..32r, full width, in the frame's column layout.
extern uint32_t *status_buffer;

// Text colours by kind, -1 none.
enum StatusNumberKind : int32_t
{
    stnum_ammo,
    stnum_health,
    stnum_frags,
    stnum_armor,
};

void ST_Init();
void ST_UpdateLayout();
int32_t ST_LumpNumCached(int32_t *cache, const char *name);
int32_t ST_NumberColor(int32_t kind);
int32_t ST_FragCount(const Player *player, bool unclamped);
void ST_DrawBigNumber(int32_t value, int32_t x, int32_t y, int32_t colour);
void ST_DrawBigNumberPercent(int32_t value, int32_t x, int32_t colour);
void ST_DrawCentredBigNumber(int32_t value, int32_t x, int32_t colour);
void ST_DrawSmallNumber(int32_t value, int32_t x, int32_t y);
void ST_DrawStatusBarItems(int32_t d);
// Draws the bar for this frame: the classic bar below view size 11 or with
// the full automap, else the full-screen layout of st_fullscreen_layout.
void ST_DrawStatusBar(bool full_automap);
// The health the bar shows: negative only when allowed and drawable.
int32_t ST_ShownHealth(int32_t health);
