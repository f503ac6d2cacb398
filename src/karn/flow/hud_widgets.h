// The first game's extended HUD: statistics, times, coordinates and renderer
// counters over the view, their colour schemes and formats, and the demo
// timer, target health and speed lines the frame display draws.
#pragma once
#include <cstddef>
#include <cstdint>
#include "karn/play/play_services.h"  // what play reads of this module

// The texts the game ticker formats every tic.
extern char hud_level_time[64];
extern char hud_total_time[64];

// Widget colour types.
enum WidgetColorType : int32_t
{
    hudcolor_stat_label,
    hudcolor_kills,
    hudcolor_items,
    hudcolor_secrets,
    hudcolor_player_green,
    hudcolor_player_indigo,
    hudcolor_player_brown,
    hudcolor_player_red,
    hudcolor_time_label,
    hudcolor_time_value,
    hudcolor_render_label,
    hudcolor_render_value,
    hudcolor_coord_label,
    hudcolor_coord_value,
    hudcolor_speed_label,
    hudcolor_speed_value,
};

// Text translation number, or -1 for the font's own colours.
int32_t HU_WidgetColor(int32_t type);
// kind 0 kills, 1 items, 2 secrets; anything else "N/A".
void HU_FormatStat(char *buffer, size_t size, int32_t kind);
#include "engine/flow/hud_time.h"  // HU_FormatTime
void HU_DrawWidgets();
#include "engine/flow/hud_widget_rules.h"  // the demo timer's text, the demo bar
void HU_DrawDemoTimer(int32_t tics);
// "%d/%d" of health and spawn health in the target colour; name may be null.
void HU_DrawTargetHealth(const char *name, int32_t health, int32_t spawn_health);
// Speed in map units per second.
void HU_DrawSpeed(double speed);
// The body's speed in map units per second, measured once per level tic
// from its movement since the tic before; 0 until two tics in a row are seen.
struct MapObject;
double HU_ShownSpeed(const MapObject *mo);
