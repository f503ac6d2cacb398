// The third game's HUD widgets: the kills, time, coordinates and renderer
// counters over the view or the automap, the centred number of the
// intermission's tally, and the widget text routines chosen by the font
// setting.
#pragma once
#include <cstddef>
#include <cstdint>

// The display player's values the status bar's tic stores for the widgets:
// position in whole map units, angle in whole degrees, kill count.
struct HudValues
{
    int32_t x, y, angle, kills;
};
extern HudValues hud_values;

// The number with the white small font centred on x; numbers at or above
// `limit` are not drawn in full.
void HU_DrawCenteredNumber(int32_t value, int32_t x, int32_t y, int32_t limit);
// Its text: "XX" below -9 when the limit is under 1000, else the value
// (modulo the limit from the limit on).
void HU_CenteredNumberText(char *buffer, size_t size, int32_t value, int32_t limit);
// The enabled widgets of this frame in their layout.
void HU_DrawStatsWidgets();
// The target's health and the player's speed (the frame's widget step).
void HU_DrawTargetHealth();
void HU_DrawSpeedWidget();

// The widget text routines: widget_font 0 the small menu font, 1 the digit
// font; a translation of -1 draws the font's own colours.
void HU_WidgetText(const char *text, int32_t x, int32_t y, int32_t translation);
void HU_WidgetTextCentred(const char *text, int32_t y, int32_t translation);
int32_t HU_WidgetTextWidth(const char *text);
