// The second game's information widgets over the view and the automap:
// kills, items and secrets (or the frags of a deathmatch), the level and
// total times, coordinates and the renderer's counters, the speed, the
// health of the monster in the crosshair, the precise demo timer and the
// demo progress bar; each in the widget font and in its colour scheme.
#pragma once
#include <cstddef>
#include <cstdint>

// The kinds of widget element, each with its colour by widget_scheme.
enum InfoWidgetKind : int32_t
{
    widget_stat_label,
    widget_kills_value,
    widget_items_value,
    widget_secrets_value,
    widget_player1_frags,
    widget_player2_frags,
    widget_player3_frags,
    widget_player4_frags,
    widget_time_label,
    widget_time_value,
    widget_render_label,
    widget_render_value,
    widget_coord_label,
    widget_coord_value,
    widget_speed_label,
    widget_speed_value,
};

// Text translation number of a kind, or -1 (the font's own colours) with
// scheme 0 or a kind out of range.
int32_t HU_WidgetColor(int32_t kind);
// The statistics, times, coordinates and render counters, by widget_location.
void HU_DrawStatsWidgets();
// "SPD:" and the displayed player's speed, ending and starting at x 160.
void HU_DrawSpeedWidget();
// The time of `tics` with hundredths at the top right.
void HU_DrawPreciseTime(int32_t tics);
// The share of the playing demo already played, along the bottom edge.
void HU_DrawDemoProgressBar();
// The health of what the displayed player aims at, by widget_health.
void HU_DrawTargetHealth();
// The tics the demo timer shows: of a playback the played tics (those left
// with demo_timerdir) when `played` is true, else the level time.
int32_t HU_DemoTimerTics(bool played);
// The demo timer where it shows and the demo bar during a playback, over
// the intermission and the finale.
void HU_DrawDemoWidgets(bool played);
// The widgets' step of the level frame (widget_enable on).
void HU_DrawLevelWidgets();
